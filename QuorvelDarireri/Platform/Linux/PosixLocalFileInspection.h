/*
 * Declares the POSIX-backed file inspection, whose const methods add no fields of their own, so no
 * call here prepares another.
 */
#pragma once

#include "QuorvelDarireri/Platform/LocalFileInspecting.h"

namespace QuorvelDarireri {

/// `LocalFileInspecting` through lstat, access, realpath, chmod, the password database and `environ`.
class PosixLocalFileInspection final : public LocalFileInspecting
{
public:
    std::optional<Item> item(const std::filesystem::path &path) const override;
    bool mayExecute(const std::filesystem::path &path) const override;
    // Needs the whole path to exist, since realpath follows every link; otherwise empty.
    std::optional<std::string> resolved(const std::filesystem::path &path) const override;
    void restrictToOwner(const std::filesystem::path &folder) const override;
    std::uint32_t userID() const override;
    // Empty when the account has no entry; HOME is not consulted.
    std::string accountHomeFolder() const override;
    std::map<std::string, std::string> environment() const override;
};

} // namespace QuorvelDarireri
