#include "ZazovoruVoda/Migration/PosixMigrationFileSystem.h"

#include "ZazovoruVoda/Foundation/FileDescriptor.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/WriteAll.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace ZazovoruVoda {
namespace {

namespace fs = std::filesystem;

/// Files are hashed and copied in pieces of this size, so memory use does not grow with the file.
constexpr std::size_t kPieceBytes = 1048576;

struct DirectoryCloser
{
    void operator()(DIR *directory) const { ::closedir(directory); }
};

struct DigestContextFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

/// A failed call's errno; a call that failed without one is reported as an input/output error.
int failureCode()
{
    return errno > 0 ? errno : EIO;
}

MigrationItemAttributes attributesOf(const struct stat &info)
{
    MigrationItemAttributes attributes;
    if (S_ISDIR(info.st_mode))
        attributes.type = MigrationItemAttributes::Type::directory;
    else if (S_ISREG(info.st_mode))
        attributes.type = MigrationItemAttributes::Type::regularFile;
    else if (S_ISLNK(info.st_mode))
        attributes.type = MigrationItemAttributes::Type::symbolicLink;
    attributes.permissions = info.st_mode & 07777;
    attributes.sizeBytes = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return attributes;
}

/// Reads up to `size` bytes, retrying after a signal; 0 at the end of the file.
std::size_t readPiece(int fd, char *buffer, std::size_t size, const fs::path &path)
{
    while (true) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw FileError(FileError::Kind::read, failureCode(), path);
    }
}

/// Writes a whole piece of a copy; a write that takes nothing counts as an input/output error.
void writePiece(int fd, const char *bytes, std::size_t size, const fs::path &path)
{
    if (const WriteAllResult result = writeAll(fd, std::string_view(bytes, size)); !result.complete())
        throw FileError(FileError::Kind::write, result.stalled ? EIO : result.error, path);
}

