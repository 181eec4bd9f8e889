/*
 * Checks AIUsageLogScanner::scan against log folders built on disk: which files it reads, what it
 * takes from an AIUsageParseCache, how it counts repeated exchanges, and how it reports progress
 * and stops. The early tests write fixture sessions into a TemporaryFolder, set modification times
 * where age matters, and compare totals with known numbers. The last ones generate their sessions
 * with mixedFolder, and one of them runs sequentialScan, a single-threaded model, beside the real
 * scan and compares results and caches. Tests that scan twice pass the same cache again, so the
 * order of their scans matters.
 */
#include "ZazovoruVoda/AIUsage/AIUsageLogScanner.h"

#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogReader.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <stop_token>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageLogScannerTestCases {

namespace {

// Returns the whole text of a fixture, so that a test can write the same session under names,
// folders and ages of its own choosing.
std::string fixtureText(const std::string &name)
{
    return TemporaryFolder::read(std::filesystem::path(ZazovoruVodaTests::TestPaths::sourceDirectory()) /
                                 "tests/ZazovoruVoda/AIUsage/fixtures" / name);
}

// The scan takes the present time as an argument. A fixed one keeps the window of accepted records
// from moving with the day the tests run.
const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");

// Sets access and modification time to whole seconds, dropping any fraction of the date. It must
// come after the last write to the file, since a write sets the time anew. A symbolic link given
// here would be stamped itself, not its target. The assertion needs a function that returns void,
// and a failure leaves only this helper, not the test that called it.
void setModified(const std::filesystem::path &file, Date date)
{
    const timespec times[2] = {{static_cast<time_t>(date.unixSeconds()), 0},
                               {static_cast<time_t>(date.unixSeconds()), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Adds up all the token counts, so an exchange counted twice shows in the total even where the
// number of records is not checked.
AITokenCounts sum(const std::vector<AITokenRecord> &records)
{
    AITokenCounts counts;
    for (const auto &record : records)
        counts += record.tokens;
    return counts;
}

// Gives each caller a cache of its own, so that no test finds entries left by another.
AIUsageParseCache defaultCache()
{
    return AIUsageParseCache(AIUsageParseCache::kDefaultMaximumEntries, AIUsageParseCache::kDefaultMaximumCost,
                             AIUsageParseCache::kDefaultMaximumItems);
}

} // namespace

// Scans the same two sessions three times with one cache: cold, unchanged, and after one of them
// has grown.
TEST(AIUsageLogScannerTest, ResumedSessionsAcrossFilesCountEachExchangeOnce)
{
    TemporaryFolder folder;
    const auto first = folder.write("projects/-home-lin-work-app/3f6b1c2a.jsonl", fixtureText("claude-session.jsonl"));
    const auto second = folder.write("projects/-home-lin-work-app/9e2d7c41.jsonl", fixtureText("claude-resumed.jsonl"));
    // A valid session under another extension. Were it read, filesParsed would be 3 instead of 2.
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
        // The inner block closes the stream, so the appended text is on disk before the time is
        // set and the folder scanned again. A later flush would overwrite the time set below.
        std::ofstream out(second, std::ios::app);
        out << fixtureText("claude-resumed.jsonl");
    }
    // Both size and modification time now differ from those of the cached entry, so only this file
    // is read again and the first still comes from the cache. The total stays as it was because
    // the appended exchanges repeat known ones.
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
    // 40 days is past the window of 31, so the file is skipped by its modification time alone,
    // whatever the timestamps inside it say.
    setModified(old, kNow.addingSeconds(-40 * 86400.0));

    AIUsageParseCache cache = defaultCache();
    const auto result = AIUsageLogScanner::scan({folder / "sessions"}, AIProvider::codex, cache, kNow);
    EXPECT_EQ(result.filesParsed, 1);
    EXPECT_EQ(result.filesTooOld, 1);
    EXPECT_EQ(result.records.size(), 4u);
    EXPECT_EQ(sum(result.records), AITokenCounts(3400, 330, 2400, 0));
    EXPECT_EQ(result.snapshots.size(), 5u);
    // The 65 characters are a source key of 64 and the colon after it, which ties the record to
    // the file it was read from.
    EXPECT_EQ(result.records.front().id.substr(0, 65), AIUsageLogReader::sourceKey(recent) + ":");

    // 31 days after the session its records fall out of the window, from the file and from the cache.
    const Date later = *AIDocumentDate::parseISO8601("2027-01-11T00:00:00Z");
    // Stamped one day before the new present, the file itself is still recent enough to be read.
    // The empty result must therefore come from the timestamps of its entries: 31 days before
    // 2027-01-11 is 2026-12-11, and the session lies before that.
    setModified(recent, later.addingSeconds(-86400));
    const auto expired = AIUsageLogScanner::scan({folder / "sessions"}, AIProvider::codex, cache, later);
    EXPECT_TRUE(expired.records.empty());
    EXPECT_TRUE(expired.snapshots.empty());
}

// The user's links read as what they name: the chosen root and a log. A link to a folder inside is not walked into,
// so a link back up the tree cannot make the walk loop.
TEST(AIUsageLogScannerTest, LinkedRootsAndLogsReadAsTheirTargetsWhileLinkedFoldersInsideAreNotWalked)
{
    TemporaryFolder folder;
    // A second folder puts the link targets outside the scanned root, so they can be reached
    // through the links alone.
    TemporaryFolder outside;
    const auto secret = outside.write("elsewhere.jsonl", fixtureText("claude-session.jsonl"));
    outside.write("folder/inside.jsonl", fixtureText("claude-resumed.jsonl"));
    std::filesystem::create_directories(folder / "projects");
    std::filesystem::create_symlink(secret, folder / "projects/link.jsonl");
    // The linked folder carries the log extension on purpose: by name it is a candidate, so it is
    // counted as unreadable. The link "loop" below has no such extension and appears in no count.
    std::filesystem::create_directory_symlink(outside / "folder", folder / "projects/linked-folder.jsonl");
    std::filesystem::create_directory_symlink(folder / "projects", folder / "projects/loop");
    std::filesystem::create_symlink(folder / "nothing.jsonl", folder / "projects/dangling.jsonl");
    folder.write("projects/real.jsonl", fixtureText("claude-resumed.jsonl"));

    AIUsageParseCache cache = defaultCache();
    const auto result =
        AIUsageLogScanner::scan({folder / "projects", folder / "missing"}, AIProvider::claude, cache, Date::now());
    // Reading inside.jsonl through the linked folder would make this 3. The root "missing" does
    // not exist and adds nothing to either count.
    EXPECT_EQ(result.filesParsed, 2) << "the real log and the linked one";
    EXPECT_FALSE(result.records.empty());
    EXPECT_EQ(result.filesUnreadable, 2) << "the linked folder and the link that names nothing";
    EXPECT_EQ(cache.count(), 2);

    // A root that is itself a link is walked as the folder it names.
    std::filesystem::create_directory_symlink(outside.path(), folder / "linked-root");
    // The cache knows files by the path they were found under. elsewhere.jsonl was cached as
    // projects/link.jsonl, so under the new root it is parsed again rather than taken from the
    // cache.
    const auto linkedRoot = AIUsageLogScanner::scan({folder / "linked-root"}, AIProvider::claude, cache, Date::now());
    EXPECT_EQ(linkedRoot.filesParsed, 2) << "elsewhere.jsonl and folder/inside.jsonl";
    EXPECT_EQ(linkedRoot.filesUnreadable, 0);
}

// Which names an unbounded scan reads, at every depth of the folder: ".jsonl" exactly, as a name's extension (a
// leading dot starts none), and nothing that only looks like one.
TEST(AIUsageLogScannerTest, OnlyNamesEndingInTheLogExtensionAreReadAtEveryDepth)
{
    struct Case
    {
        const char *name;
        bool read;
    };
    // "a/..jsonl" is read because its last dot is not the first character of the name, which
    // leaves "." as the stem and ".jsonl" as the extension. In "a/.jsonl" the only dot leads the
    // name, so the whole name is the stem and there is no extension.
    const Case cases[] = {
        {"top.jsonl", true},    {"a/b/c/deep.jsonl", true},       {"a/..jsonl", true},         {"a/.jsonl", false},
        {"UPPER.JSONL", false}, {"a/b/session.jsonl.bak", false}, {"a/b/session.json", false}, {"a/b/jsonl", false},
    };
    TemporaryFolder folder;
    for (const auto &c : cases)
        folder.write(std::string("projects/") + c.name, fixtureText("claude-resumed.jsonl"));
    // Folders without any file must neither end the walk early nor count as a failure of it.
    std::filesystem::create_directories(folder / "projects/a/empty/folder");
    AIUsageParseCache cache = defaultCache();
    const auto result = AIUsageLogScanner::scan({folder / "projects"}, AIProvider::claude, cache, Date::now());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Looks up each name by its full path, so a wrong choice is reported for the very name.
        // The count of 3 below would not show one file read in place of another.
        EXPECT_EQ(result.cacheKeys.contains((folder / "projects" / c.name).string()), c.read);
    }
    EXPECT_EQ(result.filesParsed, 3);
    EXPECT_FALSE(result.walkFailed);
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
    // With the defaults this is 2097152 / 750 = 2796 bytes for each file. The padding alone is
    // then 2796 characters, so the first line already fills the file and each file holds one
    // exchange.
    const std::size_t perFile = std::max<std::size_t>(bytes / files, 1);

    TemporaryFolder folder;
    const Date now = Date::now();
    // The cap on one line makes larger files grow by the number of their lines, not by the length
    // of a single one.
    const std::string padding(std::min<std::size_t>(perFile, 20000), 'x');
    for (std::size_t i = 0; i < files; ++i) {
        std::ofstream out(folder / ("s" + std::to_string(i) + ".jsonl"), std::ios::binary);
        std::size_t written = 0;
        for (int n = 0; written < perFile || n == 0; ++n) {
            // The id joins the file and line numbers, as in "f3-0", so no two exchanges are equal
            // and none may be merged as a repeat. The timestamp lies a minute before the time
            // given to the scan.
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
    // Each line has an output of 2, so this holds for any number of records and needs no total
    // worked out from the two environment settings.
    EXPECT_EQ(sum(result.records).output, 2 * static_cast<std::int64_t>(result.records.size()));
    EXPECT_LE(cache.count(), AIUsageParseCache::kDefaultMaximumEntries);
    EXPECT_LE(cache.totalItems(), AIUsageParseCache::kDefaultMaximumItems);
    EXPECT_LE(cache.totalCost(), AIUsageParseCache::kDefaultMaximumCost);

    const auto again = AIUsageLogScanner::scan({folder.path()}, AIProvider::claude, cache, now);
    // Only the sum is fixed. When the folder outgrows the cache limits, some files have no entry
    // left and are parsed a second time.
    EXPECT_EQ(again.filesParsed + again.filesFromCache, static_cast<std::int64_t>(files));
    EXPECT_EQ(again.records.size(), result.records.size());
}

namespace {

// A folder of both kinds of session: exchanges repeated across files, times out of order, damaged lines, a linked log
// (read as the file it names) and files the scan must pass over (a named pipe, an old file).
struct MixedFolder
{
    TemporaryFolder folder;
    // Paths inside the folder above, kept with it so that both live equally long.
    std::vector<std::filesystem::path> roots;
};

// Writes two logs for each index, one of either kind, spread over p0 to p3, then adds one old
// file, one link and one pipe. With 16 files that makes 35 names ending in ".jsonl". At least one
// file is needed, because the link points to s0.jsonl.
std::unique_ptr<MixedFolder> mixedFolder(Date now, int files)
{
    auto mixed = std::make_unique<MixedFolder>();
    const auto stamp = [&](int index, int line) {
        return std::to_string(now.unixSeconds() - 3600.0 * ((index * 7 + line * 13) % 200));
    };
    for (int i = 0; i < files; ++i) {
        std::string claude;
        std::string codex;
        for (int n = 0; n < 20 + i % 7; ++n) {
            claude += R"({"type":"assistant","timestamp":)" + stamp(i, n) + R"(,"message":{"id":"msg_)" +
                      std::to_string((i * 3 + n) % 45) + R"(","model":"m","usage":{"input_tokens":)" +
                      std::to_string(n + i) + R"(,"output_tokens":)" + std::to_string(1 + n % 5) +
                      R"(}},"content":"\u4e2d\n)" + std::string(static_cast<std::size_t>(n * 40), 'x') + "\"}\n";
            if (n % 9 == 4)
                claude += R"({"type":"assistant","message":{"id":"cut)"
                          "\n";
            // The usage here is a running total: input goes 100, 200, 300 while output goes 0, 1,
            // 2. What a line adds is its difference from the line before.
            codex +=
                R"({"timestamp":)" + stamp(i, n) +
                R"(,"type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":)" +
                std::to_string(100 * (n + 1)) + R"(,"output_tokens":)" + std::to_string(n) +
                R"(}},"rate_limits":{"primary":{"used_percent":)" + std::to_string(n % 100) +
                R"(,"window_minutes":300}}}})"
                "\n";
        }
        mixed->folder.write("claude/p" + std::to_string(i % 4) + "/s" + std::to_string(i) + ".jsonl", claude);
        mixed->folder.write("claude/p" + std::to_string(i % 4) + "/c" + std::to_string(i) + ".jsonl", codex);
    }
    mixed->folder.write("claude/old.jsonl", R"({"type":"assistant"})"
                                            "\n");
    setModified(mixed->folder / "claude/old.jsonl", now.addingSeconds(-40 * 86400.0));
    std::filesystem::create_symlink(mixed->folder / "claude/p0/s0.jsonl", mixed->folder / "claude/link.jsonl");
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(::mkfifo((mixed->folder / "claude/pipe.jsonl").c_str(), 0600), 0);
    mixed->roots = {mixed->folder / "claude"};
    return mixed;
}

// The scan as it ran one file after another, for the results of the workers to be held to: the cache is asked and
// filled in the order of the files.
AIUsageLogScanResult sequentialScan(const std::vector<std::filesystem::path> &roots, AIProvider provider,
                                    AIUsageParseCache &cache, Date now)
{
    std::vector<std::filesystem::path> files;
    for (const auto &root : roots)
        for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.path().extension() == ".jsonl" && !entry.is_directory())
                files.push_back(entry.path());
    // Directory iteration has no defined order. Sorting fixes the order in which the cache is
    // asked and filled, and so also which entries a small cache still holds.
    std::sort(files.begin(), files.end());
    AIUsageLogReader::Options options;
    options.earliest = now.addingSeconds(-AIUsageParsedFile::kWindowSeconds);
    options.latest = now.addingSeconds(AIUsageParsedFile::kFutureToleranceSeconds);
    AIUsageLogScanResult result;
    std::vector<AITokenRecord> records;
    std::set<std::string> seen;
    for (const auto &file : files) {
        struct stat status
        {
        };
        // stat follows links, so a linked log passes as the regular file it names while the pipe
        // does not. The check comes before any read because opening a pipe that has no writer
        // would block.
        if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            ++result.filesUnreadable;
            continue;
        }
        const Date modified = Date::fromUnixSeconds(static_cast<double>(status.st_mtim.tv_sec) +
                                                    static_cast<double>(status.st_mtim.tv_nsec) / 1e9);
        if (modified < *options.earliest) {
            ++result.filesTooOld;
            continue;
        }
        // Too old and unreadable files never get here, so their paths are not among those handed
        // to prune at the end.
        seen.insert(file.string());
        AIUsageParsedFile parsed;
        if (auto cached = cache.value(file.string(), status.st_size, modified, now)) {
            parsed = std::move(*cached);
            ++result.filesFromCache;
        } else {
            auto reading = AIUsageLogReader::read(file, provider, options);
            ++result.filesParsed;
            result.bytesParsed += reading.sizeBytes;
            result.malformedLines += reading.malformedLineCount;
            // The insertion must come before the move below, which empties reading.parsed. Size
            // and time are those reported by the read itself, not those of the earlier stat.
            cache.insert(reading.parsed, file.string(), reading.sizeBytes, reading.modified, now);
            parsed = std::move(reading.parsed);
        }
        records.insert(records.end(), parsed.records.begin(), parsed.records.end());
        // Snapshots stay in file order and are not merged, so those of s0.jsonl appear a second
        // time through the link. Records pass through deduplicated below.
        result.snapshots.insert(result.snapshots.end(), parsed.snapshots.begin(), parsed.snapshots.end());
    }
    cache.prune(seen, now);
    result.records = AIUsageAggregation::deduplicated(records);
    return result;
}

