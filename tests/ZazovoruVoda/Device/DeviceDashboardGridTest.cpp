/*
 * Checks how dashboard cards are laid out on a grid of 12 columns. The width first decides how
 * many columns and rows each visible card takes, then the cards are packed in layout order into
 * the first free place, then each row gets a height from the cards that cross it, and finally
 * columns and rows become frames in points. The tests follow these stages one by one and then
 * check total heights. They also cover widths, sizes and minimum heights that are not usable, for
 * which the result must stay finite and bounded.
 */
#include "ZazovoruVoda/Device/DeviceDashboardGrid.h"

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"

#include "DeviceLayoutDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace Grid = ZazovoruVoda::DeviceDashboardGrid;

namespace DeviceDashboardGridTestCases {

namespace {

using C = DeviceCardID;
using Packed = std::vector<Grid::PackedCard>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// A layout of just these cards; packing takes any list, valid or not.
DeviceDashboardLayout cardsOnly(std::vector<DeviceCardPreference> cards)
{
    return DeviceDashboardLayout(std::move(cards));
}

// Starts from the default layout and changes one card by its id, so the order and sizes of the
// other cards stay as they are.
DeviceDashboardLayout defaultWithHidden(C id)
{
    DeviceDashboardLayout layout;
    layout.update(id, [](DeviceCardPreference &card) { card.visible = false; });
    return layout;
}

TEST(DeviceDashboardGridTest, RenderedColumnsNarrowByWidth)
{
    // Below 520 every positive column count becomes 12, so each card has a row of its own. From
    // 520 up to but not including 840 there are only halves and full rows: 1 to 6 columns become
    // 6, more become 12. From 840 on the count is kept, and 0 stays 0.
    const struct
    {
        std::int64_t columns;
        double width;
        std::int64_t expected;
    } cases[] = {
        {4, 500, 12}, {4, 519.99, 12}, {4, 520, 6},     {1, 600, 6},
        {6, 700, 6},  {7, 700, 12},    {12, 839.9, 12}, {4, 840, 4},
        {3, 2000, 3}, {12, 840, 12},   {0, 600, 0},     {std::numeric_limits<std::int64_t>::max(), 600, 12},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(Grid::renderedColumns(row.columns, row.width), row.expected)
            << row.columns << " columns at " << row.width;
        EXPECT_EQ(Grid::renderedColumns(row.columns, row.width, 2), row.expected) << "scale changes nothing";
    }
}

// The numbers of an expected card are its first column, first row, columns and rows. Columns and
// rows are those drawn at this width and can differ from the stored ones.
struct PackCase
{
    const char *name;
    DeviceDashboardLayout layout;
    double width;
    Packed expected;
};

TEST(DeviceDashboardGridTest, PacksVisibleCardsFirstFitAtEachWidth)
{
    // Packing goes in layout order but restarts the search at the top for each card, so memory can
    // land at column 8 of row 0 after network was pushed down to row 4. Profile has its own rules:
    // at 560 and below a 12-column band doubles its rows, from 2 to 4 or 3 to 6, and below 840 the
    // 4x8 form turns into a 12x4 band. Processes takes the full width below 840. The default
    // layout places six of the eight cards.
    const PackCase cases[] = {
        {"default, wide",
         DeviceDashboardLayout{},
         1000,
         {{C::profile, 0, 0, 12, 2},
          {C::memory, 0, 2, 4, 4},
          {C::storage, 4, 2, 4, 4},
          {C::thermal, 8, 2, 4, 4},
          {C::cpu, 0, 6, 6, 4},
          {C::processes, 6, 6, 6, 4}}},
        {"default at exactly 840 keeps its columns",
         DeviceDashboardLayout{},
         840,
         {{C::profile, 0, 0, 12, 2},
          {C::memory, 0, 2, 4, 4},
          {C::storage, 4, 2, 4, 4},
          {C::thermal, 8, 2, 4, 4},
          {C::cpu, 0, 6, 6, 4},
          {C::processes, 6, 6, 6, 4}}},
        {"default, halves",
         DeviceDashboardLayout{},
         800,
         {{C::profile, 0, 0, 12, 2},
          {C::memory, 0, 2, 6, 4},
          {C::storage, 6, 2, 6, 4},
          {C::thermal, 0, 6, 6, 4},
          {C::cpu, 6, 6, 6, 4},
          {C::processes, 0, 10, 12, 4}}},
        {"default at 560: the profile band turns four rows",
         DeviceDashboardLayout{},
         560,
         {{C::profile, 0, 0, 12, 4},
          {C::memory, 0, 4, 6, 4},
          {C::storage, 6, 4, 6, 4},
          {C::thermal, 0, 8, 6, 4},
          {C::cpu, 6, 8, 6, 4},
          {C::processes, 0, 12, 12, 4}}},
        {"default, narrow: one card per row",
         DeviceDashboardLayout{},
         500,
         {{C::profile, 0, 0, 12, 4},
          {C::memory, 0, 4, 12, 4},
          {C::storage, 0, 8, 12, 4},
          {C::thermal, 0, 12, 12, 4},
          {C::cpu, 0, 16, 12, 4},
          {C::processes, 0, 20, 12, 4}}},
        {"a hidden card takes no cells",
         defaultWithHidden(C::profile),
         1000,
         {{C::memory, 0, 0, 4, 4},
          {C::storage, 4, 0, 4, 4},
          {C::thermal, 8, 0, 4, 4},
          {C::cpu, 0, 4, 6, 4},
          {C::processes, 6, 4, 6, 4}}},
        {"a later card fills a hole above",
         cardsOnly({shown(C::cpu, 8, 4), shown(C::network, 8, 4), shown(C::memory, 4, 4)}),
         1000,
         {{C::cpu, 0, 0, 8, 4}, {C::network, 0, 4, 8, 4}, {C::memory, 8, 0, 4, 4}}},
        {"two 4-column cards share a row at halves",
         cardsOnly({shown(C::memory, 4, 4), shown(C::storage, 4, 4)}),
         700,
         {{C::memory, 0, 0, 6, 4}, {C::storage, 6, 0, 6, 4}}},
        {"6 and 8 columns do not share a row at halves",
         cardsOnly({shown(C::cpu, 6, 4), shown(C::network, 8, 4)}),
         700,
         {{C::cpu, 0, 0, 6, 4}, {C::network, 0, 4, 12, 4}}},
        {"tall profile, wide",
         cardsOnly({shown(C::profile, 4, 8), shown(C::memory, 4, 4), shown(C::storage, 4, 4)}),
         1000,
         {{C::profile, 0, 0, 4, 8}, {C::memory, 4, 0, 4, 4}, {C::storage, 8, 0, 4, 4}}},
        {"tall profile below 840 becomes a band",
         cardsOnly({shown(C::profile, 4, 8), shown(C::memory, 4, 4), shown(C::storage, 4, 4)}),
         800,
         {{C::profile, 0, 0, 12, 4}, {C::memory, 0, 4, 6, 4}, {C::storage, 6, 4, 6, 4}}},
        {"profile 12x3 keeps three rows above 560",
         cardsOnly({shown(C::profile, 12, 3)}),
         561,
         {{C::profile, 0, 0, 12, 3}}},
        {"profile 12x3 takes six rows at 560", cardsOnly({shown(C::profile, 12, 3)}), 560, {{C::profile, 0, 0, 12, 6}}},
        {"profile 8x2 is a band above 560", cardsOnly({shown(C::profile, 8, 2)}), 900, {{C::profile, 0, 0, 8, 2}}},
        {"profile 4x2 grows to four rows", cardsOnly({shown(C::profile, 4, 2)}), 900, {{C::profile, 0, 0, 4, 4}}},
        {"wide thermal keeps three rows", cardsOnly({shown(C::thermal, 6, 3)}), 1000, {{C::thermal, 0, 0, 6, 3}}},
        {"narrow thermal grows to four rows", cardsOnly({shown(C::thermal, 4, 3)}), 1000, {{C::thermal, 0, 0, 4, 4}}},
        {"processes below 840 spans the grid",
         cardsOnly({shown(C::processes, 4, 5)}),
         839,
         {{C::processes, 0, 0, 12, 5}}},
        {"two-row cards are drawn four rows high",
         cardsOnly({shown(C::memory, 3, 2), shown(C::storage, 3, 2)}),
         900,
         {{C::memory, 0, 0, 3, 4}, {C::storage, 3, 0, 3, 4}}},
    };
    // The comparison is ordered, so cards must come back in layout order even when a later one
    // sits higher on the grid.
    for (const auto &row : cases)
        EXPECT_EQ(Grid::packedCards(row.layout, row.width), row.expected) << row.name;
}

TEST(DeviceDashboardGridTest, WidthsThatAreNotPositiveAndFinitePlaceNothing)
{
    // NaN fails every comparison, so a check for width <= 0 alone would let it through; infinity
    // must be caught as well. An empty placement still has a height of 180.
    for (const double width : {0.0, -1.0, -1000.0, kNaN, kInfinity}) {
        EXPECT_TRUE(Grid::packedCards(DeviceDashboardLayout{}, width).empty()) << width;
        EXPECT_TRUE(Grid::placements(DeviceDashboardLayout{}, width).empty()) << width;
        EXPECT_EQ(Grid::height(DeviceDashboardLayout{}, width), 180) << width;
        EXPECT_TRUE(Grid::metrics(DeviceDashboardLayout{}, width).rowHeights.empty()) << width;
    }
    // The formula (width + 12) / 12 would give NaN here and -9 for -120, so the step falls back to
    // 1.
    EXPECT_EQ(Grid::metrics(DeviceDashboardLayout{}, kNaN).columnStep, 1);
    EXPECT_EQ(Grid::metrics(DeviceDashboardLayout{}, -120).columnStep, 1);
}

TEST(DeviceDashboardGridTest, CardsOutsideTheGridStillPackInBoundedSpace)
{
    constexpr auto kLargest = std::numeric_limits<std::int64_t>::max();
    // The first card asks for 40 columns and the largest 64-bit row count. Without a limit,
    // marking its cells or adding rows to its position would exhaust memory or overflow.
    const auto layout = cardsOnly({shown(C::cpu, 40, kLargest), shown(C::memory, 4, 4)});
    const Packed packed = Grid::packedCards(layout, 1000);
    ASSERT_EQ(packed.size(), 2u);
    // The card is cut to 12 columns and 120 rows, which fills the whole searchable area.
    EXPECT_EQ(packed[0], (Grid::PackedCard{C::cpu, 0, 0, 12, 120}));
    // Overlapping the first card is accepted here: a card without room is still returned, so no
    // visible card gets lost.
    EXPECT_EQ(packed[1], (Grid::PackedCard{C::memory, 0, 0, 4, 4})) << "no free cell left: the grid's origin";
    EXPECT_EQ(Grid::metrics(layout, 1000).rowHeights.size(), 120u);
}

// An empty expanded option lets the width decide; a given value overrides it. The single row
// height is the ordinary one, and the list holds the final height of each packed row.
struct MetricsCase
{
    const char *name;
    DeviceDashboardLayout layout;
    double width;
    double minimumHeight;
    std::optional<bool> expanded;
    double rowHeight;
    bool isExpanded;
    std::vector<double> rowHeights;
};

TEST(DeviceDashboardGridTest, RowHeightsFollowTheCardsInEachRow)
{
    // Rows 0 and 1 hold the profile band, rows 2 to 5 the three summary cards, and rows 6 to 9 the
    // cpu and processes cards, whose rows are flexible.
    const std::vector<double> wideDefault{44, 44, 41, 41, 41, 41, 51, 51, 51, 51};
    const auto tallProfile = cardsOnly({shown(C::profile, 4, 8), shown(C::memory, 4, 4), shown(C::storage, 4, 4)});
    // Without a minimum, flexible rows are 51, or 59 when expanded. A positive finite minimum sets
    // them between 41 and 59 so that the total meets it: the default at 1000 is 564 high, so 580
    // adds 16 over four rows and gives 55. A row shared by different kinds falls back to the
    // ordinary 44: cpu 6x4 beside thermal 6x3 gives 44 for rows 0 to 2, and row 3, which holds cpu
    // alone, gets 51.
    const MetricsCase cases[] = {
        {"default, wide", DeviceDashboardLayout{}, 1000, 0, std::nullopt, 44, false, wideDefault},
        {"default, halves: mixed rows take the ordinary height",
         DeviceDashboardLayout{},
         800,
         0,
         std::nullopt,
         44,
         false,
         {44, 44, 41, 41, 41, 41, 44, 44, 44, 44, 51, 51, 51, 51}},
        {"expanded from 1100",
         DeviceDashboardLayout{},
         1100,
         0,
         std::nullopt,
         50,
         true,
         {50, 50, 41, 41, 41, 41, 59, 59, 59, 59}},
        {"not expanded just below 1100", DeviceDashboardLayout{}, 1099.9, 0, std::nullopt, 44, false, wideDefault},
        {"expanded on request",
         DeviceDashboardLayout{},
         900,
         0,
         true,
         50,
         true,
         {50, 50, 41, 41, 41, 41, 59, 59, 59, 59}},
        {"not expanded on request", DeviceDashboardLayout{}, 1400, 0, false, 44, false, wideDefault},
        {"tall profile beside summaries",
         tallProfile,
         1000,
         0,
         std::nullopt,
         44,
         false,
         {41, 41, 41, 41, 41, 41, 41, 41}},
        {"tall profile as a band below 840",
         tallProfile,
         800,
         0,
         std::nullopt,
         44,
         false,
         {47.125, 47.125, 47.125, 47.125, 41, 41, 41, 41}},
        {"profile band of three rows stays 44 when expanded",
         cardsOnly({shown(C::profile, 12, 3)}),
         1200,
         0,
         std::nullopt,
         50,
         true,
         {44, 44, 44}},
        {"profile band of six rows at 560",
         cardsOnly({shown(C::profile, 12, 3)}),
         560,
         0,
         std::nullopt,
         44,
         false,
         {44, 44, 44, 44, 44, 44}},
        {"five-row trend card is not flexible",
         cardsOnly({shown(C::cpu, 8, 5)}),
         1000,
         0,
         std::nullopt,
         44,
         false,
         {44, 44, 44, 44, 44}},
        {"rows below a short card keep the ordinary height",
         cardsOnly({shown(C::cpu, 6, 4), shown(C::thermal, 6, 3)}),
         1000,
         0,
         std::nullopt,
         44,
         false,
         {44, 44, 44, 51}},
        {"minimum larger than the content stops at 59",
         DeviceDashboardLayout{},
         1000,
         1000,
         std::nullopt,
         44,
         false,
         {44, 44, 41, 41, 41, 41, 59, 59, 59, 59}},
        {"minimum within reach fills it",
         DeviceDashboardLayout{},
         1000,
         580,
         std::nullopt,
         44,
         false,
         {44, 44, 41, 41, 41, 41, 55, 55, 55, 55}},
        {"small minimum stops at 41",
         DeviceDashboardLayout{},
         1000,
         100,
         std::nullopt,
         44,
         false,
         {44, 44, 41, 41, 41, 41, 41, 41, 41, 41}},
        {"minimum that is not finite is ignored", DeviceDashboardLayout{}, 1000, kInfinity, std::nullopt, 44, false,
         wideDefault},
        {"minimum not a number is ignored", DeviceDashboardLayout{}, 1000, kNaN, std::nullopt, 44, false, wideDefault},
        {"negative minimum is ignored", DeviceDashboardLayout{}, 1000, -500, std::nullopt, 44, false, wideDefault},
        {"minimum without flexible rows changes nothing",
         tallProfile,
         1000,
         2000,
         std::nullopt,
         44,
         false,
         {41, 41, 41, 41, 41, 41, 41, 41}},
    };
    for (const auto &row : cases) {
        // The third argument is a scale. It is passed as 1 here and as 3 below, and both must give
        // equal metrics, including a reported scale of 1.
        const Grid::Metrics metrics = Grid::metrics(row.layout, row.width, 1, row.minimumHeight, row.expanded);
        EXPECT_EQ(metrics.rowHeights, row.rowHeights) << row.name;
        EXPECT_EQ(metrics.rowHeight, row.rowHeight) << row.name;
        EXPECT_EQ(metrics.expanded, row.isExpanded) << row.name;
        EXPECT_EQ(metrics.gap, 12) << row.name;
        EXPECT_EQ(metrics.scale, 1) << row.name;
        // The step is one column plus one gap. Twelve columns have only eleven gaps between them,
        // so one gap is added to the width before dividing.
        EXPECT_DOUBLE_EQ(metrics.columnStep, (row.width + 12) / 12) << row.name;
        EXPECT_EQ(Grid::metrics(row.layout, row.width, 3, row.minimumHeight, row.expanded), metrics)
            << row.name << ": scale changes nothing";
    }
}

TEST(DeviceDashboardGridTest, PlacementsTurnRowsAndColumnsIntoFrames)
{
    const auto placements = Grid::placements(DeviceDashboardLayout{}, 1200);
    ASSERT_EQ(placements.size(), 6u);
    // (1200 + 12) / 12 is exactly 101, so the frames below can be compared without rounding.
    const double step = 101;
    // Expanded at 1200: rows 0-1 are 50, rows 2-5 41, rows 6-9 59.
    EXPECT_EQ(placements[0], (DeviceCardPlacement{C::profile, {0, 0, 12 * step - 12, 112}, 0, 0}));
    // The last gap is taken off the card's width, so a full-width card ends exactly at the right
    // edge.
    EXPECT_EQ(placements[0].frame.maxX(), 1200);
    // Rows 0 and 1 with their gaps take 2 * (50 + 12) = 124, which is where row 2 begins. The
    // height is 4 * 41 plus the three gaps inside the card, 200 in total.
    EXPECT_EQ(placements[2], (DeviceCardPlacement{C::storage, {4 * step, 124, 4 * step - 12, 200}, 4, 2}));
    // Column 6 starts at 6 * 101 = 606. Four rows of 41 with their gaps add 4 * 53 = 212 to 124,
    // so row 6 begins at 336.
    EXPECT_EQ(placements[5], (DeviceCardPlacement{C::processes, {606, 124 + 4 * 53, 594, 4 * 59 + 36}, 6, 6}));
    // The total is the bottom edge of the last row, 336 + 272 = 608, with no gap after it.
    EXPECT_EQ(Grid::height(DeviceDashboardLayout{}, 1200), 124 + 4 * 53 + 4 * 59 + 36);
}

// Ties the published height constants to the row heights that packing produces, so changing one
// without the other fails here.
TEST(DeviceDashboardGridTest, NamedHeightsMatchTheirRowHeights)
{
    const auto heightOf = [](const DeviceDashboardLayout &layout, double width, C id, double minimum) {
        for (const auto &placement : Grid::placements(layout, width, 1, minimum))
            if (placement.id == id)
                return placement.frame.height;
        // No real card has a negative height, so an id that was not placed cannot match one of the
        // constants by chance.
        return -1.0;
    };
    const auto tallProfile = cardsOnly({shown(C::profile, 4, 8)});
    EXPECT_EQ(heightOf(DeviceDashboardLayout{}, 1000, C::memory, 0), Grid::summaryHeight);
    // As a 12x4 band the profile has rows of 47.125, which makes 4 * 47.125 + 36 = 224.5.
    EXPECT_EQ(heightOf(tallProfile, 800, C::profile, 0), Grid::compactProfileHeight);
    // A minimum of 1 is far below the content and shrinks the flexible rows to 41, whereas 0 would
    // leave them at 51. The next line asks for far too much and stops at 59.
    EXPECT_EQ(heightOf(DeviceDashboardLayout{}, 1000, C::cpu, 1), Grid::trendHeightMinimum);
    EXPECT_EQ(heightOf(DeviceDashboardLayout{}, 1000, C::cpu, 1e6), Grid::trendHeightMaximum);
}

TEST(DeviceDashboardGridTest, HeightMeetsAReachableMinimum)
{
    // The rows add up to 88 + 164 + 204 = 456, and nine gaps of 12 bring this to 564.
    EXPECT_EQ(Grid::height(DeviceDashboardLayout{}, 1000), 564);
    EXPECT_EQ(Grid::height(DeviceDashboardLayout{}, 1000, 1, 580), 580);
    // Out of reach: rows 0 to 5 with their gaps take 324 and do not stretch, so the total ends at
    // 596 and stays below the minimum asked for.
    EXPECT_EQ(Grid::height(DeviceDashboardLayout{}, 1000, 1, 5000), 324 + 4 * 59 + 36);
    DeviceDashboardLayout allHidden;
    for (auto &card : allHidden.cards)
        card.visible = false;
    // With nothing visible the height is the same 180 as for an unusable width, not 0.
    EXPECT_EQ(Grid::height(allHidden, 1000), 180);
}

// Metrics may be passed in separately from the layout, so their list of row heights can be shorter
// than the packed grid; here it is empty, and reading it by row without a check would run past its
// end.
TEST(DeviceDashboardGridTest, RowsBeyondTheMetricsTakeTheOrdinaryHeight)
{
    Grid::Metrics metrics;
    metrics.rowHeight = 10;
    metrics.gap = 2;
    metrics.columnStep = 5;
    const auto placements = Grid::placements(DeviceDashboardLayout{}, 1000, metrics);
    ASSERT_EQ(placements.size(), 6u);
    // Memory starts in row 2: y is 2 * (10 + 2) = 24, the width 4 * 5 - 2 = 18 and the height 4 *
    // 10 + 3 * 2 = 46.
    EXPECT_EQ(placements[1], (DeviceCardPlacement{C::memory, {0, 24, 18, 46}, 0, 2}));
    // The supplied step is used although the width is 1000: column 6 gives x = 6 * 5 = 30, and row
    // 6 gives y = 6 * 12 = 72.
    EXPECT_EQ(placements[5], (DeviceCardPlacement{C::processes, {30, 72, 28, 46}, 6, 6}));
}

} // namespace

} // namespace DeviceDashboardGridTestCases
