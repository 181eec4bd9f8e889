/*
 * Checks that cleaning candidates, and the reports and test declarations that carry them, survive
 * a trip through JSON unchanged, and that damaged input is refused as a whole. Three builders
 * supply the values: a candidate without its optional fields, the same one with them filled in,
 * and a report holding both. Most tests encode such a value, damage one key in a fresh copy and
 * expect a DecodingError. The others cover the rules for recommending a candidate, field-by-field
 * equality and the raw texts of the enumerations. The builders return new values on each call, so
 * the tests share no state.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningReport.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTestDeclaration.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningValidation.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;

namespace SpaceCleaningCandidateTestCases {

namespace {

// Just the inode and the mode vary, so two identities built here differ exactly where a test wants
// them to. The default mode is octal: 040755 is a folder with permissions 755.
SpaceCleaningFileIdentity identity(std::uint64_t inode, std::uint32_t mode = 040755)
{
    return SpaceCleaningFileIdentity{16777220, inode, 4096, 8192, 1700000000, 5, 1700000001, 6, 3, mode};
}

// Every optional field absent.
SpaceCleaningCandidate plainCandidate()
{
    SpaceCleaningCandidate candidate;
    candidate.id = *Uuid::parse("11111111-2222-3333-4444-555555555555");
    candidate.scopeID = *Uuid::parse("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
    candidate.url = SpaceCleaningURL::fileURL("/home/dev/.npm/_cacache/content-v2", true);
    candidate.rootURL = SpaceCleaningURL::fileURL("/home/dev/.npm/_cacache", true);
    // The root has inode 10 here and again in `ancestorIdentities`, while the item itself has 11;
    // keep the two entries for the root equal.
    candidate.rootIdentity = identity(10);
    candidate.identity = identity(11);
    candidate.ancestorIdentities = {{candidate.rootURL, identity(10)}};
    candidate.kind = SpaceCleaningKind::packageCache;
    candidate.group = SpaceCleaningGroup::rebuildable;
    candidate.title = "npm 下载缓存 · content-v2";
    candidate.reason = "npm 下载过的依赖包副本。";
    candidate.impact = "下次安装依赖时会重新下载，不影响已经安装好的项目。";
    // The largest 64-bit value shows that sizes stay whole numbers in JSON. Passing through a
    // double would round it up to 2^64 and the round trip would fail.
    candidate.logicalBytes = UINT64_MAX;
    candidate.allocatedBytes = 123;
    candidate.isDirectory = true;
    candidate.canConfirmTestPurpose = false;
    candidate.sizeIsComplete = true;
    return candidate;
}

// Fills in the four optional fields on top of the plain candidate, which takes the encoded object
// from 17 keys to 21.
SpaceCleaningCandidate fullCandidate()
{
    auto candidate = plainCandidate();
    candidate.treeFingerprint = std::string(64, 'a');
    candidate.isReviewSuggestion = true;
    candidate.isBulkVerified = true;
    candidate.simulator = SpaceCleaningSimulatorDevice{"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",
                                                       "iPhone 15",
                                                       "com.apple.CoreSimulator.SimRuntime.iOS-17-2",
                                                       "com.apple.CoreSimulator.SimDeviceType.iPhone-15",
                                                       1,
                                                       Date{720000000.5}};
    return candidate;
}

// Ties the parts together through one scope: the candidates, the scope entry and the issue all
// carry the same `scopeID`.
SpaceCleaningReport report()
{
    SpaceCleaningReport report;
    report.id = *Uuid::parse("99999999-8888-7777-6666-555555555555");
    report.scannedAt = Date{700000000};
    // The date test searches the encoded text for exactly "700000010.25"; change both together.
    // The quarter second has an exact binary form, so it compares equal after decoding.
    report.finishedAt = Date{700000010.25};
    report.ruleVersion = "2026-10-25.1";
    report.scopes = {{plainCandidate().scopeID, SpaceCleaningURL::fileURL("/home/dev/.npm/_cacache", true),
                      SpaceCleaningScopeKind::packageCache, "npm 下载缓存"}};
    // Both candidates have the same id, because the second is built from the first. The round trip
    // therefore also shows that decoding doesn't refuse duplicate ids.
    report.candidates = {plainCandidate(), fullCandidate()};
    report.issues = {{*Uuid::parse("12345678-1234-1234-1234-123456789ABC"), plainCandidate().scopeID,
                      SpaceCleaningURL::fileURL("/home/dev/Downloads", true), SpaceCleaningIssueKind::missing,
                      "位置不存在。"}};
    report.stage = SpaceCleaningStage::complete;
    report.complete = true;
    report.coverageComplete = true;
    report.reachedLimit = false;
    report.checkedEntries = 4242;
    return report;
}

} // namespace

TEST(SpaceCleaningCandidateTest, OptionalFieldsAreLeftOutAndEveryOtherKeyIsRequired)
{
    const auto candidate = plainCandidate();
    // Goes through text and back, so the checks below see what a stored file would give and not
    // just the value in memory.
    const Json json = Json::parse(JsonDocument::encode(encodeJson(candidate)));
    // One key for each field that the plain candidate sets. A new required field raises this
    // number and the 21 below; a new optional one raises just the latter, once the full candidate
    // sets it.
    EXPECT_EQ(json.size(), 17U);
    for (const char *key : {"treeFingerprint", "isReviewSuggestion", "isBulkVerified", "simulator"})
        EXPECT_FALSE(json.contains(key)) << key;
    EXPECT_EQ(decodeJson<SpaceCleaningCandidate>(json), candidate);
    // The closing slash comes from marking the URL as a folder when it was built.
    EXPECT_EQ(json.at("url"), "file:///home/dev/.npm/_cacache/content-v2/");
    EXPECT_EQ(json.at("group"), "rebuildable");
    EXPECT_EQ(json.at("id"), "11111111-2222-3333-4444-555555555555");

    // Removes one key at a time from a fresh copy, so each of the 17 is shown to be required by
    // itself. A field that fell back to a default would fail here under its own name.
    for (const auto &[key, value] : json.items()) {
        SCOPED_TRACE(key);
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(decodeJson<SpaceCleaningCandidate>(missing), DecodingError);
    }

    const auto full = fullCandidate();
    const Json fullJson = Json::parse(JsonDocument::encode(encodeJson(full)));
    EXPECT_EQ(fullJson.size(), 21U);
    EXPECT_EQ(decodeJson<SpaceCleaningCandidate>(fullJson), full);
    // Absent optional fields and null ones read the same.
    Json nulls = json;
    nulls["simulator"] = nullptr;
    EXPECT_EQ(decodeJson<SpaceCleaningCandidate>(nulls), candidate);
}

TEST(SpaceCleaningCandidateTest, UnknownEnumerationTextsAndWrongTypesFailTheWholeCandidate)
{
    // Starts from the full candidate, so the optional keys hold valid values before they are
    // damaged.
    const Json json = encodeJson(fullCandidate());
    // Covers unknown texts, wrong letter case, wrong types and a negative size for an unsigned
    // field. The empty object for "simulator" matters most: an optional field may be absent or
    // null, but once present it must be complete, and damage to it is not read as absence.
    const std::pair<const char *, Json> damaged[] = {
        {"kind", "cache"},
        {"group", "Protected"},
        {"kind", 1},
        {"logicalBytes", -1},
        {"isDirectory", "true"},
        {"url", "not a url"},
        {"id", "not-a-uuid"},
        {"ancestorIdentities", Json::object()},
        {"simulator", Json::object()},
        {"isReviewSuggestion", "yes"},
    };
    for (const auto &[key, value] : damaged) {
        // The inner parentheses are needed: `key` and ": " are both plain character pointers,
        // which can't be added, so the string has to be formed first.
        SCOPED_TRACE(key + (": " + value.dump()));
        Json broken = json;
        broken[key] = value;
        EXPECT_THROW(decodeJson<SpaceCleaningCandidate>(broken), DecodingError);
    }
}

// Each step starts again from a fresh full candidate, so every inequality comes from a single
// change.
TEST(SpaceCleaningCandidateTest, EqualityComparesEveryFieldDownToNanoseconds)
{
    auto other = fullCandidate();
    EXPECT_EQ(other, fullCandidate());
    other.identity.changedNanoseconds += 1;
    EXPECT_NE(other, fullCandidate());
    other = fullCandidate();
    // Repeats an entry that is already there, so the lists differ in length alone.
    other.ancestorIdentities.push_back(other.ancestorIdentities.front());
    EXPECT_NE(other, fullCandidate());
    other = fullCandidate();
    // Goes from true to absent, which must count as a difference although neither value is false.
    other.isBulkVerified.reset();
    EXPECT_NE(other, fullCandidate());
}

namespace {

// One combination of the inputs that decide a recommendation, with the expected answers of both
// questions asked about it.
struct RecommendationCase
{
    const char *name;
    SpaceCleaningKind kind;
    SpaceCleaningGroup group;
    bool sizeIsComplete;
    std::optional<bool> isReviewSuggestion;
    bool recommendedForSelection;
    bool cleanupSuggestion;
};

} // namespace

TEST(SpaceCleaningCandidateTest, RecommendationRules)
{
    using K = SpaceCleaningKind;
    using G = SpaceCleaningGroup;
    // Selection in advance needs the rebuildable group, a complete size and one of the cache or
    // derived data kinds. A cleanup suggestion is wider: in the review group, installers, disk
    // images and old diagnostics qualify by kind, while others need `isReviewSuggestion` to be
    // true. A package cache under review with that flag gives false and true. An incomplete size
    // or the protected group rules out both, whatever the flag says.
    const RecommendationCase cases[] = {
        {"rebuildable package cache", K::packageCache, G::rebuildable, true, std::nullopt, true, true},
        {"rebuildable browser cache", K::browserCache, G::rebuildable, true, std::nullopt, true, true},
        {"rebuildable derived data", K::derivedData, G::rebuildable, true, std::nullopt, true, true},
        {"incompletely measured cache", K::packageCache, G::rebuildable, false, std::nullopt, false, false},
        {"review package cache", K::packageCache, G::review, true, std::nullopt, false, false},
        {"review package cache suggested", K::packageCache, G::review, true, true, false, true},
        {"rebuildable other kind", K::personalFile, G::rebuildable, true, true, false, false},
        {"downloaded file without suggestion", K::downloadedFile, G::review, true, std::nullopt, false, false},
        {"downloaded file suggestion false", K::downloadedFile, G::review, true, false, false, false},
        {"downloaded file suggested", K::downloadedFile, G::review, true, true, false, true},
        {"installer", K::installerPackage, G::review, true, std::nullopt, false, true},
        {"disk image", K::downloadedDiskImage, G::review, true, std::nullopt, false, true},
        {"old diagnostic", K::oldDiagnostic, G::review, true, std::nullopt, false, true},
        {"installer incomplete", K::installerPackage, G::review, false, true, false, false},
        {"protected cache", K::packageCache, G::protected_, true, true, false, false},
        {"protected installer", K::installerPackage, G::protected_, true, true, false, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh candidate for each row, with just the four deciding fields replaced, so the
        // remaining fields can't explain a difference between rows.
        auto candidate = plainCandidate();
        candidate.kind = row.kind;
        candidate.group = row.group;
        candidate.sizeIsComplete = row.sizeIsComplete;
        candidate.isReviewSuggestion = row.isReviewSuggestion;
        EXPECT_EQ(candidate.isRecommendedForSelection(), row.recommendedForSelection);
        EXPECT_EQ(candidate.isCleanupSuggestion(), row.cleanupSuggestion);
    }
}

// The declaration must keep the item's URL, identity and fingerprint as they were in the
// candidate. Without a fingerprint the key is left out of the JSON, and it still decodes to an
// equal value.
TEST(SpaceCleaningCandidateTest, TestDeclarationTakesTheCandidatesItem)
{
    const auto candidate = fullCandidate();
    const auto declaration = SpaceCleaningTestDeclaration::from(candidate);
    EXPECT_EQ(declaration.url, candidate.url);
    EXPECT_EQ(declaration.identity, candidate.identity);
    EXPECT_EQ(declaration.treeFingerprint, candidate.treeFingerprint);
    EXPECT_EQ(decodeJson<SpaceCleaningTestDeclaration>(encodeJson(declaration)), declaration);
    const auto withoutFingerprint = SpaceCleaningTestDeclaration::from(plainCandidate());
    EXPECT_FALSE(encodeJson(withoutFingerprint).contains("treeFingerprint"));
    EXPECT_EQ(decodeJson<SpaceCleaningTestDeclaration>(encodeJson(withoutFingerprint)), withoutFingerprint);
}

TEST(SpaceCleaningCandidateTest, ReportRoundTripAndStrictStage)
{
    const auto original = report();
    const Json json = Json::parse(JsonDocument::encode(encodeJson(original)));
    EXPECT_EQ(json.size(), 12U);
    EXPECT_EQ(decodeJson<SpaceCleaningReport>(json), original);

    // Near misses of real stage texts: a longer form, a capital letter, another spelling. None may
    // be mapped to the closest stage.
    for (const char *stage : {"completed", "Complete", "canceled", "", "failure"}) {
        SCOPED_TRACE(stage);
        Json broken = json;
        broken["stage"] = stage;
        EXPECT_THROW(decodeJson<SpaceCleaningReport>(broken), DecodingError);
    }
    // `complete` stays true while the stage changes, so decoding accepts any pairing of the two
    // and doesn't check one against the other.
    for (const auto &stage : allCases<SpaceCleaningStage>()) {
        Json other = json;
        other["stage"] = std::string(rawValue(stage));
        EXPECT_EQ(decodeJson<SpaceCleaningReport>(other).stage, stage);
    }
    // One damaged candidate fails the whole report.
    Json damagedCandidate = json;
    // Damages the second candidate and leaves the first intact; the report must not come back with
    // just the readable one.
    damagedCandidate["candidates"][1]["kind"] = "future";
    EXPECT_THROW(decodeJson<SpaceCleaningReport>(damagedCandidate), DecodingError);
    Json damagedIssue = json;
    damagedIssue["issues"][0]["kind"] = "gone";
    EXPECT_THROW(decodeJson<SpaceCleaningReport>(damagedIssue), DecodingError);
}

TEST(SpaceCleaningCandidateTest, ReportWithADateBeyondRangeIsRefused)
{
    std::string text = JsonDocument::encode(encodeJson(report()));
    // Stops the test if the number is written differently, since `replace` would throw at a
    // position that wasn't found.
    const auto at = text.find("700000010.25");
    ASSERT_NE(at, std::string::npos);
    // 12 is the length of "700000010.25". 1e400 is valid JSON but lies beyond the largest double,
    // about 1.8e308.
    text.replace(at, 12, "1e400");
    // Parsing happens inside the check, so the refusal may come from reading the text or from
    // decoding the report.
    EXPECT_THROW(decodeJson<SpaceCleaningReport>(JsonDocument::parse(text)), DecodingError);
    Json infinite = encodeJson(report());
    // JSON text has no way to write infinity, so it is put into the value directly to reach the
    // decoder.
    infinite["scannedAt"] = std::numeric_limits<double>::infinity();
    EXPECT_THROW(decodeJson<SpaceCleaningReport>(infinite), DecodingError);
}

TEST(SpaceCleaningCandidateTest, FinishedAtIsNeverEarlierThanScannedAt)
{
    // A finish of 50 after a start of 100, as when the clock is set back, is raised to 100; a
    // later finish is kept.
    EXPECT_EQ(SpaceCleaningReport::finishedAtFor(Date{100}, Date{50}), Date{100});
    EXPECT_EQ(SpaceCleaningReport::finishedAtFor(Date{100}, Date{150}), Date{150});
}

TEST(SpaceCleaningCandidateTest, EnumerationsReadOnlyTheirRawTexts)
{
    // The counts make an added or removed case fail here, as a reminder that stored texts are
    // affected.
    EXPECT_EQ(allCases<SpaceCleaningKind>().size(), 24U);
    EXPECT_EQ(allCases<SpaceCleaningScopeKind>().size(), 13U);
    EXPECT_EQ(allCases<SpaceCleaningIssueKind>().size(), 10U);
    EXPECT_EQ(allCases<SpaceCleaningGroup>().front(), SpaceCleaningGroup::rebuildable);
    // `protected` is a C++ keyword, so the enumerator ends in an underscore while its stored text
    // doesn't; the underscored spelling is refused below.
    EXPECT_EQ(enumFromRawValue<SpaceCleaningGroup>("protected"), SpaceCleaningGroup::protected_);
    EXPECT_EQ(enumFromRawValue<SpaceCleaningValidation>("protected"), SpaceCleaningValidation::protected_);
    EXPECT_EQ(enumFromRawValue<SpaceCleaningValidation>("scopeChanged"), SpaceCleaningValidation::scopeChanged);
    EXPECT_FALSE(enumFromRawValue<SpaceCleaningValidation>("protected_"));
    EXPECT_FALSE(enumFromRawValue<SpaceCleaningKind>("BrowserCache"));
    EXPECT_EQ(encodeJson(SpaceCleaningValidation::incomplete), Json("incomplete"));
    // Looking up an unknown text gives an empty result, whereas decoding one throws.
    EXPECT_THROW(decodeJson<SpaceCleaningValidation>(Json("unknown")), DecodingError);
}

} // namespace SpaceCleaningCandidateTestCases
