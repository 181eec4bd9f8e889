/*
 * Runs log files through AIUsageLogReader::read and checks the records, readings, counters and
 * peak buffer size it returns. Small builders make log lines of a chosen size, id and time, which
 * tests write into a temporary folder or replace with stored fixtures. Expectations are either
 * spelled out per case or computed by lineByLine, a plain loop that hands the lines to
 * AIUsageLogParser, so the reader's chunking and skipping can be held against a simple result.
 * Other tests cover time windows, retention caps, cancellation, unfinished last lines picked up by
 * a later AIUsageLogScanner pass, and the key derived from a file's name.
 */
#include "ZazovoruVoda/AIUsage/AIUsageLogReader.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogParser.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogScanner.h"
#include "ZazovoruVoda/AIUsage/AIUsageParseCache.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include "Support/DeepJson.h"
#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stop_token>
#include <thread>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageLogReaderTestCases {

namespace {

// Built from the source directory, so the tests find the fixtures whatever the working directory
// is.
std::filesystem::path fixture(const std::string &name)
{
    // A name with no file behind it shows up only when the result is read, not here.
    return std::filesystem::path(ZazovoruVodaTests::TestPaths::sourceDirectory()) /
           "tests/ZazovoruVoda/AIUsage/fixtures" / name;
}

// A Claude assistant line of roughly `size` bytes: the bulk is conversation text, as in real logs.
std::string claudeLine(const std::string &id, int output, std::size_t size = 0, int second = 0)
{
    // The second is padded to two digits by hand and must stay within 0 to 59, or the timestamp is
    // no valid time.
    std::string line = R"({"type":"assistant","timestamp":"2026-12-10T08:00:)" + std::string(second < 10 ? "0" : "") +
                       std::to_string(second) + R"(Z","message":{"id":")" + id +
                       R"(","model":"claude-sonnet-4-5","usage":{"input_tokens":1,"output_tokens":)" +
                       std::to_string(output) + R"(},"content":[{"type":"text","text":")";
    // Closes the text, the content array, the message and the line's object. It is kept apart so
    // that padding goes inside the text and the line stays valid JSON.
    const std::string tail = R"("}]}})";
    // A size above the natural length is met to the byte; a smaller one, the default 0 included,
    // gives the unpadded line. Tests that place bytes at exact offsets or at the line limit depend
    // on this.
    if (size > line.size() + tail.size())
        line.append(size - line.size() - tail.size(), 'x');
    return line + tail;
}

// The fallback serves only when the variable is unset. Text that does not begin with a number
// parses as 0, and so does an empty value.
std::size_t bytesFromEnvironment(const char *name, std::size_t fallback)
{
    const char *value = std::getenv(name);
    return value != nullptr ? static_cast<std::size_t>(std::strtoull(value, nullptr, 10)) : fallback;
}

// The bound on line memory: the longest line the parser reads plus one chunk, doubled for the string's growth.
constexpr std::size_t kLineMemoryBound = 2 * (AIUsageLogParser::kMaximumLineBytes + AIUsageLogReader::kChunkBytes);

} // namespace

TEST(AIUsageLogReaderTest, DamagedLogKeepsEveryGoodLineAndCountsTheRest)
{
    const auto reading = AIUsageLogReader::read(fixture("claude-damaged.jsonl"), AIProvider::claude);
    // Lines are counted by their line feeds, damaged ones included, so 4 lines here split into 2
    // malformed ones and 2 that give records.
    EXPECT_EQ(reading.lineCount, 4) << "the last line has no line feed: it is left unread";
    EXPECT_EQ(reading.malformedLineCount, 2);
    EXPECT_EQ(reading.oversizedLineCount, 0);
    EXPECT_TRUE(reading.truncatedLastLine);
    // An ASSERT because the lines below index both records; going on with fewer would read past
    // the vector's end.
    ASSERT_EQ(reading.parsed.records.size(), 2u);
    EXPECT_EQ(reading.parsed.records[0].id, "msg_01AAAA");
    EXPECT_EQ(reading.parsed.records[0].tokens, AITokenCounts(10, 5, 2000, 1000));
    EXPECT_EQ(reading.parsed.records[1].id, "msg_01BBBB");
    EXPECT_FALSE(reading.parsed.capacityLimited);
    EXPECT_EQ(reading.sizeBytes,
              static_cast<std::int64_t>(std::filesystem::file_size(fixture("claude-damaged.jsonl"))));
}

// The nested line sits between two good ones, so the test shows both that the parse survives the
// depth and that reading carries on behind it.
TEST(AIUsageLogReaderTest, ALineNestedTooDeepIsCountedAndSkipped)
{
    TemporaryFolder folder;
    // The line is a valid exchange apart from its nested member. Were it accepted, msg_deep would
    // appear as a third record.
    const std::string deep = ZazovoruVodaTests::DeepJson::withDeepMember(
        claudeLine("msg_deep", 9), ZazovoruVodaTests::DeepJson::kStackExhaustingLevels);
    const auto log = folder.write("session.jsonl",
                                  claudeLine("msg_a", 1) + "\n" + deep + "\n" + claudeLine("msg_b", 2, 0, 1) + "\n");
    const auto reading = AIUsageLogReader::read(log, AIProvider::claude);
    EXPECT_EQ(reading.lineCount, 3);
    EXPECT_EQ(reading.malformedLineCount, 1);
    ASSERT_EQ(reading.parsed.records.size(), 2u);
    EXPECT_EQ(reading.parsed.records[0].id, "msg_a");
    EXPECT_EQ(reading.parsed.records[1].id, "msg_b");
}