// Compares the fields that sequentialScan fills. It sets no cacheKeys, so those are left out.
void expectSameScan(const AIUsageLogScanResult &actual, const AIUsageLogScanResult &expected)
{
    EXPECT_EQ(actual.records, expected.records);
    EXPECT_EQ(actual.snapshots, expected.snapshots);
    EXPECT_EQ(actual.filesParsed, expected.filesParsed);
    EXPECT_EQ(actual.filesFromCache, expected.filesFromCache);
    EXPECT_EQ(actual.filesTooOld, expected.filesTooOld);
    EXPECT_EQ(actual.filesUnreadable, expected.filesUnreadable);
    EXPECT_EQ(actual.malformedLines, expected.malformedLines);
    EXPECT_EQ(actual.bytesParsed, expected.bytesParsed);
    EXPECT_FALSE(actual.cancelled);
}

void expectSameCache(const AIUsageParseCache &actual, const AIUsageParseCache &expected,
                     const std::vector<std::filesystem::path> &roots)
{
    EXPECT_EQ(actual.count(), expected.count());
    EXPECT_EQ(actual.totalItems(), expected.totalItems());
    EXPECT_EQ(actual.totalCost(), expected.totalCost());
    // Equal counts and costs could still hide different entries. Asking for each path under the
    // roots shows whether both caches kept the same files.
    for (const auto &root : roots)
        for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
            EXPECT_EQ(actual.contains(entry.path().string()), expected.contains(entry.path().string())) << entry.path();
}

} // namespace

