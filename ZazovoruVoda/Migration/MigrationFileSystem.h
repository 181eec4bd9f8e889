#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// What the migration learns of one item without following a symbolic link at the end of its path.
struct MigrationItemAttributes
{
    enum class Type { directory, regularFile, symbolicLink, other };

    Type type = Type::other;
    /// The POSIX permission bits (st_mode & 07777).
    unsigned permissions = 0;
    std::uint64_t sizeBytes = 0;

    friend bool operator==(const MigrationItemAttributes &, const MigrationItemAttributes &) = default;
};

/// The file-system calls of the legacy identity migration. None of them follows a symbolic link at the end of a
/// path. Failures are `FileError` unless a call says otherwise. `PosixMigrationFileSystem` is the real one; tests
/// wrap it to inject failures and concurrent changes.
class MigrationFileSystem
{
public:
    virtual ~MigrationFileSystem() = default;

    /// The path made absolute and standard, with every symbolic link in it resolved as far as it exists.
    virtual std::filesystem::path resolved(const std::filesystem::path &path) = 0;
    /// The item's attributes, or none when nothing stands at the path.
    virtual std::optional<MigrationItemAttributes> attributes(const std::filesystem::path &path) = 0;
    /// The names of a folder's items, hidden ones included, in listing order.
    virtual std::vector<std::string> list(const std::filesystem::path &folder) = 0;
    /// The SHA-256 digest of a regular file's contents, read in pieces of at most 1 MiB. None when the file
    /// cannot be opened for reading without following a link; a failure while reading throws.
    virtual std::optional<Bytes> digest(const std::filesystem::path &file) = 0;
    /// Creates one folder (not the folders above it) with exactly these permissions.
    virtual void createFolder(const std::filesystem::path &folder, unsigned permissions) = 0;
    /// Copies the tree at `source` to the new folder `destination` with the same permissions, flushed to the
    /// storage device. Symbolic links are copied as links, never followed.
    virtual void copyTree(const std::filesystem::path &source, const std::filesystem::path &destination) = 0;
    /// The whole file, or none when it holds more than `capBytes`.
    virtual std::optional<std::string> read(const std::filesystem::path &file, std::size_t capBytes) = 0;
    /// Replaces (or creates) the file in one atomic step; the file ends with permissions 0600.
    virtual void writeAtomically(std::string_view bytes, const std::filesystem::path &file) = 0;
    virtual void setPermissions(const std::filesystem::path &path, unsigned permissions) = 0;
    /// Renames an item, refusing to replace anything that stands at `destination`: the exclusive rename.
    virtual void renameExclusively(const std::filesystem::path &source, const std::filesystem::path &destination) = 0;
    /// Removes a tree if it exists; never fails and never follows a link.
    virtual void removeTree(const std::filesystem::path &path) noexcept = 0;
};

} // namespace ZazovoruVoda
