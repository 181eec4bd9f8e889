#include "QuorvelDarireri/SpaceCleaning/CleaningCandidateTable.h"

#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::SpaceCleaningCandidate;
using ZazovoruVoda::Uuid;

/// An identifier whose first half is the same for every number: only its second half tells them apart.
Uuid numbered(int number, bool sharedFirstHalf)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", sharedFirstHalf ? 7 : number, number);
    return *Uuid::parse(text);
}

SpaceCleaningCandidate candidate(const Uuid &id, const std::string &path)
{
    SpaceCleaningCandidate made;
    made.id = id;
    made.url = ZazovoruVoda::SpaceCleaningURL::fileURL(path);
    return made;
}

/// Every candidate of `expected` is found at its identifier with its own path, and nothing else is held.
void expectHolds(const CleaningCandidateTable &table, const std::map<Uuid, std::string> &expected, const char *step)
{
    SCOPED_TRACE(step);
    ASSERT_EQ(table.size(), expected.size());
    for (const auto &[id, path] : expected) {
        const std::optional<SpaceCleaningCandidate> found = table.find(id);
        ASSERT_TRUE(found) << path;
        EXPECT_EQ(found->id, id);
        EXPECT_EQ(std::string(found->url.path()), path);
        EXPECT_EQ(table.count(id), 1u);
    }
    std::map<Uuid, std::string> listed;
    for (const SpaceCleaningCandidate &each : table)
        listed.emplace(each.id, each.url.path());
    EXPECT_EQ(listed, expected);
}

