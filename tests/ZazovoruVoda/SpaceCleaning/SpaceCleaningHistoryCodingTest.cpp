/*
 * Checks, in memory and without touching a file, how the cleaning history becomes bytes and is
 * read back. Numbered ids and hand-picked dates give the same records on every run; the tests
 * encode them as journal lines or as a snapshot array, damage or reorder the text, and decode it
 * into a map keyed by record id. Replay adds lines to a map that may already hold snapshot
 * records, and returns how many bytes belonged to complete lines. The last test checks which
 * records leave the live history when it is above a target size.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryCoding.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
namespace Coding = ZazovoruVoda::SpaceCleaningHistoryCoding;

namespace SpaceCleaningHistoryCodingTestCases {

namespace {

// The number fills the last four bytes, high byte first, so 258 ends in 01 02. Different numbers
// give different ids, which the lookups and set comparisons below rely on.
Uuid uuidNumber(unsigned number)
{
    std::array<std::uint8_t, 16> bytes{};
    bytes[12] = static_cast<std::uint8_t>(number >> 24);
    bytes[13] = static_cast<std::uint8_t>(number >> 16);
    bytes[14] = static_cast<std::uint8_t>(number >> 8);
    bytes[15] = static_cast<std::uint8_t>(number);
    // Bytes 6 and 8 hold the version and variant bits of a standard version 4 UUID. They lie
    // outside bytes 12 to 15, so no number overwrites them.
    bytes[6] = 0x40;
    bytes[8] = 0x80;
    return Uuid(bytes);
}

// Ids come from separate ranges, so the small numbers used here cannot collide: record 1 of
// operation 1 gets record id 1, operation id 500001 and candidate id 1000001.
SpaceCleaningRecord makeRecord(unsigned id, unsigned operation, SpaceCleaningRecordState state, double createdAt,
                               double updatedAt)
{
    SpaceCleaningCandidate candidate;
    candidate.id = uuidNumber(1'000'000 + id);
    candidate.scopeID = candidate.id;
    candidate.url = SpaceCleaningURL::fileURL("/home/dev/.cache/item" + std::to_string(id), true);
    candidate.rootURL = SpaceCleaningURL::fileURL("/home/dev/.cache", true);
    candidate.identity.inode = id;
    // Octal: the directory type bits together with permissions 0755.
    candidate.identity.mode = 040755;
    SpaceCleaningRecord record = SpaceCleaningRecord::make(uuidNumber(id), uuidNumber(500'000 + operation), candidate,
                                                           SpaceCleaningMethod::trash, Date{createdAt});
    // State and update date are set after make, so a test can pair any state with any date, even a
    // combination that breaks a record rule.
    record.state = state;
    record.updatedAt = Date{updatedAt};
    return record;
}

// Nothing is put between the lines because encodeLine already ends a record with its line feed.
// The order of the argument is the order of replay.
std::string linesOf(const std::vector<SpaceCleaningRecord> &records)
{
    std::string bytes;
    for (const auto &record : records)
        bytes += Coding::encodeLine(record);
    return bytes;
}

// Turns a thrown Error into its message so that a test can compare the wording. An exception of
// another kind passes through and fails the test.
template <class Call> std::string failureOf(Call call)
{
    try {
        call();
    } catch (const Error &error) {
        return error.message();
    }
    return "no failure";
}

} // namespace

TEST(SpaceCleaningHistoryCodingTest, LaterJournalLineWinsEvenWhenTheClockWentBack)
{
    Coding::RecordMap values;
    // With 900 this copy has the newest update date of the three for record 1, so a merge that
    // kept the greatest date would wrongly keep the prepared state.
    const SpaceCleaningRecord snapshotCopy = makeRecord(1, 1, SpaceCleaningRecordState::prepared, 100, 900);
    values.emplace(snapshotCopy.id, snapshotCopy);

    // The clock was set back between the writes: each line carries an earlier wall-clock date than the copy
    // before it, yet it is the later state.
    const SpaceCleaningRecord isolated = makeRecord(1, 1, SpaceCleaningRecordState::isolated, 100, 500);
    const SpaceCleaningRecord cancelled = makeRecord(1, 1, SpaceCleaningRecordState::cancelled, 100, 200);
    const SpaceCleaningRecord other = makeRecord(2, 1, SpaceCleaningRecordState::prepared, 150, 150);
    // Record 2 stands between the two lines of record 1, so replay has to match lines by id and
    // not by position.
    const std::string journal = linesOf({isolated, other, cancelled});

    EXPECT_EQ(Coding::replayJournal(journal, values), static_cast<std::int64_t>(journal.size()));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.at(isolated.id), cancelled);
    EXPECT_EQ(values.at(other.id), other);
}

TEST(SpaceCleaningHistoryCodingTest, InterruptedTailIsIgnoredAndNotCounted)
{
    const SpaceCleaningRecord first = makeRecord(1, 1, SpaceCleaningRecordState::prepared, 100, 100);
    const SpaceCleaningRecord second = makeRecord(2, 1, SpaceCleaningRecordState::prepared, 100, 100);
    const std::string complete = Coding::encodeLine(first);
    std::string secondLine = Coding::encodeLine(second);
    // Removes just the line feed. The JSON text is still whole, so this shows that a line counts
    // only once its line feed is there, even if it would parse.
    secondLine.pop_back();

    Coding::RecordMap values;
    // The count ends after the first line, which is the offset where the next append has to start.
    EXPECT_EQ(Coding::replayJournal(complete + secondLine, values), static_cast<std::int64_t>(complete.size()));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.begin()->second, first);
}

TEST(SpaceCleaningHistoryCodingTest, DamagedJournalLinesEndTheReplay)
{
    // A valid line comes first in each row. The damaged lines end in a line feed too, so they
    // cannot pass for an interrupted tail and must be reported.
    const std::string good = Coding::encodeLine(makeRecord(1, 1, SpaceCleaningRecordState::prepared, 100, 100));
    SpaceCleaningRecord broken = makeRecord(2, 1, SpaceCleaningRecordState::trashed, 100, 100); // no proof
    struct Case
    {
        const char *name;
        std::string journal;
        // The message expected for a record that is refused by a rule; an empty text means a
        // DecodingError is expected instead.
        std::string failure;
    };
    const Case cases[] = {
        {"empty line", good + "\n", ""},
        {"not JSON", good + "{\"schema\":\n", ""},
        {"state with a capital letter",
         good +
             [] {
                 std::string line = Coding::encodeLine(makeRecord(3, 1, SpaceCleaningRecordState::prepared, 1, 1));
                 // Both texts are ten bytes long with their quotes, so one letter changes and the
                 // line stays valid JSON. State names must match in case.
                 line.replace(line.find("\"prepared\""), 10, "\"Prepared\"");
                 return line;
             }(),
         ""},
        {"record that breaks a rule", good + Coding::encodeLine(broken), "空间清理记录无效，原记录已保留。"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Coding::RecordMap values;
        bool decodingError = false;
        std::string message;
        try {
            Coding::replayJournal(row.journal, values);
        } catch (const DecodingError &) {
            decodingError = true;
        } catch (const SpaceCleaningFilesystem::Failure &failure) {
            message = failure.message();
        }
        if (row.failure.empty())
            EXPECT_TRUE(decodingError);
        else
            EXPECT_EQ(message, row.failure);
    }
}

TEST(SpaceCleaningHistoryCodingTest, SnapshotChecks)
{
    // Creation dates 300, 100 and 200 put the snapshot in the order b, c, a, while the ids run a,
    // b, c, so the searches below can tell the two orders apart.
    const SpaceCleaningRecord a = makeRecord(1, 1, SpaceCleaningRecordState::prepared, 300, 300);
    const SpaceCleaningRecord b = makeRecord(2, 1, SpaceCleaningRecordState::prepared, 100, 100);
    const SpaceCleaningRecord c = makeRecord(3, 1, SpaceCleaningRecordState::prepared, 200, 200);
    Coding::RecordMap three{{a.id, a}, {b.id, b}, {c.id, c}};
    const std::string document = Coding::encodeSnapshot(three);

    // Sorted by creation, compact.
    EXPECT_LT(document.find(b.id.text()), document.find(c.id.text()));
    EXPECT_LT(document.find(c.id.text()), document.find(a.id.text()));
    EXPECT_EQ(document.find('\n'), std::string::npos);
    EXPECT_EQ(document.find(": "), std::string::npos);
    // Three records pass a limit of three, so the limit itself is still allowed; a limit of two is
    // refused below.
    EXPECT_EQ(Coding::checkedSnapshot(document, 3), three);

    // Two records are far below the limit of 10 used for this text, so its refusal must come from
    // the repeated id, although the message is shared with the capacity check.
    const std::string duplicate = "[" + a.toJson().dump() + "," + a.toJson().dump() + "]";
    EXPECT_EQ(failureOf([&] { Coding::checkedSnapshot(document, 2); }), "清理记录重复或超过容量。");
    EXPECT_EQ(failureOf([&] { Coding::checkedSnapshot(duplicate, 10); }), "清理记录重复或超过容量。");
    // Empty text is not an empty history: it fails to decode, as a lone object does. An empty
    // array is a valid history and fits even a limit of 0.
    EXPECT_THROW(Coding::checkedSnapshot("", 10), DecodingError);
    EXPECT_THROW(Coding::checkedSnapshot(a.toJson().dump(), 10), DecodingError);
    EXPECT_EQ(Coding::checkedSnapshot("[]", 0), Coding::RecordMap{});
}

/// The keys of every object in `bytes` at the path of keys given, in the order they were written.
std::vector<std::string> keysAsWritten(const std::string &bytes, const std::vector<std::string> &path = {})
{
    // The parse has to keep the keys as they stand in the text. A JSON type that sorts its keys
    // would hide the order under test.
    OrderedJson value = OrderedJson::parse(bytes);
    if (value.is_array())
        value = value.at(0);
    for (const std::string &key : path)
        value = value.at(key);
    std::vector<std::string> keys;
    for (const auto &item : value.items())
        keys.push_back(item.key());
    return keys;
}

// The journal, the archive and the snapshot write each record's keys in the order of its fields, and a proof's in
// the order of its own; the candidate inside keeps its sorted form. A record written with its keys in any other order
// (an older file, a hand edit) still reads.
TEST(SpaceCleaningHistoryCodingTest, RecordsAreWrittenInTheirFieldOrder)
{
    SpaceCleaningRecord full = makeRecord(1, 1, SpaceCleaningRecordState::trashed, 100, 110);
    // The optional fields are filled in so that their keys are written and their places can be
    // checked.
    full.locationURL = SpaceCleaningURL::fileURL("/home/dev/.local/share/Trash/files/item1", true);
    full.previousTrashURL = SpaceCleaningURL::fileURL("/home/dev/.local/share/Trash/files/item1 2", true);
    full.isolationURL = SpaceCleaningURL::fileURL("/home/dev/.cache/.quorvel-cleaning-" + full.id.text(), true);
    full.restoredURL = SpaceCleaningURL::fileURL("/home/dev/.cache/item1 2", true);
    full.proof = SpaceCleaningTreeProof::make(std::string(64, 'a'), 250'000, 77, full.candidate.identity, true);
    const std::vector<std::string> fieldOrder = {
        "schema",    "id",          "operationID",      "candidate",    "method",      "state", "createdAt",
        "updatedAt", "locationURL", "previousTrashURL", "isolationURL", "restoredURL", "proof", "explanation"};
    const std::vector<std::string> proofOrder = {"sha256",       "entryCount",   "logicalBytes",
                                                 "rootIdentity", "metadataOnly", "metadataEntryCount"};
    const SpaceCleaningRecord bare = makeRecord(2, 1, SpaceCleaningRecordState::prepared, 200, 200);
    // Five keys of the full list are absent: the four location URLs and the proof. Unset ones are
    // left out instead of being written as null, while the explanation is written although nothing
    // here sets it.
    const std::vector<std::string> bareOrder = {"schema", "id",        "operationID", "candidate",  "method",
                                                "state",  "createdAt", "updatedAt",   "explanation"};

    const std::string line = Coding::encodeLine(full);
    // A reverse search from position 0 can match only at the start, so this is a prefix check on
    // the raw bytes.
    EXPECT_EQ(line.rfind("{\"schema\":1,\"id\":\"" + full.id.text() + "\",\"operationID\":", 0), 0u) << line;
    EXPECT_EQ(keysAsWritten(line), fieldOrder);
    EXPECT_EQ(keysAsWritten(line, {"proof"}), proofOrder);
    const std::vector<std::string> candidateKeys = keysAsWritten(line, {"candidate"});
    EXPECT_TRUE(std::is_sorted(candidateKeys.begin(), candidateKeys.end()));
    EXPECT_EQ(keysAsWritten(Coding::encodeLine(bare)), bareOrder);
    EXPECT_EQ(keysAsWritten(Coding::encodeSnapshot({{full.id, full}})), fieldOrder);
    EXPECT_EQ(keysAsWritten(Coding::encodeSnapshot({{full.id, full}}), {"proof"}), proofOrder);

    // The same record with its keys sorted, as an earlier version wrote it, reads as the same record.
    const std::string sorted = full.toJson().dump();
    // Guards the checks below: if this text were already in field order, reading it back would say
    // nothing about other orders.
    ASSERT_NE(keysAsWritten(sorted), fieldOrder);
    EXPECT_EQ(Coding::checkedSnapshot("[" + sorted + "]", 1), (Coding::RecordMap{{full.id, full}}));
    Coding::RecordMap replayed;
    // The extra byte is the line feed added to the text.
    EXPECT_EQ(Coding::replayJournal(sorted + "\n", replayed), static_cast<std::int64_t>(sorted.size() + 1));
    EXPECT_EQ(replayed, (Coding::RecordMap{{full.id, full}}));
}

TEST(SpaceCleaningHistoryCodingTest, ArchiveTakesWholeSettledOperationsOldestFirst)
{
    // Operations of 3, 3, 2 and 2 records (oldest first) plus one with an unsettled record.
    Coding::RecordMap values;
    unsigned next = 1;
    // Adds the records of one operation with creation dates one apart. The ids run on from call to
    // call through next, so emplace does not meet an id twice.
    const auto add = [&](unsigned operation, unsigned count, double createdAt, SpaceCleaningRecordState state) {
        for (unsigned index = 0; index < count; ++index) {
            const SpaceCleaningRecord record = makeRecord(next++, operation, state, createdAt + index, createdAt);
            values.emplace(record.id, record);
        }
    };
    add(1, 3, 1000, SpaceCleaningRecordState::failed);
    add(2, 3, 2000, SpaceCleaningRecordState::skipped);
    add(3, 2, 3000, SpaceCleaningRecordState::cancelled);
    add(4, 2, 4000, SpaceCleaningRecordState::failed);
    add(5, 1, 10, SpaceCleaningRecordState::failed); // oldest, but shares its operation with a pending record:
    add(5, 1, 11, SpaceCleaningRecordState::needsReview);

    struct Case
    {
        const char *name;
        std::int64_t target;
        std::vector<unsigned> operations;
    };
    // The history holds 3 + 3 + 2 + 2 + 2 = 12 records. Target 11 takes operation 1 and leaves 9;
    // target 8 finds 9 still above it, takes operation 2 as well and leaves 6; target 0 takes four
    // operations and still leaves the 2 records of operation 5.
    const Case cases[] = {
        {"enough already", 12, {}},
        {"one record over takes the whole oldest settled operation", 11, {1}},
        {"exactly reaching the target stops", 9, {1}},
        {"continues while above", 8, {1, 2}},
        {"never the unsettled operation", 0, {1, 2, 3, 4}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        std::set<Uuid> expected;
        for (const auto &[id, record] : values)
            for (unsigned operation : row.operations)
                if (record.operationID == uuidNumber(500'000 + operation))
                    expected.insert(id);
        const std::vector<Uuid> chosen = Coding::archiveSelection(values, row.target);
        EXPECT_EQ(std::set<Uuid>(chosen.begin(), chosen.end()), expected);
        // The set comparison would hide an id that was chosen twice; the count reveals it.
        EXPECT_EQ(chosen.size(), expected.size());
    }
}

} // namespace SpaceCleaningHistoryCodingTestCases
