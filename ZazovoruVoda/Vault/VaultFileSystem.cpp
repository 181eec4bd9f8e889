#include "ZazovoruVoda/Vault/VaultFileSystem.h"

#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Foundation/WriteAll.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace fs = std::filesystem;

namespace ZazovoruVoda {
namespace {

constexpr std::string_view kTemporaryPrefix = ".quorvel-save-";

[[noreturn]] void fail(FileError::Kind kind, const fs::path &path, int code = errno)
{
    throw FileError::fromErrno(kind, code != 0 ? code : EIO, path);
}

struct DirectoryCloser
{
    void operator()(DIR *directory) const { ::closedir(directory); }
};

} // namespace

std::optional<VaultFileSystem::Attributes> PosixVaultFileSystem::attributes(const fs::path &path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        fail(FileError::Kind::read, path);
    }
    return Attributes{S_ISREG(info.st_mode), static_cast<std::uint64_t>(info.st_size),
                      static_cast<std::uint64_t>(info.st_nlink), info.st_uid == ::geteuid()};
}

std::optional<std::string> PosixVaultFileSystem::read(const fs::path &path, std::uint64_t capBytes)
{
    // The one document reader: no link followed, no wait on a named pipe, only a regular file read.
    DocumentFile::Contents contents =
        DocumentFile::read(path, static_cast<std::size_t>(capBytes), DocumentFile::Links::refuse);
    if (contents.exceedsCap)
        return std::nullopt;
    return std::move(contents.bytes);
}

std::vector<std::string> PosixVaultFileSystem::list(const fs::path &folder)
{
    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
    if (!directory)
        fail(FileError::Kind::read, folder);
    std::vector<std::string> names;
    while (true) {
        errno = 0;
        const dirent *entry = ::readdir(directory.get());
        if (entry == nullptr) {
            if (errno != 0)
                fail(FileError::Kind::read, folder);
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

void PosixVaultFileSystem::createFolders(const fs::path &folder)
{
    ProtectedAtomicFile::createFolders(folder);
    // A vault folder that exists keeps no permission for others, whoever widened it: set back through a descriptor
    // opened without following a link, so a link in the folder's place is refused and its target never changed.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        fail(FileError::Kind::createFolder, folder, errno == ENOTDIR ? ELOOP : errno);
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        fail(FileError::Kind::attributes, folder);
    if ((info.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0)
        fail(FileError::Kind::attributes, folder);
}

FileDescriptor PosixVaultFileSystem::createExclusively(const fs::path &path)
{
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        fail(FileError::Kind::write, path);
    // The umask may have narrowed the mode; the file must be exactly owner-only.
    if (::fchmod(fd.get(), 0600) != 0) {
        const int code = errno;
        ::unlink(path.c_str());
        fail(FileError::Kind::attributes, path, code);
    }
    return fd;
}

void PosixVaultFileSystem::write(const FileDescriptor &file, std::string_view bytes, const fs::path &path)
{
    const WriteAllResult result = writeAll(file.get(), bytes);
    if (!result.complete())
        fail(FileError::Kind::write, path, result.error != 0 ? result.error : EIO);
}

void PosixVaultFileSystem::synchronize(const FileDescriptor &file, const fs::path &path)
{
    if (::fsync(file.get()) != 0)
        fail(FileError::Kind::synchronize, path);
}

void PosixVaultFileSystem::close(FileDescriptor &file, const fs::path &path)
{
    if (const int code = file.close(); code != 0)
        fail(FileError::Kind::close, path, code);
}

void PosixVaultFileSystem::link(const fs::path &from, const fs::path &to)
{
    if (::link(from.c_str(), to.c_str()) != 0)
        fail(FileError::Kind::rename, to);
}

void PosixVaultFileSystem::rename(const fs::path &from, const fs::path &to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        fail(FileError::Kind::rename, to);
}

void PosixVaultFileSystem::renameExclusively(const fs::path &from, const fs::path &to)
{
    if (m_exclusiveRename == ExclusiveRename::noReplaceFlag) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return;
        if (errno != EINVAL && errno != ENOSYS)
            fail(FileError::Kind::rename, to);
    }
    // A file system without the no-replace flag: a hard link is just as exclusive, and the old name then goes.
    if (::link(from.c_str(), to.c_str()) != 0)
        fail(FileError::Kind::rename, to);
    synchronizeFolder(to.parent_path());
    if (::unlink(from.c_str()) != 0 && errno != ENOENT)
        fail(FileError::Kind::rename, from);
}

void PosixVaultFileSystem::synchronizeFolder(const fs::path &folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        fail(FileError::Kind::synchronize, folder);
    if (::fsync(fd.get()) != 0)
        fail(FileError::Kind::synchronize, folder);
}

void PosixVaultFileSystem::setOwnerOnly(const fs::path &path)
{
    // Never through a link (ELOOP): its target is not the vault's file. Non-blocking, so a named pipe put at the name
    // is not waited on; only a regular file is narrowed.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        fail(FileError::Kind::attributes, path);
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        fail(FileError::Kind::attributes, path);
    if (!S_ISREG(info.st_mode))
        fail(FileError::Kind::attributes, path, EINVAL);
    if (::fchmod(fd.get(), 0600) != 0)
        fail(FileError::Kind::attributes, path);
}

void PosixVaultFileSystem::remove(const fs::path &path)
{
    if (::unlink(path.c_str()) != 0)
        fail(FileError::Kind::write, path);
}

bool isAtomicWriteTemporaryName(std::string_view name)
{
    return name.starts_with(kTemporaryPrefix) && Uuid::parse(name.substr(kTemporaryPrefix.size())).has_value();
}

bool removeAbandonedTemporary(VaultFileSystem &fileSystem, const fs::path &path)
{
    try {
        const auto attributes = fileSystem.attributes(path);
        // A link, a folder or a pipe is not what a writer leaves; a second name means someone keeps the bytes on
        // purpose; a file of another user is not ours to take.
        if (!attributes || !attributes->regularFile || attributes->linkCount != 1 || !attributes->ownedByUser)
            return false;
        fileSystem.remove(path);
        return true;
    } catch (const FileError &) {
        return false;
    }
}

void writeFileAtomically(VaultFileSystem &fileSystem, std::string_view bytes, const fs::path &target)
{
    const fs::path temporary = target.parent_path() / (std::string(kTemporaryPrefix) + Uuid::random().text());
    // The user knows the file being saved, never the temporary's name: a failure of any step names the target.
    const auto namingTheTarget = [&](const FileError &error) {
        return error.path() == temporary ? FileError(error.kind(), error.code(), target) : error;
    };
    FileDescriptor file;
    try {
        file = fileSystem.createExclusively(temporary);
    } catch (const FileError &error) {
        throw namingTheTarget(error);
    }
    try {
        fileSystem.write(file, bytes, temporary);
        fileSystem.synchronize(file, temporary);
        fileSystem.close(file, temporary);
        fileSystem.rename(temporary, target);
    } catch (...) {
        file.reset();
        try {
            fileSystem.remove(temporary);
        } catch (const FileError &) {
            // The temporary's name marks it as one; the store's next start removes it.
        }
        try {
            throw;
        } catch (const FileError &error) {
            throw namingTheTarget(error);
        }
    }
    fileSystem.synchronizeFolder(target.parent_path());
}

} // namespace ZazovoruVoda