// Adds, replacements and removals in a random order, the last candidate moving into each removed one's place, read
// against a plain map after every step. Identifiers that differ only in their second half crowd one run of slots,
// where a removal must move the later members of the run back without losing any.
TEST(CleaningCandidateTable, FindsEveryCandidateThroughAddsReplacementsAndRemovals)
{
    for (const bool crowded : {false, true}) {
        SCOPED_TRACE(crowded ? "identifiers sharing their first half" : "random identifiers");
        std::mt19937 random(crowded ? 11 : 5);
        std::vector<SpaceCleaningCandidate> scanned;
        std::map<Uuid, std::string> expected;
        for (int number = 0; number < 300; ++number) {
            const Uuid id = crowded ? numbered(number, true) : Uuid::random();
            scanned.push_back(candidate(id, "/scan/" + std::to_string(number)));
            expected[id] = "/scan/" + std::to_string(number);
        }
        // A scan that found one item twice: the later finding is the one kept.
        scanned.push_back(candidate(scanned[4].id, "/scan/again"));
        expected[scanned[4].id] = "/scan/again";
        CleaningCandidateTable table(std::move(scanned));
        expectHolds(table, expected, "as scanned");
        EXPECT_FALSE(table.find(numbered(100'000, true)));

        int added = 0;
        for (int step = 0; step < 2000; ++step) {
            const int what = std::uniform_int_distribution<int>(0, 2)(random);
            if (what == 0 || expected.empty()) {
                const Uuid id = crowded ? numbered(1000 + added, true) : Uuid::random();
                const std::string path = "/added/" + std::to_string(added++);
                table.assign(candidate(id, path));
                expected[id] = path;
                continue;
            }
            auto pick = expected.begin();
            std::advance(pick, std::uniform_int_distribution<std::size_t>(0, expected.size() - 1)(random));
            if (what == 1) {
                const std::string path = "/replaced/" + std::to_string(step);
                table.assign(candidate(pick->first, path));
                pick->second = path;
            } else {
                table.erase(pick->first);
                EXPECT_FALSE(table.find(pick->first));
                expected.erase(pick);
            }
            if (step % 97 == 0)
                expectHolds(table, expected, "during the steps");
        }
        expectHolds(table, expected, "after the steps");
        // Removing an identifier the table never held changes nothing.
        table.erase(numbered(99'999, crowded));
        expectHolds(table, expected, "after removing an unknown identifier");
        while (!expected.empty()) {
            table.erase(expected.begin()->first);
            expected.erase(expected.begin());
        }
        expectHolds(table, expected, "emptied");
        table.assign(candidate(numbered(1, crowded), "/again"));
        expectHolds(table, {{numbered(1, crowded), "/again"}}, "filled again");
    }
}

// The index finds its rows by identifier, the first of rows that share one, also when identifiers crowd one run.
TEST(CleaningCandidateTable, TheResultsIndexFindsRowsByIdentifier)
{
    for (const bool crowded : {false, true}) {
        SCOPED_TRACE(crowded ? "identifiers sharing their first half" : "random identifiers");
        std::vector<CleaningItemDisplay> rows;
        for (int number = 0; number < 500; ++number) {
            CleaningItemDisplay row;
            row.id = crowded ? numbered(number, true) : Uuid::random();
            row.name = "file-" + std::to_string(number);
            row.url = ZazovoruVoda::SpaceCleaningURL::fileURL("/rows/" + row.name);
            row.subtitle = std::string("/rows");
            row.group = CleaningResultGroup::review;
            row.isSelectable = number % 2 == 0;
            rows.push_back(row);
        }
        CleaningItemDisplay twin = rows[7];
        twin.name = "twin";
        rows.push_back(twin);
        const std::vector<CleaningItemDisplay> made = rows;
        const CleaningResultsIndex index(std::move(rows), {});
        for (std::size_t at = 0; at + 1 < made.size(); ++at) {
            ASSERT_EQ(index.position(made[at].id), std::optional<std::size_t>(at));
            EXPECT_EQ(index.item(made[at].id)->name, made[at].name);
        }
        EXPECT_EQ(index.item(made[7].id)->name, "file-7");
        EXPECT_EQ(index.position(numbered(9'999, true)), std::nullopt);
        // Of a selection, the rows it names that may be ticked; an unknown identifier names none.
        const CleaningItemList selected = index.selectedItems({made[3].id, made[498].id, numbered(9'998, true)});
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected[0].id, made[498].id);
    }
}

/// A finding with every field set, varied by `number`, so that a field lost on the way reads differently.
SpaceCleaningCandidate fullCandidate(int number)
{
    using namespace ZazovoruVoda;
    SpaceCleaningCandidate made;
    made.id = Uuid::random();
    made.scopeID = Uuid::random();
    made.url = SpaceCleaningURL::fileURL("/home/dev/found/item-" + std::to_string(number), number % 3 == 0);
    made.rootURL = SpaceCleaningURL::fileURL("/home/dev/root-" + std::to_string(number % 4), true);
    SpaceCleaningFileIdentity root;
    root.device = 7;
    root.inode = 100 + static_cast<std::uint64_t>(number % 4);
    made.rootIdentity = root;
    // Most identities are told by their root's device and 32-bit nanoseconds and link counts; a few are not.
    made.identity.device = number % 13 == 5 ? 8 : 7;
    made.identity.inode = 1000 + static_cast<std::uint64_t>(number);
    made.identity.sizeBytes = static_cast<std::uint64_t>(number) * 3;
    made.identity.allocatedBytes = static_cast<std::uint64_t>(number) * 4096 + 512;
    made.identity.modifiedSeconds = number % 11 == 4 ? -number : number;
    made.identity.modifiedNanoseconds = number % 17 == 6 ? std::int64_t{5'000'000'000} : number * 11;
    made.identity.changedSeconds = std::int64_t{1} << 40 | number;
    made.identity.changedNanoseconds = number % 19 == 7 ? std::int64_t{-3'000'000'000} : number * 13;
    made.identity.linkCount = number % 23 == 8 ? std::uint64_t{1} << 33 : 1 + static_cast<std::uint64_t>(number % 2);
    made.identity.mode = number % 3 == 0 ? 040755 : 0100644;
    made.ancestorIdentities = SpaceCleaningAncestorChain().appending(SpaceCleaningPathIdentity{made.rootURL, root});
    made.kind = number % 2 ? SpaceCleaningKind::downloadedFile : SpaceCleaningKind::packageCache;
    made.group = number % 3 == 0   ? SpaceCleaningGroup::rebuildable
                 : number % 3 == 1 ? SpaceCleaningGroup::review
                                   : SpaceCleaningGroup::protected_;
    made.title =
        number % 5 == 0 ? "一个较长的标题，比短字符串更长-" + std::to_string(number) : "item-" + std::to_string(number);
    made.reason = "原因 " + std::to_string(number % 2);
    made.impact = number % 4 == 0 ? SpaceCleaningSharedText() : SpaceCleaningSharedText("影响");
    made.logicalBytes = static_cast<std::uint64_t>(number) * 3;
    made.allocatedBytes = static_cast<std::uint64_t>(number) * 4096;
    if (number % 3 == 0)
        made.treeFingerprint = std::string(64, static_cast<char>('a' + number % 6));
    made.isDirectory = number % 3 == 0;
    made.canConfirmTestPurpose = number % 2 == 0;
    made.sizeIsComplete = number % 7 != 0;
    if (number % 2)
        made.isReviewSuggestion = true;
    if (number % 3 == 0)
        made.isBulkVerified = true;
    if (number % 10 == 9) {
        SpaceCleaningSimulatorDevice device;
        device.udid = "UDID-" + std::to_string(number);
        device.name = "设备 " + std::to_string(number);
        device.lastUsedAt = Date{static_cast<double>(number)};
        made.simulator = device;
    }
    return made;
}

/// Every candidate of `expected` reads back whole, field for field, by its identifier and through the walk.
void expectWhole(const CleaningCandidateTable &table, const std::map<Uuid, SpaceCleaningCandidate> &expected,
                 const char *step)
{
    SCOPED_TRACE(step);
    ASSERT_EQ(table.size(), expected.size());
    for (const auto &[id, candidate] : expected) {
        const std::optional<SpaceCleaningCandidate> found = table.find(id);
        ASSERT_TRUE(found) << candidate.url.path();
        EXPECT_TRUE(*found == candidate) << candidate.url.path();
        EXPECT_EQ(found->toJson().dump(), candidate.toJson().dump());
    }
    std::map<Uuid, SpaceCleaningCandidate> walked;
    for (const SpaceCleaningCandidate &each : table)
        EXPECT_TRUE(walked.emplace(each.id, each).second) << "listed twice: " << each.url.path();
    EXPECT_TRUE(walked == expected);
}

// Shown candidates keep only what their rows do not hold and are made whole again when asked for. Against a plain
// map of the candidates as scanned, through adds, replacements and removals: shown and hidden ones, one found
// twice (the later kept), and one whose row reads otherwise than the candidate (kept whole, never read from it).
TEST(CleaningCandidateTable, CandidatesSharingTheirRowsReadWholeThroughAddsReplacementsAndRemovals)
{
    std::mt19937 random(17);
    std::vector<SpaceCleaningCandidate> scanned;
    for (int number = 0; number < 240; ++number)
        scanned.push_back(fullCandidate(number));
    // Found twice: both are shown, the later finding is the one kept.
    SpaceCleaningCandidate again = fullCandidate(500);
    again.id = scanned[8].id;
    scanned.push_back(again);
    std::map<Uuid, SpaceCleaningCandidate> expected;
    for (const SpaceCleaningCandidate &candidate : scanned)
        expected[candidate.id] = candidate;

    // Every third candidate is hidden (no row); the rows are listed in an order of their own.
    std::vector<std::uint32_t> rowCandidates;
    auto rows = std::make_shared<CleaningCandidateTable::Rows>();
    for (std::size_t at = 0; at < scanned.size(); ++at)
        if (at % 3 != 2) {
            rowCandidates.push_back(static_cast<std::uint32_t>(at));
            rows->push_back(CleaningItemDisplay::fromCandidate(scanned[at]));
        }
    std::shuffle(rowCandidates.begin(), rowCandidates.end(), random);
    for (std::size_t place = 0; place < rowCandidates.size(); ++place)
        (*rows)[place] = CleaningItemDisplay::fromCandidate(scanned[rowCandidates[place]]);
    // A row that reads otherwise than its candidate.
    (*rows)[5].name = "renamed on the way";
    CleaningCandidateTable table(scanned, rows, rowCandidates);
    expectWhole(table, expected, "as scanned");

    int added = 0;
    for (int step = 0; step < 600; ++step) {
        const int what = std::uniform_int_distribution<int>(0, 2)(random);
        if (what == 0 || expected.empty()) {
            SpaceCleaningCandidate made = fullCandidate(1000 + added++);
            expected[made.id] = made;
            table.assign(std::move(made));
            continue;
        }
        auto pick = expected.begin();
        std::advance(pick, std::uniform_int_distribution<std::size_t>(0, expected.size() - 1)(random));
        if (what == 1) {
            // A verified candidate replaces the shown one: the row no longer tells its fields.
            SpaceCleaningCandidate verified = fullCandidate(2000 + step);
            verified.id = pick->first;
            table.assign(verified);
            pick->second = verified;
        } else {
            table.erase(pick->first);
            EXPECT_FALSE(table.find(pick->first));
            EXPECT_EQ(table.count(pick->first), 0u);
            expected.erase(pick);
        }
        if (step % 59 == 0)
            expectWhole(table, expected, "during the steps");
    }
    expectWhole(table, expected, "after the steps");
    // A copy reads alike and stays apart.
    CleaningCandidateTable copy = table;
    if (!expected.empty()) {
        copy.erase(expected.begin()->first);
        EXPECT_EQ(table.count(expected.begin()->first), 1u);
    }
    expectWhole(table, expected, "after a copy changed");
    table.clear();
    expectWhole(table, {}, "cleared");
}

// The scan's list is taken from its back and its emptied pages handed back every few thousand candidates: over a
// list long enough for several hand-backs, every candidate reads whole against a plain map, shown or hidden, and a
// candidate found twice far apart (its two findings on either side of hand-backs) keeps its later finding.
TEST(CleaningCandidateTable, ALongScanListTakenFromItsBackReadsWhole)
{
    std::vector<SpaceCleaningCandidate> scanned;
    for (int number = 0; number < 9000; ++number)
        scanned.push_back(fullCandidate(number));
    for (const int twice : {3, 2047, 2048, 4500}) {
        SpaceCleaningCandidate again = fullCandidate(20000 + twice);
        again.id = scanned[static_cast<std::size_t>(twice)].id;
        scanned.push_back(again);
    }
    // The earlier finding is shown and the later hidden, and the other way round.
    std::map<Uuid, SpaceCleaningCandidate> expected;
    for (const SpaceCleaningCandidate &candidate : scanned)
        expected[candidate.id] = candidate;
    std::vector<std::uint32_t> rowCandidates;
    auto rows = std::make_shared<CleaningCandidateTable::Rows>();
    for (std::size_t at = 0; at < scanned.size(); ++at)
        if (at % 4 != 1 && at != 9000 && at != 9002) {
            rowCandidates.push_back(static_cast<std::uint32_t>(at));
            rows->push_back(CleaningItemDisplay::fromCandidate(scanned[at]));
        }
    CleaningCandidateTable table(scanned, rows, rowCandidates);
    expectWhole(table, expected, "as scanned");
}

} // namespace
} // namespace QuorvelDarireri
