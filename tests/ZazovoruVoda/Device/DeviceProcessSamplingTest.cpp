/*
 * Checks how DeviceProcessSampling turns successive process listings into processes with a
 * processor share and an application. Each read() compares tick counters with the baselines kept
 * from the reading before, so the order of calls matters: the first reading gives no shares, and
 * resetBaselines() returns to that state. A fake reader supplies the listings, and a fixed catalog
 * supplies the applications, which are found through launch ids, program paths or parent
 * processes.
 */
#include "ZazovoruVoda/Device/DeviceProcessSampling.h"

#include "ZazovoruVoda/Device/DeviceApplicationCatalog.h"

#include "Fakes/FakeDeviceReaders.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace DeviceProcessSamplingTestCases {

using FakeProcessList = ZazovoruVodaTests::FakeDeviceProcessListReading;

// The defaults describe an ordinary process of user 1000 with parent 1. Tests override start time,
// parent or user only where the case depends on them.
DeviceProcessRecord record(std::int32_t pid, std::uint64_t ticks, std::uint64_t started = 1000, std::int32_t parent = 1,
                           std::uint32_t uid = 1000)
{
    DeviceProcessRecord process;
    process.pid = pid;
    process.name = "p" + std::to_string(pid);
    process.ticks = ticks;
    process.startedMicroseconds = started;
    process.parentPID = parent;
    process.ownerUID = uid;
    return process;
}

// The reference points into the result, so the result must outlive it; a temporary result is good
// only until the end of the same expression. A missing pid throws, which fails the test instead of
// reading something invalid.
const DeviceProcess &find(const DeviceProcessSampling::Result &result, std::int32_t pid)
{
    for (const auto &process : result.processes)
        if (process.pid == pid)
            return process;
    throw std::runtime_error("no such process");
}

// Each entry gives the desktop file, application id, name and Exec program. The Exec forms differ
// on purpose: bare names, an absolute path, and for Firefox the flatpak launcher, which is not the
// path of the running program.
const DeviceApplicationCatalog kCatalog({
    {"/usr/share/applications/org.gnome.Terminal.desktop", "org.gnome.Terminal", "终端", "gnome-terminal"},
    {"/var/lib/flatpak/exports/share/applications/org.mozilla.firefox.desktop", "org.mozilla.firefox", "Firefox",
     "/usr/bin/flatpak"},
    {"/usr/share/applications/gimp.desktop", "gimp", "GIMP", "gimp"},
    {"/opt/tool/tool.desktop", "tool", "Tool", "/opt/tool/bin/tool"},
});

TEST(DeviceProcessSamplingTest, SharesNeedTheSameProcessAndACountedInterval)
{
    FakeProcessList reader;
    // The listing reports four processes but holds records for three, so readCount and totalCount
    // have to be kept apart.
    reader.listing = DeviceProcessListing{4, {record(10, 100), record(11, 500), record(12, 50)}};
    DeviceProcessSampling sampling;
    const Date start = Date::fromUnixSeconds(1.7e9);
    auto first = sampling.read(reader, start, std::nullopt, 4, kCatalog);
    for (const auto &process : first.processes)
        EXPECT_EQ(process.cpuPercent, std::nullopt) << "first reading of a generation";
    EXPECT_EQ(first.readCount, 3);
    EXPECT_EQ(first.totalCount, 4);

    // Two seconds later: 10 used 1 s of one of 4 processors; 11 was replaced by a new process with the same pid;
    // 12's time went back.
    reader.listing = DeviceProcessListing{3, {record(10, 200), record(11, 600, 2000), record(12, 40)}};
    // Pid 10 gained 100 ticks, which is one second of work. Over 2 seconds on 4 processors that is
    // 1 / (2 * 4) = 12.5 percent, a share of the whole machine rather than of one processor.
    const auto second = sampling.read(reader, start.addingSeconds(2), 2.0, 4, kCatalog);
    EXPECT_DOUBLE_EQ(*find(second, 10).cpuPercent, 12.5);
    EXPECT_EQ(find(second, 11).cpuPercent, std::nullopt) << "reused pid";
    EXPECT_EQ(find(second, 12).cpuPercent, std::nullopt) << "ticks below the baseline";
    EXPECT_EQ(second.processes.front().pid, 10) << "sorted by processor share";
    EXPECT_EQ(find(second, 10).sampledAt, start.addingSeconds(2));

    // The same counters again with no counted interval: no shares, and the baseline moves on.
    const auto third = sampling.read(reader, start.addingSeconds(30), std::nullopt, 4, kCatalog);
    EXPECT_EQ(find(third, 10).cpuPercent, std::nullopt);
    // From 200 ticks to 400 is two seconds of work, so 2 / (2 * 4) = 25 percent. The reading
    // without an interval gave no shares but still left a baseline to measure from.
    reader.listing = DeviceProcessListing{3, {record(10, 400)}};
    const auto fourth = sampling.read(reader, start.addingSeconds(32), 2.0, 4, kCatalog);
    EXPECT_DOUBLE_EQ(*find(fourth, 10).cpuPercent, 25.0);

    // Without the reset, 400 to 500 ticks would have given 12.5 percent again.
    sampling.resetBaselines();
    reader.listing = DeviceProcessListing{3, {record(10, 500)}};
    EXPECT_EQ(find(sampling.read(reader, start.addingSeconds(34), 2.0, 4, kCatalog), 10).cpuPercent, std::nullopt);
}

