#pragma once

#include "ZazovoruVoda/Migration/MigrationFileSystem.h"

namespace ZazovoruVoda {

/// The migration's file-system calls on Linux: `lstat`, `open` with `O_NOFOLLOW`, SHA-256 through OpenSSL and
/// `renameat2` with `RENAME_NOREPLACE`. Trees are walked through folder descriptors, so a folder swapped for a
/// link mid-walk is never followed.
class PosixMigrationFileSystem : public MigrationFileSystem
{
public:
    std::filesystem::path resolved(const std::filesystem::path &path) override;
    std::optional<MigrationItemAttributes> attributes(const std::filesystem::path &path) override;
    std::vector<std::string> list(const std::filesystem::path &folder) override;
    std::optional<Bytes> digest(const std::filesystem::path &file) override;
    void createFolder(const std::filesystem::path &folder, unsigned permissions) override;
    void copyTree(const std::filesystem::path &source, const std::filesystem::path &destination) override;
    std::optional<std::string> read(const std::filesystem::path &file, std::size_t capBytes) override;
    void writeAtomically(std::string_view bytes, const std::filesystem::path &file) override;
    void setPermissions(const std::filesystem::path &path, unsigned permissions) override;
    void renameExclusively(const std::filesystem::path &source, const std::filesystem::path &destination) override;
    void removeTree(const std::filesystem::path &path) noexcept override;
};

} // namespace ZazovoruVoda
