/*
 * Turns one device folder into a cleaning candidate and counts the sizes of many such folders at
 * once. simulatorRecord decides whether a folder is a device at all; its record, together with the
 * references found in process arguments, feeds simulatorClassification, which either protects the
 * device or puts it up for review. Sizes come separately from measureInParallel, whose worker
 * threads run measureSimulatorDevice and share one Progress object. The calling thread does no
 * counting itself: it relays cancellation into that object and reads the running total out of it.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulatorScan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <thread>
#include <unordered_set>

namespace ZazovoruVoda::SpaceCleaningSimulatorScan {
namespace {

constexpr double kSecondsPerDay = 86'400;
constexpr std::string_view kDeletionImpact = "删除后其中安装的 App、数据与设置一并移除，需要时可在 Xcode "
                                             "中重新创建。通过 Xcode 的 simctl 删除，不进入废纸篓，无法恢复。";
constexpr std::string_view kRebuildAfterward = "构建或测试结束后重新扫描。";

SpaceCleaningClassification protectedAs(SpaceCleaningKind kind, std::string_view reason, std::string_view impact)
{
    SpaceCleaningClassification classification;
    classification.kind = kind;
    classification.group = SpaceCleaningGroup::protected_;
    classification.reason = std::string(reason);
    classification.impact = std::string(impact);
    return classification;
}

} // namespace

// Plain concatenation without normalising: "/Users/a" gives
// "/Users/a/Library/Developer/CoreSimulator/Devices". Pass the home path without a trailing slash,
// because simulatorRecord compares the result as text with a folder's parent path.
std::string devicesPath(std::string_view homePath)
{
    return std::string(homePath) + "/" + std::string(kDevicesRelativePath);
}

std::optional<SpaceCleaningSimulators::DeviceRecord> simulatorRecord(const SpaceCleaningURL &folder,
                                                                     std::string_view homePath)
{
    if (!folder.isFileURL() || folder.deletingLastPathComponent().path() != devicesPath(homePath))
        return std::nullopt;
    return SpaceCleaningSimulators::deviceRecord(folder);
}

// The UDID is raised to upper case because references() stores identifiers that way. Names are
// compared exactly and without the runtime, so one "name=iPhone 15" protects every device of that
// name, whatever its system version.
bool isReferenced(const SpaceCleaningSimulatorDevice &device, const std::set<std::string> &references)
{
    std::string udid = device.udid;
    std::transform(udid.begin(), udid.end(), udid.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return references.contains(std::string(SpaceCleaningSimulators::kUnknownReferences)) || references.contains(udid) ||
           references.contains("name=" + device.name);
}

std::int64_t daysBetween(Date since, Date now)
{
    const double days = std::trunc((now.secondsSinceReferenceDate - since.secondsSinceReferenceDate) / kSecondsPerDay);
    // A damaged date must not bring the scan down: no count, or one beyond any real age, is clamped.
    if (std::isnan(days) || days < 1)
        return 0;
    // Converting a double outside the 64-bit range is undefined behaviour, so huge and infinite
    // values are cut off before the cast. The limit lies below 2^53, where a double still holds
    // every whole number exactly.
    if (days >= 9.0e15)
        return 9'000'000'000'000'000;
    return static_cast<std::int64_t>(days);
}

SpaceCleaningClassification simulatorClassification(const SpaceCleaningSimulatorDevice &device, Date recordDate,
                                                    Date now, const std::set<std::string> &references,
                                                    bool runningInside, bool toolAvailable)
{
    // The order of the tests decides which reason the user reads: a device that is booted and also
    // named by a test run reports its own state. The missing tool comes last among the
    // protections, so it is given as the reason only when nothing is using the device.
    SpaceCleaningClassification classification;
    if (!device.isShutdown()) {
        classification =
            protectedAs(SpaceCleaningKind::runningApplication, "模拟器正在运行，或正在启动、关闭，本次保留。",
                        "在 Simulator 中关闭这台设备后重新扫描。");
    } else if (runningInside) {
        classification =
            protectedAs(SpaceCleaningKind::runningApplication, "模拟器中有程序正在运行，本次保留。", kRebuildAfterward);
    } else if (isReferenced(device, references)) {
        classification = protectedAs(SpaceCleaningKind::runningApplication,
                                     "正在运行的构建或测试指定了这台模拟器，本次保留。", kRebuildAfterward);
    } else if (!toolAvailable) {
        classification = protectedAs(SpaceCleaningKind::unsupported,
                                     "未找到 Xcode 的模拟器工具（simctl），无法通过 Xcode 安全删除，本次保留。",
                                     "安装 Xcode，或用 xcode-select 选择 Xcode 后重新扫描。");
    } else {
        const std::string runtime = SpaceCleaningSimulators::runtimeTitle(device.runtime);
        classification.kind = SpaceCleaningKind::developmentFile;
        classification.group = SpaceCleaningGroup::review;
        classification.impact = std::string(kDeletionImpact);
        // Compares seconds, not the truncated day count shown in the text. A date in the future
        // gives a negative age and NaN compares false, so neither leads to a suggestion.
        const auto isOld = [&](Date date) {
            return now.secondsSinceReferenceDate - date.secondsSinceReferenceDate >=
                   SpaceCleaningSimulators::kSuggestionAgeSeconds;
        };
        // Without a last use, the age of the record stands in for it, so that a device created a
        // moment ago is not suggested merely because it was never started.
        if (!device.lastUsedAt) {
            if (isOld(recordDate)) {
                classification.reason = "Xcode 模拟器（" + runtime + "），创建后从未启动过。";
                classification.suggestion = true;
            } else {
                classification.reason = "新建的 Xcode 模拟器（" + runtime + "），尚未启动过，可能即将用于测试。";
            }
        } else {
            const std::int64_t days = daysBetween(*device.lastUsedAt, now);
            if (isOld(*device.lastUsedAt)) {
                classification.reason = "Xcode 模拟器（" + runtime + "），已 " + std::to_string(days) + " 天未使用。";
                classification.suggestion = true;
            } else {
                // Less than one full day truncates to 0 and reads "今天"; 1.9 days reads "1 天前".
                classification.reason = "Xcode 模拟器（" + runtime + "），最后使用于" +
                                        (days >= 1 ? " " + std::to_string(days) + " 天前" : std::string("今天")) +
                                        "；可能仍在测试中，确认不再需要再选择。";
            }
        }
    }
    // Set after the branches because protectedAs returns a whole new object, which would overwrite
    // fields filled in earlier. Protected devices therefore carry their title and device data too.
    classification.title = SpaceCleaningSimulators::title(device);
    classification.testable = false;
    classification.bulk = false;
    classification.simulator = device;
    return classification;
}

// A processor count of 0, which the standard library may report when it does not know, still gives
// one worker; 12 gives 8.
int queueWidth(int processorCount)
{
    return std::clamp(processorCount, 1, kMaximumParallelCounts);
}

SpaceCleaningSimulators::Size measureSimulatorDevice(const std::string &path, std::uint64_t device, std::uint64_t inode,
                                                     std::int64_t limit, SpaceCleaningSimulators::Progress &progress)
{
    const SpaceCleaningSimulators::Size unavailable{0, 0, 0, false};
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return unavailable;
    struct stat status
    {
    };
    // Checks the opened descriptor rather than the path, so a folder swapped in after discovery is
    // noticed, and later renames cannot redirect the count. The same device number then serves as
    // the volume boundary in measureDirectory.
    if (::fstat(descriptor, &status) != 0 || static_cast<std::uint64_t>(status.st_dev) != device ||
        static_cast<std::uint64_t>(status.st_ino) != inode) {
        ::close(descriptor);
        return unavailable;
    }
    SpaceCleaningSimulators::Size size;
    std::int64_t lastReported = 0;
    std::unordered_set<std::uint64_t> seenInodes;
    // The return value can be ignored: a count that stopped early has already set size.complete to
    // false.
    SpaceCleaningSimulators::measureDirectory(descriptor, 0, size, lastReported, progress, limit, device, seenInodes);
    // measureDirectory reports in batches, so the tail is added here. With 1,250 entries counted
    // and 1,000 of them reported, this adds the last 250.
    progress.add(size.entries - lastReported);
    ::close(descriptor);
    return size;
}

std::vector<SpaceCleaningSimulators::Size> measureInParallel(const std::vector<SizeRequest> &requests,
                                                             std::int64_t limit, int width,
                                                             SpaceCleaningSimulators::Progress &progress,
                                                             const std::function<bool()> &isCancelled,
                                                             const std::function<void(std::int64_t)> &onProgress)
{
    // The results are kept under their own lock, never held together with the progress lock.
    std::mutex resultsLock;
    std::map<std::size_t, SpaceCleaningSimulators::Size> results;
    std::mutex doneLock;
    std::condition_variable doneCondition;
    std::size_t remaining = requests.size();
    std::atomic<std::size_t> next{0};

    // Each worker draws the next index from the shared counter, so no request is counted twice and
    // a large folder does not hold up the others. The result is stored before `remaining` drops,
    // which means that zero implies all results are in place.
    const auto work = [&] {
        for (std::size_t index = next++; index < requests.size(); index = next++) {
            const auto &request = requests[index];
            const auto size =
                measureSimulatorDevice(request.path, request.identity.device, request.identity.inode, limit, progress);
            {
                const std::lock_guard guard(resultsLock);
                results[index] = size;
            }
            const std::lock_guard guard(doneLock);
            if (--remaining == 0)
                doneCondition.notify_all();
        }
    };
    std::vector<std::thread> threads;
    const std::size_t threadCount = std::min<std::size_t>(static_cast<std::size_t>(queueWidth(width)), requests.size());
    for (std::size_t i = 0; i < threadCount; ++i)
        threads.emplace_back(work);

    const auto slice = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kWaitSliceSeconds));
    // The predicate is checked under doneLock, so a finish before the wait is not missed, and an
    // empty request list leaves at once. If all counts end within the first slice, neither
    // callback runs; there is also no closing onProgress call with the final total.
    while (true) {
        std::unique_lock guard(doneLock);
        if (doneCondition.wait_for(guard, slice, [&] { return remaining == 0; }))
            break;
        // The callbacks run unlocked; otherwise a slow one would block workers that are trying to
        // report a finished count.
        guard.unlock();
        if (isCancelled && isCancelled())
            progress.stop();
        if (onProgress)
            onProgress(progress.total());
    }
    // The workers refer to local variables of this function, so all of them must have ended before
    // it returns.
    for (auto &thread : threads)
        thread.join();

    std::vector<SpaceCleaningSimulators::Size> sizes;
    sizes.reserve(requests.size());
    for (std::size_t index = 0; index < requests.size(); ++index) {
        const std::lock_guard guard(resultsLock);
        const auto found = results.find(index);
        sizes.push_back(found != results.end() ? found->second : SpaceCleaningSimulators::Size{0, 0, 0, false});
    }
    return sizes;
}

} // namespace ZazovoruVoda::SpaceCleaningSimulatorScan
