/*
 * Checks a reader of Linux /proc at two levels: its parsers for stat, cgroup and statm text
 * against tables of lines, and whole listings against fixture trees and the machine's real /proc.
 * Fixture tests build a tree with statLine and writeProcess, read it at 100 ticks per second and
 * 4096-byte pages, and often change files between listings to see what is read again and what is
 * remembered. Those tests must keep one reader across the listings, since the remembered details
 * and open files live in it. Records are checked by index, so listings must come in ascending pid
 * order. Tests on the real /proc allow for processes that start, end or grow meanwhile.
 */
#include "ZazovoruVoda/DeviceReaders/ProcfsProcessListReader.h"

#include "ZazovoruVoda/DeviceReaders/DeviceFixtureTrees.h"

#include "Support/ChildProcess.h"
#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace ProcfsProcessListReaderTestCases {

/// A stat line with the given name and the fields the reader uses; the rest are plausible zeros.
std::string statLine(int pid, const std::string &name, int parent, unsigned long long user, unsigned long long system,
                     int threads, unsigned long long start, long rss = 500)
{
    std::ostringstream line;
    // The order is that of a /proc stat line: the parent is field 4, user and system time are 14
    // and 15, the thread count is 20, the start time 22 and the resident pages 24. The pid is
    // repeated as process group and session. Adding or dropping one of the literal numbers shifts
    // every field after it, and the reader could then take a wrong number without failing to
    // parse.
    line << pid << " (" << name << ") S " << parent << " " << pid << " " << pid << " 0 -1 4194560 100 0 0 0 " << user
         << " " << system << " 0 0 20 0 " << threads << " 0 " << start << " 10000000 " << rss
         << " 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0\n";
    return line.str();
}

// A process name may hold spaces, newlines and parentheses, so only the last closing parenthesis
// ends it. For "x) R 1 2 3 (y" a parser that stopped at the first one would report the name "x",
// state R and parent 1 instead of state S and parent 2.
TEST(ProcfsProcessListReaderTest, StatLinesWithAnyName)
{
    struct Row
    {
        const char *label;
        std::string text;
        std::optional<ProcPidStat> expected;
    };
    // A line is taken whole or not at all. The one cut before the resident size still has a
    // readable pid, name, times and start (5), yet gives nothing, and "1x" is refused rather than
    // read as 1. An empty name is valid here; finding a substitute for it is left to the listing.
    const Row rows[] = {
        {"plain", statLine(42, "bash", 1, 7, 3, 1, 900), ProcPidStat{42, "bash", 'S', 1, 7, 3, 1, 900, 500}},
        {"name with space and parenthesis", statLine(7, "a) b c", 3, 1, 2, 4, 5),
         ProcPidStat{7, "a) b c", 'S', 3, 1, 2, 4, 5, 500}},
        {"name that looks like the fields", statLine(8, "x) R 1 2 3 (y", 2, 9, 9, 2, 77),
         ProcPidStat{8, "x) R 1 2 3 (y", 'S', 2, 9, 9, 2, 77, 500}},
        {"name with a newline", statLine(9, "two\nlines", 1, 0, 0, 1, 1),
         ProcPidStat{9, "two\nlines", 'S', 1, 0, 0, 1, 1, 500}},
        {"empty name", statLine(10, "", 1, 0, 0, 1, 1), ProcPidStat{10, "", 'S', 1, 0, 0, 1, 1, 500}},
        {"kernel thread under pid 0", statLine(2, "kthreadd", 0, 0, 0, 1, 0),
         ProcPidStat{2, "kthreadd", 'S', 0, 0, 0, 1, 0, 500}},
        {"truncated in the name", "9 (x", std::nullopt},
        {"truncated before the start time", "9 (x) S 1 9 9 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0", std::nullopt},
        {"truncated before the resident size", "9 (x) S 1 9 9 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0 5 100",
         std::nullopt},
        {"damaged time", "9 (x) S 1 9 9 0 -1 4194560 100 0 0 0 1x 2 0 0 20 0 1 0 5 0", std::nullopt},
        {"no pid", "(x) S 1 9 9 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0 5 0", std::nullopt},
        {"empty", "", std::nullopt},
    };
    // The label is the only thing that tells which row failed, since the loop goes on after a
    // mismatch.
    for (const Row &row : rows)
        EXPECT_EQ(ProcfsProcessListReader::parseStat(row.text), row.expected) << row.label;
}

