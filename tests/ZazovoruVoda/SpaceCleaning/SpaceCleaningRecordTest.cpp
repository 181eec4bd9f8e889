/*
 * Checks the rules a cleaning record keeps: which field combinations validate, when two content
 * proofs match, when a trashed item may be restored, and how a record survives JSON. The helpers
 * build one consistent baseline in which the candidate and its proof share the same identity.
 * Record and proof tests then alter fresh copies of that baseline, so a result can be traced to
 * the row's own change. Failures are compared by exact message, which also shows which rule fired
 * first.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace ZazovoruVoda;

namespace SpaceCleaningRecordTestCases {

namespace {

// Names the record itself, while kOtherID fills the remaining ID slots, so an isolation folder
// built from the wrong one can be told apart. Both literals have to parse, because the results are
// dereferenced during static initialisation.
const Uuid kRecordID = *Uuid::parse("11111111-2222-4333-8444-555555555555");
const Uuid kOtherID = *Uuid::parse("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
// Has the form the proof rules accept: 64 lower-case hexadecimal digits.
// ProofValidityFollowsItsKind shows 63 digits, 65 digits, upper case and a stray "g" being
// refused.
const std::string kDigest(64, 'a');

// Returns equal values on every call, so a proof built from it agrees with the candidate until a
// test edits one side. The numbers all differ from one another, so a JSON round trip that mixed up
// two fields would break record equality.
SpaceCleaningFileIdentity itemIdentity()
{
    SpaceCleaningFileIdentity identity;
    identity.device = 2049;
    identity.inode = 77;
    identity.sizeBytes = 4096;
    identity.allocatedBytes = 8192;
    identity.modifiedSeconds = 1'700'000'000;
    identity.modifiedNanoseconds = 5;
    identity.changedSeconds = 1'700'000'100;
    identity.changedNanoseconds = 6;
    identity.linkCount = 3;
    identity.mode = 040755;
    return identity;
}

// The item lies strictly below its root, as validation requires. The non-ASCII title, reason and
// impact also put multi-byte text through the JSON round trip.
SpaceCleaningCandidate candidate()
{
    SpaceCleaningCandidate item;
    item.id = kOtherID;
    item.scopeID = kOtherID;
    item.url = SpaceCleaningURL::fileURL("/home/dev/.cache/pip", true);
    item.rootURL = SpaceCleaningURL::fileURL("/home/dev/.cache", true);
    item.identity = itemIdentity();
    item.title = "pip 缓存";
    item.reason = "原因";
    item.impact = "影响";
    return item;
}

// The final false selects a content proof, so make() keeps the count of 12 and stores no metadata
// count. The root identity equals the candidate's; a record whose proof describes another inode is
// refused.
SpaceCleaningTreeProof contentProof()
{
    return SpaceCleaningTreeProof::make(kDigest, 12, 4096, itemIdentity(), false);
}

// Valid starting point for the record tests. The fixed date keeps results repeatable and fills
// both createdAt and updatedAt.
SpaceCleaningRecord preparedRecord()
{
    return SpaceCleaningRecord::make(kRecordID, kOtherID, candidate(), SpaceCleaningMethod::trash,
                                     Date::fromUnixSeconds(1'700'000'000));
}

// Puts the name directly under the candidate's root, so rows vary only the folder name. The name
// is simply appended, so it may itself hold a subpath such as "/pip".
SpaceCleaningURL isolation(const std::string &name)
{
    return SpaceCleaningURL::fileURL("/home/dev/.cache/" + name, true);
}

/// The message `validated()` fails with, or none when the record is valid.
std::optional<std::string> validationFailure(const SpaceCleaningRecord &record)
{
    // Only the filesystem failure type becomes a message. An exception of another type escapes and
    // fails the calling test instead of passing for an ordinary refusal.
    try {
        record.validated();
        return std::nullopt;
    } catch (const SpaceCleaningFilesystem::Failure &failure) {
        return failure.message();
    }
}

} // namespace

TEST(SpaceCleaningRecordTest, NewRecordIsPreparedAndValid)
{
    const SpaceCleaningRecord record = preparedRecord();
    EXPECT_EQ(record.schema, 1);
    EXPECT_EQ(record.state, SpaceCleaningRecordState::prepared);
    EXPECT_EQ(record.createdAt, record.updatedAt);
    EXPECT_EQ(record.explanation, "正在核验所选项目。");
    // A single expectation covers all five optionals, because the expression is true as soon as
    // one of them holds a value.
    EXPECT_FALSE(record.locationURL || record.previousTrashURL || record.isolationURL || record.restoredURL ||
                 record.proof);
    EXPECT_EQ(record.originalURL(), candidate().url);
    EXPECT_EQ(validationFailure(record), std::nullopt);
}

// Each row changes a fresh prepared record and states the exact message expected, or nullopt when
// the record must still be valid.
TEST(SpaceCleaningRecordTest, ValidationAppliesEveryRuleInOrder)
{
    const std::string general = "空间清理记录无效，原记录已保留。";
    const std::string isolationMessage = "隔离位置记录无效，未操作文件。";
    // Sets state, proof and location together, which is what a trashed record needs to be valid.
    // Later rows call it and then remove one piece or move the state on.
    const auto trashed = [](SpaceCleaningRecord &r) {
        r.state = SpaceCleaningRecordState::trashed;
        r.proof = contentProof();
        r.locationURL = SpaceCleaningURL::fileURL("/home/dev/.local/share/Trash/files/pip", true);
    };
    struct Row
    {
        const char *label;
        std::function<void(SpaceCleaningRecord &)> change;
        std::optional<std::string> failure;
    };
    // The date limits are exclusive: 99,999,999,999 seconds passes, while 1e11 and -1e11 fail. NaN
    // has its own row because every ordering comparison with it is false, so a check that only
    // looked for values beyond the limits would let it through. Rows that reuse the trashed helper
    // capture it by reference, which works because the table is used within the same scope.
    const Row rows[] = {
        {"schema 2", [](SpaceCleaningRecord &r) { r.schema = 2; }, general},
        {"item that is not a file URL",
         [](SpaceCleaningRecord &r) { r.candidate.url = *SpaceCleaningURL::parse("https://example.com/a"); }, general},
        {"item equal to its root", [](SpaceCleaningRecord &r) { r.candidate.url = r.candidate.rootURL; }, general},
        {"item beside its root sharing a name prefix",
         [](SpaceCleaningRecord &r) { r.candidate.url = SpaceCleaningURL::fileURL("/home/dev/.cachex/pip"); }, general},
        {"root at /", [](SpaceCleaningRecord &r) { r.candidate.rootURL = SpaceCleaningURL::fileURL("/", true); },
         general},
        {"dot-dot inside the root",
         [](SpaceCleaningRecord &r) { r.candidate.url = SpaceCleaningURL::fileURL("/home/dev/.cache/b/../c"); },
         general},
        {"dot component",
         [](SpaceCleaningRecord &r) { r.candidate.url = SpaceCleaningURL::fileURL("/home/dev/.cache/./c"); }, general},
        {"location that is not a file URL",
         [](SpaceCleaningRecord &r) { r.locationURL = *SpaceCleaningURL::parse("https://example.com/t"); }, general},
        {"previous Trash location without proof",
         [](SpaceCleaningRecord &r) {
             // The baseline has no proof, so this location alone causes the refusal. The following
             // rows add a proof first, leaving the path as the only thing that decides.
             r.previousTrashURL = SpaceCleaningURL::fileURL("/home/dev/.local/share/Trash/files/pip");
         },
         general},
        {"previous Trash location at the item's own path",
         [](SpaceCleaningRecord &r) {
             // With a proof present, the refusal comes from the path being the item's own. The
             // candidate's URL was built with true as second argument and this one without it, so
             // the rule has to hold across that difference.
             r.proof = contentProof();
             r.previousTrashURL = SpaceCleaningURL::fileURL("/home/dev/.cache/pip");
         },
         general},
        {"previous Trash location elsewhere, with proof",
         [](SpaceCleaningRecord &r) {
             r.proof = contentProof();
             r.previousTrashURL = SpaceCleaningURL::fileURL("/home/dev/.local/share/Trash/files/pip");
         },
         std::nullopt},
        {"invalid proof",
         [](SpaceCleaningRecord &r) { r.proof = SpaceCleaningTreeProof::make(kDigest, 0, 0, itemIdentity(), false); },
         general},
        {"proof of another object",
         [](SpaceCleaningRecord &r) {
             // Digest, counts and the other identity fields stay valid; only inode 78 against the
             // candidate's 77 causes the refusal.
             auto other = itemIdentity();
             other.inode = 78;
             r.proof = SpaceCleaningTreeProof::make(kDigest, 12, 4096, other, false);
         },
         general},
        {"proof root differing only in change time and allocation",
         [](SpaceCleaningRecord &r) {
             // Change time goes from 1,700,000,100 to 1,700,000,150 and allocation from 8192 to 0,
             // yet the record stays valid. A rename can update the change time, so comparing it
             // would reject an item that had merely been moved.
             auto moved = itemIdentity();
             moved.changedSeconds += 50;
             moved.allocatedBytes = 0;
             r.proof = SpaceCleaningTreeProof::make(kDigest, 12, 4096, moved, false);
         },
         std::nullopt},
        {"proof root with other permission bits",
         [](SpaceCleaningRecord &r) {
             // Unlike change time and allocation, the mode does count when the proof root is
             // compared with the candidate.
             auto other = itemIdentity();
             other.mode = 040700;
             r.proof = SpaceCleaningTreeProof::make(kDigest, 12, 4096, other, false);
         },
         general},
        {"created just inside the date range",
         [](SpaceCleaningRecord &r) { r.createdAt = Date::fromUnixSeconds(99'999'999'999.0); }, std::nullopt},
        {"created at the date limit", [](SpaceCleaningRecord &r) { r.createdAt = Date::fromUnixSeconds(1e11); },
         general},
        {"updated at minus the date limit", [](SpaceCleaningRecord &r) { r.updatedAt = Date::fromUnixSeconds(-1e11); },
         general},
        {"updated at infinity",
         [](SpaceCleaningRecord &r) { r.updatedAt = Date{std::numeric_limits<double>::infinity()}; }, general},
        {"created at NaN", [](SpaceCleaningRecord &r) { r.createdAt = Date{std::numeric_limits<double>::quiet_NaN()}; },
         general},
        {"trashed with proof and location", trashed, std::nullopt},
        {"trashed without location",
         [&](SpaceCleaningRecord &r) {
             // State and proof stay in place, so the missing location is what fails.
             trashed(r);
             r.locationURL.reset();
         },
         general},
        {"deleting without proof",
         [](SpaceCleaningRecord &r) {
             // The location is supplied so that the absent proof is the only gap.
             r.state = SpaceCleaningRecordState::deleting;
             r.locationURL = isolation(".quorvel-cleaning-" + kRecordID.text() + "/pip");
         },
         general},
        {"deleted with proof and no location",
         [](SpaceCleaningRecord &r) {
             // A deleted record still needs no location, in contrast to a trashed one, which is
             // refused without it.
             r.state = SpaceCleaningRecordState::deleted;
             r.proof = contentProof();
         },
         std::nullopt},
        {"restored without restored location",
         [&](SpaceCleaningRecord &r) {
             // The helper sets the state to trashed, so it must run before the state is changed to
             // restored; the reverse order would test the wrong state.
             trashed(r);
             r.state = SpaceCleaningRecordState::restored;
         },
         general},
        {"restored with restored location",
         [&](SpaceCleaningRecord &r) {
             trashed(r);
             r.state = SpaceCleaningRecordState::restored;
             // Returning to the original path is accepted, and the Trash location set by the
             // helper may remain on the record.
             r.restoredURL = r.candidate.url;
         },
         std::nullopt},
        {"needs review with nothing", [](SpaceCleaningRecord &r) { r.state = SpaceCleaningRecordState::needsReview; },
         std::nullopt},
        {"isolation folder of this record",
         [](SpaceCleaningRecord &r) { r.isolationURL = isolation(".quorvel-cleaning-" + kRecordID.text()); },
         std::nullopt},
        {"isolation folder of this record with a purge suffix",
         [](SpaceCleaningRecord &r) {
             // This record's ID comes straight after the prefix and the second ID is an addition
             // to it. A folder carrying only the other ID is refused further down.
             r.isolationURL = isolation(".quorvel-cleaning-" + kRecordID.text() + "-" + kOtherID.text());
         },
         std::nullopt},
        {"isolation folder under the earlier prefix",
         [](SpaceCleaningRecord &r) { r.isolationURL = isolation(".pelwick-cleaning-" + kRecordID.text()); },
         std::nullopt},
        {"isolation folder made for another record",
         [](SpaceCleaningRecord &r) { r.isolationURL = isolation(".quorvel-cleaning-" + kOtherID.text()); },
         isolationMessage},
        {"isolation folder with a foreign name",
         [](SpaceCleaningRecord &r) { r.isolationURL = isolation("pip-backup"); }, isolationMessage},
        {"general rule fails before the isolation rule",
         [](SpaceCleaningRecord &r) {
             // Breaks two rules at once: schema 0 and a foreign folder name. Receiving the general
             // message shows that the isolation check comes later.
             r.schema = 0;
             r.isolationURL = isolation("pip-backup");
         },
         general},
    };
    for (const auto &row : rows) {
        // Rebuilt for each row so that no change leaks into the next one.
        SpaceCleaningRecord record = preparedRecord();
        row.change(record);
        EXPECT_EQ(validationFailure(record), row.failure) << row.label;
    }
}

TEST(SpaceCleaningRecordTest, ProofValidityFollowsItsKind)
{
    const auto identity = itemIdentity();
    // Fills the fields directly rather than through make(), which caps counts itself and so could
    // not produce combinations such as 250,000 in both fields.
    const auto metadata = [&](std::int64_t entryCount, std::optional<std::int64_t> metadataCount) {
        SpaceCleaningTreeProof proof{kDigest, entryCount, 1, identity, true, metadataCount};
        return proof;
    };
    struct Row
    {
        const char *label;
        SpaceCleaningTreeProof proof;
        bool valid;
    };
    // An unset kind counts as content, which allows 1 to 100,000 entries and no metadata count.
    // For metadata, a recorded count of 250,000 requires an entry count of 100,000, and small
    // counts must be equal. With no recorded count, the entry count stands for the whole total:
    // 4,000,000 passes and 5,000,001 fails.
    const Row rows[] = {
        {"content proof", SpaceCleaningTreeProof{kDigest, 1, 0, identity, std::nullopt, std::nullopt}, true},
        {"content proof at the cap", SpaceCleaningTreeProof{kDigest, 100'000, 0, identity, false, std::nullopt}, true},
        {"content proof of 0 entries", SpaceCleaningTreeProof{kDigest, 0, 0, identity, false, std::nullopt}, false},
        {"content proof above the cap", SpaceCleaningTreeProof{kDigest, 100'001, 0, identity, false, std::nullopt},
         false},
        {"content proof carrying a metadata count", SpaceCleaningTreeProof{kDigest, 5, 0, identity, false, 5}, false},
        {"upper-case digest", SpaceCleaningTreeProof{std::string(64, 'A'), 1, 0, identity, false, std::nullopt}, false},
        {"63 digits", SpaceCleaningTreeProof{std::string(63, 'a'), 1, 0, identity, false, std::nullopt}, false},
        {"65 digits", SpaceCleaningTreeProof{std::string(65, 'a'), 1, 0, identity, false, std::nullopt}, false},
        {"non-hexadecimal digit",
         SpaceCleaningTreeProof{std::string(63, 'a') + "g", 1, 0, identity, false, std::nullopt}, false},
        {"metadata 250,000 capped", metadata(100'000, 250'000), true},
        {"metadata 250,000 not capped", metadata(250'000, 250'000), false},
        {"metadata small", metadata(7, 7), true},
        {"metadata above its limit", metadata(100'000, 5'000'001), false},
        {"metadata without count", metadata(4'000'000, std::nullopt), true},
        {"metadata without count above limit", metadata(5'000'001, std::nullopt), false},
        {"metadata of 0 entries", metadata(0, 0), false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.proof.isValid(), row.valid) << row.label;

    // For metadata, make() caps 250,000 entries to 100,000 and keeps the full number separately;
    // coveredEntries() reports the full one.
    const auto made = SpaceCleaningTreeProof::make(kDigest, 250'000, 9, identity, true);
    EXPECT_EQ(made.entryCount, 100'000);
    EXPECT_EQ(made.metadataEntryCount, 250'000);
    EXPECT_EQ(made.coveredEntries(), 250'000);
    EXPECT_TRUE(made.isValid());
    // Content counts are not capped, so 250,000 stays visible and the proof is invalid instead of
    // passing as a smaller tree.
    const auto content = SpaceCleaningTreeProof::make(kDigest, 250'000, 9, identity, false);
    EXPECT_EQ(content.entryCount, 250'000);
    EXPECT_EQ(content.metadataEntryCount, std::nullopt);
    EXPECT_FALSE(content.isValid());
}

TEST(SpaceCleaningRecordTest, MatchingToleratesAMoveButNotAChange)
{
    const SpaceCleaningTreeProof original{kDigest, 12, 4096, itemIdentity(), std::nullopt, std::nullopt};
    SpaceCleaningTreeProof moved = original;
    moved.rootIdentity.changedSeconds += 1;
    moved.rootIdentity.allocatedBytes += 4096;
    // Equality is stricter than matches(): the same pair is unequal yet still matches, so the two
    // cannot be interchanged.
    EXPECT_NE(original, moved);
    EXPECT_TRUE(original.matches(moved));

    SpaceCleaningTreeProof explicitContent = original;
    // An unset kind and an explicit false both mean content, so proofs written either way still
    // match.
    explicitContent.metadataOnly = false;
    EXPECT_TRUE(original.matches(explicitContent));

    struct Row
    {
        const char *label;
        std::function<void(SpaceCleaningTreeProof &)> change;
    };
    // Each row alters one field that a mere move is not expected to change, and one difference is
    // enough to stop the match.
    const Row rows[] = {
        {"other digest", [](SpaceCleaningTreeProof &p) { p.sha256 = std::string(64, 'b'); }},
        {"other byte count", [](SpaceCleaningTreeProof &p) { p.logicalBytes += 1; }},
        {"other entry count", [](SpaceCleaningTreeProof &p) { p.entryCount += 1; }},
        {"metadata kind", [](SpaceCleaningTreeProof &p) { p.metadataOnly = true; }},
        {"modified", [](SpaceCleaningTreeProof &p) { p.rootIdentity.modifiedNanoseconds += 1; }},
        {"another inode", [](SpaceCleaningTreeProof &p) { p.rootIdentity.inode += 1; }},
        {"new hard link", [](SpaceCleaningTreeProof &p) { p.rootIdentity.linkCount += 1; }},
    };
    for (const auto &row : rows) {
        SpaceCleaningTreeProof changed = original;
        row.change(changed);
        EXPECT_FALSE(original.matches(changed)) << row.label;
    }

    // Metadata proofs compare the uncapped counts, not the capped ones.
    const auto a = SpaceCleaningTreeProof::make(kDigest, 300'000, 1, itemIdentity(), true);
    const auto b = SpaceCleaningTreeProof::make(kDigest, 300'001, 1, itemIdentity(), true);
    // Both 300,000 and 300,001 are capped to 100,000, so the entry counts alone could not tell
    // these trees apart.
    EXPECT_EQ(a.entryCount, b.entryCount);
    EXPECT_FALSE(a.matches(b));
}

TEST(SpaceCleaningRecordTest, CanRestoreOnlyAProvenTrashedRecordWithALocation)
{
    SpaceCleaningRecord record = preparedRecord();
    record.state = SpaceCleaningRecordState::trashed;
    record.proof = contentProof();
    record.locationURL = SpaceCleaningURL::fileURL("/home/dev/.local/share/Trash/files/pip");
    EXPECT_TRUE(record.canRestore());

    SpaceCleaningRecord shortDigest = record;
    // Leaves 63 digits, so a proof is present but invalid. Restoring therefore depends on the
    // proof's validity, not just on its presence.
    shortDigest.proof->sha256.pop_back();
    EXPECT_FALSE(shortDigest.canRestore());
    SpaceCleaningRecord noLocation = record;
    noLocation.locationURL.reset();
    EXPECT_FALSE(noLocation.canRestore());
    SpaceCleaningRecord deleted = record;
    // Proof and location are still set, so the state alone blocks the restore.
    deleted.state = SpaceCleaningRecordState::deleted;
    EXPECT_FALSE(deleted.canRestore());
}

TEST(SpaceCleaningRecordTest, JsonFormRoundTripsAndRefusesUnknownStates)
{
    SpaceCleaningRecord record = preparedRecord();
    record.state = SpaceCleaningRecordState::trashed;
    // A metadata proof above the cap fills the optional count as well, so both 100,000 and 250,000
    // have to survive storage.
    record.proof = SpaceCleaningTreeProof::make(kDigest, 250'000, 77, itemIdentity(), true);
    // The space in the name checks that the URL's stored form decodes back to the same path.
    record.locationURL = SpaceCleaningURL::fileURL("/home/dev/.local/share/Trash/files/pip 2", true);
    record.isolationURL = isolation(".quorvel-cleaning-" + kRecordID.text());
    // A quarter second is exact in binary floating point, so the fractional part can be compared
    // for equality after decoding.
    record.updatedAt = record.createdAt.addingSeconds(3.25);
    record.explanation = "已移到废纸篓。";

    const Json json = record.toJson();
    EXPECT_EQ(json.at("id"), kRecordID.text());
    EXPECT_EQ(json.at("state"), "trashed");
    EXPECT_EQ(json.at("method"), "trash");
    // Empty optionals are left out of the object altogether rather than written as null.
    EXPECT_FALSE(json.contains("restoredURL"));
    EXPECT_FALSE(json.contains("previousTrashURL"));
    EXPECT_EQ(json.at("proof").at("metadataEntryCount"), 250'000);
    // Goes through encoded text rather than the in-memory object, so writing and parsing are
    // covered too.
    const auto decoded = SpaceCleaningRecord::fromJson(JsonDocument::parse(JsonDocument::encodeCompact(json)), "");
    EXPECT_EQ(decoded, record);
    EXPECT_EQ(validationFailure(decoded), std::nullopt);

    Json withoutProof = preparedRecord().toJson();
    // Stops the test here if the key is present, since the next check is about decoding a record
    // that lacks it.
    ASSERT_FALSE(withoutProof.contains("proof"));
    EXPECT_EQ(SpaceCleaningRecord::fromJson(withoutProof, "").proof, std::nullopt);

    struct Row
    {
        const char *label;
        std::function<void(Json &)> change;
    };
    // A required key that is missing, a value of the wrong type or an unknown text must raise
    // DecodingError, instead of yielding a record with a default filled in.
    const Row rows[] = {
        {"state with a capital letter", [](Json &j) { j["state"] = "Trashed"; }},
        {"unknown method", [](Json &j) { j["method"] = "shred"; }},
        {"missing explanation", [](Json &j) { j.erase("explanation"); }},
        {"missing candidate", [](Json &j) { j.erase("candidate"); }},
        {"id that is not a UUID", [](Json &j) { j["id"] = "record-1"; }},
        {"proof with a text count", [](Json &j) { j["proof"]["entryCount"] = "12"; }},
    };
    for (const auto &row : rows) {
        // Copies the good document for each row, so exactly one thing is wrong at a time.
        Json broken = json;
        row.change(broken);
        EXPECT_THROW(SpaceCleaningRecord::fromJson(broken, ""), DecodingError) << row.label;
    }
}

// States and methods are stored as these texts, and decoding refuses unknown ones, so changing a
// text would make records already written with it unreadable.
TEST(SpaceCleaningRecordTest, EnumerationsKeepTheirStoredTexts)
{
    EXPECT_EQ(allCases<SpaceCleaningMethod>(),
              (std::vector{SpaceCleaningMethod::trash, SpaceCleaningMethod::permanent}));
    EXPECT_EQ(enumFromRawValue<SpaceCleaningRestoreConflict>("rename"), SpaceCleaningRestoreConflict::rename);
    EXPECT_EQ(enumFromRawValue<SpaceCleaningRecordState>("needsReview"), SpaceCleaningRecordState::needsReview);
    // Lookup is case-sensitive and reports an unknown text as nullopt.
    EXPECT_EQ(enumFromRawValue<SpaceCleaningRecordState>("needsreview"), std::nullopt);
    std::vector<SpaceCleaningRecordState> settled;
    for (const auto state : allCases<SpaceCleaningRecordState>())
        if (isSettled(state))
            settled.push_back(state);
    // Collected in allCases() order, so this pins both membership and sequence. A trashed record
    // is not settled, nor is one that is prepared, deleting or needs review.
    EXPECT_EQ(settled, (std::vector{SpaceCleaningRecordState::deleted, SpaceCleaningRecordState::restored,
                                    SpaceCleaningRecordState::skipped, SpaceCleaningRecordState::cancelled,
                                    SpaceCleaningRecordState::failed}));
}

} // namespace SpaceCleaningRecordTestCases
