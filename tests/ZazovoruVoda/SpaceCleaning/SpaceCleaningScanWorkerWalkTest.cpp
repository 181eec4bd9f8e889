#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderPrefetch.h"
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

namespace SpaceCleaningFolderPrefetchTestCases {

namespace {

namespace fs = std::filesystem;
using SpaceCleaningScanWorkerWalkTestCases::openDescriptors;
using SpaceCleaningScanWorkerWalkTestCases::runningThreads;
using SpaceCleaningScanWorkerWalkTestCases::waitForThreadsDownTo;

/// What one reading left, with the number of times it asked whether to stop.
struct Observed
{
    SpaceCleaningFolderReading::Outcome outcome = SpaceCleaningFolderReading::Outcome::stopped;
    std::vector<std::string> names;
    std::vector<std::uint64_t> inodes;
    bool full = false;
    int beforeCalls = 0;
    int cancelCalls = 0;

    friend bool operator==(const Observed &, const Observed &) = default;
};

std::ostream &operator<<(std::ostream &stream, const Observed &observed)
{
    stream << "outcome=" << static_cast<int>(observed.outcome) << " full=" << observed.full
           << " before=" << observed.beforeCalls << " cancel=" << observed.cancelCalls << " names=";
    for (const auto &name : observed.names)
        stream << name << ',';
    return stream;
}

/// A folder `tree` below `parent`, with plain files, one subfolder and two isolation folders that every listing
/// passes over, opened the way the walk opens a folder below its held parent.
class ReadingFixture
{
public:
    ReadingFixture()
    {
        m_tree = fs::canonical(m_folder.path()) / "tree";
        fs::create_directories(m_tree / "sub");
        for (int index = 0; index < 6; ++index)
            std::ofstream(m_tree / ("file-" + std::to_string(index))) << std::string(index, 'x');
        fs::create_directories(m_tree /
                               (std::string(SpaceCleaningFilesystem::kIsolationPrefix) + Uuid::random().text()));
        fs::create_directories(m_tree /
                               (std::string(SpaceCleaningFilesystem::kIsolationPrefix) + Uuid::random().text()));
        // Its modification time is set well in the past, so that a name added or removed later changes it even
        // within the clock tick in which the folder was filled.
        fs::last_write_time(m_tree, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
        m_parent = ::open(m_tree.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct ::stat status
        {
        };
        if (::stat(m_tree.c_str(), &status) == 0)
            m_identity = SpaceCleaningFileIdentity::fromStatus(status);
    }
    ~ReadingFixture()
    {
        if (m_parent >= 0)
            ::close(m_parent);
    }
    ReadingFixture(const ReadingFixture &) = delete;
    ReadingFixture &operator=(const ReadingFixture &) = delete;

    int parent() const { return m_parent; }
    const SpaceCleaningFileIdentity &identity() const { return *m_identity; }
    std::string path() const { return m_tree.string(); }
    const fs::path &tree() const { return m_tree; }

    /// `read` with callbacks that stop at the `stopAt`-th question (never when 0).
    template <typename Reader> Observed observe(int stopAt, Reader reader) const
    {
        Observed observed;
        int questions = 0;
        const std::function<bool()> cancelled = [&] {
            ++observed.cancelCalls;
            return stopAt != 0 && ++questions >= stopAt;
        };
        const std::function<bool(const struct ::stat &)> before = [&](const struct ::stat &) {
            ++observed.beforeCalls;
            return !cancelled();
        };
        SpaceCleaningFolderReading reading;
        reader(reading, before, cancelled);
        observed.outcome = reading.outcome;
        observed.full = reading.full;
        for (const auto &name : reading.names) {
            observed.names.push_back(name.name);
            observed.inodes.push_back(name.identity ? name.identity->inode : 0);
        }
        return observed;
    }

private:
    TemporaryFolder m_folder;
    fs::path m_tree;
    int m_parent = -1;
    std::optional<SpaceCleaningFileIdentity> m_identity;
};

} // namespace

TEST(SpaceCleaningFolderPrefetchTest, SettledReadingAheadEqualsReadingWithTheWalksLimitAndQuestions)
{
    const ReadingFixture fixture;
    ASSERT_GE(fixture.parent(), 0);
    std::vector<char> buffer;
    const SpaceCleaningFileIdentity expected = fixture.identity();
    // Limits below, at and above the folder's seven names; stops before reading, on names, on passed-over entries
    // and never.
    for (const std::int64_t limit :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{3}, std::int64_t{7}, std::int64_t{100}}) {
        for (int stopAt = 0; stopAt <= 12; ++stopAt) {
            SCOPED_TRACE("limit " + std::to_string(limit) + ", stop at question " + std::to_string(stopAt));
            const auto direct = fixture.observe(stopAt, [&](SpaceCleaningFolderReading &reading, const auto &before,
                                                            const auto &cancelled) {
                reading.read(fixture.path(), "tree", fixture.parent(), &expected, limit, buffer, &before, &cancelled);
            });
            for (const std::int64_t aheadLimit : {limit, limit + 2, std::int64_t{1000}}) {
                SCOPED_TRACE("read ahead with limit " + std::to_string(aheadLimit));
                const auto settled = fixture.observe(
                    stopAt, [&](SpaceCleaningFolderReading &reading, const auto &before, const auto &cancelled) {
                        reading.read(fixture.path(), "tree", fixture.parent(), &expected, aheadLimit, buffer, nullptr,
                                     nullptr);
                        ASSERT_TRUE(reading.settle(fixture.parent(), "tree", limit, &before, &cancelled));
                    });
                EXPECT_EQ(settled, direct);
            }
        }
    }
}

TEST(SpaceCleaningFolderPrefetchTest, SettleRefusesReadingsThatCannotStandForTheWalksOwn)
{
    const ReadingFixture fixture;
    std::vector<char> buffer;
    const SpaceCleaningFileIdentity expected = fixture.identity();
    int questions = 0;
    const std::function<bool()> cancelled = [&] { return ++questions > 100; };
    SpaceCleaningFolderReading reading;
    // Cut at fewer names than the walk asks for now.
    reading.read(fixture.path(), "tree", fixture.parent(), &expected, 2, buffer, nullptr, nullptr);
    ASSERT_TRUE(reading.full);
    EXPECT_FALSE(reading.settle(fixture.parent(), "tree", 5, nullptr, &cancelled));
    // Another object under the name when it was read ahead: the walk's own reading finds what is there now.
    SpaceCleaningFileIdentity other = expected;
    other.inode += 1;
    reading.read(fixture.path(), "tree", fixture.parent(), &other, 100, buffer, nullptr, nullptr);
    ASSERT_EQ(reading.outcome, SpaceCleaningFolderReading::Outcome::replaced);
    EXPECT_FALSE(reading.settle(fixture.parent(), "tree", 100, nullptr, &cancelled));
    EXPECT_EQ(questions, 0) << "nothing is asked of a reading refused";
}

// A folder read ahead may change, move or be replaced before the walk reaches it; its reading then lists what no
// longer lies at its name, and the walk must read the folder again as it would have without reading ahead. The
// reading threads leave the check at the name to the walk's taking: such a reading stands exactly as one checked.
TEST(SpaceCleaningFolderPrefetchTest, AReadingAheadStandsOnlyForTheFolderStillUnchangedAtItsName)
{
    struct Row
    {
        const char *label;
        std::function<void(const fs::path &tree)> change;
        bool stands;
    };
    const Row rows[] = {
        {"nothing changed", [](const fs::path &) {}, true},
        {"a name added", [](const fs::path &tree) { std::ofstream(tree / "added.txt") << "added"; }, false},
        {"a name removed", [](const fs::path &tree) { fs::remove(tree / "file-0"); }, false},
        {"a name renamed within", [](const fs::path &tree) { fs::rename(tree / "file-1", tree / "renamed"); }, false},
        {"the folder's permissions changed", [](const fs::path &tree) { fs::permissions(tree, fs::perms::owner_all); },
         false},
        {"the folder replaced by another folder of its name",
         [](const fs::path &tree) {
             fs::rename(tree, tree.parent_path() / "old-tree");
             fs::create_directories(tree / "sub");
             std::ofstream(tree / "file-0") << "";
         },
         false},
        {"the folder moved away", [](const fs::path &tree) { fs::rename(tree, tree.parent_path() / "moved"); }, false},
        {"the folder swapped for a link to itself",
         [](const fs::path &tree) {
             fs::rename(tree, tree.parent_path() / "real-tree");
             fs::create_directory_symlink(tree.parent_path() / "real-tree", tree);
         },
         false},
    };
    std::vector<char> buffer;
    for (const bool confirmed : {true, false})
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.label) + (confirmed ? ", checked at its name" : ", left unchecked"));
            const ReadingFixture fixture;
            ASSERT_GE(fixture.parent(), 0);
            const SpaceCleaningFileIdentity expected = fixture.identity();
            SpaceCleaningFolderReading ahead;
            ahead.read(fixture.path(), "tree", fixture.parent(), &expected, 100, buffer, nullptr, nullptr, confirmed);
            ASSERT_EQ(ahead.outcome, SpaceCleaningFolderReading::Outcome::listed);
            row.change(fixture.tree());
            int questions = 0;
            const std::function<bool()> cancelled = [&] { return ++questions > 1000; };
            ASSERT_EQ(ahead.settle(fixture.parent(), "tree", 100, nullptr, &cancelled), row.stands);
            if (!row.stands) {
                EXPECT_EQ(questions, 0) << "nothing is asked of a reading refused";
                continue;
            }
            // What stands is what the walk's own reading finds now: the same names of the same objects.
            SpaceCleaningFolderReading now;
            now.read(fixture.path(), "tree", fixture.parent(), &expected, 100, buffer, nullptr, nullptr);
            ASSERT_EQ(now.outcome, SpaceCleaningFolderReading::Outcome::listed);
            ASSERT_EQ(ahead.names.size(), now.names.size());
            for (std::size_t index = 0; index < now.names.size(); ++index) {
                EXPECT_EQ(ahead.names[index].name, now.names[index].name);
                EXPECT_EQ(ahead.names[index].identity->key(), now.names[index].identity->key());
            }
        }
}

