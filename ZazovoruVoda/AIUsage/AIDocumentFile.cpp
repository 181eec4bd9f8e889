#include "ZazovoruVoda/AIUsage/AIDocumentFile.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/FileDescriptor.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace ZazovoruVoda::AIDocumentFile {
bool exists(const std::filesystem::path &path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    throw FileError::fromErrno(FileError::Kind::attributes, errno, path);
}

std::optional<std::string> read(const std::filesystem::path &path, std::size_t capBytes, const std::string &refusal)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw FileError::fromErrno(FileError::Kind::attributes, errno, path);
    }
    if (S_ISLNK(info.st_mode) || !S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > capBytes)
        throw AIUsageError::invalid(refusal);

    // O_NOFOLLOW closes the gap between the check above and the open: a link swapped in meanwhile fails with
    // ELOOP. O_NONBLOCK keeps a named pipe swapped in from hanging the open; fstat then refuses it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ELOOP)
            throw AIUsageError::invalid(refusal);
        throw FileError::fromErrno(FileError::Kind::read, errno, path);
    }
    if (::fstat(fd.get(), &info) != 0)
        throw FileError(FileError::Kind::read, errno, path);
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > capBytes)
        throw AIUsageError::invalid(refusal);

    // Reads at most one byte past the cap, so a file that grows after the check is still refused.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::vector<char> buffer(64 * 1024);
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(FileError::Kind::read, errno, path);
        }
        if (n == 0)
            break;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
        if (bytes.size() > capBytes)
            throw AIUsageError::invalid(refusal);
    }
    return bytes;
}

std::filesystem::path previousURL(const std::filesystem::path &path)
{
    std::filesystem::path previous = path;
    previous += ".previous";
    return previous;
}

} // namespace ZazovoruVoda::AIDocumentFile
