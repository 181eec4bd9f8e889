#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSystemCalls.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda::SpaceCleaningFilesystem {

class Directory;

/// The cancellation check of a transaction, called on its worker; cheap, and may be called very often.
using CancellationCheck = std::function<bool()>;

/// The system calls used when a caller passes none: the Linux calls, probed once for openat2.
const SpaceCleaningSystemCalls &defaultCalls();

/// The identity of a status record: a negative size or block count becomes 0, a block count too large for bytes
/// saturates.
SpaceCleaningFileIdentity identityFromStatus(const SpaceCleaningStatus &status);
/// A cloud placeholder whose content is not on this machine.
inline bool isDataless(const SpaceCleaningStatus &status)
{
    return (status.flags & kSpaceCleaningDatalessFlag) != 0;
}
inline std::uint32_t fileType(std::uint32_t mode)
{
    return mode & S_IFMT;
}

/// All ten fields equal.
bool isExactMatch(const SpaceCleaningFileIdentity &current, const SpaceCleaningFileIdentity &expected);
/// The same object after a move into another folder of its volume: everything but the allocated size and the
/// change time equal (permission bits included).
bool isMoveTolerantMatch(const SpaceCleaningFileIdentity &current, const SpaceCleaningFileIdentity &expected);

/// The result of `lookup`: the object with its identity, certainly gone, or not examinable now.
struct PathLookup
{
    enum class Kind { present, missing, unavailable };

    Kind kind = Kind::unavailable;
    /// Set only for `present`.
    std::optional<SpaceCleaningFileIdentity> identity;

    static PathLookup present(const SpaceCleaningFileIdentity &identity) { return {Kind::present, identity}; }
    static PathLookup missing() { return {Kind::missing, std::nullopt}; }
    static PathLookup unavailable() { return {Kind::unavailable, std::nullopt}; }

    friend bool operator==(const PathLookup &, const PathLookup &) = default;
};

/// The identity of a name inside an open folder, never following a link; none for an unsafe name (no call is
/// made), a failed status read or a cloud placeholder.
std::optional<SpaceCleaningFileIdentity> identity(std::string_view entryName, const Directory &directory);
/// The lstat identity of a path; none for a URL that is not a file URL or a failed call. Placeholders count.
std::optional<SpaceCleaningFileIdentity> identity(const SpaceCleaningURL &url,
                                                  const SpaceCleaningSystemCalls &calls = defaultCalls());
/// Present, missing (no such entry, or a component is not a folder, on an available volume) or unavailable.
PathLookup lookup(const SpaceCleaningURL &url, const SpaceCleaningSystemCalls &calls = defaultCalls());
/// False only for a path on a removable volume whose mount folder is gone or no longer a mount point.
bool volumeIsAvailable(const SpaceCleaningURL &url, const SpaceCleaningSystemCalls &calls = defaultCalls());
/// Not empty, not "." or "..", and without "/" or NUL: a name that may be given to a descriptor call.
bool isSafeEntryName(std::string_view name);
/// The names in the folder open as `descriptor`, sorted by `textOrderLess`; "." and ".." never appear. Fails when
/// the folder cannot be listed, the listing ends with an error, or a name is unsafe. The descriptor stays open.
std::vector<std::string> entryNames(int descriptor, const SpaceCleaningSystemCalls &calls = defaultCalls());
/// The layer's text order: code-point order of the canonically composed (NFC) form; byte order for ASCII.
bool textOrderLess(std::string_view left, std::string_view right);
void sortInTextOrder(std::vector<std::string> &names);
/// Invalid UTF-8 sequences replaced by U+FFFD; valid text unchanged.
std::string repairedUtf8(std::string_view bytes);
/// A short Simplified Chinese description of an errno value, used after "…：" in failure messages.
std::string errorDescription(int code);

} // namespace ZazovoruVoda::SpaceCleaningFilesystem

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemDirectory.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemObjectLease.h"
