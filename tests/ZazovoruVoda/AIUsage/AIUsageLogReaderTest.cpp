#include "ZazovoruVoda/AIUsage/AIUsageLogReader.h"

#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogParser.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include "Support/DeepJson.h"
#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stop_token>
#include <thread>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageLogReaderTestCases {

namespace {

std::filesystem::path fixture(const std::string &name)
{
    return std::filesystem::path(ZazovoruVodaTests::TestPaths::sourceDirectory()) /
           "tests/ZazovoruVoda/AIUsage/fixtures" / name;
}

// A Claude assistant line of roughly `size` bytes: the bulk is conversation text, as in real logs.
std::string claudeLine(const std::string &id, int output, std::size_t size = 0, int second = 0)
{
    std::string line = R"({"type":"assistant","timestamp":"2026-12-10T08:00:)" + std::string(second < 10 ? "0" : "") +
                       std::to_string(second) + R"(Z","message":{"id":")" + id +
                       R"(","model":"claude-sonnet-4-5","usage":{"input_tokens":1,"output_tokens":)" +
                       std::to_string(output) + R"(},"content":[{"type":"text","text":")";
    const std::string tail = R"("}]}})";
    if (size > line.size() + tail.size())
        line.append(size - line.size() - tail.size(), 'x');
    return line + tail;
}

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
    EXPECT_EQ(reading.lineCount, 5);
    EXPECT_EQ(reading.malformedLineCount, 2);
    EXPECT_EQ(reading.oversizedLineCount, 0);
    EXPECT_TRUE(reading.truncatedLastLine);
    ASSERT_EQ(reading.parsed.records.size(), 2u);
    EXPECT_EQ(reading.parsed.records[0].id, "msg_01AAAA");
    EXPECT_EQ(reading.parsed.records[0].tokens, AITokenCounts(10, 5, 2000, 1000));
    EXPECT_EQ(reading.parsed.records[1].id, "msg_01BBBB");
    EXPECT_FALSE(reading.parsed.capacityLimited);
    EXPECT_EQ(reading.sizeBytes,
              static_cast<std::int64_t>(std::filesystem::file_size(fixture("claude-damaged.jsonl"))));
}

