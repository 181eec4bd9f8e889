/*
 * Answers questions about local paths, the account and the environment directly from the system,
 * asking afresh on each call. Absence is an ordinary empty result, while other lstat failures and
 * failed chmod calls throw a FileError built from errno. The permission and resolving checks fold
 * every failure into false or an empty optional.
 */
#include "QuorvelDarireri/Platform/Linux/PosixLocalFileInspection.h"

#include "ZazovoruVoda/Foundation/FileError.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace QuorvelDarireri {

std::optional<LocalFileInspecting::Item> PosixLocalFileInspection::item(const std::filesystem::path &path) const
{
    struct stat info
    {
    };
    // lstat does not follow a final link, so a dangling link still yields an item of kind link.
    if (::lstat(path.c_str(), &info) != 0) {
        // Only ENOENT means absent; a regular file used as a folder within the path gives ENOTDIR
        // and throws.
        if (errno == ENOENT)
            return std::nullopt;
        throw ZazovoruVoda::FileError::fromErrno(ZazovoruVoda::FileError::Kind::attributes, errno, path);
    }
    Item item;
    item.kind = S_ISREG(info.st_mode)   ? Item::Kind::regular
                : S_ISDIR(info.st_mode) ? Item::Kind::folder
                : S_ISLNK(info.st_mode) ? Item::Kind::link
                                        : Item::Kind::other;
    item.sizeBytes = static_cast<std::uint64_t>(info.st_size);
    item.ownerID = static_cast<std::uint32_t>(info.st_uid);
    // One bit is enough: 0775 and 0757 give true, 0755 false. Linux links carry mode 0777, so they
    // read as writable.
    item.writableByOthers = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    item.sticky = (info.st_mode & S_ISVTX) != 0;
    return item;
}

bool PosixLocalFileInspection::mayExecute(const std::filesystem::path &path) const
{
    // access judges by the real user ID, not the effective one; for a folder, X_OK means search
    // permission.
    return ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> PosixLocalFileInspection::resolved(const std::filesystem::path &path) const
{
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr)
        return std::nullopt;
    return std::string(buffer);
}

void PosixLocalFileInspection::restrictToOwner(const std::filesystem::path &folder) const
{
    if (::chmod(folder.c_str(), 0700) != 0)
        throw ZazovoruVoda::FileError::fromErrno(ZazovoruVoda::FileError::Kind::attributes, errno, folder);
}

std::uint32_t PosixLocalFileInspection::userID() const
{
    return static_cast<std::uint32_t>(::getuid());
}

std::string PosixLocalFileInspection::accountHomeFolder() const
{
    // The entry lives in storage that later password lookups may overwrite, so the path is copied
    // out at once.
    if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

std::map<std::string, std::string> PosixLocalFileInspection::environment() const
{
    std::map<std::string, std::string> variables;
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        // Splitting at the first '=' turns "A=b=c" into A and "b=c"; "=x" is skipped, and emplace
        // keeps the first duplicate.
        if (equals != std::string_view::npos && equals > 0)
            variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return variables;
}

} // namespace QuorvelDarireri
