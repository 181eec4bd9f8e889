#include "QuorvelDarireri/SpaceCleaning/CleaningCandidateTable.h"

#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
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
        const SpaceCleaningCandidate *found = table.find(id);
        ASSERT_NE(found, nullptr) << path;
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
        EXPECT_EQ(table.find(numbered(100'000, true)), nullptr);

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
                EXPECT_EQ(table.find(pick->first), nullptr);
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

} // namespace
} // namespace QuorvelDarireri