TEST(DeviceProcessSamplingTest, AListingInAnyOrderFindsItsBaselines)
{
    FakeProcessList reader;
    // The pids are unsorted, and the next listing uses another order. Pairing records by position
    // would compare pid 12 with pid 30.
    reader.listing = DeviceProcessListing{4, {record(30, 100), record(7, 100), record(500, 100), record(12, 100)}};
    DeviceProcessSampling sampling;
    const Date start = Date::fromUnixSeconds(1.7e9);
    sampling.read(reader, start, std::nullopt, 1, kCatalog);
    reader.listing = DeviceProcessListing{4, {record(12, 150), record(500, 110), record(7, 200), record(30, 100)}};
    const auto second = sampling.read(reader, start.addingSeconds(1), 1.0, 1, kCatalog);
    EXPECT_DOUBLE_EQ(*find(second, 7).cpuPercent, 100.0);
    EXPECT_DOUBLE_EQ(*find(second, 12).cpuPercent, 50.0);
    EXPECT_DOUBLE_EQ(*find(second, 500).cpuPercent, 10.0);
    // An unchanged counter is a measured share of zero, not an absent one.
    EXPECT_DOUBLE_EQ(*find(second, 30).cpuPercent, 0.0);
    std::vector<std::int32_t> order;
    for (const auto &process : second.processes)
        order.push_back(process.pid);
    EXPECT_EQ(order, (std::vector<std::int32_t>{7, 12, 500, 30}));
}

TEST(DeviceProcessSamplingTest, AFailedListingIsEmptyAndKeepsTheBaseline)
{
    FakeProcessList reader;
    reader.listing = DeviceProcessListing{1, {record(10, 100)}};
    DeviceProcessSampling sampling;
    sampling.read(reader, Date{}, std::nullopt, 1, kCatalog);
    // An empty optional stands for a listing that could not be read.
    reader.listing.reset();
    const auto failed = sampling.read(reader, Date{}.addingSeconds(1), 1.0, 1, kCatalog);
    EXPECT_TRUE(failed.processes.empty());
    EXPECT_EQ(failed.readCount, 0);
    EXPECT_EQ(failed.totalCount, 0);
    // The 50 ticks are counted from the 100 of the first reading, so the failed one did not erase
    // it. The share divides by the interval passed in, 1.0, not by the two seconds between the
    // dates.
    reader.listing = DeviceProcessListing{1, {record(10, 150)}};
    EXPECT_DOUBLE_EQ(*sampling.read(reader, Date{}.addingSeconds(2), 1.0, 1, kCatalog).processes.at(0).cpuPercent,
                     50.0);
}

TEST(DeviceProcessSamplingTest, ApplicationsFromLaunchUnitsProgramsAndParents)
{
    FakeProcessList reader;
    auto terminal = record(300, 0, 1000, 1);
    terminal.executablePath = "/usr/libexec/gnome-terminal-server";
    // The server's path is not the catalog's Exec program, so only the launch id can link this
    // process to its application.
    terminal.launchedApplicationID = "gnome-org.gnome.Terminal";
    auto shell = record(301, 0, 2000, 300);
    shell.executablePath = "/usr/bin/bash";
    // The parent is the shell, which has no application of its own, so the lookup has to pass
    // through two generations to reach the terminal.
    auto child = record(302, 0, 3000, 301);
    child.executablePath = "/usr/bin/sleep";
    // Same parent as the child above but user 0, which isolates ownership as the reason for
    // inheriting nothing.
    auto foreign = record(303, 0, 3000, 301, 0);
    foreign.executablePath = "/usr/bin/sudo";
    auto firefox = record(400, 0, 1000, 1);
    firefox.executablePath = "/app/lib/firefox/firefox";
    firefox.launchedApplicationID = "flatpak-org.mozilla.firefox";
    auto gimp = record(500, 0, 1000, 1);
    gimp.executablePath = "/usr/bin/gimp";
    auto lookalike = record(501, 0, 1000, 1);
    lookalike.executablePath = "/home/ann/bin/gimp";
    auto tool = record(600, 0, 1000, 1);
    // The path resolves to /opt/tool/bin/tool, so it must be normalised before it is compared with
    // the Exec path.
    tool.executablePath = "/opt/tool/bin/../bin/tool";
    reader.listing = DeviceProcessListing{8, {terminal, shell, child, foreign, firefox, gimp, lookalike, tool}};

    DeviceProcessSampling sampling;
    const auto result = sampling.read(reader, Date{}, std::nullopt, 1, kCatalog);
    // A dash marks a process without an application, which keeps that result apart from a real
    // name in the expectations.
    const auto applicationName = [&](std::int32_t pid) {
        const auto &application = find(result, pid).application;
        return application ? application->name : std::string("-");
    };
    EXPECT_EQ(applicationName(300), "终端") << "the launcher's word is dropped from the unit's id";
    EXPECT_EQ(applicationName(301), "终端") << "a shell takes its terminal's application";
    EXPECT_EQ(applicationName(302), "终端") << "and so does the shell's child";
    EXPECT_EQ(applicationName(303), "-") << "another user's process does not";
    EXPECT_EQ(applicationName(400), "Firefox");
    EXPECT_EQ(applicationName(500), "GIMP") << "Exec names the program on the search path";
    EXPECT_EQ(applicationName(501), "-") << "a same-named program elsewhere is not the application";
    EXPECT_EQ(applicationName(600), "Tool") << "an absolute Exec path";
}

} // namespace DeviceProcessSamplingTestCases
