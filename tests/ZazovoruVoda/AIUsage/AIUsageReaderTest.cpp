/*
 * Runs the usage reader over real files in temporary folders and checks which logs it picks, which
 * records and quota readings it returns and how much it reads again on later passes. Helpers write
 * logs with chosen sizes and modification dates around a fixed scan time, and that time is passed
 * to every scan. A reader keeps its cache and its count of parsed bytes between passes, so tests
 * of repeated passes share one reader, and some compare it with a fresh one. Tests of exact
 * selection limits call the scanner directly with limits scaled down.
 */
#include "ZazovoruVoda/AIUsage/AIUsageReader.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIQuotaImport.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageReaderTestCases {

namespace {

// The scan time is fixed, so the ages of files and records do not depend on the day the tests run.
const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");

// One Claude exchange with its own message id, stamped `secondsFromNow` after the scan time.
std::string claudeLine(const std::string &id, double secondsFromNow = -3600)
{
    // The text ends with a line break, so several results can be joined or appended to a log and
    // each stays a line of its own.
    return R"({"type":"assistant","requestId":"req_)" + id + R"(","timestamp":")" +
           *AIDocumentDate::formatISO8601(kNow.addingSeconds(secondsFromNow)) + R"(","message":{"id":"msg_)" + id +
           R"(","model":"claude-sonnet-4-5","usage":{"input_tokens":10,"output_tokens":5}}})" + "\n";
}

