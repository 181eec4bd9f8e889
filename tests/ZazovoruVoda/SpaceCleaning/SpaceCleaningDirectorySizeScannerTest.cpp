/*
 * Runs the directory size scanner over small real trees and checks the bytes, the number of
 * checked entries and the sentence given when a count is partial. Most tests go through
 * measureFolder, which takes the folder's current identity, starts the scan and counts progress
 * reports. The refusal test calls the scanner directly, because it needs an identity that does not
 * fit the path. Cancellation, file flags and progress are injected as callbacks, which lets a test
 * stop a scan, mark a folder as not downloaded or alter the tree halfway.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDirectorySize.h"

#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace SpaceCleaningDirectorySizeScannerTestCases {

namespace {

struct Measured
{
    SpaceCleaningDirectorySize result;
    int progressCalls = 0;
};

// The defaults are wide enough that a test meets only the limit it sets itself. Empty callbacks
// are passed on as they are, so the scanner has to cope with an empty cancelled or flags function.
Measured measureFolder(const std::filesystem::path &folder, std::int64_t entries = 100000, std::int64_t depth = 32,
                       std::function<bool()> cancelled = {}, SpaceCleaningDirectorySizeScanner::FlagsReader flags = {},
                       std::function<void(const SpaceCleaningDirectorySize &)> onProgress = {})
{
    Measured measured;
    const auto url = SpaceCleaningURL::fileURL(folder.string(), true);
    // A folder that cannot be read yields a zeroed identity instead of an exception, which leaves
    // the refusal to the scanner.
    const auto identity = SpaceCleaningFileIdentity::at(url).value_or(SpaceCleaningFileIdentity{});
    measured.result = SpaceCleaningDirectorySizeScanner::measure(
        url, identity, entries, depth, cancelled,
        [&](const SpaceCleaningDirectorySize &value) {
            // Counted before the test's own callback runs, so a report is registered even if that
            // callback throws.
            ++measured.progressCalls;
            if (onProgress)
                onProgress(value);
        },
        flags);
    return measured;
}

} // namespace

TEST(SpaceCleaningDirectorySizeScannerTest, EmptyDirectoryIsCompleteWithOneFinalReport)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "empty");
    const auto measured = measureFolder(folder / "empty");
    EXPECT_EQ(measured.result, (SpaceCleaningDirectorySize{0, 0, 0, true, false, std::nullopt}));
    // Even with nothing to count, the caller gets one report and so learns that the scan has
    // ended.
    EXPECT_EQ(measured.progressCalls, 1);
}

// Both names are checked as entries, but their shared content adds 1000 bytes, not 2000.
TEST(SpaceCleaningDirectorySizeScannerTest, HardLinkedFileCountsOnce)
{
    TemporaryFolder folder;
    folder.write("tree/a", std::string(1000, 'x'));
    std::filesystem::create_hard_link(folder / "tree/a", folder / "tree/b");
    const auto measured = measureFolder(folder / "tree");
    EXPECT_EQ(measured.result.logicalBytes, 1000U);
    EXPECT_EQ(measured.result.checkedEntries, 2);
    EXPECT_TRUE(measured.result.complete);
}

// A limit makes the result partial only when something is left out: three files under a limit of 3
// are complete, while two files under a limit of 1 are not.
TEST(SpaceCleaningDirectorySizeScannerTest, LimitsEndTheCountWithTheirSentence)
{
    struct Case
    {
        const char *name;
        int files;
        bool withSubfolder;
        std::int64_t entries;
        std::int64_t depth;
        std::int64_t checked;
        std::optional<std::string> reason;
    };
    // Depth counts levels below the measured folder. With depth 0 "sub" is one checked entry and
    // its content is skipped; with depth 1 "inner" is checked as well, which makes 2.
    const Case cases[] = {
        {"entries 0 clamps to 1", 2, false, 0, 32, 1, "已达到统计条目上限，显示已读取的部分容量。"},
        {"exactly the limit is complete", 3, false, 3, 32, 3, std::nullopt},
        {"depth 0 counts the subfolder but does not enter it", 0, true, 100, 0, 1,
         "已达到目录深度上限，显示已读取的部分容量。"},
        {"depth 1 enters it", 0, true, 100, 1, 2, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        std::filesystem::create_directory(folder / "tree");
        for (int index = 0; index < row.files; ++index)
            folder.write("tree/f" + std::to_string(index), "abc");
        if (row.withSubfolder)
            folder.write("tree/sub/inner", "12345");
        const auto measured = measureFolder(folder / "tree", row.entries, row.depth);
        EXPECT_EQ(measured.result.checkedEntries, row.checked);
        EXPECT_EQ(measured.result.reason, row.reason);
        EXPECT_EQ(measured.result.complete, !row.reason.has_value());
    }
}

TEST(SpaceCleaningDirectorySizeScannerTest, RefusesToStartThroughALinkOrWithAStaleIdentity)
{
    TemporaryFolder folder;
    folder.write("real/file", "data");
    std::filesystem::create_directory_symlink(folder / "real", folder / "link");
    const auto throughLink = SpaceCleaningURL::fileURL((folder / "link").string(), true);
    // The identity of the real folder, used against the path of the link: the object reached would
    // be the right one, but the path is refused all the same.
    auto identity = *SpaceCleaningFileIdentity::at(SpaceCleaningURL::fileURL((folder / "real").string()));
    const auto linked = SpaceCleaningDirectorySizeScanner::measure(throughLink, identity, 100, 32, {}, {});
    EXPECT_EQ(linked.reason, "目录已变化、经过链接或尚未下载到本机，未开始统计。");
    EXPECT_EQ(linked.checkedEntries, 0);

    // A folder above the measured one that is a link: the canonical path differs from the path.
    const auto below = SpaceCleaningURL::fileURL((folder / "link").string() + "/sub", true);
    std::filesystem::create_directory(folder / "real/sub");
    // Here the identity does fit the object at "link/sub", since only an ancestor is a link.
    // Comparing identities alone would let this path through.
    const auto subIdentity = *SpaceCleaningFileIdentity::atPath((folder / "real/sub").string());
    EXPECT_EQ(SpaceCleaningDirectorySizeScanner::measure(below, subIdentity, 100, 32, {}, {}).reason,
              "目录已变化、经过链接或尚未下载到本机，未开始统计。");

    // One nanosecond of difference in the modification time is enough to make the identity stale.
    identity.modifiedNanoseconds += 1;
    const auto stale = SpaceCleaningDirectorySizeScanner::measure(
        SpaceCleaningURL::fileURL((folder / "real").string(), true), identity, 100, 32, {}, {});
    EXPECT_EQ(stale.reason, "目录已变化、经过链接或尚未下载到本机，未开始统计。");
    EXPECT_FALSE(stale.complete);
}

TEST(SpaceCleaningDirectorySizeScannerTest, FifoIsReportedButRegularFilesStillCount)
{
    TemporaryFolder folder;
    folder.write("tree/a", std::string(10, 'a'));
    ASSERT_EQ(::mkfifo((folder / "tree/pipe").c_str(), 0600), 0);
    // The link is checked as an entry but not followed: the total stays at the 10 bytes of "a",
    // and 3 entries are file, pipe and link.
    std::filesystem::create_symlink("/etc/passwd", folder / "tree/link");
    const auto measured = measureFolder(folder / "tree");
    EXPECT_EQ(measured.result.logicalBytes, 10U);
    EXPECT_EQ(measured.result.checkedEntries, 3);
    EXPECT_EQ(measured.result.reason, "目录含有特殊文件，仅统计可读取的普通文件。");
    EXPECT_FALSE(measured.result.complete);
}

// The pipe in "tree" is there to cause the special-file sentence. Directory order is not fixed, so
// the pipe may or may not be read before the stop; either way the cancellation sentence has to be
// the one that remains.
TEST(SpaceCleaningDirectorySizeScannerTest, CancellationReplacesAnEarlierReason)
{
    TemporaryFolder folder;
    ::mkfifo((folder / "pipe").c_str(), 0600);
    std::filesystem::create_directory(folder / "tree");
    ::mkfifo((folder / "tree/pipe").c_str(), 0600);
    for (int index = 0; index < 5; ++index)
        folder.write("tree/f" + std::to_string(index), "x");
    int polls = 0;
    // Four polls return false and the fifth cancels, which falls inside the scan of six entries.
    const auto measured = measureFolder(folder / "tree", 100, 32, [&] { return ++polls > 4; });
    EXPECT_TRUE(measured.result.cancelled);
    EXPECT_FALSE(measured.result.complete);
    EXPECT_EQ(measured.result.reason, "统计已取消，保留已读取的部分容量。");

    // Cancelled at the first poll, the scan ends before any entry is checked.
    const auto early = measureFolder(folder / "tree", 100, 32, [] { return true; });
    EXPECT_TRUE(early.result.cancelled);
    EXPECT_EQ(early.result.checkedEntries, 0);
}

TEST(SpaceCleaningDirectorySizeScannerTest, EntryAddedDuringTheCountMarksTheResult)
{
    TemporaryFolder folder;
    folder.write("tree/a", "1");
    folder.write("tree/b", "2");
    // The flag limits the change to one new file however many reports arrive. The test relies on a
    // report coming before the scanner's last look at the folder.
    bool added = false;
    const auto measured = measureFolder(folder / "tree", 100, 32, {}, {}, [&](const SpaceCleaningDirectorySize &) {
        if (!added) {
            added = true;
            folder.write("tree/new", "3");
        }
    });
    EXPECT_EQ(measured.result.reason, "统计期间目录发生变化，结果仅供参考。");
    EXPECT_FALSE(measured.result.complete);
}

TEST(SpaceCleaningDirectorySizeScannerTest, DatalessContentIsNeitherCountedNorOpened)
{
    TemporaryFolder folder;
    folder.write("tree/plain", "12");
    folder.write("tree/cloud/inside", "123456");
    struct ::stat cloud
    {
    };
    ::lstat((folder / "tree/cloud").c_str(), &cloud);
    // Simulates a folder whose content is not on this machine by returning the flag for its inode
    // alone. The inode is copied into the lambda, and comparing it without the device is enough
    // within one temporary folder.
    const auto flags = [inode = cloud.st_ino](const struct ::stat &status) -> std::uint32_t {
        return status.st_ino == inode ? SpaceCleaningDirectorySizeScanner::kDatalessFlag : 0U;
    };
    const auto measured = measureFolder(folder / "tree", 100, 32, {}, flags);
    EXPECT_EQ(measured.result.logicalBytes, 2U);
    // "plain" and "cloud" are checked; "inside" is not, so its 6 bytes are missing from the total.
    EXPECT_EQ(measured.result.checkedEntries, 2);
    EXPECT_EQ(measured.result.reason, "部分内容尚未下载到本机，未触发下载，容量统计不完整。");
}

} // namespace SpaceCleaningDirectorySizeScannerTestCases