// Both caches start empty with the same limits and go through the same two scans, so any
// difference comes from how the workers share the files and merge their results.
TEST(AIUsageLogScannerTest, WorkersGiveTheResultAndCacheOfAScanFileByFile)
{
    const Date now = Date::now();
    const auto mixed = mixedFolder(now, 16);
    struct Case
    {
        const char *name;
        std::int64_t cacheEntries;
    };
    const Case cases[] = {
        {"room for every file", 400},
        // Each insertion evicts an entry a later file was to take from the cache: the merge reads those itself.
        {"a cache smaller than the folder", 5},
        {"no cache", 0},
    };
    for (const auto &c : cases) {
        for (const AIProvider provider : {AIProvider::claude, AIProvider::codex}) {
            for (const int workers : {1, 8}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(workers) + " workers, " +
                             (provider == AIProvider::claude ? "Claude" : "Codex"));
                // Made anew for each provider, because a lookup takes path, size and time but no
                // provider: an entry parsed for Claude would otherwise answer for Codex.
                AIUsageParseCache expectedCache(c.cacheEntries, AIUsageParseCache::kDefaultMaximumCost,
                                                AIUsageParseCache::kDefaultMaximumItems);
                AIUsageParseCache cache = expectedCache;
                AIUsageLogScanner::Options options;
                options.workers = workers;
                for (int scan = 0; scan < 2; ++scan) { // cold, then through the cache
                    const auto expected = sequentialScan(mixed->roots, provider, expectedCache, now);
                    const auto actual = AIUsageLogScanner::scan(mixed->roots, provider, cache, now, options);
                    expectSameScan(actual, expected);
                    expectSameCache(cache, expectedCache, mixed->roots);
                    EXPECT_EQ(actual.filesUnreadable, 1); // the pipe
                    EXPECT_EQ(actual.filesTooOld, 1);
                    // Two empty results would also compare as equal, so this makes sure that
                    // something was compared.
                    EXPECT_FALSE(actual.records.empty());
                }
            }
        }
    }
}