// The id comes from the name of a systemd unit somewhere in the cgroup path. The prefix and the
// trailing launch number, random id or instance are cut off, so two launches of one application
// give the same id: "app-flatpak-org.mozilla.firefox-2041.scope" becomes
// "flatpak-org.mozilla.firefox".
TEST(ProcfsProcessListReaderTest, ApplicationsFromTheirControlGroups)
{
    struct Row
    {
        const char *label;
        const char *cgroup;
        std::optional<std::string> expected;
    };
    // An escaped dash must not count as a separator: "gnome\x2dcalculator-77" loses only "-77" and
    // then becomes "gnome-calculator". Snap units name the snap and the application, joined here
    // by an underscore, and the random id has dashes of its own, so cutting at the last dash would
    // leave part of it behind. The unit need not be the last path component or on the first line,
    // as the terminal's sub-group and the hybrid hierarchy show. Sessions, system services and
    // container roots give no id, which differs from an empty one.
    const Row rows[] = {
        {"GNOME launch scope",
         "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
         "app-gnome-org.gnome.Terminal-4182.scope\n",
         "gnome-org.gnome.Terminal"},
        {"escaped dash in the id",
         "0::/user.slice/user@1000.service/app.slice/app-gnome-gnome\\x2dcalculator-77.scope\n",
         "gnome-gnome-calculator"},
        {"service with instance", "0::/user.slice/user@1000.service/app.slice/app-org.kde.konsole@a1b2.service\n",
         "org.kde.konsole"},
        {"Flatpak", "0::/user.slice/user@1000.service/app.slice/app-flatpak-org.mozilla.firefox-2041.scope\n",
         "flatpak-org.mozilla.firefox"},
        {"Snap",
         "0::/user.slice/user@1000.service/app.slice/snap.firefox.firefox-0f3c4d1e-8a9b-4c5d-9e0f-123456789abc.scope\n",
         "firefox_firefox"},
        {"Snap application with a dash",
         "0::/user.slice/user@1000.service/app.slice/snap.code.code-url-handler-"
         "0f3c4d1e-8a9b-4c5d-9e0f-123456789abc.scope\n",
         "code_code-url-handler"},
        {"D-Bus activated", "0::/user.slice/user@1000.service/app.slice/dbus-:1.2-org.gnome.Nautilus@0.service\n",
         "org.gnome.Nautilus"},
        {"shell inside a terminal's sub-group",
         "0::/user.slice/user@1000.service/app.slice/app-gnome-org.gnome.Terminal-4182.scope/tab-1\n",
         "gnome-org.gnome.Terminal"},
        {"hybrid hierarchy",
         "12:pids:/user.slice\n1:name=systemd:/user.slice/user@1000.service/app.slice/"
         "app-org.gnome.Evince-99.scope\n0::/\n",
         "org.gnome.Evince"},
        {"session process", "0::/user.slice/user-1000.slice/session-2.scope\n", std::nullopt},
        {"system service", "0::/system.slice/cron.service\n", std::nullopt},
        {"container root", "0::/\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ProcfsProcessListReader::parseLaunchedApplicationID(row.cgroup), row.expected) << row.label;
}

// The second of the seven fields is the result, in pages, and the other six serve to prove that
// the line is whole. A cut line must be refused because its last number may be cut too: "7" in the
// sixth field could be the start of "700".
TEST(ProcfsProcessListReaderTest, StatmLines)
{
    struct Row
    {
        const char *label;
        std::string text;
        std::optional<std::uint64_t> expected;
    };
    // Zero is a real answer for a kernel thread and must stay distinct from no answer. The largest
    // 64-bit number is accepted and the next one refused instead of wrapping to 0. Exactly seven
    // decimal fields are needed, so eight fail as surely as six, while the kind and amount of
    // blank space between them does not matter.
    const Row rows[] = {
        {"as the kernel writes it", "5000 3000 1000 12 0 700 0\n", 3000},
        {"kernel thread", "0 0 0 0 0 0 0\n", 0},
        {"without the newline", "5000 3000 1000 12 0 700 0", 3000},
        {"tabs and doubled spaces", "5000\t3000  1000 12 0 700 0 \n", 3000},
        {"largest page count", "18446744073709551615 18446744073709551615 1 1 0 1 0\n", UINT64_MAX},
        {"beyond 64 bits", "1 18446744073709551616 1 1 0 1 0\n", std::nullopt},
        {"short: resident only", "5000 3000\n", std::nullopt},
        {"short: cut in the sixth field", "5000 3000 1000 12 0 7", std::nullopt},
        {"one field", "5000\n", std::nullopt},
        {"an eighth field", "5000 3000 1000 12 0 700 0 9\n", std::nullopt},
        {"negative", "5000 -3000 1000 12 0 700 0\n", std::nullopt},
        {"letters", "5000 3k00 1000 12 0 700 0\n", std::nullopt},
        {"hexadecimal", "5000 0x10 1000 12 0 700 0\n", std::nullopt},
        {"a stat line", "42 (bash) S 1 42 42 0 -1 4194560 100 0 0 0 7 3 0 0 20 0 1 0 900\n", std::nullopt},
        {"blank", " \n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ProcfsProcessListReader::parseStatmResidentPages(row.text), row.expected) << row.label;
}

/// A /proc tree with the processes the tests read.
void writeProcess(const TemporaryFolder &tree, int pid, const std::string &stat, const std::string &uid,
                  const std::string &statm, const std::optional<std::string> &exe, const std::string &cgroup = "0::/\n")
{
    // The folder's name is what makes it a process to the reader. The pid inside the stat text is
    // given separately by the caller, so both have to be passed alike.
    const std::filesystem::path folder = std::to_string(pid);
    tree.write(folder / "stat", stat);
    // The same uid fills all four columns (real, effective, saved and filesystem), so these
    // fixtures cannot tell which of them the reader takes.
    tree.write(folder / "status", "Name:\tx\nUmask:\t0022\nState:\tS (sleeping)\nUid:\t" + uid + "\t" + uid + "\t" +
                                      uid + "\t" + uid + "\nGid:\t0\t0\t0\t0\nThreads:\t1\n");
    tree.write(folder / "statm", statm);
    // This name differs from every name given in a stat line, so a record called "fromcomm" proves
    // that the fallback to comm was used.
    tree.write(folder / "comm", "fromcomm\n");
    tree.write(folder / "cgroup", cgroup);
    // Without a path, no link is made, but one left by an earlier call for the same pid stays.
    // Later tests rely on this when they rewrite a living process and expect its executable to be
    // unchanged.
    if (exe)
        DeviceFixtures::symlink(tree, folder / "exe", *exe);
}

// Covers one listing from files to records, then a second listing by the same reader after one
// process has changed its program.
TEST(ProcfsProcessListReaderTest, ReadsAFixtureTable)
{
    TemporaryFolder tree;
    tree.write("stat", "cpu  1 2 3 4\nbtime 1700000000\n");
    writeProcess(tree, 1, statLine(1, "systemd", 0, 150, 50, 1, 20), "0", "5000 3000 1000 0 0 0 0\n",
                 "/usr/lib/systemd/systemd");
    writeProcess(tree, 2, statLine(2, "kthreadd", 0, 0, 0, 1, 21, 0), "0", "0 0 0 0 0 0 0\n", std::nullopt);
    writeProcess(tree, 300, statLine(300, "gnome-terminal-", 1, 1000, 234, 5, 12345), "1000",
                 "90000 25000 9000 1 0 3 0\n", "/usr/libexec/gnome-terminal-server",
                 "0::/user.slice/user@1000.service/app.slice/app-gnome-org.gnome.Terminal-4182.scope\n");
    writeProcess(tree, 301, statLine(301, "", 300, 1, 1, 1, 12400), "1000", "100 50 10 0 0 0 0\n",
                 "/usr/bin/bash (deleted)");
    // Gone between the listing and the read: only its folder remains.
    std::filesystem::create_directories(tree / "302");
    // Damaged stat.
    writeProcess(tree, 303, "303 (half", "1000", "1 1 1 0 0 0 0\n", std::nullopt);
    // A folder whose name is not a number is neither counted in the total nor read.
    tree.write("self/stat", "not a process folder");

    const ProcfsProcessListReader reader(tree.path(), 100, 4096);
    // One second is 1e9 nanoseconds, so 100 ticks per second make each tick 1e7 long.
    EXPECT_DOUBLE_EQ(reader.nanosecondsPerTick(), 1e7);
    const auto listing = reader.readProcesses();
    ASSERT_TRUE(listing);
    // The total counts the numbered folders (1, 2, 300, 301, 302 and 303), while records holds
    // only those whose stat could be read. 302 has no stat and 303 has half a line, which leaves
    // four. The size check must be fatal because the records are indexed below.
    EXPECT_EQ(listing->total, 6);
    ASSERT_EQ(listing->records.size(), 4u);

    const DeviceProcessRecord &init = listing->records[0];
    EXPECT_EQ(init.pid, 1);
    EXPECT_EQ(init.name, "systemd");
    // User and system time are added: 150 + 50.
    EXPECT_EQ(init.ticks, 200u);
    EXPECT_EQ(init.residentBytes, 3000u * 4096) << "the resident pages of statm, not the 500 of stat";
    // The start in stat counts from boot, so btime is added to it: 20 ticks at 100 per second are
    // 0.2 s, or 200000 microseconds, after second 1700000000.
    EXPECT_EQ(init.startedMicroseconds, 1700000000ull * 1000000 + 200000) << "20 ticks at 100 per second";
    EXPECT_EQ(init.executablePath, "/usr/lib/systemd/systemd");

    const DeviceProcessRecord &kernel = listing->records[1];
    EXPECT_EQ(kernel.executablePath, std::nullopt) << "a kernel thread has no executable";
    EXPECT_EQ(kernel.residentBytes, 0u);

    const DeviceProcessRecord &terminal = listing->records[2];
    // The kernel cuts names to 15 bytes, so a name of just that length may be incomplete.
    // "gnome-terminal-" is 15 bytes long and begins the executable's file name, which supplies the
    // rest.
    EXPECT_EQ(terminal.name, "gnome-terminal-server") << "a 15-byte name completed from the executable's name";
    EXPECT_EQ(terminal.ownerUID, 1000u);
    EXPECT_EQ(terminal.parentPID, 1);
    EXPECT_EQ(terminal.threadCount, 5);
    EXPECT_EQ(terminal.startedMicroseconds, 1700000000ull * 1000000 + 123450000);
    EXPECT_EQ(terminal.launchedApplicationID, "gnome-org.gnome.Terminal");

    const DeviceProcessRecord &shell = listing->records[3];
    // comm is preferred to the executable's name, which would have given "bash" here.
    EXPECT_EQ(shell.name, "fromcomm") << "an empty name falls back to comm";
    // The kernel adds " (deleted)" to the link's target once the file is unlinked, as happens when
    // a package is upgraded under a running program. The suffix is not part of the path.
    EXPECT_EQ(shell.executablePath, "/usr/bin/bash") << "a replaced executable keeps its path";

    // Reading a single process must give the same record as the listing, field by field.
    EXPECT_EQ(reader.readProcess(300), terminal);

    // An exec keeps the pid and start time but changes the name: the details are read again.
    std::filesystem::remove(tree / "301/exe");
    DeviceFixtures::symlink(tree, "301/exe", "/usr/bin/python3.11");
    // The start stays at 12400, so only the new name shows that the remembered owner and
    // executable no longer hold.
    tree.write("301/stat", statLine(301, "python3", 300, 5, 5, 2, 12400));
    tree.write("301/status", "Name:\tpython3\nUid:\t0\t0\t0\t0\n");
    const auto again = reader.readProcesses();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->records.at(3).executablePath, "/usr/bin/python3.11");
    EXPECT_EQ(again->records.at(3).ownerUID, 0u);
    EXPECT_EQ(again->records.at(3).ticks, 10u);
    EXPECT_EQ(again->records.at(2), terminal) << "an unchanged process reads the same";
    // A folder without a stat file and a pid without a folder both give no record.
    EXPECT_EQ(reader.readProcess(302), std::nullopt);
    EXPECT_EQ(reader.readProcess(999), std::nullopt);
}

// The last resort for a name: stat's is empty, comm holds only a newline and there is no
// executable link, so the pid is used and the record still has something to show.
TEST(ProcfsProcessListReaderTest, ANameOfNothingIsThePid)
{
    TemporaryFolder tree;
    tree.write("stat", "btime 1700000000\n");
    writeProcess(tree, 77, statLine(77, "", 1, 0, 0, 1, 1), "0", "1 1 1 0 0 0 0\n", std::nullopt);
    tree.write("77/comm", "\n");
    EXPECT_EQ(ProcfsProcessListReader(tree.path(), 100, 4096).readProcesses()->records.at(0).name, "PID 77");
}

// Without btime no start time can be worked out, so the whole listing is refused rather than
// returned with wrong times. A tree without any process is refused as well, so a caller never gets
// an empty listing in place of a failure. Each check uses a new reader, so nothing remembered can
// affect it.
TEST(ProcfsProcessListReaderTest, NoBootTimeOrNoProcessesIsNoListing)
{
    TemporaryFolder tree;
    writeProcess(tree, 1, statLine(1, "init", 0, 0, 0, 1, 1), "0", "1 1 1 0 0 0 0\n", std::nullopt);
    EXPECT_EQ(ProcfsProcessListReader(tree.path(), 100, 4096).readProcesses(), std::nullopt) << "no stat file";
    tree.write("stat", "cpu 1 2 3 4\n");
    EXPECT_EQ(ProcfsProcessListReader(tree.path(), 100, 4096).readProcesses(), std::nullopt) << "no btime";
    TemporaryFolder empty;
    empty.write("stat", "btime 1\n");
    EXPECT_EQ(ProcfsProcessListReader(empty.path(), 100, 4096).readProcesses(), std::nullopt);
}

// Declared ahead of its definition because a test placed before that definition uses it.
std::set<int> pidsOf(const DeviceProcessListing &listing);

// The reader holds stat and statm open between listings and reads them again in place. The count
// of open files must follow the processes: a leak would show as 8 after the swap of 41 for 42, and
// a file dropped too soon as fewer than 6.
TEST(ProcfsProcessListReaderTest, KeptFilesFollowTheTree)
{
    TemporaryFolder tree;
    tree.write("stat", "btime 1700000000\n");
    for (const int pid : {1, 40, 41})
        writeProcess(tree, pid, statLine(pid, "p" + std::to_string(pid), 1, 1, 1, 1, 10), "0", "1 1 1 0 0 0 0\n",
                     std::nullopt);
    const ProcfsProcessListReader reader(tree.path(), 100, 4096);
    ASSERT_EQ(reader.readProcesses()->records.size(), 3u);
    EXPECT_EQ(reader.keptFileCount(), 6u) << "stat and statm of each";

    // Rewritten in place between listings: read again from the kept file.
    tree.write("40/stat", statLine(40, "p40", 1, 70, 30, 4, 10));
    std::filesystem::remove_all(tree / "41");
    writeProcess(tree, 42, statLine(42, "p42", 40, 0, 0, 1, 11), "1000", "1 1 1 0 0 0 0\n", std::nullopt);
    const auto listing = reader.readProcesses();
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->total, 3);
    ASSERT_EQ(listing->records.size(), 3u);
    // 70 + 30 from the rewritten stat. The first listing had 1 + 1, so a stale buffer would show
    // as 2.
    EXPECT_EQ(listing->records[1].ticks, 100u);
    EXPECT_EQ(listing->records[1].threadCount, 4);
    EXPECT_EQ(listing->records[2].pid, 42);
    EXPECT_EQ(listing->records[2].ownerUID, 1000u);
    EXPECT_EQ(reader.keptFileCount(), 6u) << "the gone process's files are closed, the new one's kept";

    // Damaged in place: no record, and the file stays kept for the next reading.
    tree.write("42/stat", "42 (p42");
    // Only 42 drops out; 1 and 40 are still read. One bad reading must not end the process for
    // good, as the next check shows.
    EXPECT_EQ(reader.readProcesses()->records.size(), 2u);
    tree.write("42/stat", statLine(42, "p42", 40, 5, 0, 1, 11));
    EXPECT_EQ(reader.readProcesses()->records.size(), 3u);
}

TEST(ProcfsProcessListReaderTest, AYoungProcessIsReadAgainForItsOwnerAndApplicationUntilItSettles)
{
    // Started a second ago: a daemon may still drop its privileges and a launcher move it into its application's
    // group. A settled process keeps what was read of it; an exec (a new name) is read whole at any age.
    const auto now = static_cast<unsigned long long>(std::time(nullptr));
    TemporaryFolder tree;
    tree.write("stat", "btime " + std::to_string(now - 100) + "\n");
    // Boot was 100 seconds ago and 9900 ticks are 99 seconds, so the process started one second
    // ago. The other process starts at tick 10, almost 100 seconds ago, and counts as settled. The
    // times hang on the real clock because age is measured against it.
    const unsigned long long youngStart = 99 * 100;
    writeProcess(tree, 50, statLine(50, "daemon", 1, 1, 1, 1, youngStart), "0", "1 1 1 0 0 0 0\n", "/usr/bin/daemon");
    writeProcess(tree, 60, statLine(60, "old", 1, 1, 1, 1, 10), "1000", "1 1 1 0 0 0 0\n", "/usr/bin/old");
    const ProcfsProcessListReader reader(tree.path(), 100, 4096);
    ASSERT_EQ(reader.readProcesses()->records.size(), 2u);

    // Owner and group change for both processes while start and name stay the same. The missing
    // path leaves the old executable links in place.
    writeProcess(tree, 50, statLine(50, "daemon", 1, 2, 2, 1, youngStart), "1000", "1 1 1 0 0 0 0\n", std::nullopt,
                 "0::/user.slice/user@1000.service/app.slice/app-org.example.Daemon-7.scope\n");
    writeProcess(tree, 60, statLine(60, "old", 1, 2, 2, 1, 10), "0", "1 1 1 0 0 0 0\n", std::nullopt,
                 "0::/user.slice/user@1000.service/app.slice/app-org.example.Old-7.scope\n");
    auto listing = reader.readProcesses();
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->records.size(), 2u);
    const DeviceProcessRecord &young = listing->records[0];
    EXPECT_EQ(young.ownerUID, 1000u) << "the dropped privileges are seen";
    EXPECT_EQ(young.launchedApplicationID, "org.example.Daemon");
    EXPECT_EQ(young.executablePath, "/usr/bin/daemon") << "same start and name: the same program";
    EXPECT_EQ(young.ticks, 4u);
    const DeviceProcessRecord &settled = listing->records[1];
    // The status file now says 0 and the cgroup file names an application, but a settled process
    // keeps its first reading. Its ticks still move to 4, since stat is read on every listing.
    EXPECT_EQ(settled.ownerUID, 1000u);
    EXPECT_EQ(settled.launchedApplicationID, std::nullopt);
    EXPECT_EQ(settled.ticks, 4u);

    // The young process runs another program.
    std::filesystem::remove(tree / "50/exe");
    DeviceFixtures::symlink(tree, "50/exe", "/usr/bin/worker");
    // Same pid and start but a new name, which is how an exec shows. Without that check the old
    // executable would be kept, as it was in the listing before.
    tree.write("50/stat", statLine(50, "worker", 1, 3, 3, 1, youngStart));
    // young and settled refer to records of the listing replaced here, so the checks below go
    // through listing again.
    listing = reader.readProcesses();
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->records.at(0).executablePath, "/usr/bin/worker");
    EXPECT_EQ(listing->records.at(0).name, "worker");
}

