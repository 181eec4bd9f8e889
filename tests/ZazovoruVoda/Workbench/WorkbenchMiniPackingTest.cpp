/*
 * Checks how mini cards are packed into columns and how their text ids are read. Packing walks the
 * list in order, stacks each card below the last while its row span fits, and otherwise opens a
 * new column without returning to earlier gaps. The id tests cover the difference between an id
 * that can be parsed and one that counts as recognized, and they pin the fixed lists whose order
 * the packing table builds on.
 */
#include "ZazovoruVoda/Workbench/WorkbenchMiniPacking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace WorkbenchMiniPackingTestCases {
namespace {

// Builds ids from raw text, so a list may hold repeated ids or ones without a named constant.
std::vector<WorkbenchMiniCardID> ids(std::initializer_list<const char *> texts)
{
    std::vector<WorkbenchMiniCardID> result;
    for (const char *text : texts)
        result.emplace_back(text);
    return result;
}

// The literal mixes cases (4a6b beside 0A1B2C3D); the ids made from it are still expected in lower
// case throughout.
const Uuid kUuid = *Uuid::parse("0A1B2C3D-4E5F-4a6b-8C7D-9E0F1A2B3C4D");

} // namespace

TEST(WorkbenchMiniPackingTest, PacksInOrderWithoutBackFilling)
{
    struct Case
    {
        const char *name;
        std::vector<WorkbenchMiniCardID> cards;
        std::vector<WorkbenchMiniPlacement> placements;
    };
    using ID = WorkbenchMiniCardID;
    const Case cases[] = {
        {"the seven default cards fill three columns and half a fourth",
         WorkbenchMiniCardID::defaultVisible(),
         {{ID::network, 0, 0},
          {ID::thermal, 0, 3},
          {ID::capacity, 1, 0},
          {ID::todo, 1, 3},
          {ID::codex, 2, 0},
          {ID::claude, 2, 3},
          {ID::cpu, 3, 0}}},
        {"traffic fits below cpu in the last column",
         WorkbenchMiniCardID::builtIn(),
         {{ID::network, 0, 0},
          {ID::thermal, 0, 3},
          {ID::capacity, 1, 0},
          {ID::todo, 1, 3},
          {ID::codex, 2, 0},
          {ID::claude, 2, 3},
          {ID::cpu, 3, 0},
          {ID::traffic, 3, 3}}},
        {"a span-3 card after traffic and cpu opens a column though one unit is free",
         ids({"traffic", "cpu", "todo"}),
         {{ID::traffic, 0, 0}, {ID::cpu, 0, 2}, {ID::todo, 1, 0}}},
        {"three traffic cards share one column",
         ids({"traffic", "traffic", "traffic"}),
         {{ID::traffic, 0, 0}, {ID::traffic, 0, 2}, {ID::traffic, 0, 4}}},
        {"no cards", {}, {}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Compares whole lists, so the placements must also come in the order of the cards, one
        // for each, repeated ids included.
        EXPECT_EQ(WorkbenchMiniPacking::pack(item.cards), item.placements);
    }
}

TEST(WorkbenchMiniPackingTest, PacksUpTo256CardsAndRefusesLongerListsWhole)
{
    // Cards of span 3 go two to a column, so 256 of them need 128 columns. The last card has index
    // 255 and lands in column 255 / 2 = 127, in the lower half at row 3.
    const std::vector<WorkbenchMiniCardID> full(256, WorkbenchMiniCardID::cpu);
    const auto placements = WorkbenchMiniPacking::pack(full);
    ASSERT_EQ(placements.size(), 256u);
    EXPECT_EQ(WorkbenchMiniPacking::columnCount(placements), 128);
    EXPECT_EQ(placements.back(), (WorkbenchMiniPlacement{WorkbenchMiniCardID::cpu, 127, 3}));

    // One card over the limit gives an empty result, not the first 256 placements, so a caller
    // cannot tell a refused list from an empty one by the result alone.
    const std::vector<WorkbenchMiniCardID> tooMany(257, WorkbenchMiniCardID::cpu);
    EXPECT_TRUE(WorkbenchMiniPacking::pack(tooMany).empty());
    EXPECT_EQ(WorkbenchMiniPacking::columnCount({}), 0);
}

TEST(WorkbenchMiniPackingTest, RowSpanIsTwoOnlyForTraffic)
{
    EXPECT_EQ(WorkbenchMiniPacking::rowSpan(WorkbenchMiniCardID::traffic), 2);
    EXPECT_EQ(WorkbenchMiniPacking::rowSpan(WorkbenchMiniCardID::cpu), 3);
    // An id that is not recognized still gets a span of 3, so packing needs no check of the ids
    // beforehand.
    EXPECT_EQ(WorkbenchMiniPacking::rowSpan(WorkbenchMiniCardID("memory")), 3);
    EXPECT_EQ(WorkbenchMiniPacking::rowSpan(WorkbenchMiniCardID::provider(kUuid)), 3);
}

TEST(WorkbenchMiniCardIDTest, SourceIdsParseEitherCaseButOnlyLowerCaseIsRecognized)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool hasProvider;
        bool hasBalance;
        // Stricter than parsing: an upper-case UUID yields a source id, yet the card is not
        // recognized.
        bool recognized;
    };
    const std::string lower = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    const std::string upper = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    const Case cases[] = {
        {"canonical provider", "provider:" + lower, true, false, true},
        {"provider with upper-case UUID", "provider:" + upper, true, false, false},
        {"canonical balance", "balance:" + lower, false, true, true},
        {"balance with text that is no UUID", "balance:not-a-uuid", false, false, false},
        {"prefix alone", "provider:", false, false, false},
        {"built-in", "traffic", false, false, true},
        {"legacy disk", "disk", false, false, false},
        {"legacy memory", "memory", false, false, false},
        {"unknown", "weather", false, false, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        const WorkbenchMiniCardID id(item.text);
        EXPECT_EQ(id.providerID().has_value(), item.hasProvider);
        EXPECT_EQ(id.apiBalanceID().has_value(), item.hasBalance);
        // True for either kind of source id, and false when the prefix is right but the rest is no
        // UUID.
        EXPECT_EQ(id.hasSourceID(), item.hasProvider || item.hasBalance);
        EXPECT_EQ(id.isRecognized(), item.recognized);
    }

    const WorkbenchMiniCardID provider = WorkbenchMiniCardID::provider(kUuid);
    // The factories write the UUID in lower case, so the ids they make are in the recognized form.
    EXPECT_EQ(provider.rawValue, "provider:" + lower);
    EXPECT_EQ(provider.providerID(), kUuid);
    EXPECT_EQ(WorkbenchMiniCardID("provider:" + upper).providerID(), kUuid);
    EXPECT_EQ(WorkbenchMiniCardID::apiBalance(kUuid).rawValue, "balance:" + lower);
}

TEST(WorkbenchMiniCardIDTest, FixedLists)
{
    // The order counts, since packing follows it: traffic comes last and so fills the space below
    // cpu. The default list is the same one without traffic.
    EXPECT_EQ(WorkbenchMiniCardID::builtIn(),
              ids({"network", "thermal", "capacity", "todo", "codex", "claude", "cpu", "traffic"}));
    EXPECT_EQ(WorkbenchMiniCardID::defaultVisible(),
              ids({"network", "thermal", "capacity", "todo", "codex", "claude", "cpu"}));
    // Holds disk and memory, which the table above expects to be unrecognized, and lacks capacity
    // and cpu.
    EXPECT_EQ(WorkbenchMiniCardID::legacyBuiltIn(),
              ids({"codex", "claude", "traffic", "disk", "memory", "todo", "network", "thermal"}));
}

} // namespace WorkbenchMiniPackingTestCases