// Sets access and modification time to whole seconds. For a link it changes the link itself, not
// its target, so a target must be dated by its own path. The assertion needs a void function, and
// a failure returns from this helper only, not from the calling test.
void setModified(const std::filesystem::path &file, Date date)
{
    const timespec times[2] = {{static_cast<time_t>(date.unixSeconds()), 0},
                               {static_cast<time_t>(date.unixSeconds()), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A log holding one exchange, padded with a blank line to `size` bytes when given, modified `age` seconds ago.
std::filesystem::path writeLog(const TemporaryFolder &folder, const std::string &relative, const std::string &id,
                               double age, std::size_t size = 0)
{
    std::string bytes = claudeLine(id);
    // One byte is set aside for the closing line break, so the file has exactly the wanted size. A
    // size no larger than the exchange itself leaves the log unpadded.
    if (size > bytes.size())
        bytes.append(size - bytes.size() - 1, ' ').push_back('\n');
    const auto file = folder.write(relative, bytes);
    // The date has to be set after writing, since writing stamps the file with the real clock.
    setModified(file, kNow.addingSeconds(-age));
    return file;
}

// Keeps what follows the last underscore of a record's id, so "msg_a" would give "a", and ids used
// in these tests must not contain an underscore themselves. A set hides order and duplicates, so
// tests that care about those also check the number of records.
std::set<std::string> idsOf(const AIUsageScanResult &result)
{
    std::set<std::string> ids;
    for (const auto &record : result.records)
        ids.insert(record.id.substr(record.id.rfind('_') + 1));
    return ids;
}

AIUsageSourceConfiguration claudeSource(const std::filesystem::path &sessions,
                                        std::optional<std::string> quotaPath = std::nullopt)
{
    return {AIProvider::claude, true, sessions.string(), std::move(quotaPath), {}, {}, {}};
}

} // namespace

TEST(AIUsageReaderTest, ReadsTheNewest400LogsAndCountsTheRest)
{
    TemporaryFolder folder;
    // Log i was modified i minutes before the scan, so number 400 is the oldest. Spreading the
    // logs over seven folders means the newest 400 must be chosen across all folders, not within
    // each one.
    for (int i = 0; i < 401; ++i)
        writeLog(folder, "projects/p" + std::to_string(i % 7) + "/" + std::to_string(i) + ".jsonl",
                 "m" + std::to_string(i), 60.0 * i);
    AIUsageReader reader(1);
    const auto result = reader.scan(claudeSource(folder / "projects"), kNow, true);
    EXPECT_TRUE(result.sourceExists);
    EXPECT_EQ(result.fileCount, 400);
    EXPECT_EQ(result.skippedFiles, 1);
    EXPECT_EQ(result.records.size(), 400u);
    EXPECT_FALSE(idsOf(result).contains("m400")); // the oldest
    EXPECT_EQ(result.error, std::nullopt);
}

TEST(AIUsageReaderTest, SelectsFilesByNameKindAndSize)
{
    TemporaryFolder folder;
    // The extension matches in either case, but it has to be the last one, and names starting with
    // a dot are passed over for files and folders alike.
    writeLog(folder, "s/plain.jsonl", "plain", 60);
    writeLog(folder, "s/CAPITAL.JSONL", "capital", 60);
    writeLog(folder, "s/other.json", "json", 60);
    writeLog(folder, "s/other.jsonl.bak", "bak", 60);
    writeLog(folder, "s/.hidden.jsonl", "hidden", 60);
    writeLog(folder, "s/.cache/inside.jsonl", "hiddenFolder", 60);
    // The exchange inside is only an hour old, so it is the file's date, 32 days back, that keeps
    // this log out. It is not counted as skipped either.
    writeLog(folder, "s/old.jsonl", "old", 32 * 86400.0);
    folder.write("s/empty.jsonl", "");
    setModified(folder / "s/empty.jsonl", kNow.addingSeconds(-30));
    // Just over 64 MiB, sparse: it is refused by its size without a byte read.
    const auto huge = writeLog(folder, "s/huge.jsonl", "huge", 10);
    // 67108865 is 64 × 1024 × 1024 + 1, one byte above the limit. Changing the length also renews
    // the modification date, which is why it is set again afterwards.
    ASSERT_EQ(::truncate(huge.c_str(), 67108865), 0);
    setModified(huge, kNow.addingSeconds(-10));
    // The link's name ends like a log's but it leads to a folder, so it must be neither read as a
    // file nor counted as skipped, and the hidden log behind it must not turn up.
    std::filesystem::create_directory_symlink(folder / "s/.cache", folder / "s/folder-link.jsonl");

    AIUsageReader reader(1);
    const auto result = reader.scan(claudeSource(folder / "s"), kNow, true);
    EXPECT_EQ(idsOf(result), (std::set<std::string>{"plain", "capital"}));
    EXPECT_EQ(result.fileCount, 2);
    EXPECT_EQ(result.skippedFiles, 2); // the empty and the oversized log
    // The parsed bytes match the two accepted logs exactly, which shows that none of the others
    // was parsed and then discarded.
    EXPECT_EQ(reader.bytesParsed(),
              static_cast<std::int64_t>(claudeLine("plain").size() + claudeLine("capital").size()));
}

// Codex keeps its sessions under ~/.codex/sessions and Claude under ~/.claude/projects; users move either elsewhere and
// leave a link, or link single logs in. What the link names is read, as the connection check finds it.
TEST(AIUsageReaderTest, ASessionsFolderOrLogThatIsALinkReadsAsItsTarget)
{
    const auto fixture = [](const std::string &name) {
        return TemporaryFolder::read(std::filesystem::path(ZazovoruVodaTests::TestPaths::sourceDirectory()) /
                                     "tests/ZazovoruVoda/AIUsage/fixtures" / name);
    };
    struct Case
    {
        const char *name;
        AIProvider provider;
        std::string log;
        /// The records of the log and of the linked log beside it, together.
        std::size_t records;
    };
    const Case cases[] = {
        {"Claude", AIProvider::claude, claudeLine("moved"), 2},
        {"Codex", AIProvider::codex, fixture("codex-session.jsonl"), 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first folder holds the links and the second the moved sessions, so the reader can
        // reach the logs only by following a link.
        TemporaryFolder home;
        TemporaryFolder moved;
        const auto log = moved.write("sessions/2026/12/10/a.jsonl", c.log);
        setModified(log, kNow.addingSeconds(-3600));
        std::filesystem::create_directories(home / "dot");
        std::filesystem::create_directory_symlink(moved / "sessions", home / "dot/sessions");
        // A log kept elsewhere, linked into the moved folder (a Codex record's identity comes from its log's name).
        const std::string kept = c.provider == AIProvider::claude ? claudeLine("kept") : c.log;
        const auto elsewhere = home.write("kept/b.jsonl", kept);
        // The target is dated through its own path before the link to it exists, because the
        // helper would otherwise date the link.
        setModified(elsewhere, kNow.addingSeconds(-3600));
        // This link lies inside the folder that is itself reached through a link, so both kinds
        // are followed in one scan.
        std::filesystem::create_symlink(elsewhere, moved / "sessions/2026/12/10/b.jsonl");

        AIUsageSourceConfiguration source{c.provider, true, (home / "dot/sessions").string(), {}, {}, {}, {}};
        AIUsageReader reader(1);
        const auto result = reader.scan(source, kNow, true);
        EXPECT_TRUE(result.sourceExists);
        EXPECT_EQ(result.error, std::nullopt);
        EXPECT_EQ(result.fileCount, 2) << "the log and the linked log";
        EXPECT_EQ(result.skippedFiles, 0);
        EXPECT_EQ(result.records.size(), c.records);
        if (c.provider == AIProvider::claude) {
            EXPECT_EQ(idsOf(result), (std::set<std::string>{"moved", "kept"}));
        }
    }
}

TEST(AIUsageReaderTest, TheSourceBudgetSkipsWhatNoLongerFits)
{
    // The reader's budget at a thousandth of its size: two newest files of 60 units, a third of 10 that no longer
    // fits in 128, a fourth of 5 that still does.
    TemporaryFolder folder;
    writeLog(folder, "s/a.jsonl", "a", 10, 60000);
    writeLog(folder, "s/b.jsonl", "b", 20, 60000);
    writeLog(folder, "s/c.jsonl", "c", 30, 10000);
    writeLog(folder, "s/d.jsonl", "d", 40, 5000);
    AIUsageParseCache cache(400, 16777216, 28000);
    AIUsageLogScanner::Options options;
    options.workers = 1;
    // In order, these are the limits on entries walked, on files, on bytes for one file and on
    // bytes for the source. The two newest logs take 120000 of 128000. The third would make 130000
    // and is passed over, and the fourth brings the sum to 125000. Stopping at the first log that
    // does not fit would lose "d".
    options.selection = AIUsageLogScanner::Options::Selection{20000, 400, 64000, 128000};
    const auto result = AIUsageLogScanner::scan({folder / "s"}, AIProvider::claude, cache, kNow, options);
    std::set<std::string> ids;
    for (const auto &record : result.records)
        ids.insert(record.id.substr(record.id.rfind('_') + 1));
    EXPECT_EQ(ids, (std::set<std::string>{"a", "b", "d"}));
    // A log left out for want of budget is counted, so the gap in the result can be reported.
    EXPECT_EQ(result.filesOverSize, 1);
}

TEST(AIUsageReaderTest, TheWalkStopsAfterItsEntryLimit)
{
    // The limit counts every entry, folders and other files too. The reader's own limit is 20,000 entries; the
    // tree here is scaled down with it, since creating 20,001 entries costs more than a second on a slow disk.
    EXPECT_EQ(AIUsageLogScanner::Options::Selection{}.maximumEntries, 20000);
    TemporaryFolder folder;
    // These 200 files are not logs, yet they use up the entry limit: with the log there are 201
    // entries against 200.
    for (int i = 0; i < 200; ++i)
        folder.write("s/n" + std::to_string(i), "");
    writeLog(folder, "s/zz.jsonl", "last", 60);
    AIUsageReader scaled(1, AIUsageLogScanner::Options::Selection{200, 400, 67108864, 134217728});
    const auto result = scaled.scan(claudeSource(folder / "s"), kNow, true);
    EXPECT_EQ(result.skippedFiles, 1);
    // The order in which a folder lists its entries is not fixed, so the log may or may not be
    // reached before the limit. Only an upper bound can be checked.
    EXPECT_LE(result.fileCount, 1);
    AIUsageReader reader(1);
    // With the default limits nothing is skipped, so the count above came from the cut and not
    // from the 200 other files.
    EXPECT_EQ(reader.scan(claudeSource(folder / "s"), kNow, true).skippedFiles, 0);
}

TEST(AIUsageReaderTest, TheEntryLimitIsExact)
{
    TemporaryFolder folder;
    writeLog(folder, "s/a/1.jsonl", "one", 60);
    writeLog(folder, "s/b.jsonl", "two", 60);
    AIUsageParseCache cache(400, 16777216, 28000);
    AIUsageLogScanner::Options options;
    options.workers = 1;
    // Three entries: the folder a, its log and b.jsonl.
    for (const auto &[limit, cutShort] : {std::pair{3, false}, std::pair{2, true}}) {
        // Meeting the limit exactly is not a cut. Three entries under a limit of three are a
        // complete walk, and only an entry beyond the limit sets the flag.
        options.selection = AIUsageLogScanner::Options::Selection{limit, 400, 64000, 128000};
        SCOPED_TRACE(limit);
        EXPECT_EQ(AIUsageLogScanner::scan({folder / "s"}, AIProvider::claude, cache, kNow, options).entriesCutShort,
                  cutShort);
    }
}

TEST(AIUsageReaderTest, ASecondPassParsesNoByteAndTheCacheFollowsTheFiles)
{
    TemporaryFolder folder;
    // The log under the Codex folder holds a Claude line. That is enough here, since the test
    // looks at parsed bytes, cache entries and equal results, not at the records themselves.
    writeLog(folder, "codex/a.jsonl", "a", 60);
    const auto gone = writeLog(folder, "claude/b.jsonl", "b", 60);
    AIUsageReader reader(1);
    const std::vector<AIUsageSourceConfiguration> sources{
        {AIProvider::codex, true, (folder / "codex").string(), {}, {}, {}, {}}, claudeSource(folder / "claude")};
    const auto first = reader.scanSources(sources, kNow, true);
    // The count grows over the life of the reader, so the same number after the second pass means
    // that pass parsed nothing.
    const std::int64_t parsed = reader.bytesParsed();
    EXPECT_GT(parsed, 0);
    EXPECT_EQ(reader.cache().count(), 2);

    const auto second = reader.scanSources(sources, kNow, true);
    EXPECT_EQ(reader.bytesParsed(), parsed);
    EXPECT_EQ(second, first);

    std::filesystem::remove(gone);
    // Both sources are scanned again, and the entry of the remaining log must survive while that
    // of the deleted one goes. Pruning for one source must therefore not drop the files of the
    // other.
    reader.scanSources(sources, kNow, true);
    EXPECT_EQ(reader.cache().count(), 1);
}

TEST(AIUsageReaderTest, QuotaFilesAndManualReadings)
{
    TemporaryFolder folder;
    const AIQuotaSnapshot claudeReading{AIProvider::claude,
                                        kNow.addingSeconds(-60),
                                        AIQuotaSource::imported,
                                        AIQuotaWindow{12, 300, std::nullopt, std::nullopt},
                                        std::nullopt,
                                        std::nullopt};
    // Written with the importer's own encoder, so the file always has the form that the importer
    // reads.
    const auto imported = folder.write("imported.json", AIQuotaImport::encode(claudeReading));
    const auto notJson = folder.write("broken.json", "{not json");
    const auto statusLine =
        folder.write("AIUsage/claude-quota.json",
                     R"({"observedAt":"2026-12-15T23:59:00Z","rate_limits":{"five_hour":{"used_percentage":42.5}}})");

    AIUsageReader reader(1);
    struct Case
    {
        const char *name;
        AIUsageSourceConfiguration source;
        std::optional<std::string> error;
        std::size_t readings;
        // In these cases it is true only when a quota file yields a reading. The broken file and
        // the one from the other provider are on disk, yet both give false.
        bool exists;
    };
    // The sessions path leads nowhere in every case, so whatever the result holds comes from the
    // quota file or the manual reading.
    AIUsageSourceConfiguration codexWithClaudeFile{AIProvider::codex, true, "/nowhere", imported.string(), {}, {}, {}};
    AIUsageSourceConfiguration disabled = claudeSource("/nowhere", statusLine.string());
    // The source is switched off but names a readable quota file as well. Its manual reading is
    // still returned, while the file does not make the source count as existing.
    disabled.enabled = false;
    disabled.manualSnapshot = claudeReading;
    // A quota file that is absent is no error, because it may simply not have been written yet.
    // One that is there but cannot be used gives a message for the user.
    const Case cases[] = {
        {"missing quota file", claudeSource("/nowhere", (folder / "absent.json").string()), std::nullopt, 0, false},
        {"status-line file", claudeSource("/nowhere", statusLine.string()), std::nullopt, 1, true},
        {"imported form for Claude", claudeSource("/nowhere", imported.string()), std::nullopt, 1, true},
        {"Claude file that is not JSON", claudeSource("/nowhere", notJson.string()),
         "额度文件无法读取，请检查访问权限及 JSON 格式。", 0, false},
        {"Codex source with a Claude reading", codexWithClaudeFile, "额度文件的服务商与所选来源不一致。", 0, false},
        {"disabled with a manual reading", disabled, std::nullopt, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = reader.scan(c.source, kNow, true);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.snapshots.size(), c.readings);
        EXPECT_EQ(result.sourceExists, c.exists);
        EXPECT_TRUE(result.records.empty());
    }
    const auto status = reader.scan(claudeSource("/nowhere", statusLine.string()), kNow, true);
    ASSERT_EQ(status.snapshots.size(), 1u);
    // Both file forms give one reading, so the count cannot tell them apart. The origin and the
    // observation time show that the status-line form was recognised: 23:59:00 is 60 seconds
    // before the scan at midnight.
    EXPECT_EQ(status.snapshots[0].source, AIQuotaSource::claudeStatusLine);
    EXPECT_EQ(status.snapshots[0].observedAt, kNow.addingSeconds(-60));
}

TEST(AIUsageReaderTest, RecordsOutsideTheWindowAndAStoppedPass)
{
    TemporaryFolder folder;
    // One log mixes both sides of the window. 240 seconds ahead is within the 300 allowed and 360
    // is not, and the line from 32 days back is dropped although its file is a second old.
    const auto file = folder.write("s/a.jsonl", claudeLine("ahead4", 240) + claudeLine("ahead6", 360) +
                                                    claudeLine("old", -32 * 86400.0) + claudeLine("now", 0));
    setModified(file, kNow.addingSeconds(-1));
    AIUsageReader reader(1);
    EXPECT_EQ(idsOf(reader.scan(claudeSource(folder / "s"), kNow, true)), (std::set<std::string>{"ahead4", "now"}));

    // Stopping before the pass starts makes the outcome certain, where a stop halfway would depend
    // on timing. The caller still gets one result for each source, just without records.
    std::stop_source stop;
    stop.request_stop();
    const auto stopped = reader.scanSources({claudeSource(folder / "s")}, kNow, true, stop.get_token());
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_TRUE(stopped[0].records.empty());
    // A stopped pass keeps the cache for the next one.
    EXPECT_EQ(reader.cache().count(), 1);
}

} // namespace AIUsageReaderTestCases

namespace AIUsageReaderTestCases {

// A pass over files that did not change hands back the earlier result without reading or copying; each change
// below must end that, and the result must be what a fresh reader finds.
TEST(AIUsageReaderTest, AnUnchangedPassStandsOnlyWhileNothingChangedOrLeftTheWindow)
{
    // The steps build on each other: every change is applied to the folder as the previous step
    // left it, so their order matters.
    TemporaryFolder folder;
    const auto log = writeLog(folder, "claude/a.jsonl", "a", 60);
    writeLog(folder, "claude/old.jsonl", "old", 60);
    const double window = 31 * 86400;
    struct Step
    {
        const char *name;
        std::function<void()> change;
        double nowOffset;
    };
    // Every exchange is stamped an hour before the first scan; this far on, they lie just outside the window.
    const double pastOld = window - 3600 + 120;
    const std::vector<Step> steps{
        {"unchanged", [] {}, 0},
        {"a line appended", [&] { std::ofstream(log, std::ios::app) << claudeLine("a2"); }, 0},
        {"unchanged again", [] {}, 30},
        {"a file added", [&] { writeLog(folder, "claude/b.jsonl", "b", 0); }, 30},
        {"a file removed", [&] { std::filesystem::remove(folder / "claude/b.jsonl"); }, 30},
        {"the file replaced, same size and time",
         [&] {
             // The copy gets another extension until the rename, which then puts a different file
             // with the same bytes under the log's path.
             const auto replaced = folder.write("claude/a.tmp", TemporaryFolder::read(log));
             std::filesystem::rename(replaced, log);
             setModified(log, kNow.addingSeconds(-60));
         },
         30},
        {"the window moves past a record", [] {}, pastOld},
    };
    AIUsageReader reader(1);
    const std::vector<AIUsageSourceConfiguration> sources{claudeSource(folder / "claude")};
    // This first pass gives the reader an earlier result to reuse; without it the "unchanged" step
    // would be an ordinary first read.
    reader.scanSources(sources, kNow, true);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const Date now = kNow.addingSeconds(step.nowOffset);
        const auto result = reader.scanSources(sources, now, true);
        // A fresh reader has nothing cached, so it shows what the files alone give at this time.
        AIUsageReader fresh(1);
        const auto expected = fresh.scanSources(sources, now, true);
        EXPECT_EQ(idsOf(result[0]), idsOf(expected[0]));
        EXPECT_EQ(result[0].records, expected[0].records);
        EXPECT_EQ(result[0].fileCount, expected[0].fileCount);
    }
    // Agreement with the fresh reader would not reveal a mistake both share, so the last step is
    // also checked against a known answer: no records.
    EXPECT_TRUE(idsOf(reader.scanSources(sources, kNow.addingSeconds(pastOld), true)[0]).empty());
}

// Handed on in shared parts, the records of a pass over unchanged logs are the very part of the pass before, so
// that their taker knows them without a look; each change below gives a new part holding what a fresh reader
// finds. A source without a folder gives the one empty part every time.
TEST(AIUsageReaderTest, AnUnchangedPassHandsBackTheVeryPartOfThePassBefore)
{
    TemporaryFolder folder;
    const auto log = writeLog(folder, "claude/a.jsonl", "a", 60);
    struct Step
    {
        const char *name;
        std::function<void()> change;
        double nowOffset;
        // Whether the pass must return the same shared object as before, not merely equal records.
        bool samePart;
    };
    // The same distance as in the test above: the records end up 120 seconds outside the window.
    const double pastRecord = 31 * 86400 - 3600 + 120;
    const std::vector<Step> steps{
        {"unchanged", [] {}, 0, true},
        {"a line appended", [&] { std::ofstream(log, std::ios::app) << claudeLine("a2"); }, 0, false},
        {"unchanged again, later", [] {}, 30, true},
        {"a file added", [&] { writeLog(folder, "claude/b.jsonl", "b", 0); }, 30, false},
        {"the file replaced, same size and time",
         [&] {
             const auto replaced = folder.write("claude/a.tmp", TemporaryFolder::read(log));
             std::filesystem::rename(replaced, log);
             setModified(log, kNow.addingSeconds(-60));
         },
         30, false},
        {"the window moves past a record", [] {}, pastRecord, false},
    };
    AIUsageReader reader(1);
    const std::vector<AIUsageSourceConfiguration> sources{
        claudeSource(folder / "claude"), {AIProvider::codex, true, (folder / "none").string(), {}, {}, {}, {}}};
    AITokenRecordParts previous;
    reader.scanSources(sources, kNow, true, {}, previous);
    // Parts come one for each source and in the order of the sources, so index 0 is Claude and
    // index 1 the source without a folder.
    ASSERT_EQ(previous.size(), 2u);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const Date now = kNow.addingSeconds(step.nowOffset);
        AITokenRecordParts parts;
        const auto results = reader.scanSources(sources, now, true, {}, parts);
        // This overload returns the records inside the results, which gives the list to compare
        // the part with.
        const auto expected = AIUsageReader(1).scanSources(sources, now, true);
        ASSERT_EQ(parts.size(), 2u);
        // Compares the pointers and not the records, since equal records in a new part would not
        // spare the taker a look. The next check covers the content.
        EXPECT_EQ(parts[0] == previous[0], step.samePart);
        EXPECT_EQ(*parts[0], expected[0].records);
        // Records are handed over in the parts only, so the result's own list stays empty while
        // its counts are still filled.
        EXPECT_TRUE(results[0].records.empty());
        EXPECT_EQ(results[0].fileCount, expected[0].fileCount);
        EXPECT_EQ(parts[1], previous[1]);
        EXPECT_TRUE(parts[1]->empty());
        // Each pass is compared with the one just before it. Holding the earlier parts until here
        // also keeps them alive during the scan, so a new part cannot land at the address of a
        // freed one and pass for the same.
        previous = parts;
    }
}

} // namespace AIUsageReaderTestCases