// Files held for young processes are counted apart from the stat and statm files held for all.
// Each young process adds two, and they must be released both when it ends and when it grows old
// enough, or the open files would pile up on a machine that starts many processes.
TEST(ProcfsProcessListReaderTest, AYoungProcessKeepsItsFilesOpenUntilItSettlesOrEnds)
{
    // A young process's owner and group are read on every listing from files kept open; they are let go when it
    // settles or ends, and a process that takes its pid is read as itself.
    const auto now = static_cast<unsigned long long>(std::time(nullptr));
    TemporaryFolder tree;
    tree.write("stat", "btime " + std::to_string(now - 100) + "\n");
    const unsigned long long youngStart = 99 * 100;
    writeProcess(tree, 50, statLine(50, "daemon", 1, 1, 1, 1, youngStart), "0", "1 1 1 0 0 0 0\n", "/usr/bin/daemon");
    writeProcess(tree, 51, statLine(51, "helper", 1, 1, 1, 1, youngStart), "0", "1 1 1 0 0 0 0\n", std::nullopt);
    writeProcess(tree, 60, statLine(60, "old", 1, 1, 1, 1, 10), "1000", "1 1 1 0 0 0 0\n", "/usr/bin/old");
    const ProcfsProcessListReader reader(tree.path(), 100, 4096);
    ASSERT_EQ(reader.readProcesses()->records.size(), 3u);
    EXPECT_EQ(reader.keptFileCount(), 6u);
    EXPECT_EQ(reader.keptYoungFileCount(), 4u) << "status and cgroup of the two young processes";

    // 51 ends; 50's pid goes to another young process (another start, owner and program).
    std::filesystem::remove_all(tree / "51");
    std::filesystem::remove(tree / "50/exe");
    DeviceFixtures::symlink(tree, "50/exe", "/usr/bin/other");
    // The name is the same as before and only the start differs, by 50 ticks or half a second. The
    // start must therefore be part of a process's identity, or the new process would inherit the
    // owner and executable of the old one.
    writeProcess(tree, 50, statLine(50, "daemon", 1, 1, 1, 1, youngStart + 50), "1000", "1 1 1 0 0 0 0\n", std::nullopt,
                 "0::/user.slice/user@1000.service/app.slice/app-org.example.Other-3.scope\n");
    auto listing = reader.readProcesses();
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->records.size(), 2u);
    EXPECT_EQ(listing->records[0].ownerUID, 1000u);
    EXPECT_EQ(listing->records[0].executablePath, "/usr/bin/other");
    EXPECT_EQ(listing->records[0].launchedApplicationID, "org.example.Other");
    EXPECT_EQ(reader.keptYoungFileCount(), 2u) << "the ended process's files are closed";

    // 50 has settled: its files are let go and its owner no longer read.
    tree.write("50/stat", statLine(50, "daemon", 1, 1, 1, 1, 10));
    // A start at tick 10 is almost 100 seconds ago. It also differs from the last start, so the
    // process is read whole once more, which is where owner 0 comes from, and it is settled from
    // then on.
    writeProcess(tree, 50, statLine(50, "daemon", 1, 1, 1, 1, 10), "0", "1 1 1 0 0 0 0\n", std::nullopt);
    ASSERT_EQ(reader.readProcesses()->records.size(), 2u);
    EXPECT_EQ(reader.keptYoungFileCount(), 0u);
    writeProcess(tree, 50, statLine(50, "daemon", 1, 1, 1, 1, 10), "1000", "1 1 1 0 0 0 0\n", std::nullopt);
    listing = reader.readProcesses();
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->records[0].ownerUID, 0u) << "settled: what was read of it stays";
}

