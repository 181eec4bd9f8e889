#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderReading.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

namespace ZazovoruVoda {

namespace {

/// The layout getdents64(2) fills its buffer with.
struct LinuxDirectoryEntry
{
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

/// Buffer of one getdents64 call: a few hundred names a call instead of readdir's dozens.
constexpr std::size_t kListingBufferBytes = 64 * 1024;

} // namespace

void SpaceCleaningFolderReading::closeFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

int SpaceCleaningFolderReading::takeFolder()
{
    return std::exchange(m_descriptor, -1);
}

void SpaceCleaningFolderReading::read(const std::string &path, const std::string &name, int parentDescriptor,
                                      const SpaceCleaningFileIdentity *expected, std::int64_t limit,
                                      std::vector<char> &buffer,
                                      const std::function<bool(const struct ::stat &)> *beforeReading,
                                      const std::function<bool()> *isCancelled)
{
    closeFolder();
    outcome = Outcome::stopped;
    openError = 0;
    before.reset();
    names.clear();
    full = false;
    skippedAfter = 0;
    const bool belowParent = parentDescriptor >= 0;
    // Below a held parent the folder is opened by its name in the parent, refusing a link there: the parent was
    // reached through no link, so neither is the folder, and no component of its path is resolved again. The walk's
    // root is opened by its path, refusing a link in any component.
    m_descriptor = belowParent ? SpaceCleaningScanOpen::openSubdirectory(name, parentDescriptor)
                               : SpaceCleaningScanOpen::openDirectoryRefusingLinks(path);
    if (m_descriptor < 0) {
        openError = errno;
        outcome = Outcome::openFailed;
        return;
    }
    if (::fstat(m_descriptor, &status) != 0) {
        outcome = Outcome::statusFailed;
        return;
    }
    before = SpaceCleaningFileIdentity::fromStatus(status);
    if (!before) {
        outcome = Outcome::statusFailed;
        return;
    }
    // The name may have been given to another folder since the parent was listed: its contents would be recorded
    // under levels they do not lie in.
    if (belowParent && expected != nullptr &&
        (before->device != expected->device || before->inode != expected->inode)) {
        outcome = Outcome::replaced;
        return;
    }
    if (beforeReading != nullptr && !(*beforeReading)(status))
        return;
    buffer.resize(kListingBufferBytes);
    std::uint32_t skipped = 0;
    while (!full) {
        const long length = ::syscall(SYS_getdents64, m_descriptor, buffer.data(), buffer.size());
        if (length < 0) {
            outcome = Outcome::readFailed;
            return;
        }
        if (length == 0)
            break;
        for (long offset = 0; offset < length;) {
            const auto *entry = reinterpret_cast<const LinuxDirectoryEntry *>(buffer.data() + offset);
            offset += entry->length;
            const char *entryName = entry->name;
            // An isolation folder holds an item an unfinished clean moved aside: it belongs to its record, which
            // moves it back or keeps it under review, and is never offered as an item of its own.
            if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0 ||
                SpaceCleaningFilesystem::isIsolationDirectoryName(entryName)) {
                ++skipped;
                if (isCancelled != nullptr && (*isCancelled)())
                    return;
                continue;
            }
            if (static_cast<std::int64_t>(names.size()) >= limit) {
                full = true;
                break;
            }
            struct ::stat entryStatus
            {
            };
            std::optional<SpaceCleaningFileIdentity> identity;
            if (::fstatat(m_descriptor, entryName, &entryStatus, AT_SYMLINK_NOFOLLOW) == 0)
                identity = SpaceCleaningFileIdentity::fromStatus(entryStatus);
            names.push_back(Name{entryName, entry->type, identity, std::exchange(skipped, 0)});
            if (isCancelled != nullptr && (*isCancelled)())
                return;
        }
    }
    skippedAfter = skipped;
    // The folder is unchanged and still the object its name (below the held parent) or its path (the root, links
    // refused) leads to. Below a held parent one status read of the name answers both: equal to the open folder's
    // first status, device and inode included, it is the status of the same object, unchanged.
    struct ::stat after
    {
    };
    struct ::stat atName
    {
    };
    const bool unchanged = belowParent ? ::fstatat(parentDescriptor, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
                                             SpaceCleaningFileIdentity::fromStatus(atName) == before
                                       : ::fstat(m_descriptor, &after) == 0 &&
                                             SpaceCleaningFileIdentity::fromStatus(after) == before &&
                                             SpaceCleaningScanOpen::canonicalStatus(path, atName) &&
                                             SpaceCleaningFileIdentity::fromStatus(atName) == before;
    outcome = unchanged ? Outcome::listed : Outcome::changed;
}

} // namespace ZazovoruVoda
