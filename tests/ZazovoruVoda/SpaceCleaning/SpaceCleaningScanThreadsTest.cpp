#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace SpaceCleaningScanThreadsTestCases {

namespace {

namespace fs = std::filesystem;

/// What a scan found, in its order: every candidate with its sizes and kind, every issue, and the counts.
std::vector<std::string> findings(const SpaceCleaningReport &report)
{
    std::vector<std::string> lines;
    for (const auto &candidate : report.candidates) {
        std::ostringstream line;
        line << "candidate " << candidate.url.path() << " logical=" << candidate.logicalBytes
             << " allocated=" << candidate.allocatedBytes << " kind=" << static_cast<int>(candidate.kind)
             << " inode=" << candidate.identity.inode;
        lines.push_back(line.str());
    }
    for (const auto &issue : report.issues)
        lines.push_back("issue " + std::to_string(static_cast<int>(issue.kind)) + " " + issue.url.path() + " " +
                        issue.reason);
    lines.push_back("checked=" + std::to_string(report.checkedEntries) +
                    " limit=" + std::to_string(report.reachedLimit) + " complete=" + std::to_string(report.complete));
    return lines;
}

/// Where two lists of findings part: the first line that differs, or the line one of them has beyond the other.
std::string firstDifference(const std::vector<std::string> &threaded, const std::vector<std::string> &alone)
{
    const auto [left, right] = std::mismatch(threaded.begin(), threaded.end(), alone.begin(), alone.end());
    const std::size_t at = static_cast<std::size_t>(left - threaded.begin());
    return "first difference at line " + std::to_string(at) + ": threaded \"" +
           (left != threaded.end() ? *left : std::string("(none)")) + "\", alone \"" +
           (right != alone.end() ? *right : std::string("(none)")) + "\"";
}

/// A home with a wide tree under Documents/Tree: groups of folders of small files of different sizes, second
/// names of files in other groups, links, build output and a chain deeper than the scan's depth bound.
class GeneratedHome
{
public:
    GeneratedHome()
    {
        m_home = fs::canonical(m_folder.path());
        const fs::path tree = m_home / "Documents" / "Tree";
        for (int group = 0; group < 40; ++group)
            for (int folder = 0; folder < 6; ++folder) {
                const fs::path directory =
                    tree / ("group-" + std::to_string(group)) / ("folder-" + std::to_string(folder));
                fs::create_directories(directory);
                for (int file = 0; file < 5; ++file)
                    std::ofstream(directory / ("file-" + std::to_string(file) + ".txt"))
                        << std::string(static_cast<std::size_t>(group * 7 + folder * 3 + file), 'x');
            }
        // A second name in a group walked after the first: only the name met first is offered.
        fs::create_hard_link(tree / "group-3/folder-1/file-2.txt", tree / "group-30/folder-0/second-name.txt");
        fs::create_hard_link(tree / "group-31/folder-5/file-4.txt", tree / "group-2/folder-2/second-name.txt");
        fs::create_symlink(tree / "group-4", tree / "group-5/link-to-group-4");
        fs::create_directories(tree / "group-6/project/node_modules/left-pad");
        std::ofstream(tree / "group-6/project/node_modules/left-pad/index.js") << "module.exports = 1;";
        std::ofstream(tree / "group-6/project/package.json") << "{}";
        fs::path deep = tree / "group-7";
        for (int level = 0; level < 12; ++level) {
            deep /= "level-" + std::to_string(level);
            fs::create_directories(deep);
            std::ofstream(deep / "at-this-level.txt") << level;
        }
        fs::create_directories(tree / "group-8/empty");
    }

