/*
 * Checks the arithmetic that places results, badges and page marks, by static calls with plain
 * numbers, so no widget is built here. The cases share one geometry: tiles of 138 by 126 on a
 * pitch of 138, seven to a row, three rows to a grid page of 21, and a list that grows by whole
 * rows. Most tests walk a table of rows whose name is printed when an expectation fails.
 */
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVoda::ResultLayout;

namespace DarireriResultAreaTestCases {

TEST(DarireriResultArea, ShowsOnePageOfTwentyOneInTheGridAndEverythingInTheList)
{
    struct Case
    {
        const char *name;
        ResultLayout layout;
        int page;
        int count;
        DarireriResultArea::Shown shown;
    };
    // Shown is a half-open pair of first and end index. Grid page 1 of 22 results runs from 21 to
    // 22, one tile. Page 5 would start at 105, so both ends stop at 22 and the range is empty but
    // still within the results.
    const Case cases[] = {
        {"first page", ResultLayout::grid, 0, 22, {0, 21}},
        {"second page holds the 22nd", ResultLayout::grid, 1, 22, {21, 22}},
        {"page past the end shows nothing", ResultLayout::grid, 5, 22, {22, 22}},
        {"negative page is the first", ResultLayout::grid, -1, 5, {0, 5}},
        {"no results", ResultLayout::grid, 0, 0, {0, 0}},
        {"list ignores the page", ResultLayout::list, 3, 22, {0, 22}},
    };
    for (const Case &row : cases)
        EXPECT_EQ(DarireriResultArea::shownResults(row.layout, row.page, row.count), row.shown) << row.name;
}

TEST(DarireriResultArea, TilesSitOnAPitchOf138InRowsOfSeven)
{
    // The column is index % 7 and the row index / 7: index 20 is column 6, row 2, which gives x
    // 828 and y 276. The height stays at 126, so 12 units remain free below each tile.
    EXPECT_EQ(DarireriResultArea::tileFrame(0), QRectF(0, 0, 138, 126));
    EXPECT_EQ(DarireriResultArea::tileFrame(6), QRectF(828, 0, 138, 126));
    EXPECT_EQ(DarireriResultArea::tileFrame(7), QRectF(0, 138, 138, 126));
    EXPECT_EQ(DarireriResultArea::tileFrame(20), QRectF(828, 276, 138, 126));

    // A started row counts as a whole one: 22 results need four rows, 4 * 138 = 552, and 29 need
    // five. Three rows, 414, is the least height, even with no results.
    EXPECT_EQ(DarireriResultArea::listDocumentHeight(22), 552);
    EXPECT_EQ(DarireriResultArea::listDocumentHeight(10), 414);
    EXPECT_EQ(DarireriResultArea::listDocumentHeight(0), 414);
    EXPECT_EQ(DarireriResultArea::listDocumentHeight(28), 552);
    EXPECT_EQ(DarireriResultArea::listDocumentHeight(29), 690);

    // The furthest scroll is document minus view, 552 - 414 = 138. With a document of 300 that
    // difference is negative, and the result must be 0 rather than -114.
    EXPECT_EQ(DarireriResultArea::clampedScrollY(500, 552, 414), 138);
    EXPECT_EQ(DarireriResultArea::clampedScrollY(-20, 552, 414), 0);
    EXPECT_EQ(DarireriResultArea::clampedScrollY(100, 300, 414), 0);
}

TEST(DarireriResultArea, DigitBadgesWhileAQuickQueryIsTypedElseTheReturnMark)
{
    struct Case
    {
        const char *name;
        int index;
        bool quickQuery;
        int first;
        int selected;
        std::optional<std::string> badge;
    };
    // The digit is index - first + 1 and exists for 1 to 9 only. It wins over the return mark, as
    // the first row shows, where the tile is also the selected one. A tile without a digit falls
    // back to the mark if it is selected.
    const Case cases[] = {
        {"first shown", 0, true, 0, 0, "1"},
        {"ninth shown", 8, true, 0, 0, "9"},
        {"tenth has no digit", 9, true, 0, 0, std::nullopt},
        {"tenth selected gets return", 9, true, 0, 9, "↵"},
        {"list scrolled three rows", 22, true, 21, 0, "2"},
        {"above the visible rows", 20, true, 21, 0, std::nullopt},
        {"no query: return on the selection", 3, false, 0, 3, "↵"},
        {"no query: nothing elsewhere", 2, false, 0, 3, std::nullopt},
    };
    for (const Case &row : cases)
        EXPECT_EQ(DarireriResultArea::badge(row.index, row.quickQuery, row.first, row.selected), row.badge) << row.name;
}

TEST(DarireriResultArea, CountOrPageDots)
{
    const auto twoPages = DarireriResultArea::pagination(ResultLayout::grid, 22, 0, 966);
    EXPECT_TRUE(twoPages.countText.empty());
    EXPECT_EQ(twoPages.accessibilityLabel, "应用分页");
    EXPECT_EQ(twoPages.accessibilityValue, "第 1 页，共 2 页");
    ASSERT_EQ(twoPages.dots.size(), 2u);
    // The current dot is 25 wide and the other 13, so the strip is 38 wide and starts at (966 -
    // 38) / 2 = 464. The second dot follows at 489, with no gap between them.
    const double start = (966 - (13 * 2 + 12)) / 2.0;
    EXPECT_EQ(twoPages.dots[0],
              (DarireriResultArea::Pagination::Dot{start, 25, "第 1 页，共 2 页", "当前页", "第 1 页"}));
    EXPECT_EQ(twoPages.dots[1],
              (DarireriResultArea::Pagination::Dot{start + 25, 13, "第 2 页，共 2 页", "", "第 2 页"}));

    // 50 results make three pages. With the third current, the first dot is a narrow one, so the
    // second starts 13 after it and not 25.
    const auto second = DarireriResultArea::pagination(ResultLayout::grid, 50, 2, 966);
    ASSERT_EQ(second.dots.size(), 3u);
    EXPECT_EQ(second.dots[2].width, 25);
    EXPECT_EQ(second.dots[1].x - second.dots[0].x, 13);
    EXPECT_EQ(second.accessibilityValue, "第 3 页，共 3 页");

    struct Case
    {
        const char *name;
        ResultLayout layout;
        int count;
        std::string text;
    };
    // Dots need a grid with more than one page. Exactly 21 results still fit on one, so the count
    // text takes their place and also serves as the accessibility value.
    const Case counts[] = {
        {"list of 22", ResultLayout::list, 22, "22 个结果"},
        {"one page", ResultLayout::grid, 21, "21 个结果"},
        {"nothing", ResultLayout::grid, 0, "0 个结果"},
    };
    for (const Case &row : counts) {
        const auto plan = DarireriResultArea::pagination(row.layout, row.count, 0, 966);
        EXPECT_EQ(plan.countText, row.text) << row.name;
        EXPECT_TRUE(plan.dots.empty()) << row.name;
        EXPECT_EQ(plan.accessibilityLabel, "搜索结果") << row.name;
        EXPECT_EQ(plan.accessibilityValue, row.text) << row.name;
    }
}

} // namespace DarireriResultAreaTestCases