TEST(AIUsageLogScannerTest, ProgressRunsFromNothingToEveryFileAndByte)
{
    const Date now = Date::now();
    const auto mixed = mixedFolder(now, 12);
    AIUsageParseCache cache = defaultCache();
    // Half the folder in the cache first: only the other half is read, and only its bytes are counted.
    std::filesystem::rename(mixed->folder / "claude/p1", mixed->folder / "p1-aside");
    AIUsageLogScanner::scan(mixed->roots, AIProvider::claude, cache, now);
    std::filesystem::rename(mixed->folder / "p1-aside", mixed->folder / "claude/p1");
    std::int64_t asideBytes = 0;
    for (const auto &entry : std::filesystem::directory_iterator(mixed->folder / "claude/p1"))
        asideBytes += static_cast<std::int64_t>(entry.file_size());

    std::vector<AIUsageLogScanProgress> reports;
    AIUsageLogScanner::Options options;
    options.workers = 4;
    // The vector is filled without a lock, so the test relies on the scanner never making two
    // progress calls at the same time.
    options.progress = [&](const AIUsageLogScanProgress &progress) { reports.push_back(progress); };
    const auto result = AIUsageLogScanner::scan(mixed->roots, AIProvider::claude, cache, now, options);

    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front(), AIUsageLogScanProgress{});
    const auto &last = reports.back();
    // 24 logs and the old file, the link and the pipe make 27. Files that are skipped or cannot be
    // read also count as found and done, but add no bytes to read.
    EXPECT_EQ(last.filesFound, 12 * 2 + 3);
    EXPECT_EQ(last.filesDone, last.filesFound);
    EXPECT_EQ(last.bytesToRead, asideBytes);
    EXPECT_EQ(last.bytesRead, asideBytes);
    EXPECT_EQ(result.bytesParsed, asideBytes);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].filesDone, reports[i - 1].filesDone);
        EXPECT_GE(reports[i].bytesRead, reports[i - 1].bytesRead);
        // bytesToRead may fall below what was already reported, while bytesRead may not go back.
        // After 100 bytes read, a new bytesToRead of 90 allows a report of 100 but not of 101.
        EXPECT_LE(reports[i].bytesRead, std::max(reports[i].bytesToRead, reports[i - 1].bytesRead));
    }
}