// Compares the reader with a parser fed every line. Both sides go through deduplicated, so the
// comparison holds whether repeats were merged during the read or only afterwards.
TEST(AIUsageLogReaderTest, RepeatedLinesOfOneExchangeAreMergedAsTheDeduplicationWould)
{
    const auto reading = AIUsageLogReader::read(fixture("claude-session.jsonl"), AIProvider::claude);
    EXPECT_EQ(reading.malformedLineCount, 0);
    // Needed for the comparison: std::getline also returns a last line that has no line feed,
    // while the reader leaves one unread, so the two would otherwise see different lines.
    EXPECT_FALSE(reading.truncatedLastLine);

    AIUsageLogParser parser;
    std::ifstream in(fixture("claude-session.jsonl"));
    for (std::string line; std::getline(in, line);)
        parser.consume(line, AIProvider::claude, "");
    EXPECT_EQ(AIUsageAggregation::deduplicated(reading.parsed.records),
              AIUsageAggregation::deduplicated(parser.records));
    // Checked before any deduplication, so it pins down that the reader itself has already merged
    // the repeats.
    EXPECT_EQ(reading.parsed.records.size(), 4u);
}

// Each repeat of an exchange is merged into the record its first wanted line made: the larger counts, the later time,
// the first line's model. A repeat outside the window counts for nothing, and a damaged one only as damage.
TEST(AIUsageLogReaderTest, RepeatsMergeIntoTheRecordOfTheFirstWantedLine)
{
    struct Expected
    {
        std::string id;
        std::int64_t output;
        int second;
        std::string model;
    };
    struct Case
    {
        const char *name;
        std::vector<std::string> lines;
        std::vector<Expected> records;
        std::int64_t malformed;
    };
    // The three closing braces end usage, message and the line's object. That completeness matters
    // for the damaged case below, which spoils a line by appending a single comma.
    const auto line = [](const std::string &id, int output, int second, const std::string &model = "claude-a") {
        return R"({"type":"assistant","timestamp":"2026-12-10T08:00:)" + std::string(second < 10 ? "0" : "") +
               std::to_string(second) + R"(Z","message":{"id":")" + id + R"(","model":")" + model +
               R"(","usage":{"input_tokens":1,"output_tokens":)" + std::to_string(output) + "}}}";
    };
    // Output and time are merged separately: in the interleaved case b has 7 tokens at second 4
    // and 2 at second 6, which gives 7 tokens at second 6. In the damaged case the 9 tokens at
    // second 6 are lost, so the lines at 3 and 4 leave 2 tokens at second 4.
    const Case cases[] = {
        {"repeats that grow",
         {line("a", 1, 3), line("a", 5, 4, "claude-b"), line("a", 9, 6)},
         {{"a", 9, 6, "claude-a"}},
         0},
        {"a repeat with less and earlier", {line("a", 9, 6), line("a", 2, 4)}, {{"a", 9, 6, "claude-a"}}, 0},
        {"the first line before the window",
         {line("a", 9, 1), line("a", 4, 5, "claude-b")},
         {{"a", 4, 5, "claude-b"}},
         0},
        {"a repeat after the window", {line("a", 2, 5), line("a", 9, 8)}, {{"a", 2, 5, "claude-a"}}, 0},
        {"exchanges interleaved",
         {line("a", 1, 3), line("b", 7, 4), line("a", 3, 5), line("b", 2, 6)},
         {{"a", 3, 5, "claude-a"}, {"b", 7, 6, "claude-a"}},
         0},
        {"a damaged repeat", {line("a", 1, 3), line("a", 9, 6) + ",", line("a", 2, 4)}, {{"a", 2, 4, "claude-a"}}, 1},
    };
    // Both ends belong to the window. The line at second 3 counts, which is why the growing case
    // keeps its model claude-a, while those at seconds 1 and 8 fall outside.
    AIUsageLogReader::Options window;
    window.earliest = *AIDocumentDate::parseISO8601("2026-12-10T08:00:03Z");
    window.latest = *AIDocumentDate::parseISO8601("2026-12-10T08:00:07Z");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        std::string content;
        for (const auto &text : c.lines)
            content += text + "\n";
        const auto reading = AIUsageLogReader::read(folder.write("session.jsonl", content), AIProvider::claude, window);
        EXPECT_EQ(reading.malformedLineCount, c.malformed);
        ASSERT_EQ(reading.parsed.records.size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            const AITokenRecord &record = reading.parsed.records[i];
            EXPECT_EQ(record.id, c.records[i].id);
            // Input stays 1 after merging, though each repeat carries 1: the counts of repeats are
            // compared, not added up.
            EXPECT_EQ(record.tokens, AITokenCounts(1, c.records[i].output, 0, 0));
            // The literal supplies the leading zero, so expected seconds must be below 10.
            EXPECT_EQ(record.timestamp,
                      *AIDocumentDate::parseISO8601("2026-12-10T08:00:0" + std::to_string(c.records[i].second) + "Z"));
            EXPECT_EQ(record.model, c.records[i].model);
        }
    }
}