TEST(AIUsageLogReaderTest, ALineNestedTooDeepIsCountedAndSkipped)
{
    TemporaryFolder folder;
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

TEST(AIUsageLogReaderTest, RepeatedLinesOfOneExchangeAreMergedAsTheDeduplicationWould)
{
    const auto reading = AIUsageLogReader::read(fixture("claude-session.jsonl"), AIProvider::claude);
    EXPECT_EQ(reading.malformedLineCount, 0);
    EXPECT_FALSE(reading.truncatedLastLine);

    AIUsageLogParser parser;
    std::ifstream in(fixture("claude-session.jsonl"));
    for (std::string line; std::getline(in, line);)
        parser.consume(line, AIProvider::claude, "");
    EXPECT_EQ(AIUsageAggregation::deduplicated(reading.parsed.records),
              AIUsageAggregation::deduplicated(parser.records));
    EXPECT_EQ(reading.parsed.records.size(), 4u);
}

TEST(AIUsageLogReaderTest, LinesAcrossChunkBoundariesReadTheSameAsWholeLines)
{
    TemporaryFolder folder;
    std::string content;
    std::vector<std::string> lines;
    // Lengths around the chunk size, CRLF endings, blank lines, and a final line without a line feed.
    const std::size_t sizes[] = {100, 65535, 65536, 65537, 200000, 10, 131072, 1000};
    int output = 1;
    for (const std::size_t size : sizes) {
        lines.push_back(claudeLine("m" + std::to_string(output), output, size));
        content += lines.back() + (output % 2 == 0 ? "\r\n" : "\n");
        if (output == 3)
            content += "\n   \n";
        ++output;
    }
    const std::string last = claudeLine("last", 99);
    content += last;
    const auto file = folder.write("a.jsonl", content);

    const auto reading = AIUsageLogReader::read(file, AIProvider::claude);
    ASSERT_EQ(reading.parsed.records.size(), std::size(sizes) + 1);
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(reading.parsed.records[i].tokens.output, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(reading.parsed.records.back().id, "last");
    EXPECT_EQ(reading.malformedLineCount, 0);
    EXPECT_FALSE(reading.truncatedLastLine);
}

TEST(AIUsageLogReaderTest, OverlongLinesArePassedOverWithoutBeingHeld)
{
    struct Case
    {
        const char *name;
        std::size_t lineBytes;
        bool read;
    };
    const Case cases[] = {
        {"exactly the limit", AIUsageLogParser::kMaximumLineBytes, true},
        {"one byte over", AIUsageLogParser::kMaximumLineBytes + 1, false},
        {"far over", 3 * AIUsageLogParser::kMaximumLineBytes + 17, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const std::string content = claudeLine("before", 1) + "\n" + claudeLine("long", 2, c.lineBytes) + "\n" +
                                    claudeLine("after", 3) + "\n" + claudeLine("tail", 4, c.lineBytes);
        const auto reading = AIUsageLogReader::read(folder.write("a.jsonl", content), AIProvider::claude);
        std::vector<std::string> ids;
        for (const auto &record : reading.parsed.records)
            ids.push_back(record.id);
        if (c.read)
            EXPECT_EQ(ids, (std::vector<std::string>{"before", "long", "after", "tail"}));
        else
            EXPECT_EQ(ids, (std::vector<std::string>{"before", "after"}));
        EXPECT_EQ(reading.oversizedLineCount, c.read ? 0 : 2);
        EXPECT_EQ(reading.lineCount, 4);
        EXPECT_LE(reading.peakLineBufferBytes, kLineMemoryBound);
    }
}

TEST(AIUsageLogReaderTest, RefusesWhatIsNotARegularFileOfItsOwn)
{
    TemporaryFolder folder;
    const auto target = folder.write("real.jsonl", claudeLine("a", 1) + "\n");
    std::filesystem::create_symlink(target, folder / "link.jsonl");
    std::filesystem::create_directory(folder / "folder.jsonl");
    ASSERT_EQ(::mkfifo((folder / "pipe.jsonl").c_str(), 0600), 0);
    folder.write("plain", "x");

    struct Case
    {
        const char *name;
        std::filesystem::path path;
    };
    const Case cases[] = {
        {"symbolic link", folder / "link.jsonl"},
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
}

TEST(AIUsageLogReaderTest, WindowAndCapacityBoundWhatIsKept)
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
    EXPECT_FALSE(windowed.parsed.capacityLimited);

    AIUsageLogReader::Options capacity;
    capacity.maximumItems = 4;
    const auto limited = AIUsageLogReader::read(file, AIProvider::claude, capacity);
    ASSERT_EQ(limited.parsed.records.size(), 4u);
    EXPECT_EQ(limited.parsed.records.back().id, "m3");
    EXPECT_TRUE(limited.parsed.capacityLimited);

    capacity.maximumItems = 10;
    EXPECT_FALSE(AIUsageLogReader::read(file, AIProvider::claude, capacity).parsed.capacityLimited);
}

TEST(AIUsageLogReaderTest, SourceKeyIsTheDigestOfTheFileName)
{
    // SHA-256 of "rollout.jsonl", independent of the folder.
    EXPECT_EQ(AIUsageLogReader::sourceKey("/a/rollout.jsonl"), AIUsageLogReader::sourceKey("/b/c/rollout.jsonl"));
    EXPECT_EQ(AIUsageLogReader::sourceKey("/a/abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// A long session log reads with one line and one chunk in memory at a time. CI writes a smaller log; the benchmark
// reads one of 700 MB. QUORVEL_AI_LOG_TEST_BYTES sets the size.
TEST(AIUsageLogReaderTest, LargeSessionLogReadsInBoundedMemory)
{
    const std::size_t targetBytes = bytesFromEnvironment("QUORVEL_AI_LOG_TEST_BYTES", 10u << 20);
    TemporaryFolder folder;
    const auto file = folder / "large.jsonl";
    std::int64_t lines = 0;
    {
        std::ofstream out(file, std::ios::binary);
        std::size_t written = 0;
        // Exchanges are written over several lines each, as Claude does; every 20th line is an oversized tool
        // output and every 7th a line cut by a crash.
        for (int i = 0; written < targetBytes; ++i) {
            std::string line;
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
    EXPECT_GT(reading.malformedLineCount, 0);
    EXPECT_LE(reading.parsed.records.size(), 40u);
    EXPECT_LE(reading.peakLineBufferBytes, kLineMemoryBound);
    EXPECT_FALSE(reading.parsed.capacityLimited);
}

TEST(AIUsageLogReaderTest, StopEndsTheReadingAtTheNextChunk)
{
    TemporaryFolder folder;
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
    std::atomic<std::int64_t> bytesRead{0};
    AIUsageLogReader::Options options;
    options.stop = during.get_token();
    options.bytesRead = &bytesRead;
    std::thread reader([&] {
        const auto reading = AIUsageLogReader::read(file, AIProvider::claude, options);
        EXPECT_TRUE(reading.cancelled);
        EXPECT_TRUE(reading.parsed.records.empty());
    });
    while (bytesRead.load() == 0)
        std::this_thread::yield();
    during.request_stop();
    reader.join();
    EXPECT_LT(bytesRead.load(), 8ll << 30);
}

} // namespace AIUsageLogReaderTestCases