TEST(SpaceCleaningFolderPrefetchTest, ClaimHandsOutTheReadingOrLeavesAnUnstartedFolderToTheCaller)
{
    const ReadingFixture fixture;
    const SpaceCleaningFileIdentity expected = fixture.identity();
    auto owner = std::make_shared<int>(0);
    std::vector<char> buffer;
    SpaceCleaningFolderReading direct;
    direct.read(fixture.path(), "tree", fixture.parent(), &expected, 100, buffer, nullptr, nullptr);
    ASSERT_EQ(direct.outcome, SpaceCleaningFolderReading::Outcome::listed);

    SpaceCleaningFolderPrefetch prefetch(2);
    // More folders than may wait at once, so that the thread drops readings and reads them again.
    std::vector<SpaceCleaningFolderPrefetch::Ticket> tickets;
    for (std::size_t index = 0; index < 3 * SpaceCleaningFolderPrefetch::kAhead; ++index)
        tickets.push_back(prefetch.request("tree", fixture.parent(), owner, expected, 100));
    prefetch.handOut();
    // Taken in the walk's order, the last asked first; whether the thread got to one first is its own affair, but a
    // reading handed out is the folder's listing, its folder still open.
    for (auto it = tickets.rbegin(); it != tickets.rend(); ++it) {
        SpaceCleaningFolderReading *reading = prefetch.claim(*it);
        EXPECT_EQ(prefetch.claim(*it), nullptr) << "a ticket is handed out once";
        if (reading == nullptr)
            continue;
        EXPECT_EQ(reading->outcome, SpaceCleaningFolderReading::Outcome::listed);
        ASSERT_EQ(reading->names.size(), direct.names.size());
        for (std::size_t index = 0; index < direct.names.size(); ++index) {
            EXPECT_EQ(reading->names[index].name, direct.names[index].name);
            EXPECT_EQ(reading->names[index].identity, direct.names[index].identity);
        }
        const int descriptor = reading->takeFolder();
        EXPECT_GE(descriptor, 0);
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // Every ticket was taken, so none holds the parent's owner any more.
    EXPECT_EQ(owner.use_count(), 1);
}

// However many names the walk may still take, a reading ahead keeps no more than its bound, so the readings waiting
// hold little memory whatever the folders; the walk takes such a reading only when it asks for no more names.
TEST(SpaceCleaningFolderPrefetchTest, AReadingAheadKeepsABoundedNumberOfNames)
{
    constexpr std::int64_t bound = SpaceCleaningFolderPrefetch::kAheadNames;
    const ReadingFixture fixture;
    ASSERT_GE(fixture.parent(), 0);
    // "tree" holds its seven names and the long folder, with the bound and one more.
    for (std::int64_t index = 0; index < bound + 1 - 7; ++index)
        std::ofstream(fixture.tree() / ("n-" + std::to_string(index)));
    struct ::stat status
    {
    };
    ASSERT_EQ(::stat(fixture.tree().c_str(), &status), 0);
    const SpaceCleaningFileIdentity expected = *SpaceCleaningFileIdentity::fromStatus(status);
    auto owner = std::make_shared<int>(0);
    const std::function<bool()> never = [] { return false; };
    struct Row
    {
        /// The walk's limit when it takes the reading.
        std::int64_t limit;
        bool stands;
    };
    // All the folder's names, one more than the bound, the bound exactly, fewer.
    const Row rows[] = {{1'000'000, false}, {bound + 1, false}, {bound, true}, {5, true}};
    SpaceCleaningFolderPrefetch prefetch(1);
    for (const Row &row : rows) {
        SCOPED_TRACE("walk's limit " + std::to_string(row.limit));
        const std::size_t descriptors = openDescriptors();
        const auto ticket = prefetch.request("tree", fixture.parent(), owner, expected, 1'000'000);
        prefetch.handOut();
        // The thread has begun the reading once it holds the folder open; the claim then waits for it. A thread that
        // never opens it leaves the wait to CTest's time limit.
        while (openDescriptors() == descriptors)
            std::this_thread::yield();
        SpaceCleaningFolderReading *reading = prefetch.claim(ticket);
        ASSERT_NE(reading, nullptr);
        ASSERT_EQ(reading->outcome, SpaceCleaningFolderReading::Outcome::listed);
        EXPECT_EQ(static_cast<std::int64_t>(reading->names.size()), bound);
        EXPECT_TRUE(reading->full);
        EXPECT_EQ(reading->settle(fixture.parent(), "tree", row.limit, nullptr, &never), row.stands);
        if (row.stands) {
            EXPECT_EQ(static_cast<std::int64_t>(reading->names.size()), row.limit);
        }
        reading->closeFolder();
    }
}

// The walk may end (stopped, or at a limit) with folders asked for and never taken, one of them perhaps being read;
// the read-ahead then ends with it, its threads gone and every folder it opened closed, whatever it had reached.
TEST(SpaceCleaningFolderPrefetchTest, EndingWithFoldersNotTakenLeavesNoThreadOrDescriptor)
{
    const ReadingFixture fixture;
    ASSERT_GE(fixture.parent(), 0);
    // A folder long enough to be read while the read-ahead ends.
    for (int index = 0; index < 3000; ++index)
        std::ofstream(fixture.tree() / "sub" / ("n-" + std::to_string(index)));
    struct ::stat status
    {
    };
    ASSERT_EQ(::stat((fixture.tree() / "sub").c_str(), &status), 0);
    const SpaceCleaningFileIdentity tree = fixture.identity();
    const SpaceCleaningFileIdentity sub = *SpaceCleaningFileIdentity::fromStatus(status);
    const int treeDescriptor = ::open(fixture.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(treeDescriptor, 0);
    struct Row
    {
        const char *label;
        /// Tickets asked for, of the small folder and of the long one.
        int small;
        int large;
        /// Tickets taken, the last asked first, before the end.
        int taken;
        /// The tickets are dropped before the read-ahead ends, as the walk's stack is.
        bool dropFirst;
    };
    const Row rows[] = {
        {"none asked", 0, 0, 0, true},
        {"none taken, the tickets dropped first", 40, 0, 0, true},
        {"none taken, the tickets outliving the read-ahead", 40, 0, 0, false},
        {"some taken", 40, 0, 10, true},
        {"long folders still being read", 1, 4, 0, true},
        {"long folders, the last taken", 1, 4, 1, false},
    };
    const std::size_t threads = runningThreads();
    const std::size_t descriptors = openDescriptors();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        auto owner = std::make_shared<int>(0);
        std::vector<SpaceCleaningFolderPrefetch::Ticket> tickets;
        {
            SpaceCleaningFolderPrefetch prefetch(2);
            for (int index = 0; index < row.small; ++index)
                tickets.push_back(prefetch.request("tree", fixture.parent(), owner, tree, 100));
            for (int index = 0; index < row.large; ++index)
                tickets.push_back(prefetch.request("sub", treeDescriptor, owner, sub, 100'000));
            prefetch.handOut();
            for (int index = 0; index < row.taken; ++index) {
                SpaceCleaningFolderReading *reading = prefetch.claim(tickets[tickets.size() - 1 - index]);
                if (reading != nullptr) {
                    EXPECT_EQ(reading->outcome, SpaceCleaningFolderReading::Outcome::listed);
                }
            }
            if (row.dropFirst)
                tickets.clear();
        }
        tickets.clear();
        EXPECT_EQ(owner.use_count(), 1);
        waitForThreadsDownTo(threads);
        EXPECT_LE(runningThreads(), threads);
        EXPECT_EQ(openDescriptors(), descriptors);
    }
    ::close(treeDescriptor);
}

} // namespace SpaceCleaningFolderPrefetchTestCases