// Each line's output count is its position in the file, so a line that is lost, doubled or glued
// to its neighbour at a chunk boundary shifts the sequence checked at the end.
TEST(AIUsageLogReaderTest, LinesAcrossChunkBoundariesReadTheSameAsWholeLines)
{
    TemporaryFolder folder;
    std::string content;
    std::vector<std::string> lines;
    // Lengths around the chunk size, CRLF endings, blank lines, and a final line without a line feed (left unread).
    const std::size_t sizes[] = {100, 65535, 65536, 65537, 200000, 10, 131072, 1000};
    int output = 1;
    for (const std::size_t size : sizes) {
        // The sizes 100 and 10 are below the natural length and give unpadded lines; the others
        // are met exactly.
        lines.push_back(claudeLine("m" + std::to_string(output), output, size));
        // Even positions end in CRLF and odd ones in a bare line feed, so both endings occur among
        // the padded lines.
        content += lines.back() + (output % 2 == 0 ? "\r\n" : "\n");
        // Adds an empty line and one of three spaces after the third record. Neither may make a
        // record or count as malformed.
        if (output == 3)
            content += "\n   \n";
        ++output;
    }
    // A complete, parsable object on purpose: only the missing line feed keeps it out, so a reader
    // that parsed the remainder would return nine records rather than eight.
    const std::string last = claudeLine("last", 99);
    content += last;
    const auto file = folder.write("a.jsonl", content);

    const auto reading = AIUsageLogReader::read(file, AIProvider::claude);
    ASSERT_EQ(reading.parsed.records.size(), std::size(sizes));
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(reading.parsed.records[i].tokens.output, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(reading.malformedLineCount, 0);
    EXPECT_TRUE(reading.truncatedLastLine);
}

// The limit itself is still read and one byte more is not. Each content holds two lines of the
// tested length with a good one between them, which shows that the reader recovers after passing
// one over and can do it again at the end.
TEST(AIUsageLogReaderTest, OverlongLinesArePassedOverWithoutBeingHeld)
{
    struct Case
    {
        const char *name;
        std::size_t lineBytes;
        bool read;
    };
    // The last length is over three times the limit, so a reader that collected the line before
    // judging it would break the memory bound checked below.
    const Case cases[] = {
        {"exactly the limit", AIUsageLogParser::kMaximumLineBytes, true},
        {"one byte over", AIUsageLogParser::kMaximumLineBytes + 1, false},
        {"far over", 3 * AIUsageLogParser::kMaximumLineBytes + 17, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const std::string content = claudeLine("before", 1) + "\n" + claudeLine("long", 2, c.lineBytes) + "\n" +
                                    claudeLine("after", 3) + "\n" + claudeLine("tail", 4, c.lineBytes) + "\n";
        const auto reading = AIUsageLogReader::read(folder.write("a.jsonl", content), AIProvider::claude);
        std::vector<std::string> ids;
        for (const auto &record : reading.parsed.records)
            ids.push_back(record.id);
        if (c.read)
            EXPECT_EQ(ids, (std::vector<std::string>{"before", "long", "after", "tail"}));
        else
            EXPECT_EQ(ids, (std::vector<std::string>{"before", "after"}));
        EXPECT_EQ(reading.oversizedLineCount, c.read ? 0 : 2);
        // Lines passed over still count as lines: 4 in each case, 2 of them oversized when the
        // length is above the limit.
        EXPECT_EQ(reading.lineCount, 4);
        // Holds for the oversized cases too, so the peak must not follow the length of the line.
        EXPECT_LE(reading.peakLineBufferBytes, kLineMemoryBound);
    }
}

// Covers paths that cannot give a log, each of which must end in a FileError, and then a direct
// read and a read through a link, which must both succeed.
TEST(AIUsageLogReaderTest, RefusesWhatIsNotARegularFileAndReadsALinkAsItsTarget)
{
    TemporaryFolder folder;
    const auto target = folder.write("real.jsonl", claudeLine("a", 1) + "\n");
    std::filesystem::create_symlink(target, folder / "link.jsonl");
    // The target gone.jsonl is never created, so the link itself exists while following it fails.
    std::filesystem::create_symlink(folder / "gone.jsonl", folder / "dangling.jsonl");
    std::filesystem::create_directory_symlink(folder.path(), folder / "linked-folder.jsonl");
    std::filesystem::create_directory(folder / "folder.jsonl");
    // Nothing opens the FIFO for writing. A plain blocking open for reading would wait for a
    // writer, so a regression here shows as a hanging test rather than a failed one.
    ASSERT_EQ(::mkfifo((folder / "pipe.jsonl").c_str(), 0600), 0);
    // A regular file used below as if it were a folder, which the system reports differently from
    // a missing name.
    folder.write("plain", "x");

    struct Case
    {
        const char *name;
        std::filesystem::path path;
    };
    const Case cases[] = {
        {"link that names nothing", folder / "dangling.jsonl"},
        {"link to a folder", folder / "linked-folder.jsonl"},
        {"folder", folder / "folder.jsonl"},
        {"FIFO, without waiting for a writer", folder / "pipe.jsonl"},
        {"missing", folder / "missing.jsonl"},
        {"below a regular file", folder / "plain" / "a.jsonl"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(AIUsageLogReader::read(c.path, AIProvider::claude), FileError);
    }
    EXPECT_EQ(AIUsageLogReader::read(target, AIProvider::claude).parsed.records.size(), 1u);
    EXPECT_EQ(AIUsageLogReader::read(folder / "link.jsonl", AIProvider::claude).parsed.records.size(), 1u);
}

// Ten exchanges one second apart are read with a window from second 3 to second 5. Both ends are
// included, so m3, m4 and m5 remain.
TEST(AIUsageLogReaderTest, TheTimeWindowBoundsWhatIsKept)
{
    TemporaryFolder folder;
    std::string content;
    for (int second = 0; second < 10; ++second)
        content += claudeLine("m" + std::to_string(second), 1, 0, second) + "\n";
    const auto file = folder.write("a.jsonl", content);

    AIUsageLogReader::Options window;
    window.earliest = *AIDocumentDate::parseISO8601("2026-12-10T08:00:03Z");
    window.latest = *AIDocumentDate::parseISO8601("2026-12-10T08:00:05Z");
    const auto windowed = AIUsageLogReader::read(file, AIProvider::claude, window);
    ASSERT_EQ(windowed.parsed.records.size(), 3u);
    EXPECT_EQ(windowed.parsed.records.front().id, "m3");
    EXPECT_EQ(windowed.parsed.records.back().id, "m5");
    // Lines outside the window are not wanted, and leaving them out must not be reported as
    // reaching a cap.
    EXPECT_FALSE(windowed.parsed.capacityLimited);
}

// A single long session past the caps keeps its latest use: the newest 20,000 records and 8,000 readings, whatever
// the order of the file, never its beginning. Only dropped records count as a capacity limit.
TEST(AIUsageLogReaderTest, PastTheCapsTheNewestRecordsAndReadingsAreKept)
{
    struct Case
    {
        const char *name;
        int records;
        int readings;
        bool newestFirst;
        std::size_t keptRecords;
        std::size_t keptReadings;
        bool capacityLimited;
    };
    // Each case fills only one of the two kinds, the other being 0. The pairs at and just over a
    // cap catch an off-by-one, and the newest-first ones catch a reader that simply keeps the end
    // of the file.
    const Case cases[] = {
        {"records exactly at the cap", 20000, 0, false, 20000, 0, false},
        {"records over the cap, below the point of a cut while reading", 20100, 0, false, 20000, 0, true},
        {"records far over the cap", 25000, 0, false, 20000, 0, true},
        {"records over the cap written newest first", 20300, 0, true, 20000, 0, true},
        {"readings exactly at the cap", 0, 8000, false, 0, 8000, false},
        {"readings over the cap", 0, 9000, false, 0, 8000, false},
        {"readings over the cap written newest first", 0, 8300, true, 0, 8000, false},
    };
    const Date base = *AIDocumentDate::parseISO8601("2026-11-20T00:00:00Z");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        // One of the two numbers is 0, so the larger is the number of lines to write.
        const int count = std::max(c.records, c.readings);
        std::string content;
        for (int n = 0; n < count; ++n) {
            // Item `i` is dated `i` seconds after the base, so the newest have the highest numbers.
            const int i = c.newestFirst ? count - 1 - n : n;
            const std::string stamp = *AIDocumentDate::formatISO8601(base.addingSeconds(i));
            // Record ids are all different, so no merging lowers the count before the cap applies.
            // Readings cycle through 0 to 99 percent, so neighbours never hold the same value.
            if (c.records > 0)
                content += R"({"type":"assistant","timestamp":")" + stamp + R"(","message":{"id":"r)" +
                           std::to_string(i) +
                           R"(","model":"claude-sonnet-4-5","usage":{"input_tokens":1,"output_tokens":1}}})"
                           "\n";
            else
                content += R"({"timestamp":")" + stamp +
                           R"(","type":"event_msg","payload":{"type":"token_count","rate_limits":{"primary":)"
                           R"({"used_percent":)" +
                           std::to_string(i % 100) +
                           R"(,"window_minutes":300}}}})"
                           "\n";
        }
        // The kind of line decides the provider: the assistant lines are read as Claude's, the
        // token_count events as Codex's.
        const auto provider = c.records > 0 ? AIProvider::claude : AIProvider::codex;
        const auto reading = AIUsageLogReader::read(folder.write("long.jsonl", content), provider);
        const auto &records = reading.parsed.records;
        const auto &readings = reading.parsed.snapshots;
        ASSERT_EQ(records.size(), c.keptRecords);
        ASSERT_EQ(readings.size(), c.keptReadings);
        EXPECT_EQ(reading.parsed.capacityLimited, c.capacityLimited);
        if (!records.empty()) {
            // With 25,000 records the kept ones run from r5000 to r24999; with 20,300 they run
            // from r300 to r20299, whichever way round the file was written.
            EXPECT_EQ(records.front().id, "r" + std::to_string(c.records - 20000));
            EXPECT_EQ(records.back().id, "r" + std::to_string(c.records - 1));
            // The result comes oldest first even when the file was written newest first.
            EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                                       [](const auto &a, const auto &b) { return a.timestamp < b.timestamp; }));
        }
        if (!readings.empty()) {
            // With 9,000 readings the oldest one kept is dated 1,000 seconds after the base, with
            // 8,000 it is the base itself.
            EXPECT_EQ(readings.front().observedAt, base.addingSeconds(c.readings - 8000));
            EXPECT_EQ(readings.back().observedAt, base.addingSeconds(c.readings - 1));
            EXPECT_TRUE(std::is_sorted(readings.begin(), readings.end(),
                                       [](const auto &a, const auto &b) { return a.observedAt < b.observedAt; }));
        }
    }
}

