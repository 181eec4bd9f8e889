#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulatorDevice.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTreeProof.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ZazovoruVoda {

/// The simulator devices of the developer tools: read from their folders without starting any tool, sized,
/// proven, and deleted only through the simulator tool so that the tools' own bookkeeping stays right. (The
/// device value and its display texts are declared with `SpaceCleaningSimulatorDevice`.)
namespace SpaceCleaningSimulators {

/// Devices used more recently than this (7 days) are not suggested for deletion.
inline constexpr double kSuggestionAgeSeconds = 604'800;
/// The reference meaning "every device may be in use".
inline constexpr std::string_view kUnknownReferences = "*";
/// Largest "device.plist" read.
inline constexpr std::int64_t kMaximumDescriptionBytes = 65'536;
/// Deepest folder level a size count enters.
inline constexpr int kMaximumSizeDepth = 128;
/// Counted entries are reported to the shared progress in batches larger than this.
inline constexpr std::int64_t kProgressBatchEntries = 4'095;

struct Size
{
    std::uint64_t logical = 0;
    std::uint64_t allocated = 0;
    std::int64_t entries = 0;
    bool complete = true;
    friend bool operator==(const Size &, const Size &) = default;
};

/// Shared by the size counts of one scan. `lock` guards `count` and `stopped`.
struct Progress
{
    std::mutex lock;
    /// Entries reported so far by all counts.
    std::int64_t count = 0;
    /// Set by the scan when it is cancelled.
    bool stopped = false;

    void add(std::int64_t entries)
    {
        const std::lock_guard guard(lock);
        count += entries;
    }
    void stop()
    {
        const std::lock_guard guard(lock);
        stopped = true;
    }
    std::int64_t total()
    {
        const std::lock_guard guard(lock);
        return count;
    }
};

/// A device with the modification time of its "device.plist", its age when it was never used.
struct DeviceRecord
{
    SpaceCleaningSimulatorDevice device;
    Date date;
    friend bool operator==(const DeviceRecord &, const DeviceRecord &) = default;
};

/// The device described by the folder's "device.plist"; none when the folder does not hold a valid description.
std::optional<DeviceRecord> deviceRecord(const SpaceCleaningURL &folder);
/// The same, without the date.
std::optional<SpaceCleaningSimulatorDevice> device(const SpaceCleaningURL &folder);
/// The device described by the bytes of a "device.plist" of the folder named `folderName`; none when they do
/// not describe a valid, undeleted device of that UDID.
std::optional<SpaceCleaningSimulatorDevice> deviceFromDescription(std::string_view bytes, std::string_view folderName);

/// The executable simulator tool found from the environment's "DEVELOPER_DIR", the selected developer folder or
/// the default installation; none when there is none (always, on a machine without the developer tools).
std::optional<SpaceCleaningURL> toolURL(const std::map<std::string, std::string> &environment);
/// This process's environment as a map.
std::map<std::string, std::string> processEnvironment();

/// Deletes the device through the simulator tool found from this process's environment, waiting at most about
/// `timeoutSeconds`. Throws `SpaceCleaningFilesystem::Failure` with the reason when the device was not deleted
/// or the outcome is unknown.
void deleteWithXcode(std::string_view udid, double timeoutSeconds);
/// The same with the tool looked up in `environment` (the child still inherits this process's environment).
void deleteWithXcode(std::string_view udid, double timeoutSeconds,
                     const std::map<std::string, std::string> &environment);

/// Adds the sizes of the tree open as `descriptor` to `size`, counting at most `entryLimit` entries on `device`,
/// never following a link and never below depth 128; `lastReported` is how many of `size.entries` have been
/// added to `progress` already; `seenInodes` makes a hard-linked file's allocation count once. True when the
/// whole tree was counted; false (with `size.complete` false) when it stopped early.
bool measureDirectory(int descriptor, int depth, Size &size, std::int64_t &lastReported, Progress &progress,
                      std::int64_t entryLimit, std::uint64_t device, std::unordered_set<std::uint64_t> &seenInodes);

/// The texts by which a process's arguments refer to devices: UUIDs (upper case) and "name=" + device name.
std::set<std::string> references(std::string_view executable, const std::vector<std::string> &arguments);
/// The UUID-shaped texts in a text, upper-cased, left to right, not overlapping.
std::vector<std::string> identifiers(std::string_view text);

/// The proof that stands in a simulator's cleaning record: the device's description and folder, not its contents.
SpaceCleaningTreeProof proof(const SpaceCleaningSimulatorDevice &device, const SpaceCleaningFileIdentity &identity,
                             std::uint64_t logicalBytes);

} // namespace SpaceCleaningSimulators
} // namespace ZazovoruVoda
