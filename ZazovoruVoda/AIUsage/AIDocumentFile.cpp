#include "ZazovoruVoda/AIUsage/AIDocumentFile.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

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

    // The document read refuses a link or a pipe swapped in since the check above (ELOOP, EINVAL) without waiting
    // on it, and a file that grew past the cap since.
    DocumentFile::Contents contents;
    try {
        contents = DocumentFile::read(path, capBytes);
    } catch (const FileError &error) {
        if (error.code() == ELOOP || error.code() == EINVAL || error.code() == EISDIR)
            throw AIUsageError::invalid(refusal);
        throw;
    }
    if (contents.exceedsCap)
        throw AIUsageError::invalid(refusal);
    return std::move(contents.bytes);
}

std::filesystem::path previousURL(const std::filesystem::path &path)
{
    std::filesystem::path previous = path;
    previous += ".previous";
    return previous;
}

} // namespace ZazovoruVoda::AIDocumentFile