    SpaceCleaningReport scan(int threads, std::int64_t maximumEntries, std::int64_t maximumDepth,
                             SpaceCleaningScanMode mode,
                             std::function<void(const SpaceCleaningProgress &)> progress = {}) const
    {
        if (!progress)
            progress = [](const SpaceCleaningProgress &) {};
        SpaceCleaningContext context;
        context.homeDirectory = SpaceCleaningURL::fileURL(m_home.string(), true);
        auto options =
            SpaceCleaningOptions::make(maximumEntries, std::nullopt, maximumDepth, 2'592'000, mode, 8, std::nullopt);
        options.threads = threads;
        const SpaceCleaningScope scope{Uuid::random(),
                                       SpaceCleaningURL::fileURL((m_home / "Documents" / "Tree").string(), true),
                                       SpaceCleaningScopeKind::custom, "Tree"};
        return SpaceCleaningScanner::scan(
            {scope}, context, options, Date::now(), [] { return false; }, progress);
    }

private:
    TemporaryFolder m_folder;
    fs::path m_home;
};

} // namespace

// The walk splits the tree among its threads and the checks run on them: whatever their number, the scan finds the
// same candidates with the same sizes, in the same order, with the same issues, and an entry budget ends where it
// ends on one thread, in the middle of a subtree a thread walked.
TEST(SpaceCleaningScanThreads, OneThreadAndEightFindTheSameCandidatesSizesAndIssues)
{
    const GeneratedHome home;
    struct Case
    {
        const char *label;
        std::int64_t maximumEntries;
        std::int64_t maximumDepth;
        SpaceCleaningScanMode mode;
        bool limited;
    };
    const auto cleanup = SpaceCleaningScanMode::cleanup;
    const auto largeFiles = SpaceCleaningScanMode::largeFiles;
    const Case cases[] = {
        {"the whole tree", 100'000, 32, cleanup, false},
        {"a chain deeper than the depth bound in one subtree", 100'000, 8, cleanup, true},
        {"a budget that ends inside a later subtree", 900, 32, cleanup, true},
        {"a budget that ends inside the first subtrees", 120, 32, cleanup, true},
        {"large files of eight bytes and more", 100'000, 32, largeFiles, false},
        {"large files within a budget that ends inside a subtree", 700, 32, largeFiles, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.label);
        const auto alone = home.scan(1, row.maximumEntries, row.maximumDepth, row.mode);
        const auto eight = home.scan(8, row.maximumEntries, row.maximumDepth, row.mode);
        const auto three = home.scan(3, row.maximumEntries, row.maximumDepth, row.mode);
        EXPECT_EQ(alone.reachedLimit, row.limited);
        ASSERT_GT(alone.candidates.size(), 0U);
        EXPECT_EQ(findings(eight), findings(alone)) << firstDifference(findings(eight), findings(alone));
        EXPECT_EQ(findings(three), findings(alone)) << firstDifference(findings(three), findings(alone));
    }
}

// While the tree is walked apart, discovery still reports every counted entry as one thread does: the shown count
// climbs without falling back and without leaping a subtree at a time, and the reports are as many.
TEST(SpaceCleaningScanThreads, DiscoveryReportsEveryCountedEntryWhateverTheThreads)
{
    const GeneratedHome home;
    struct Seen
    {
        std::size_t reports = 0;
        std::int64_t largestStep = 0;
        bool fellBack = false;
        std::int64_t last = 0;
    };
    const auto watch = [&home](int threads) {
        Seen seen;
        home.scan(threads, 100'000, 32, SpaceCleaningScanMode::cleanup, [&seen](const SpaceCleaningProgress &p) {
            if (p.phase != SpaceCleaningScanPhase::discovering)
                return;
            ++seen.reports;
            seen.fellBack = seen.fellBack || p.checkedEntries < seen.last;
            seen.largestStep = std::max(seen.largestStep, p.checkedEntries - seen.last);
            seen.last = p.checkedEntries;
        });
        return seen;
    };
    const Seen alone = watch(1);
    ASSERT_GT(alone.reports, 1000U) << "the fixture's tree is counted entry by entry";
    for (const int threads : {3, 8}) {
        SCOPED_TRACE(threads);
        const Seen apart = watch(threads);
        EXPECT_GE(apart.reports, alone.reports);
        EXPECT_FALSE(apart.fellBack);
        EXPECT_LE(apart.largestStep, alone.largestStep) << "a subtree's entries arrive at once";
        EXPECT_EQ(apart.last, alone.last);
    }
}

} // namespace SpaceCleaningScanThreadsTestCases