// A last line without its line feed is one the assistant may still be writing: it is not read, and the read after
// the file's next change takes it whole, through the scan's cache as a refresh does.
TEST(AIUsageLogReaderTest, ALastLineWithoutItsLineFeedIsLeftForTheNextRead)
{
    const Date now = *AIDocumentDate::parseISO8601("2026-12-10T09:00:00Z");
    const std::string first = claudeLine("m0", 1) + "\n";
    const std::string second = claudeLine("m1", 2, 0, 1) + "\n";
    // Kept without its line feed, unlike the two before it, so that the cases can end the file at,
    // inside or just after this line.
    const std::string third = claudeLine("m2", 3, 0, 2);
    struct Case
    {
        const char *name;
        std::string content;
        std::optional<std::int64_t> budget;
        std::vector<std::string> ids;
        bool truncated;
    };
    // A budget of the first line plus 10 bytes stops inside the second line, which then counts as
    // unfinished though the file holds all of it. Blanks after the last line feed are no
    // unfinished line, so truncated stays false there.
    const Case cases[] = {
        {"every line ends in a line feed", first + second + third + "\n", std::nullopt, {"m0", "m1", "m2"}, false},
        {"the last line without its line feed", first + second + third, std::nullopt, {"m0", "m1"}, true},
        {"the last line half written", first + second + third.substr(0, 40), std::nullopt, {"m0", "m1"}, true},
        {"the budget ends inside a line",
         first + second + third + "\n",
         static_cast<std::int64_t>(first.size() + 10),
         {"m0"},
         true},
        {"trailing blanks after the last line feed", first + second + "  ", std::nullopt, {"m0", "m1"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        AIUsageLogReader::Options options;
        // An empty budget leaves the read unlimited, as in every case but the one that sets it.
        options.maximumBytes = c.budget;
        const auto reading = AIUsageLogReader::read(folder.write("a.jsonl", c.content), AIProvider::claude, options);
        std::vector<std::string> ids;
        for (const auto &record : reading.parsed.records)
            ids.push_back(record.id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(reading.truncatedLastLine, c.truncated);
        EXPECT_EQ(reading.malformedLineCount, 0) << "an unfinished line is not a damaged one";
    }

    // The assistant finishes the line: the grown file is read again and its last record counted once.
    TemporaryFolder folder;
    // The log lies two levels below the folder, because the scan is given the projects folder and
    // has to find the file in it. The third line is cut after 40 bytes.
    const auto log = folder.write("projects/p/a.jsonl", first + second + third.substr(0, 40));
    AIUsageParseCache cache(AIUsageParseCache::kDefaultMaximumEntries, AIUsageParseCache::kDefaultMaximumCost,
                            AIUsageParseCache::kDefaultMaximumItems);
    // Fills the cache with a reading of two records, which the second scan must not return again
    // once the file has grown.
    const auto before = AIUsageLogScanner::scan({folder / "projects"}, AIProvider::claude, cache, now);
    EXPECT_EQ(before.records.size(), 2u);
    // Writes from byte 40 on, so both parts join to the exact line. The stream is a temporary,
    // destroyed at the end of the statement, which flushes and closes the file before the next
    // scan.
    std::ofstream(log, std::ios::app | std::ios::binary) << third.substr(40) << "\n";
    const auto after = AIUsageLogScanner::scan({folder / "projects"}, AIProvider::claude, cache, now);
    // Three, not five: the two records of the first scan are not added again to those of the
    // second.
    ASSERT_EQ(after.records.size(), 3u);
    EXPECT_EQ(after.records.back().tokens.output, 3);
    EXPECT_EQ(after.malformedLines, 0);
}

namespace {

/// What reading `content` line by line through the parser gives, every line parsed: the yardstick for a reader
/// that parses only the lines holding a key.
struct LineByLine
{
    std::vector<AITokenRecord> records;
    std::vector<AIQuotaSnapshot> snapshots;
    // Every line that ends in a line feed, including blank and oversized ones; what follows the
    // last line feed is not among them.
    std::int64_t lines = 0;
    std::int64_t malformed = 0;
    std::int64_t oversized = 0;
    bool truncated = false;
};

// Follows the reader's rules in their plainest form. A change to how the reader counts, skips or
// trims lines has to be made here as well, or the comparisons fail.
LineByLine lineByLine(const std::string &content, AIProvider provider, const std::string &key)
{
    LineByLine result;
    AIUsageLogParser parser;
    // After the loop this is the offset just behind the last line feed, or 0 when there is none,
    // and so the start of the unfinished rest.
    std::size_t start = 0;
    for (std::size_t lineFeed = content.find('\n'); lineFeed != std::string::npos;
         start = lineFeed + 1, lineFeed = content.find('\n', start)) {
        std::string_view line(content.data() + start, lineFeed - start);
        ++result.lines;
        // Measured before the carriage return is removed, so that byte counts towards the limit.
        // An oversized line is not looked into and cannot also be malformed.
        if (line.size() > AIUsageLogParser::kMaximumLineBytes) {
            ++result.oversized;
            continue;
        }
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // A blank line stays in the line count but never reaches the parser, where it might count
        // as damage.
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        if (parser.consume(line, provider, key) == AIUsageLogParser::LineOutcome::malformed)
            ++result.malformed;
    }
    // Only a rest with something other than blanks counts as unfinished. For empty content, or
    // content that ends in a line feed, nothing is found and the result is false.
    result.truncated = content.find_first_not_of(" \t\r", start) != std::string::npos;
    // Records are deduplicated and snapshots are not, so callers must deduplicate the reader's
    // records before comparing them.
    result.records = AIUsageAggregation::deduplicated(parser.records);
    result.snapshots = std::move(parser.snapshots);
    return result;
}

// A user line of `size` bytes that holds no key: tool output, as most of a session log is.
std::string userLine(std::size_t size, const std::string &said = "done")
{
    // The text goes into the JSON as it stands, so quotes in it must already be escaped by the
    // caller, as with \"usage\" below.
    std::string line = R"({"type":"user","message":{"role":"user","content":[{"type":"tool_result","content":")" + said;
    const std::string tail = R"("}]},"timestamp":"2026-12-10T08:00:00Z"})";
    if (size > line.size() + tail.size())
        line.append(size - line.size() - tail.size(), 'y');
    return line + tail;
}

} // namespace

