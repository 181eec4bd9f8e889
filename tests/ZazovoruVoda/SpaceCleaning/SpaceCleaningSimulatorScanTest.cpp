/*
 * Covers simulator device folders from deciding how each is presented to counting its size.
 * Classification combines the device state, its age, the references of running tools and two
 * flags, and is checked row by row against exact texts. Helpers for day counts, queue width and
 * record lookup follow. The sizing cases use real temporary folders: a folder is recognised by the
 * device and inode numbers found earlier, and parallel counts add their entries to one shared
 * Progress.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulatorScan.h"

#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

namespace SpaceCleaningSimulatorScanTestCases {

namespace {

// A fixed present keeps the day differences exact and independent of the clock.
const Date kNow = Date::fromUnixSeconds(1'700'000'000);
constexpr double kDay = 86'400;

// The last use is given in days before kNow. No value leaves the date unset, which stands for a
// device never booted, and a negative value puts the date after kNow.
SpaceCleaningSimulatorDevice device(std::int64_t state, std::optional<double> lastUsedDaysAgo)
{
    SpaceCleaningSimulatorDevice value;
    value.udid = "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B";
    value.name = "iPhone 15";
    value.runtime = "com.apple.CoreSimulator.SimRuntime.iOS-17-2";
    value.deviceType = "com.apple.CoreSimulator.SimDeviceType.iPhone-15";
    value.state = state;
    if (lastUsedDaysAgo)
        value.lastUsedAt = kNow.addingSeconds(-*lastUsedDaysAgo * kDay);
    return value;
}

// The optional is dereferenced unchecked, so the path has to exist when this is called.
SpaceCleaningFileIdentity identityOf(const fs::path &path)
{
    return *SpaceCleaningFileIdentity::atPath(path.string());
}

} // namespace

TEST(SpaceCleaningSimulatorScanTest, ClassificationOfADeviceFolder)
{
    const std::string impact = "删除后其中安装的 App、数据与设置一并移除，需要时可在 Xcode 中重新创建。通过 Xcode 的 "
                               "simctl 删除，不进入废纸篓，无法恢复。";
    using Refs = std::set<std::string>;
    struct Row
    {
        const char *label;
        SpaceCleaningSimulatorDevice device;
        // Age of the device's record. It decides the outcome for a device without a last use: at 2
        // days it is described as new, at 7 days it is suggested.
        double recordDaysAgo;
        // References take three forms: "*" for every device, "name=" followed by the whole device
        // name, or the bare UDID. A longer name such as "iPhone 15 Pro" must not match "iPhone
        // 15".
        Refs references;
        bool runningInside;
        bool toolAvailable;
        SpaceCleaningKind kind;
        SpaceCleaningGroup group;
        std::string reason;
        bool suggestion;
    };
    // Several rows meet more than one condition and so fix which wins. With both a process inside
    // and "*", the process gives the reason, and a missing tool protects a device even after 400
    // idle days. Seven days is the first age that is suggested; 3.5 days reads as 3, and both two
    // hours ago and a future date read as today.
    const Row rows[] = {
        {"booted, whatever its last use",
         device(3, 400),
         500,
         {},
         false,
         true,
         SpaceCleaningKind::runningApplication,
         SpaceCleaningGroup::protected_,
         "模拟器正在运行，或正在启动、关闭，本次保留。",
         false},
        {"a process runs inside",
         device(1, 400),
         500,
         {"*"},
         true,
         true,
         SpaceCleaningKind::runningApplication,
         SpaceCleaningGroup::protected_,
         "模拟器中有程序正在运行，本次保留。",
         false},
        {"every device may be in use",
         device(1, 400),
         500,
         {"*"},
         false,
         true,
         SpaceCleaningKind::runningApplication,
         SpaceCleaningGroup::protected_,
         "正在运行的构建或测试指定了这台模拟器，本次保留。",
         false},
        {"named by a running test",
         device(1, 400),
         500,
         {"name=iPhone 15"},
         false,
         true,
         SpaceCleaningKind::runningApplication,
         SpaceCleaningGroup::protected_,
         "正在运行的构建或测试指定了这台模拟器，本次保留。",
         false},
        {"referenced by UDID",
         device(1, 400),
         500,
         {"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"},
         false,
         true,
         SpaceCleaningKind::runningApplication,
         SpaceCleaningGroup::protected_,
         "正在运行的构建或测试指定了这台模拟器，本次保留。",
         false},
        {"another device's name",
         device(1, 400),
         500,
         {"name=iPhone 15 Pro"},
         false,
         true,
         SpaceCleaningKind::developmentFile,
         SpaceCleaningGroup::review,
         "Xcode 模拟器（iOS 17.2），已 400 天未使用。",
         true},
        {"no simulator tool",
         device(1, 400),
         500,
         {},
         false,
         false,
         SpaceCleaningKind::unsupported,
         SpaceCleaningGroup::protected_,
         "未找到 Xcode 的模拟器工具（simctl），无法通过 Xcode 安全删除，本次保留。",
         false},
        {"new and never booted",
         device(1, std::nullopt),
         2,
         {},
         false,
         true,
         SpaceCleaningKind::developmentFile,
         SpaceCleaningGroup::review,
         "新建的 Xcode 模拟器（iOS 17.2），尚未启动过，可能即将用于测试。",
         false},
        {"never booted for 7 days",
         device(1, std::nullopt),
         7,
         {},
         false,
         true,
         SpaceCleaningKind::developmentFile,
         SpaceCleaningGroup::review,
         "Xcode 模拟器（iOS 17.2），创建后从未启动过。",
         true},
        {"last used exactly 7 days ago",
         device(1, 7),
         30,
         {},
         false,
         true,
         SpaceCleaningKind::developmentFile,
         SpaceCleaningGroup::review,
         "Xcode 模拟器（iOS 17.2），已 7 天未使用。",
         true},
        {"last used 3.5 days ago",
         device(1, 3.5),
         30,
         {},
         false,
         true,
         SpaceCleaningKind::developmentFile,
         SpaceCleaningGroup::review,
         "Xcode 模拟器（iOS 17.2），最后使用于 3 天前；可能仍在测试中，确认不再需要再选择。",
         false},
        {"last used 2 hours ago",
         device(1, 2.0 / 24),
         30,
         {},
         false,
         true,
         SpaceCleaningKind::developmentFile,
         SpaceCleaningGroup::review,
         "Xcode 模拟器（iOS 17.2），最后使用于今天；可能仍在测试中，确认不再需要再选择。",
         false},
        {"last use in the future (clock moved)",
         device(1, -2),
         30,
         {},
         false,
         true,
         SpaceCleaningKind::developmentFile,
         SpaceCleaningGroup::review,
         "Xcode 模拟器（iOS 17.2），最后使用于今天；可能仍在测试中，确认不再需要再选择。",
         false},
    };
    for (const auto &row : rows) {
        // The record age is turned into a date before kNow, the same way device() treats the last
        // use, so both are measured from one moment.
        const auto classification = SpaceCleaningSimulatorScan::simulatorClassification(
            row.device, kNow.addingSeconds(-row.recordDaysAgo * kDay), kNow, row.references, row.runningInside,
            row.toolAvailable);
        EXPECT_EQ(classification.kind, row.kind) << row.label;
        EXPECT_EQ(classification.group, row.group) << row.label;
        EXPECT_EQ(classification.reason, row.reason) << row.label;
        EXPECT_EQ(classification.suggestion, row.suggestion) << row.label;
        EXPECT_EQ(classification.title, "模拟器 · iPhone 15（iOS 17.2）") << row.label;
        EXPECT_EQ(classification.simulator, row.device) << row.label;
        // Even a suggested device must not be marked testable or bulk.
        EXPECT_FALSE(classification.testable || classification.bulk) << row.label;
        // The impact sentence describes a deletion, so it is compared only for rows in the review
        // group, where deletion is on offer.
        if (row.group == SpaceCleaningGroup::review) {
            EXPECT_EQ(classification.impact, impact) << row.label;
        }
    }
}

TEST(SpaceCleaningSimulatorScanTest, DayCountsNeverBreakTheScan)
{
    // Part days are dropped, so 3.5 gives 3, and a start after the end gives 0 instead of a
    // negative count.
    EXPECT_EQ(SpaceCleaningSimulatorScan::daysBetween(kNow.addingSeconds(-3.5 * kDay), kNow), 3);
    EXPECT_EQ(SpaceCleaningSimulatorScan::daysBetween(kNow.addingSeconds(kDay * 5), kNow), 0);
    EXPECT_EQ(SpaceCleaningSimulatorScan::daysBetween(Date{std::numeric_limits<double>::quiet_NaN()}, kNow), 0);
    // In C++, converting a double to an integer type that cannot hold it is undefined. These dates
    // lie far outside that range, so the count has to be bounded first and still come out large
    // and positive.
    EXPECT_GT(SpaceCleaningSimulatorScan::daysBetween(Date{-1e300}, kNow), 1'000'000'000);
    EXPECT_GT(SpaceCleaningSimulatorScan::daysBetween(Date{-std::numeric_limits<double>::infinity()}, kNow), 0);

    // The width is held between 1 and 8: 12 becomes 8, 4 stays, and 0 becomes 1 so that there is
    // still something to run the work.
    EXPECT_EQ(SpaceCleaningSimulatorScan::queueWidth(12), 8);
    EXPECT_EQ(SpaceCleaningSimulatorScan::queueWidth(4), 4);
    EXPECT_EQ(SpaceCleaningSimulatorScan::queueWidth(1), 1);
    EXPECT_EQ(SpaceCleaningSimulatorScan::queueWidth(0), 1);
}

TEST(SpaceCleaningSimulatorScanTest, RecordsOnlyForFoldersInTheDevicesFolder)
{
    TemporaryFolder home;
    const std::string udid = "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B";
    const std::string plist =
        "<plist><dict><key>UDID</key><string>" + udid +
        "</string><key>name</key><string>P</string><key>runtime</key><string>r</string>"
        "<key>deviceType</key><string>t</string><key>state</key><integer>1</integer></dict></plist>";
    home.write("Library/Developer/CoreSimulator/Devices/" + udid + "/device.plist", plist);
    // The same record is written in both places, so only the location can explain why the second
    // lookup gives nothing.
    home.write("Elsewhere/" + udid + "/device.plist", plist);
    const std::string homePath = home.path().string();
    EXPECT_EQ(SpaceCleaningSimulatorScan::devicesPath(homePath), homePath + "/Library/Developer/CoreSimulator/Devices");
    const auto inDevices = SpaceCleaningSimulatorScan::simulatorRecord(
        SpaceCleaningURL::fileURL(homePath + "/Library/Developer/CoreSimulator/Devices/" + udid, true), homePath);
    // The lines below dereference the optional, so the test has to stop here if it is empty.
    ASSERT_TRUE(inDevices.has_value());
    EXPECT_EQ(inDevices->device.name, "P");
    EXPECT_EQ(SpaceCleaningSimulatorScan::simulatorRecord(
                  SpaceCleaningURL::fileURL(homePath + "/Elsewhere/" + udid, true), homePath),
              std::nullopt);
}

TEST(SpaceCleaningSimulatorScanTest, SizeTaskChecksTheFolderIsStillTheOneFound)
{
    TemporaryFolder devices;
    devices.write("A/data/file", std::string(5000, 'x'));
    const auto found = identityOf(devices / "A");
    SpaceCleaningSimulators::Progress progress;

    const auto size = SpaceCleaningSimulatorScan::measureSimulatorDevice((devices / "A").string(), found.device,
                                                                         found.inode, 1000, progress);
    EXPECT_TRUE(size.complete);
    // The entries are the folder "data" and the file in it; "A" itself is not counted.
    EXPECT_EQ(size.entries, 2);
    EXPECT_EQ(size.logical, 5000u);
    EXPECT_EQ(progress.total(), 2) << "the last unreported entries reach the shared count";

    // Replaced by another folder between discovery and sizing.
    fs::rename(devices / "A", devices / "A-old");
    // The old folder was renamed, not deleted, so its inode stays in use. A new folder made after
    // a deletion could be given the same number and pass for the one found.
    devices.write("A/other", "y");
    // The false flag tells a folder that could not be measured from an empty one counted to its
    // end, which would also have zero entries.
    const SpaceCleaningSimulators::Size unavailable{0, 0, 0, false};
    EXPECT_EQ(SpaceCleaningSimulatorScan::measureSimulatorDevice((devices / "A").string(), found.device, found.inode,
                                                                 1000, progress),
              unavailable);
    // A link put in its place is not followed.
    fs::remove_all(devices / "A");
    // The link leads to the very folder with the expected device and inode, so a check that
    // followed links would accept it.
    fs::create_directory_symlink(devices / "A-old", devices / "A");
    EXPECT_EQ(SpaceCleaningSimulatorScan::measureSimulatorDevice((devices / "A").string(), found.device, found.inode,
                                                                 1000, progress),
              unavailable);
}

TEST(SpaceCleaningSimulatorScanTest, ParallelCountsFinishEvenWhenCancelled)
{
    TemporaryFolder devices;
    std::vector<SpaceCleaningSimulatorScan::SizeRequest> requests;
    for (int device = 0; device < 3; ++device) {
        const auto folder = devices / ("D" + std::to_string(device));
        fs::create_directories(folder);
        // The folders get 4100, 4500 and 4900 files, each more than the 4096 entries at which a
        // stopped count ends. Each file is closed at once, so thousands of descriptors are not
        // held open.
        for (int i = 0; i < 4100 + 400 * device; ++i)
            ::close(::open((folder / std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
        requests.push_back({folder.string(), identityOf(folder)});
    }
    // A folder that does not exist still takes up a slot in the result, with an incomplete zero
    // size, and does not disturb the other counts.
    requests.push_back({(devices / "missing").string(), SpaceCleaningFileIdentity{}});

    SpaceCleaningSimulators::Progress progress;
    std::vector<std::int64_t> reports;
    // The callback appends to a plain vector without a lock, so reports must not arrive from two
    // threads at once. Sizes are matched to requests by index, so their order must not depend on
    // which count finishes first.
    const auto sizes = SpaceCleaningSimulatorScan::measureInParallel(
        requests, 100'000, 2, progress, [] { return false; }, [&](std::int64_t n) { reports.push_back(n); });
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[0].entries, 4100);
    EXPECT_EQ(sizes[1].entries, 4500);
    EXPECT_EQ(sizes[2].entries, 4900);
    EXPECT_TRUE(sizes[0].complete && sizes[1].complete && sizes[2].complete);
    EXPECT_EQ(sizes[3], (SpaceCleaningSimulators::Size{0, 0, 0, false}));
    // 4100 + 4500 + 4900 = 13500; the missing folder adds nothing.
    EXPECT_EQ(progress.total(), 13500);
    // Reports carry running totals, so a later one may equal an earlier one but never fall below
    // it.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));

    // Once the scan has stopped, every count ends at its first report and the call still returns every size.
    SpaceCleaningSimulators::Progress stopped;
    // The flag is set before the call and the callback also answers true, so the scan counts as
    // stopped from the start.
    stopped.stopped = true;
    const auto cancelled =
        SpaceCleaningSimulatorScan::measureInParallel(requests, 100'000, 8, stopped, [] { return true; }, {});
    ASSERT_EQ(cancelled.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(cancelled[i].complete) << i;
        // Each folder holds more than 4096 entries, so no count can reach its end before the first
        // report. The partial number is kept, with complete left false.
        EXPECT_EQ(cancelled[i].entries, 4096) << i;
    }
    EXPECT_EQ(stopped.total(), 3 * 4096);

    // The entry limit applies to each device folder on its own.
    SpaceCleaningSimulators::Progress limited;
    // With a limit of 4200, the folder of 4100 fits while those of 4500 and 4900 are cut short.
    // Both callbacks may be left empty.
    const auto capped = SpaceCleaningSimulatorScan::measureInParallel(requests, 4200, 3, limited, {}, {});
    EXPECT_TRUE(capped[0].complete);
    EXPECT_FALSE(capped[1].complete);
    EXPECT_FALSE(capped[2].complete);

    SpaceCleaningSimulators::Progress idle;
    // With no requests the call has to return an empty list at once instead of waiting for a count
    // that never starts.
    EXPECT_TRUE(SpaceCleaningSimulatorScan::measureInParallel({}, 10, 4, idle, {}, {}).empty());
}

} // namespace SpaceCleaningSimulatorScanTestCases
