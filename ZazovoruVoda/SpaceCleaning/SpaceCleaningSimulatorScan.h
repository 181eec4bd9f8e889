#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningClassification.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// How a scan treats the simulator devices folder: device folders are offered whole (and deleted later through
/// the simulator tool), listed only with a readable description, sized in parallel between discovery and
/// verification, and judged by their state, their use by running processes and their last use.
namespace SpaceCleaningSimulatorScan {

/// Where the developer tools keep one folder per device, relative to the home folder.
inline constexpr std::string_view kDevicesRelativePath = "Library/Developer/CoreSimulator/Devices";
inline constexpr std::string_view kUnreadableDeviceReason = "无法读取这台模拟器的设备记录，未列出。";
/// The size counts wait in slices of this length to forward cancellation and progress.
inline constexpr double kWaitSliceSeconds = 0.2;
/// Most size counts running at once, so that the disk is not flooded.
inline constexpr int kMaximumParallelCounts = 8;

/// The devices folder below `homePath`.
std::string devicesPath(std::string_view homePath);

/// The device record of a folder that lies directly in the devices folder below `homePath`; none for any other
/// folder, and for a folder without a valid description.
std::optional<SpaceCleaningSimulators::DeviceRecord> simulatorRecord(const SpaceCleaningURL &folder,
                                                                     std::string_view homePath);

/// True when the references hold "*", the device's UDID (upper case) or "name=" + its name.
bool isReferenced(const SpaceCleaningSimulatorDevice &device, const std::set<std::string> &references);

/// Whole days from `since` to `now`, truncated, never below 0. Dates too far apart for a count of days give the
/// largest count rather than a wrapped one.
std::int64_t daysBetween(Date since, Date now);

/// The judgement of one device folder. `runningInside`: a running process's executable lies in the folder (or
/// is it, or contains it).
SpaceCleaningClassification simulatorClassification(const SpaceCleaningSimulatorDevice &device, Date recordDate,
                                                    Date now, const std::set<std::string> &references,
                                                    bool runningInside, bool toolAvailable);

/// The parallel queue's width for a processor count: 1 to 8.
int queueWidth(int processorCount);

/// One size count: opens the folder without following a link, requires it to still be the object found during
/// discovery (device and inode), and counts it. A folder that cannot be opened or was replaced gets an
/// incomplete size of zeros.
SpaceCleaningSimulators::Size measureSimulatorDevice(const std::string &path, std::uint64_t device, std::uint64_t inode,
                                                     std::int64_t limit, SpaceCleaningSimulators::Progress &progress);

struct SizeRequest
{
    std::string path;
    SpaceCleaningFileIdentity identity;
};

/// Counts every requested folder, at most `width` at a time, sharing `progress`, and returns one size per
/// request, in order. The calling thread waits in 0.2-second slices: each time it asks `isCancelled` (and stops
/// the counts when it answers true) and passes the entries counted so far to `onProgress`. Returns only after
/// every count ended; cancellation makes them end early, never abandons them.
std::vector<SpaceCleaningSimulators::Size> measureInParallel(const std::vector<SizeRequest> &requests,
                                                             std::int64_t limit, int width,
                                                             SpaceCleaningSimulators::Progress &progress,
                                                             const std::function<bool()> &isCancelled,
                                                             const std::function<void(std::int64_t)> &onProgress);

} // namespace SpaceCleaningSimulatorScan
} // namespace ZazovoruVoda