// Only lines holding a key are parsed. Whatever the lines hold and wherever they fall against the reader's chunks,
// the records, readings and counts are those of parsing every line.
TEST(AIUsageLogReaderTest, LinesWithoutAKeyArePassedOverAsIfEveryLineWereParsed)
{
    const std::string assistant = claudeLine("msg_a", 3);
    // The offset of the key's opening quote within the line, used below to place the key at a
    // chosen byte of the file.
    const std::size_t keyInAssistant = assistant.find("\"usage\"");
    ASSERT_NE(keyInAssistant, std::string::npos);
    const std::string mixed =
        // The key's word inside texts: escaped quotes around it, or a text that is the word itself.
        userLine(400, R"(the \"usage\" member)") + "\n" + userLine(0, "usage") + "\r\n" +
        // A member name spelled with an escape still names the usage.
        R"({"type":"assistant","timestamp":"2026-12-10T08:00:01Z","message":{"id":"msg_escaped","us\u0061ge":{"input_tokens":4,"output_tokens":5}}})"
        "\r\n" +
        // Damaged lines with and without the key, and lines of another kind of value.
        R"({"type":"assistant","message":{"id":"cut","usage":{"input_tok)"
        "\n" +
        R"({"type":"user","message":{"cont)" + "\n" + R"(["not","an","object"])" + "\n" + "42\n" + "\n  \t\n" +
        // Over the cap, with the key and without.
        claudeLine("huge", 9, AIUsageLogParser::kMaximumLineBytes + 10) + "\n" +
        userLine(AIUsageLogParser::kMaximumLineBytes + 10) + "\n" + claudeLine("msg_b", 2, 0, 2) + "\r\n";

    struct Case
    {
        const char *name;
        std::string content;
    };
    std::vector<Case> cases = {
        {"mixed lines", mixed},
        {"mixed lines, the last one truncated", mixed + claudeLine("msg_last", 1).substr(0, 90)},
        {"the fixture session", TemporaryFolder::read(fixture("claude-session.jsonl"))},
        {"the damaged fixture", TemporaryFolder::read(fixture("claude-damaged.jsonl"))},
    };
    // The key split across the end of the first chunk, or next to it; a line feed just before, at and after it.
    struct Shift
    {
        const char *name;
        std::ptrdiff_t bytes;
    };
    const auto chunkEnd = static_cast<std::ptrdiff_t>(AIUsageLogReader::kChunkBytes);
    const Shift keyShifts[] = {{"the key ending at the chunk's end", -7},
                               {"the key across the chunk's end", -3},
                               {"the key's last byte in the next chunk", -6},
                               {"the key starting the next chunk", 0},
                               {"the key just after the chunk's end", 3}};
    // Undoes the layout: the filler, its line feed and the assistant line put the key at before +
    // 1 + keyInAssistant, which equals chunkEnd + shift. The quoted key has 7 bytes, so -7 ends it
    // exactly at the chunk's end, -3 leaves 3 bytes in the first chunk and 4 in the next, and -6
    // leaves only the closing quote over.
    for (const Shift &shift : keyShifts) {
        const auto before = static_cast<std::size_t>(chunkEnd + shift.bytes) - keyInAssistant - 1;
        cases.push_back({shift.name, userLine(before) + "\n" + assistant + "\n" + mixed});
    }
    const Shift lineFeedShifts[] = {{"a line feed just before the chunk's end", -1},
                                    {"a line feed ending the chunk", 0},
                                    {"a line feed starting the next chunk", 1}};
    // The filler's length is the offset of the line feed after it. A shift of 0 puts it at
    // chunkEnd - 1, the chunk's last byte, and 1 puts it at chunkEnd, the first byte of the next.
    for (const Shift &shift : lineFeedShifts)
        cases.push_back({shift.name, userLine(static_cast<std::size_t>(chunkEnd - 1 + shift.bytes)) + "\n" + mixed});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto reading = AIUsageLogReader::read(folder.write("a.jsonl", c.content), AIProvider::claude);
        const LineByLine expected = lineByLine(c.content, AIProvider::claude, "");
        EXPECT_EQ(AIUsageAggregation::deduplicated(reading.parsed.records), expected.records);
        EXPECT_EQ(reading.lineCount, expected.lines);
        EXPECT_EQ(reading.malformedLineCount, expected.malformed);
        EXPECT_EQ(reading.oversizedLineCount, expected.oversized);
        EXPECT_EQ(reading.truncatedLastLine, expected.truncated);
        EXPECT_LE(reading.peakLineBufferBytes, kLineMemoryBound);
    }
    // The escaped name and the records around the damage are read.
    TemporaryFolder folder;
    const auto reading = AIUsageLogReader::read(folder.write("a.jsonl", mixed), AIProvider::claude);
    std::vector<std::string> ids;
    for (const auto &record : reading.parsed.records)
        ids.push_back(record.id);
    // Spelled out besides the comparison above, which would also pass if the reader and the
    // yardstick both missed the escaped name.
    EXPECT_EQ(ids, (std::vector<std::string>{"msg_escaped", "msg_b"}));
    EXPECT_EQ(reading.oversizedLineCount, 2);
    // The two lines cut short, the array and the bare number 42. The blank lines and the two
    // oversized ones are not among them.
    EXPECT_EQ(reading.malformedLineCount, 4);
}