TEST(ProcfsProcessListReaderTest, ResidentSizeFromStatmElseFromStat)
{
    // stat says 500 resident pages for each; statm has the exact figure where it can be read.
    TemporaryFolder tree;
    tree.write("stat", "btime 1700000000\n");
    struct Row
    {
        const char *label;
        int pid;
        std::optional<std::string> statm;
        std::uint64_t expectedPages;
    };
    // At 4096 bytes a page, 4503599627370496 pages are exactly 2^64 bytes, one more than 64 bits
    // can hold, so stat's 500 pages are used instead. One page fewer is 2^64 - 4096 and still
    // fits. The rows are in ascending pid order so that a row and its record share an index.
    const Row rows[] = {
        {"exact figure", 10, "9000 623 100 10 0 400 0\n", 623},
        {"malformed", 11, "9000 62x 100 10 0 400 0\n", 500},
        {"short", 12, "9000\n", 500},
        {"empty", 13, "", 500},
        {"more pages than bytes can count", 14, "1 4503599627370496 1 1 0 1 0\n", 500},
        {"largest that fits", 15, "1 4503599627370495 1 1 0 1 0\n", 4503599627370495},
        {"missing", 16, std::nullopt, 500},
    };
    for (const Row &row : rows) {
        // writeProcess always writes a statm file, so the row that has none gets an empty one,
        // which is removed before the reader exists.
        writeProcess(tree, row.pid, statLine(row.pid, "p", 1, 1, 1, 1, 10), "0", row.statm.value_or(""), std::nullopt);
        if (!row.statm)
            std::filesystem::remove(tree / std::to_string(row.pid) / "statm");
    }
    const ProcfsProcessListReader reader(tree.path(), 100, 4096);
    const auto listing = reader.readProcesses();
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->records.size(), std::size(rows));
    for (std::size_t index = 0; index < std::size(rows); ++index) {
        EXPECT_EQ(listing->records[index].residentBytes, rows[index].expectedPages * 4096) << rows[index].label;
        // The single read must choose between statm and stat by the same rule as the listing.
        const auto single = reader.readProcess(rows[index].pid);
        ASSERT_TRUE(single) << rows[index].label;
        EXPECT_EQ(single->residentBytes, rows[index].expectedPages * 4096) << rows[index].label << ", read afresh";
    }
    // Seven rows would give 14 files; without the missing and the empty statm there are 12. The
    // malformed and the short ones stay open, since their next content may be good.
    EXPECT_EQ(reader.keptFileCount(), std::size(rows) * 2 - 2) << "every stat, and every statm but the missing and "
                                                                  "the empty one";

    // A statm changed in place is read again from the kept file; damaged, it leaves stat's figure for that listing.
    tree.write("10/statm", "9000 700 100 10 0 400 0\n");
    // The three steps go from 700 pages to stat's 500 and then to 701, so neither the last good
    // figure nor the fallback sticks. The file count at the end shows that the damage did not
    // close the file.
    EXPECT_EQ(reader.readProcesses()->records.at(0).residentBytes, 700u * 4096);
    tree.write("10/statm", "9000 7");
    EXPECT_EQ(reader.readProcesses()->records.at(0).residentBytes, 500u * 4096);
    tree.write("10/statm", "9000 701 100 10 0 400 0\n");
    EXPECT_EQ(reader.readProcesses()->records.at(0).residentBytes, 701u * 4096);
    EXPECT_EQ(reader.keptFileCount(), std::size(rows) * 2 - 2);
}