TEST(AIUsageLogScannerTest, StoppedScanKeepsTheCacheAsItWas)
{
    const Date now = Date::now();
    const auto mixed = mixedFolder(now, 6);
    AIUsageParseCache cache = defaultCache();
    AIUsageLogScanner::scan(mixed->roots, AIProvider::claude, cache, now);
    const std::int64_t cachedBefore = cache.count();
    // A log of 8 GB that takes no room (a sparse file, read as zeros), first in the order of the files: the scan
    // waits on it long after its first chunk, whatever the speed of the machine, and only a stop ends it early.
    const auto longFile = mixed->folder.write("claude/p0/a-long.jsonl", "");
    // The constant is long long because 8 << 30 is 2 to the power of 33, too large for a 32-bit
    // int.
    ASSERT_EQ(::truncate(longFile.c_str(), 8ll << 30), 0);

    struct Case
    {
        const char *name;
        std::function<bool(const AIUsageLogScanProgress &)> stopWhen;
    };
    const Case cases[] = {
        {"before anything is found", [](const AIUsageLogScanProgress &) { return true; }},
        {"while a file is read", [](const AIUsageLogScanProgress &p) { return p.bytesRead > 0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A stop that was requested cannot be taken back, so each case needs a source of its own.
        std::stop_source source;
        AIUsageLogScanner::Options options;
        options.workers = 2;
        options.stop = source.get_token();
        options.progress = [&](const AIUsageLogScanProgress &progress) {
            if (c.stopWhen(progress))
                source.request_stop();
        };
        // Each case works on a copy, so both start from the same entries and can be held to the
        // same count.
        AIUsageParseCache copy = cache;
        const auto result = AIUsageLogScanner::scan(mixed->roots, AIProvider::claude, copy, now, options);
        EXPECT_TRUE(result.cancelled);
        // A stopped scan hands out no partial result, not even what it could have taken from the
        // cache.
        EXPECT_TRUE(result.records.empty());
        EXPECT_TRUE(result.snapshots.empty());
        // Nothing pruned, and no half-read file kept.
        EXPECT_EQ(copy.count(), cachedBefore);
        EXPECT_FALSE(copy.contains(longFile.string()));
    }
}

} // namespace AIUsageLogScannerTestCases
