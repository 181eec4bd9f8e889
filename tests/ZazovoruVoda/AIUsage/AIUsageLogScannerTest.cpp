#include "ZazovoruVoda/AIUsage/AIUsageLogScanner.h"

#include "ZazovoruVoda/AIUsage/AIUsageLogReader.h"

#include "Support/TemporaryFolder.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageLogScannerTestCases {

namespace {

std::string fixtureText(const std::string &name)
{
    return TemporaryFolder::read(std::filesystem::path(ZazovoruVodaTests::TestPaths::sourceDirectory()) / "tests/ZazovoruVoda/AIUsage/fixtures" /
                                 name);
}

const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");

void setModified(const std::filesystem::path &file, Date date)
{
    const timespec times[2] = {{static_cast<time_t>(date.unixSeconds()), 0},
                               {static_cast<time_t>(date.unixSeconds()), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

AITokenCounts sum(const std::vector<AITokenRecord> &records)
{
    AITokenCounts counts;
    for (const auto &record : records)
        counts += record.tokens;
    return counts;
}

AIUsageParseCache defaultCache()
{
    return AIUsageParseCache(AIUsageParseCache::kDefaultMaximumEntries, AIUsageParseCache::kDefaultMaximumCost,
                             AIUsageParseCache::kDefaultMaximumItems);
}

} // namespace

TEST(AIUsageLogScannerTest, ResumedSessionsAcrossFilesCountEachExchangeOnce)
{
    TemporaryFolder folder;
    const auto first = folder.write("projects/-home-lin-work-app/3f6b1c2a.jsonl", fixtureText("claude-session.jsonl"));
    const auto second = folder.write("projects/-home-lin-work-app/9e2d7c41.jsonl", fixtureText("claude-resumed.jsonl"));
    folder.write("projects/-home-lin-work-app/notes.txt", fixtureText("claude-session.jsonl"));
    setModified(first, kNow.addingSeconds(-3600));
    setModified(second, kNow.addingSeconds(-3600));

    AIUsageParseCache cache = defaultCache();
    const auto result = AIUsageLogScanner::scan({folder / "projects"}, AIProvider::claude, cache, kNow);
    EXPECT_EQ(result.filesParsed, 2);
    EXPECT_EQ(result.filesFromCache, 0);
    ASSERT_EQ(result.records.size(), 5u);
    EXPECT_EQ(sum(result.records), AITokenCounts(190, 331, 6000, 1300));
    EXPECT_TRUE(std::is_sorted(result.records.begin(), result.records.end(),
                               [](const auto &a, const auto &b) { return a.timestamp < b.timestamp; }));

    // Unchanged files come from the cache with the same result.
    const auto again = AIUsageLogScanner::scan({folder / "projects"}, AIProvider::claude, cache, kNow);
    EXPECT_EQ(again.filesParsed, 0);
    EXPECT_EQ(again.filesFromCache, 2);
    EXPECT_EQ(again.records, result.records);

    // A grown file is read again; its repeated exchanges still count once.
    {
        std::ofstream out(second, std::ios::app);
        out << fixtureText("claude-resumed.jsonl");
    }
    setModified(second, kNow.addingSeconds(-60));
    const auto grown = AIUsageLogScanner::scan({folder / "projects"}, AIProvider::claude, cache, kNow);
    EXPECT_EQ(grown.filesParsed, 1);
    EXPECT_EQ(grown.filesFromCache, 1);
    EXPECT_EQ(sum(grown.records), AITokenCounts(190, 331, 6000, 1300));
}

TEST(AIUsageLogScannerTest, CodexReadingsAndRecordsOfTheLastThirtyOneDaysOnly)
{
    TemporaryFolder folder;
    const auto recent = folder.write("sessions/2026/12/10/rollout-a.jsonl", fixtureText("codex-session.jsonl"));
    setModified(recent, kNow.addingSeconds(-86400));
    // The same session copied under an old date: too old to be read at all.
    const auto old = folder.write("sessions/2026/10/01/rollout-b.jsonl", fixtureText("codex-session.jsonl"));
    setModified(old, kNow.addingSeconds(-40 * 86400.0));

    AIUsageParseCache cache = defaultCache();
    const auto result = AIUsageLogScanner::scan({folder / "sessions"}, AIProvider::codex, cache, kNow);
    EXPECT_EQ(result.filesParsed, 1);
    EXPECT_EQ(result.filesTooOld, 1);
    EXPECT_EQ(result.records.size(), 4u);
    EXPECT_EQ(sum(result.records), AITokenCounts(3400, 330, 2400, 0));
    EXPECT_EQ(result.snapshots.size(), 5u);
    EXPECT_EQ(result.records.front().id.substr(0, 65), AIUsageLogReader::sourceKey(recent) + ":");

    // 31 days after the session its records fall out of the window, from the file and from the cache.
    const Date later = *AIDocumentDate::parseISO8601("2027-01-11T00:00:00Z");
    setModified(recent, later.addingSeconds(-86400));
    const auto expired = AIUsageLogScanner::scan({folder / "sessions"}, AIProvider::codex, cache, later);
    EXPECT_TRUE(expired.records.empty());
    EXPECT_TRUE(expired.snapshots.empty());
}

TEST(AIUsageLogScannerTest, LinksAreNeitherReadNorFollowed)
{
    TemporaryFolder folder;
    TemporaryFolder outside;
    const auto secret = outside.write("elsewhere.jsonl", fixtureText("claude-session.jsonl"));
    outside.write("folder/inside.jsonl", fixtureText("claude-resumed.jsonl"));
    std::filesystem::create_directories(folder / "projects");
    std::filesystem::create_symlink(secret, folder / "projects/link.jsonl");
    std::filesystem::create_directory_symlink(outside / "folder", folder / "projects/linked-folder");
    folder.write("projects/real.jsonl", fixtureText("claude-resumed.jsonl"));

    AIUsageParseCache cache = defaultCache();
    const auto result = AIUsageLogScanner::scan({folder / "projects", folder / "missing"}, AIProvider::claude, cache,
                                                Date::now());
    EXPECT_EQ(result.filesParsed, 1);
    EXPECT_EQ(result.filesUnreadable, 1);
    EXPECT_EQ(cache.count(), 1);

    // A root that is itself a link is not walked either.
    std::filesystem::create_directory_symlink(outside.path(), folder / "linked-root");
    const auto linkedRoot = AIUsageLogScanner::scan({folder / "linked-root"}, AIProvider::claude, cache, Date::now());
    EXPECT_EQ(linkedRoot.filesParsed, 0);
    EXPECT_EQ(cache.count(), 0);
}

// Many files and many bytes: every file is read or taken from the cache, none is lost, and the cache stays within
// its limits. CI uses a smaller folder; QUORVEL_AI_LOG_FOLDER_FILES and QUORVEL_AI_LOG_FOLDER_BYTES scale it up to
// the 750 files and 4 GB the benchmark reads.
TEST(AIUsageLogScannerTest, LargeFolderIsReadWholeWithinTheCacheLimits)
{
    const auto fromEnvironment = [](const char *name, std::size_t fallback) {
        const char *value = std::getenv(name);
        return value != nullptr ? static_cast<std::size_t>(std::strtoull(value, nullptr, 10)) : fallback;
    };
    const std::size_t files = fromEnvironment("QUORVEL_AI_LOG_FOLDER_FILES", 750);
    const std::size_t bytes = fromEnvironment("QUORVEL_AI_LOG_FOLDER_BYTES", 2u << 20);
    const std::size_t perFile = std::max<std::size_t>(bytes / files, 1);

    TemporaryFolder folder;
    const Date now = Date::now();
    const std::string padding(std::min<std::size_t>(perFile, 20000), 'x');
    for (std::size_t i = 0; i < files; ++i) {
        std::ofstream out(folder / ("s" + std::to_string(i) + ".jsonl"), std::ios::binary);
        std::size_t written = 0;
        for (int n = 0; written < perFile || n == 0; ++n) {
            const std::string line = R"({"type":"assistant","timestamp":)" + std::to_string(now.unixSeconds() - 60) +
                                     R"(,"message":{"id":"f)" + std::to_string(i) + "-" + std::to_string(n) +
                                     R"(","usage":{"input_tokens":1,"output_tokens":2},"content":")" + padding +
                                     R"("}})";
            out << line << '\n';
            written += line.size() + 1;
        }
    }

    AIUsageParseCache cache = defaultCache();
    const auto result = AIUsageLogScanner::scan({folder.path()}, AIProvider::claude, cache, now);
    EXPECT_EQ(result.filesParsed, static_cast<std::int64_t>(files));
    EXPECT_EQ(result.filesUnreadable, 0);
    EXPECT_EQ(result.malformedLines, 0);
    EXPECT_EQ(sum(result.records).output, 2 * static_cast<std::int64_t>(result.records.size()));
    EXPECT_LE(cache.count(), AIUsageParseCache::kDefaultMaximumEntries);
    EXPECT_LE(cache.totalItems(), AIUsageParseCache::kDefaultMaximumItems);
    EXPECT_LE(cache.totalCost(), AIUsageParseCache::kDefaultMaximumCost);

    const auto again = AIUsageLogScanner::scan({folder.path()}, AIProvider::claude, cache, now);
    EXPECT_EQ(again.filesParsed + again.filesFromCache, static_cast<std::int64_t>(files));
    EXPECT_EQ(again.records.size(), result.records.size());
}

} // namespace AIUsageLogScannerTestCases