/// The resident pages in /proc/<pid>/statm, read with one system call into the stack so that reading it does not
/// itself change this process's resident size.
std::optional<std::uint64_t> statmResidentPages(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", static_cast<int>(pid));
    // Opening fails when the process has already ended, and the caller then gets no figure instead
    // of 0.
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    char buffer[256];
    const ssize_t count = ::read(file, buffer, sizeof buffer);
    ::close(file);
    if (count <= 0)
        return std::nullopt;
    unsigned long long size = 0, resident = 0;
    // read adds no terminating zero, so the bytes go through a string of exactly that length
    // before sscanf sees them.
    if (std::sscanf(std::string(buffer, static_cast<std::size_t>(count)).c_str(), "%llu %llu", &size, &resident) != 2)
        return std::nullopt;
    return resident;
}

/// VmRSS of /proc/<pid>/status in bytes: what `ps` and `top` show.
std::optional<std::uint64_t> statusResidentBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The line gives the size in kB, which here means 1024 bytes: 1234 becomes 1263616. stoull
    // skips the blanks after the colon and stops at the unit. A kernel thread has no such line and
    // gives nothing.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stoull(line.substr(6)) * 1024;
    return std::nullopt;
}

TEST(ProcfsProcessListReaderTest, ResidentSizeIsStatmsOnThisMachine)
{
    // This process read afresh, and a child read afresh and through a listing's kept files, against statm read on
    // either side of the reading: a reading between two equal figures must equal them. (A listing allocates for
    // hundreds of processes, so this process's own size never holds still across one.)
    ChildProcess child({"/usr/bin/sleep", "60"});
    const auto pageSize = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const ProcfsProcessListReader reader;
    // The first listing opens the files, so the later ones test reading through files that were
    // already open.
    ASSERT_TRUE(reader.readProcesses()) << "opens the files the next listings read in place";
    const auto listed = [&](pid_t pid) -> std::optional<std::uint64_t> {
        const auto listing = reader.readProcesses();
        if (!listing)
            return std::nullopt;
        for (const auto &record : listing->records)
            if (record.pid == pid)
                return record.residentBytes;
        return std::nullopt;
    };
    const auto afresh = [&](pid_t pid) -> std::optional<std::uint64_t> {
        const auto record = reader.readProcess(pid);
        return record ? std::optional(record->residentBytes) : std::nullopt;
    };
    for (const pid_t pid : {::getpid(), child.pid()}) {
        for (const bool fromListing : {false, true}) {
            if (fromListing && pid == ::getpid())
                continue;
            bool compared = false;
            // A process may grow between the two outer readings, and then the middle one proves
            // nothing and is tried again, up to 50 times. Running out of tries fails the test, so
            // it cannot pass without having compared anything.
            for (int attempt = 0; attempt < 50 && !compared; ++attempt) {
                const auto before = statmResidentPages(pid);
                const auto read = fromListing ? listed(pid) : afresh(pid);
                const auto after = statmResidentPages(pid);
                ASSERT_TRUE(before && read && after) << "pid " << pid;
                if (*before != *after)
                    continue;
                EXPECT_EQ(*read, *before * pageSize) << "pid " << pid << (fromListing ? " listed" : " afresh");
                compared = true;
            }
            EXPECT_TRUE(compared) << "pid " << pid << ": statm never held still";
        }
    }
    // The child, whose size holds still once it sleeps, reads as `ps` and status show it.
    std::optional<std::uint64_t> status, read;
    // The child may still be loading its program at first. Fifty tries 20 ms apart give it about a
    // second to settle, and the last pair read is the one compared.
    for (int attempt = 0; attempt < 50; ++attempt) {
        status = statusResidentBytes(child.pid());
        read = afresh(child.pid());
        if (status && read && *status == *read)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(read, status);
}

/// Sets the soft limit of open files for one scope.
class OpenFileLimit
{
public:
    explicit OpenFileLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        // Starting from the saved limits keeps the hard limit as it was. The soft limit may not
        // exceed the hard one, or the call would be refused, hence the minimum. The limit belongs
        // to the whole process, so it affects every thread until the destructor puts it back.
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(soft, m_saved.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

TEST(ProcfsProcessListReaderTest, ThisMachineWithFewDescriptorsAndEndedProcesses)
{
    // The reader sizes its store of open files when it is constructed, so only the construction
    // runs under the low limit. The optional lets it outlive that scope, and the listing itself
    // then runs with the usual limit restored.
    std::optional<ProcfsProcessListReader> frugal;
    {
        const OpenFileLimit limit(128);
        frugal.emplace();
    }
    const ProcfsProcessListReader plenty;
    ChildProcess child({"/usr/bin/sleep", "60"});
    const auto first = frugal->readProcesses();
    const auto reference = plenty.readProcesses();
    ASSERT_TRUE(first && reference);
    EXPECT_LE(frugal->keptFileCount(), 32u) << "a quarter of 128 descriptors, stat and statm together";
    // Needs a machine with more than 32 readable processes, otherwise it would not show that
    // listing goes on after the store is full.
    EXPECT_GT(first->records.size(), 32u) << "the processes past the kept files are read by path";
    const std::set<int> readByBoth = [&] {
        std::set<int> both;
        const std::set<int> other = pidsOf(*reference);
        for (const auto &record : first->records)
            if (other.contains(record.pid))
                both.insert(record.pid);
        return both;
    }();
    // The two listings are taken one after the other, so a few processes may start or end between
    // them. Nine in ten shared pids allow for that and still catch a reader that stops at its
    // limit.
    EXPECT_GT(readByBoth.size(), first->records.size() * 9 / 10);

    // A process that ended is gone from the next listing, and its kept file with it.
    const auto childPID = [&](const DeviceProcessListing &listing) {
        // The parent is compared as well as the name, because another program on the machine may
        // be running its own sleep.
        return std::any_of(listing.records.begin(), listing.records.end(), [&](const DeviceProcessRecord &record) {
            return record.name == "sleep" && record.parentPID == ::getpid();
        });
    };
    EXPECT_TRUE(childPID(*reference));
    const std::size_t keptBefore = plenty.keptFileCount();
    // For 200 processes this asks for at least 360 open files, leaving room for some whose files
    // could not be kept.
    EXPECT_GE(keptBefore, reference->records.size() * 2 * 9 / 10) << "stat and statm of nearly every process";
    // The child sleeps for 60 seconds, so one millisecond is sure to run out, and the wait then
    // kills it. The next listing must be taken after this call.
    ASSERT_FALSE(child.wait(std::chrono::milliseconds(1)).exited) << "killed by the wait";
    const auto after = plenty.readProcesses();
    ASSERT_TRUE(after);
    EXPECT_FALSE(childPID(*after));
    EXPECT_LE(plenty.keptFileCount(), after->records.size() * 2);
}

std::set<int> pidsOf(const DeviceProcessListing &listing)
{
    std::set<int> pids;
    for (const auto &record : listing.records)
        pids.insert(record.pid);
    return pids;
}

// Processes come and go while ps runs, so exact equality cannot be asked for. The listings before
// and after ps bracket it, and each direction checks only the pids that must be in both.
TEST(ProcfsProcessListReaderTest, ThisMachineMatchesPs)
{
    const ProcfsProcessListReader reader;
    const auto first = reader.readProcesses();
    // The empty heading after "pid=" suppresses the title line, so the output is numbers alone and
    // can be read straight into integers.
    ChildProcess ps({"/usr/bin/ps", "-e", "-o", "pid="});
    const std::string output = ps.readToEnd();
    ASSERT_TRUE(ps.wait().exited);
    const auto second = reader.readProcesses();
    ASSERT_TRUE(first && second);

    std::set<int> listed;
    std::istringstream lines(output);
    for (int pid = 0; lines >> pid;)
        listed.insert(pid);
    ASSERT_FALSE(listed.empty());

    const std::set<int> before = pidsOf(*first), after = pidsOf(*second);
    // Alive at both reads, so alive while ps ran: ps listed it.
    for (const int pid : before) {
        if (after.contains(pid)) {
            EXPECT_TRUE(listed.contains(pid)) << "pid " << pid << " read twice but not listed by ps";
        }
    }
    // Listed by ps and still alive now, so alive at the second read: the reader found it.
    for (const int pid : listed) {
        // Signal 0 sends nothing and only asks whether the process exists and may be signalled. ps
        // lists itself but has ended by now and is skipped here, as are processes of other users
        // that this one may not signal.
        if (::kill(pid, 0) == 0) {
            EXPECT_TRUE(after.contains(pid)) << "pid " << pid << " listed by ps but not read";
        }
    }

    // This process reads as itself.
    const auto self = reader.readProcess(::getpid());
    ASSERT_TRUE(self);
    EXPECT_EQ(self->ownerUID, ::getuid());
    EXPECT_EQ(self->parentPID, ::getppid());
    EXPECT_GT(self->residentBytes, 0u);
    ASSERT_TRUE(self->executablePath);
    EXPECT_EQ(*self->executablePath, std::filesystem::read_symlink("/proc/self/exe").string());
}

} // namespace ProcfsProcessListReaderTestCases
