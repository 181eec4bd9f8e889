#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderReading.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include "tests/Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace SpaceCleaningScanWorkerWalkTestCases {

namespace {

namespace fs = std::filesystem;

/// Open descriptors of this process.
std::size_t openDescriptors()
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

/// Threads of this process.
std::size_t runningThreads()
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

/// Waits until the threads of this process come down to `count` or fewer. A thread already joined may still be
/// listed for a moment while the kernel finishes its exit; one never joined stays, and CTest's time limit then ends
/// the wait as a failure.
void waitForThreadsDownTo(std::size_t count)
{
    while (runningThreads() > count)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

/// A home folder of its own, scanned as a custom scope in cleanup mode.
class WalkFixture : public ::testing::Test
{
protected:
    fs::path home() const { return fs::canonical(m_folder.path()); }
    void write(const std::string &relative)
    {
        fs::create_directories((home() / relative).parent_path());
        std::ofstream(home() / relative) << relative;
    }
    SpaceCleaningReport scan(
        const std::string &scope, std::int64_t depth,
        const std::function<void(const SpaceCleaningProgress &)> &progress,
        const std::function<bool()> &isCancelled = [] { return false; })
    {
        SpaceCleaningContext context;
        context.homeDirectory = SpaceCleaningURL::fileURL(home().string(), true);
        const auto options = SpaceCleaningOptions::make(100'000, std::nullopt, depth, 2'592'000,
                                                        SpaceCleaningScanMode::cleanup, 1, std::nullopt);
        const SpaceCleaningScope walked{Uuid::random(), SpaceCleaningURL::fileURL((home() / scope).string(), true),
                                        SpaceCleaningScopeKind::custom, scope};
        return SpaceCleaningScanner::scan({walked}, context, options, Date::now(), isCancelled, progress);
    }
    /// The found paths, relative to the home folder.
    std::set<std::string> found(const SpaceCleaningReport &report) const
    {
        std::set<std::string> paths;
        for (const auto &candidate : report.candidates)
            paths.insert(fs::path(candidate.url.path()).lexically_relative(home()).string());
        return paths;
    }

private:
    TemporaryFolder m_folder;
};

} // namespace

// A folder is opened by its name in its parent, held open since the parent was listed. Whatever happens to the tree
// between that listing and the folder's own, nothing is recorded from a folder other than the one the parent's
// listing found, no link is followed, and every finding still lies at its path when it is judged.
TEST_F(WalkFixture, FoldersOpenedInTheirHeldParentYieldOnlyWhatLiesAtTheirPaths)
{
    struct Case
    {
        const char *label;
        /// Changes the home folder once "a" has been listed in Documents and waits on the walk's stack.
        std::function<void(const fs::path &home)> change;
        std::set<std::string> found;
        /// Where a "changed" issue must be recorded, with its reason.
        std::vector<std::pair<std::string, std::string>> changed;
    };
    const std::string listingChanged = "读取期间目录发生变化，已跳过。";
    const std::string changedSinceFound = "发现后文件发生变化，已跳过；请重新扫描。";
    const std::vector<Case> cases = {
        {"nothing changed",
         [](const fs::path &) {},
         {"Documents/a/b/deep.txt", "Documents/a/inside.txt", "Documents/top.txt"},
         {}},
        {"the folder replaced by another folder of its name",
         [](const fs::path &home) {
             fs::rename(home / "Documents/a", home / "old-a");
             fs::create_directories(home / "Documents/a/b");
             std::ofstream(home / "Documents/a/new.txt") << "new";
             std::ofstream(home / "Documents/a/b/deep.txt") << "new deep";
         },
         {"Documents/top.txt"},
         {{"Documents/a", listingChanged}}},
        {"the folder swapped for a link to a folder outside",
         [](const fs::path &home) {
             fs::rename(home / "Documents/a", home / "moved-a");
             fs::create_directory_symlink(home / "Elsewhere", home / "Documents/a");
         },
         {"Documents/top.txt"},
         {}},
        {"the scope's folder moved away with the held folder inside",
         [](const fs::path &home) { fs::rename(home / "Documents", home / "moved-documents"); },
         {},
         {{"Documents/top.txt", changedSinceFound}, {"Documents/a/inside.txt", changedSinceFound}}},
        {"the scope's folder swapped for a link to itself",
         [](const fs::path &home) {
             fs::rename(home / "Documents", home / "real-documents");
             fs::create_directory_symlink(home / "real-documents", home / "Documents");
         },
         {},
         {{"Documents/top.txt", changedSinceFound}, {"Documents/a/b/deep.txt", changedSinceFound}}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.label);
        for (const auto &entry : fs::directory_iterator(home()))
            fs::remove_all(entry.path());
        write("Documents/top.txt");
        write("Documents/a/inside.txt");
        write("Documents/a/b/deep.txt");
        write("Elsewhere/target.txt");
        write("Elsewhere/b/deep.txt");
        int seen = 0;
        bool changed = false;
        const std::size_t descriptors = openDescriptors();
        // "a" is reported when it is counted and again when it is pushed for descent.
        const auto report = scan("Documents", 32, [&](const SpaceCleaningProgress &progress) {
            if (!changed && progress.phase == SpaceCleaningScanPhase::discovering && progress.currentFileName == "a" &&
                ++seen == 2) {
                changed = true;
                row.change(home());
            }
        });
        ASSERT_TRUE(changed);
        EXPECT_EQ(found(report), row.found);
        for (const auto &candidate : report.candidates)
            EXPECT_EQ(SpaceCleaningFileIdentity::atPath(candidate.url.path()), candidate.identity)
                << candidate.url.path();
        for (const auto &expected : row.changed) {
            const auto path = (home() / expected.first).string();
            const std::string &reason = expected.second;
            EXPECT_TRUE(std::any_of(report.issues.begin(), report.issues.end(), [&](const SpaceCleaningIssue &issue) {
                return issue.kind == SpaceCleaningIssueKind::changed && issue.url.path() == path &&
                       issue.reason == reason;
            })) << expected.first;
        }
        EXPECT_EQ(openDescriptors(), descriptors);
    }
}

// Folders are held open only down to a bounded depth; below it the walk opens them by their paths, as the root, and
// the re-check of a deep item's folders holds only a bounded number of them open.
TEST_F(WalkFixture, ATreeDeeperThanTheHeldFoldersIsWalkedWholeAndLeavesNoDescriptorOpen)
{
    std::string relative = "Deep";
    std::set<std::string> expected;
    for (int level = 0; level < 70; ++level) {
        relative += "/d" + std::to_string(level);
        if (level % 10 == 9 || level == 69) {
            write(relative + "/file.txt");
            expected.insert(relative + "/file.txt");
        }
    }
    const std::size_t descriptors = openDescriptors();
    const auto report = scan("Deep", 100, [](const SpaceCleaningProgress &) {});
    EXPECT_EQ(found(report), expected);
    EXPECT_TRUE(report.issues.empty());
    EXPECT_EQ(openDescriptors(), descriptors);
}

// A scan stopped at any point, with folders waiting on the stack and read ahead or being read, ends with every
// thread it started gone and every folder closed, and keeps only what the whole walk finds, as it found it.
TEST_F(WalkFixture, AScanStoppedWhileFoldersAreReadAheadLeavesNoThreadOrDescriptorAndKeepsOnlyWhatItFound)
{
    std::set<std::string> tree;
    for (int group = 0; group < 3; ++group)
        for (int folder = 0; folder < 60; ++folder)
            for (int file = 0; file < 2; ++file) {
                const std::string relative = "Wide/g" + std::to_string(group) + "/f" + std::to_string(folder) + "/x" +
                                             std::to_string(file) + ".txt";
                write(relative);
                tree.insert(relative);
            }
    const auto whole = scan("Wide", 32, [](const SpaceCleaningProgress &) {});
    ASSERT_EQ(found(whole), tree);
    const std::size_t threads = runningThreads();
    const std::size_t descriptors = openDescriptors();
    // Before the walk begins, at its first levels, among the waiting folders, during the checks and never.
    for (const int stopAt : {1, 3, 20, 150, 400, 900, 0}) {
        SCOPED_TRACE("stopped at question " + std::to_string(stopAt));
        std::atomic<int> questions = 0;
        const auto report = scan(
            "Wide", 32, [](const SpaceCleaningProgress &) {}, [&] { return stopAt != 0 && ++questions >= stopAt; });
        const auto kept = found(report);
        EXPECT_TRUE(std::includes(tree.begin(), tree.end(), kept.begin(), kept.end()));
        if (stopAt == 0) {
            EXPECT_EQ(kept, tree);
        }
        for (const auto &candidate : report.candidates)
            EXPECT_EQ(SpaceCleaningFileIdentity::atPath(candidate.url.path()), candidate.identity)
                << candidate.url.path();
        waitForThreadsDownTo(threads);
        EXPECT_LE(runningThreads(), threads);
        EXPECT_EQ(openDescriptors(), descriptors);
    }
}

} // namespace SpaceCleaningScanWorkerWalkTestCases
