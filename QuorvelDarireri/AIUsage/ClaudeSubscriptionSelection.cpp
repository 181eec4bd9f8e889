#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionSelection.h"

#include "QuorvelDarireri/Platform/LocalFileInspecting.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionSelectionDocument.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <cerrno>
#include <string>

namespace QuorvelDarireri::ClaudeSubscriptionSelection {
namespace {

using ZazovoruVoda::AIUsageError;
using ZazovoruVoda::FileError;

/// Whether a read failed on the item standing at the name rather than on reading it.
bool isRefusedItem(int code)
{
    return code == ELOOP || code == EINVAL || code == EISDIR || code == ENXIO || code == EACCES || code == EPERM;
}

} // namespace

void validateSelectionFile(const LocalFileInspecting &files, const std::filesystem::path &file)
{
    const auto item = files.item(file);
    if (!item)
        return;
    if (item->kind != LocalFileInspecting::Item::Kind::regular || item->sizeBytes >= kRefusedSizeBytes)
        throw AIUsageError::invalid("selection");
}

bool readSelection(const LocalFileInspecting &files, const std::filesystem::path &dataDirectory)
{
    const auto file = dataDirectory / kSelectionFileName;
    if (!files.item(file))
        return false;
    validateSelectionFile(files, file);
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
    return ZazovoruVoda::ClaudeSubscriptionSelectionDocument::decode(contents.bytes);
}

void prepareDedicatedDirectory(const LocalFileInspecting &files, const std::filesystem::path &folder, bool create)
{
    if (create && !files.item(folder))
        ZazovoruVoda::ProtectedAtomicFile::createFolders(folder);
    const auto item = files.item(folder);
    if (!item)
        throw FileError(FileError::Kind::notFound, ENOENT, folder);
    if (item->kind != LocalFileInspecting::Item::Kind::folder || item->ownerID != files.userID())
        throw AIUsageError::invalid("directory");
    if (create)
        files.restrictToOwner(folder);
}

std::optional<std::filesystem::path> configurationDirectory(const LocalFileInspecting &files,
                                                            const std::filesystem::path &dataDirectory,
                                                            std::optional<bool> dedicated)
{
    const bool useDedicated = dedicated ? *dedicated : readSelection(files, dataDirectory);
    if (!useDedicated)
        return std::nullopt;
    const auto folder = dataDirectory / kDedicatedFolderName;
    prepareDedicatedDirectory(files, folder, false);
    return folder;
}

} // namespace QuorvelDarireri::ClaudeSubscriptionSelection