// The same comparison for Codex logs, where snapshots are checked too. The escapes spell gpt-5 and
// token_count, and the third line holds both key words only as message text, which must not change
// the result.
TEST(AIUsageLogReaderTest, CodexLinesWithoutAKeyArePassedOverAsIfEveryLineWereParsed)
{
    const std::string fixtureLog = TemporaryFolder::read(fixture("codex-session.jsonl"));
    const std::string spelled =
        R"({"timestamp":"2026-12-10T08:00:00Z","type":"turn_context","payload":{"model":"gpt-\u0035"}})"
        "\n"
        R"({"timestamp":"2026-12-10T08:00:01Z","type":"event_msg","payload":{"type":"token\u005fcount","info":{"total_token_usage":{"input_tokens":100,"output_tokens":10}}}})"
        "\r\n"
        R"({"timestamp":"2026-12-10T08:00:02Z","type":"response_item","payload":{"type":"message","content":"token_count turn_context"}})"
        "\n";
    // In the last case the filler and its line feed take kChunkBytes - 19 bytes, so the first 19
    // bytes of the escaped turn_context line end the first chunk and the rest falls into the next.
    const std::string cases[] = {fixtureLog, spelled + fixtureLog,
                                 userLine(AIUsageLogReader::kChunkBytes - 20) + "\n" + spelled + fixtureLog};
    for (const std::string &content : cases) {
        TemporaryFolder folder;
        const auto file = folder.write("rollout.jsonl", content);
        const auto reading = AIUsageLogReader::read(file, AIProvider::codex);
        // Codex lines are parsed with the key of the file they come from, so the yardstick needs
        // the key of this very path and not the empty one used for Claude.
        const LineByLine expected = lineByLine(content, AIProvider::codex, AIUsageLogReader::sourceKey(file));
        EXPECT_EQ(AIUsageAggregation::deduplicated(reading.parsed.records), expected.records);
        EXPECT_EQ(reading.parsed.snapshots, expected.snapshots);
        EXPECT_EQ(reading.lineCount, expected.lines);
        EXPECT_EQ(reading.malformedLineCount, expected.malformed);
        // Guards against an empty agreement, in which both sides find nothing and every comparison
        // passes.
        EXPECT_FALSE(reading.parsed.records.empty());
    }
}

