#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionSelection.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace QuorvelDarireri::ClaudeSubscriptionSelection {
namespace {

using ZazovoruVoda::AIUsageError;
using ZazovoruVoda::FileError;

std::optional<struct stat> itemAttributes(const std::filesystem::path &path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) == 0)
        return info;
    if (errno == ENOENT)
        return std::nullopt;
    throw FileError::fromErrno(FileError::Kind::attributes, errno, path);
}

/// Whether a read failed on the item standing at the name rather than on reading it.
bool isRefusedItem(int code)
{
    return code == ELOOP || code == EINVAL || code == EISDIR || code == ENXIO || code == EACCES || code == EPERM;
}

} // namespace

void validateSelectionFile(const std::filesystem::path &file)
{
    const auto attributes = itemAttributes(file);
    if (!attributes)
        return;
    if (!S_ISREG(attributes->st_mode) || static_cast<std::size_t>(attributes->st_size) >= kRefusedSizeBytes)
        throw AIUsageError::invalid("selection");
}

bool readSelection(const std::filesystem::path &dataDirectory)
{
    const auto file = dataDirectory / kSelectionFileName;
    if (!itemAttributes(file))
        return false;
    validateSelectionFile(file);
    // Read as a document is: a link swapped in since the check, a pipe or anything but a regular file is refused
    // and never waited on, and a file that grew past the limit since is refused too.
    ZazovoruVoda::DocumentFile::Contents contents;
    try {
        contents = ZazovoruVoda::DocumentFile::read(file, kRefusedSizeBytes - 1);
    } catch (const FileError &error) {
        if (error.kind() != FileError::Kind::read || isRefusedItem(error.code()))
            throw AIUsageError::invalid("selection");
        throw;
    }
    if (contents.exceedsCap)
        throw AIUsageError::invalid("selection");
    const std::string &bytes = contents.bytes;
    const auto selection = ZazovoruVoda::Json::parse(bytes, nullptr, false);
    if (selection.is_discarded())
        throw ZazovoruVoda::DecodingError(ZazovoruVoda::DecodingError::Kind::dataCorrupted, "", "selection");
    if (!selection.is_object())
        throw AIUsageError::invalid("selection");
    const auto version = selection.find("version");
    const auto dedicated = selection.find("useDedicatedConfiguration");
    if (version == selection.end() || !version->is_number_integer() || *version != 1 || dedicated == selection.end() ||
        !dedicated->is_boolean())
        throw AIUsageError::invalid("selection");
    return dedicated->get<bool>();
}

void prepareDedicatedDirectory(const std::filesystem::path &folder, bool create)
{
    if (create && !itemAttributes(folder))
        ZazovoruVoda::ProtectedAtomicFile::createFolders(folder);
    const auto attributes = itemAttributes(folder);
    if (!attributes)
        throw FileError(FileError::Kind::notFound, ENOENT, folder);
    if (!S_ISDIR(attributes->st_mode) || attributes->st_uid != ::getuid())
        throw AIUsageError::invalid("directory");
    if (create && ::chmod(folder.c_str(), 0700) != 0)
        throw FileError::fromErrno(FileError::Kind::attributes, errno, folder);
}

std::optional<std::filesystem::path> configurationDirectory(const std::filesystem::path &dataDirectory,
                                                            std::optional<bool> dedicated)
{
    const bool useDedicated = dedicated ? *dedicated : readSelection(dataDirectory);
    if (!useDedicated)
        return std::nullopt;
    const auto folder = dataDirectory / kDedicatedFolderName;
    prepareDedicatedDirectory(folder, false);
    return folder;
}

} // namespace QuorvelDarireri::ClaudeSubscriptionSelection