/// The names in an open folder, without "." and "..". The folder's own descriptor stays open and unmoved.
std::vector<std::string> namesIn(int folderFd, const fs::path &path)
{
    const int listingFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0)
        throw FileError::fromErrno(FileError::Kind::read, failureCode(), path);
    std::unique_ptr<DIR, DirectoryCloser> directory(::fdopendir(listingFd));
    if (!directory) {
        const int code = failureCode();
        ::close(listingFd);
        throw FileError(FileError::Kind::read, code, path);
    }
    std::vector<std::string> names;
    while (true) {
        errno = 0;
        const dirent *entry = ::readdir(directory.get());
        if (entry == nullptr) {
            if (errno != 0)
                throw FileError(FileError::Kind::read, errno, path);
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

int openFolderAt(int parentFd, const char *name)
{
    return ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void copyFile(int sourceFolderFd, int destinationFolderFd, const std::string &name, const fs::path &sourcePath,
              const fs::path &destinationPath)
{
    // Non-blocking, so that a pipe swapped in for the file cannot stall the copy; it is refused below.
    FileDescriptor source(::openat(sourceFolderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!source.valid())
        throw FileError::fromErrno(FileError::Kind::copy, failureCode(), sourcePath);
    struct stat info
    {
    };
    if (::fstat(source.get(), &info) != 0)
        throw FileError(FileError::Kind::copy, failureCode(), sourcePath);
    if (!S_ISREG(info.st_mode))
        throw FileError(FileError::Kind::copy, EINVAL, sourcePath);

    FileDescriptor destination(
        ::openat(destinationFolderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!destination.valid())
        throw FileError(FileError::Kind::copy, failureCode(), destinationPath);
    std::vector<char> buffer(kPieceBytes);
    while (const std::size_t n = readPiece(source.get(), buffer.data(), buffer.size(), sourcePath))
        writePiece(destination.get(), buffer.data(), n, destinationPath);
    if (::fchmod(destination.get(), info.st_mode & 07777) != 0)
        throw FileError(FileError::Kind::attributes, failureCode(), destinationPath);
    // The finished copy is published by a rename; its contents must reach the disk first.
    if (::fsync(destination.get()) != 0)
        throw FileError(FileError::Kind::synchronize, failureCode(), destinationPath);
    if (const int code = destination.close(); code != 0)
        throw FileError(FileError::Kind::close, code, destinationPath);
}

void copyLink(int sourceFolderFd, int destinationFolderFd, const std::string &name, const fs::path &sourcePath,
              const fs::path &destinationPath)
{
    std::string target(4096, '\0');
    const ssize_t length = ::readlinkat(sourceFolderFd, name.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size())
        throw FileError(FileError::Kind::copy, length < 0 ? failureCode() : ENAMETOOLONG, sourcePath);
    target.resize(static_cast<std::size_t>(length));
    if (::symlinkat(target.c_str(), destinationFolderFd, name.c_str()) != 0)
        throw FileError(FileError::Kind::copy, failureCode(), destinationPath);
}

/// Copies the items of one open folder into another; each copied folder ends with its source's permissions.
void copyContents(int sourceFd, int destinationFd, const fs::path &sourcePath, const fs::path &destinationPath)
{
    for (const std::string &name : namesIn(sourceFd, sourcePath)) {
        const fs::path itemSource = sourcePath / name;
        const fs::path itemDestination = destinationPath / name;
        struct stat info
        {
        };
        if (::fstatat(sourceFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            throw FileError::fromErrno(FileError::Kind::copy, failureCode(), itemSource);
        if (S_ISREG(info.st_mode)) {
            copyFile(sourceFd, destinationFd, name, itemSource, itemDestination);
        } else if (S_ISLNK(info.st_mode)) {
            // Copied as a link, never followed; the check of the finished copy refuses it.
            copyLink(sourceFd, destinationFd, name, itemSource, itemDestination);
        } else if (S_ISDIR(info.st_mode)) {
            FileDescriptor childSource(openFolderAt(sourceFd, name.c_str()));
            if (!childSource.valid())
                throw FileError::fromErrno(FileError::Kind::copy, failureCode(), itemSource);
            if (::mkdirat(destinationFd, name.c_str(), 0700) != 0)
                throw FileError(FileError::Kind::copy, failureCode(), itemDestination);
            FileDescriptor childDestination(openFolderAt(destinationFd, name.c_str()));
            if (!childDestination.valid())
                throw FileError(FileError::Kind::copy, failureCode(), itemDestination);
            copyContents(childSource.get(), childDestination.get(), itemSource, itemDestination);
        } else {
            throw FileError(FileError::Kind::copy, ENOTSUP, itemSource);
        }
    }

    // Permissions last, so that a read-only source folder does not stop its own copy from being filled.
    struct stat info
    {
    };
    if (::fstat(sourceFd, &info) != 0)
        throw FileError(FileError::Kind::copy, failureCode(), sourcePath);
    if (::fchmod(destinationFd, info.st_mode & 07777) != 0)
        throw FileError(FileError::Kind::attributes, failureCode(), destinationPath);
    if (::fsync(destinationFd) != 0)
        throw FileError(FileError::Kind::synchronize, failureCode(), destinationPath);
}

void removeContents(int folderFd)
{
    std::vector<std::string> names;
    try {
        names = namesIn(folderFd, {});
    } catch (const FileError &) {
        return;
    }
    for (const std::string &name : names) {
        struct stat info
        {
        };
        if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            FileDescriptor child(openFolderAt(folderFd, name.c_str()));
            if (child.valid()) {
                // A copied read-only folder must become writable again before it can be emptied.
                ::fchmod(child.get(), 0700);
                removeContents(child.get());
            }
            ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folderFd, name.c_str(), 0);
        }
    }
}

void synchronizeFolder(const fs::path &folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

} // namespace

fs::path PosixMigrationFileSystem::resolved(const fs::path &path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        absolute = path;
    fs::path canonical = fs::weakly_canonical(absolute, error);
    if (error)
        return absolute.lexically_normal();
    return canonical;
}

std::optional<MigrationItemAttributes> PosixMigrationFileSystem::attributes(const fs::path &path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0) {
        // ENOTDIR: something above the item is not a folder, so the item cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw FileError(FileError::Kind::read, failureCode(), path);
    }
    return attributesOf(info);
}

std::vector<std::string> PosixMigrationFileSystem::list(const fs::path &folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        throw FileError::fromErrno(FileError::Kind::read, failureCode(), folder);
    return namesIn(fd.get(), folder);
}

std::optional<Bytes> PosixMigrationFileSystem::digest(const fs::path &file)
{
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;

    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw FileError(FileError::Kind::read, ENOMEM, file);
    std::vector<char> buffer(kPieceBytes);
    while (const std::size_t n = readPiece(fd.get(), buffer.data(), buffer.size(), file)) {
        if (EVP_DigestUpdate(context.get(), buffer.data(), n) != 1)
            throw FileError(FileError::Kind::read, EIO, file);
    }
    Bytes result(EVP_MAX_MD_SIZE);
    unsigned length = 0;
    if (EVP_DigestFinal_ex(context.get(), result.data(), &length) != 1)
        throw FileError(FileError::Kind::read, EIO, file);
    result.resize(length);
    return result;
}

void PosixMigrationFileSystem::createFolder(const fs::path &folder, unsigned permissions)
{
    if (::mkdir(folder.c_str(), permissions) != 0)
        throw FileError(FileError::Kind::createFolder, failureCode(), folder);
    // The process's umask may have narrowed the mode; the folder must carry exactly these bits.
    PosixMigrationFileSystem::setPermissions(folder, permissions);
}

void PosixMigrationFileSystem::copyTree(const fs::path &source, const fs::path &destination)
{
    FileDescriptor sourceFd(::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sourceFd.valid())
        throw FileError::fromErrno(FileError::Kind::copy, failureCode(), source);
    if (::mkdir(destination.c_str(), 0700) != 0)
        throw FileError(FileError::Kind::copy, failureCode(), destination);
    FileDescriptor destinationFd(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!destinationFd.valid())
        throw FileError(FileError::Kind::copy, failureCode(), destination);
    copyContents(sourceFd.get(), destinationFd.get(), source, destination);
}

std::optional<std::string> PosixMigrationFileSystem::read(const fs::path &file, std::size_t capBytes)
{
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        throw FileError::fromErrno(FileError::Kind::read, failureCode(), file);
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        throw FileError(FileError::Kind::read, failureCode(), file);
    if (!S_ISREG(info.st_mode))
        throw FileError(FileError::Kind::read, S_ISDIR(info.st_mode) ? EISDIR : EINVAL, file);
    if (static_cast<std::uint64_t>(info.st_size) > capBytes)
        return std::nullopt;

    // Read at most one byte past the cap, so a file that grows meanwhile is still refused.
    std::string bytes;
    std::vector<char> buffer(64 * 1024);
    while (const std::size_t n = readPiece(fd.get(), buffer.data(), buffer.size(), file)) {
        bytes.append(buffer.data(), n);
        if (bytes.size() > capBytes)
            return std::nullopt;
    }
    return bytes;
}

void PosixMigrationFileSystem::writeAtomically(std::string_view bytes, const fs::path &file)
{
    ProtectedAtomicFile::write(bytes, file);
}

void PosixMigrationFileSystem::setPermissions(const fs::path &path, unsigned permissions)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        throw FileError::fromErrno(FileError::Kind::attributes, failureCode(), path);
    if (::fchmod(fd.get(), permissions) != 0)
        throw FileError(FileError::Kind::attributes, failureCode(), path);
}

void PosixMigrationFileSystem::renameExclusively(const fs::path &source, const fs::path &destination)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0)
        throw FileError(FileError::Kind::rename, failureCode(), destination);
    // The new name only survives a crash once the folder's entry list reaches the disk.
    synchronizeFolder(destination.parent_path());
}

void PosixMigrationFileSystem::removeTree(const fs::path &path) noexcept
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0)
        return;
    if (!S_ISDIR(info.st_mode)) {
        ::unlink(path.c_str());
        return;
    }
    {
        FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid())
            return;
        ::fchmod(fd.get(), 0700);
        try {
            removeContents(fd.get());
        } catch (const std::bad_alloc &) {
            // Out of memory half-way: what is left stays; the caller never learns of a failed removal.
        }
    }
    ::rmdir(path.c_str());
}

} // namespace ZazovoruVoda
