#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionSelection.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileDescriptor.h"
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
    // Opened without following a link and without waiting on a pipe, then looked at through the descriptor itself,
    // so that what is read is the item that was checked.
    ZazovoruVoda::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat info
    {
    };
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw AIUsageError::invalid("selection");
    std::string bytes(kRefusedSizeBytes, '\0');
    std::size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t count = ::read(fd.get(), bytes.data() + total, bytes.size() - total);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw FileError::fromErrno(FileError::Kind::read, errno, file);
        if (count == 0)
            break;
        total += static_cast<std::size_t>(count);
    }
    if (total >= kRefusedSizeBytes)
        throw AIUsageError::invalid("selection");
    bytes.resize(total);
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