TEST(AIUsageLogReaderTest, SourceKeyIsTheDigestOfTheFileName)
{
    // SHA-256 of "rollout.jsonl", independent of the folder.
    EXPECT_EQ(AIUsageLogReader::sourceKey("/a/rollout.jsonl"), AIUsageLogReader::sourceKey("/b/c/rollout.jsonl"));
    // The name abc is the well-known sample message of SHA-256, so the digest can be checked
    // without this code.
    EXPECT_EQ(AIUsageLogReader::sourceKey("/a/abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// A long session log reads with one line and one chunk in memory at a time. CI writes a smaller log; the benchmark
// reads one of 700 MB. QUORVEL_AI_LOG_TEST_BYTES sets the size.
TEST(AIUsageLogReaderTest, LargeSessionLogReadsInBoundedMemory)
{
    // The default is 10 MiB. Writing stops with the first line that reaches the target, so the
    // file may exceed it by part of one line.
    const std::size_t targetBytes = bytesFromEnvironment("QUORVEL_AI_LOG_TEST_BYTES", 10u << 20);
    TemporaryFolder folder;
    const auto file = folder / "large.jsonl";
    std::int64_t lines = 0;
    {
        // The inner scope closes the stream, so the whole file is on disk before it is read.
        std::ofstream out(file, std::ios::binary);
        std::size_t written = 0;
        // Exchanges are written over several lines each, as Claude does; every 20th line is an oversized tool
        // output and every 7th a line cut by a crash.
        for (int i = 0; written < targetBytes; ++i) {
            std::string line;
            // Tested before the every-7th rule, since both can apply, as at i = 139. The oversized
            // line wins, which keeps their number at exactly lines / 20: 45 lines contain those at
            // i = 19 and 39.
            if (i % 20 == 19)
                line = claudeLine("big", 1, AIUsageLogParser::kMaximumLineBytes + 5000);
            else if (i % 7 == 6)
                line = R"({"type":"assistant","message":{"id":"cut)";
            else
                line = claudeLine("msg_" + std::to_string(i / 3 % 40), i % 3 + 1, 20000 + (i % 11) * 4000);
            out << line << '\n';
            written += line.size() + 1;
            ++lines;
        }
    }
    const auto reading = AIUsageLogReader::read(file, AIProvider::claude);
    EXPECT_EQ(reading.lineCount, lines);
    EXPECT_EQ(reading.oversizedLineCount, lines / 20);
    // The first cut line is at i = 6, after 180,006 bytes, so a configured size up to that leaves
    // nothing to count here.
    EXPECT_GT(reading.malformedLineCount, 0);
    EXPECT_LE(reading.parsed.records.size(), 40u);
    EXPECT_LE(reading.peakLineBufferBytes, kLineMemoryBound);
    EXPECT_FALSE(reading.parsed.capacityLimited);
}

// Checks a stop requested before the read and one requested from another thread while the read
// runs. Both must return a reading marked as cancelled rather than throw.
TEST(AIUsageLogReaderTest, StopEndsTheReadingAtTheNextChunk)
{
    TemporaryFolder folder;
    // Created empty first, because truncate changes the length only of a file that exists. At 8
    // GiB it is long enough for the stop to arrive well before the end.
    const auto file = folder.write("long.jsonl", "");
    ASSERT_EQ(::truncate(file.c_str(), 8ll << 30), 0); // sparse: read as zeros, stored as nothing

    std::stop_source before;
    before.request_stop();
    AIUsageLogReader::Options stopped;
    stopped.stop = before.get_token();
    const auto untouched = AIUsageLogReader::read(file, AIProvider::claude, stopped);
    EXPECT_TRUE(untouched.cancelled);
    EXPECT_EQ(untouched.lineCount, 0);

    std::stop_source during;
    // Declared before the thread that writes to it and joined before it goes out of scope; the
    // options hold only a pointer to it.
    std::atomic<std::int64_t> bytesRead{0};
    AIUsageLogReader::Options options;
    options.stop = during.get_token();
    options.bytesRead = &bytesRead;
    std::thread reader([&] {
        const auto reading = AIUsageLogReader::read(file, AIProvider::claude, options);
        EXPECT_TRUE(reading.cancelled);
        EXPECT_TRUE(reading.parsed.records.empty());
    });
    // Waits until some bytes are reported, so the stop falls into a running read and not before
    // its start. It relies on the reader updating the counter as it goes: one that never did would
    // leave this loop spinning.
    while (bytesRead.load() == 0)
        std::this_thread::yield();
    during.request_stop();
    reader.join();
    // Read after the join, so the count is final. Less than the file's size proves that the read
    // ended early.
    EXPECT_LT(bytesRead.load(), 8ll << 30);
}

// A thread reads one file after another through the same buffer: each reading is that of the file read first in a
// fresh thread, whatever the files before it held or grew the buffer to.
TEST(AIUsageLogReaderTest, FileAfterFileReadsAsIfEachWereTheFirst)
{
    // Three chunks long, so the buffer has to grow for it while the line stays a wanted record.
    const std::string longLine = claudeLine("msg_long", 4, 3 * AIUsageLogReader::kChunkBytes);
    struct Case
    {
        const char *name;
        std::string content;
    };
    // The order matters: the file that grows the buffer and ends in an unfinished line comes
    // first, and the empty and very short ones follow, where leftover bytes or counts would show.
    const Case sequence[] = {
        {"a line longer than a chunk, then one cut short",
         longLine + "\n" + claudeLine("msg_a", 2) + "\n" + claudeLine("msg_cut", 7, 5000).substr(0, 4000)},
        {"short lines after it", claudeLine("msg_b", 3) + "\n" + userLine(100) + "\n"},
        {"nothing at all", ""},
        {"only a line cut short", claudeLine("msg_c", 1).substr(0, 50)},
        {"the damaged fixture", TemporaryFolder::read(fixture("claude-damaged.jsonl"))},
        {"a line over the cap, then a record",
         userLine(AIUsageLogParser::kMaximumLineBytes + 10) + "\n" + claudeLine("msg_d", 5) + "\n"},
        {"one record", claudeLine("msg_e", 6) + "\n"},
    };
    TemporaryFolder folder;
    std::vector<std::filesystem::path> files;
    for (const Case &c : sequence)
        files.push_back(folder.write("s" + std::to_string(files.size()) + ".jsonl", c.content));

    // All files are read on this thread in sequence, and only then is each compared with a reading
    // of its own.
    std::vector<AIUsageLogFileReading> inOneThread;
    for (const auto &file : files)
        inOneThread.push_back(AIUsageLogReader::read(file, AIProvider::claude));
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(sequence[i].name);
        AIUsageLogFileReading first;
        // A new thread starts with a buffer no earlier file has touched. Joining in the same
        // statement makes sure first is complete before it is compared.
        std::thread([&] { first = AIUsageLogReader::read(files[i], AIProvider::claude); }).join();
        const AIUsageLogFileReading &reading = inOneThread[i];
        EXPECT_EQ(reading.parsed, first.parsed);
        EXPECT_EQ(reading.lineCount, first.lineCount);
        EXPECT_EQ(reading.malformedLineCount, first.malformedLineCount);
        EXPECT_EQ(reading.oversizedLineCount, first.oversizedLineCount);
        EXPECT_EQ(reading.truncatedLastLine, first.truncatedLastLine);
        // The peak belongs to the single reading: a short file after the long one must not report
        // the size the buffer had already reached.
        EXPECT_EQ(reading.peakLineBufferBytes, first.peakLineBufferBytes);
        // The two readings could agree and both be wrong, so the result is also held against the
        // plain loop.
        const LineByLine expected = lineByLine(sequence[i].content, AIProvider::claude, "");
        EXPECT_EQ(AIUsageAggregation::deduplicated(reading.parsed.records), expected.records);
        EXPECT_EQ(reading.malformedLineCount, expected.malformed);
        EXPECT_EQ(reading.truncatedLastLine, expected.truncated);
    }
    // Only the first file needed a buffer larger than two chunks.
    EXPECT_GT(inOneThread[0].peakLineBufferBytes, inOneThread[1].peakLineBufferBytes);
    EXPECT_LT(inOneThread[1].peakLineBufferBytes, 3 * AIUsageLogReader::kChunkBytes);
}

} // namespace AIUsageLogReaderTestCases
