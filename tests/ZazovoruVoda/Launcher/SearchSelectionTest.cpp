#include "ZazovoruVoda/Launcher/SearchSelection.h"

#include <gtest/gtest.h>

#include <climits>

using namespace ZazovoruVoda;

namespace SearchSelectionTestCases {

namespace {

SearchSelection at(int page, int selected)
{
    SearchSelection selection;
    selection.page = page;
    selection.selected = selected;
    return selection;
}

} // namespace

TEST(SearchSelectionTest, PagesAndRanges)
{
    EXPECT_EQ(SearchSelection{}, at(0, 0));
    SearchSelection moved = at(3, 2);
    moved.reset();
    EXPECT_EQ(moved, at(0, 0));

    const struct
    {
        int total;
        int pageSize;
        int pages;
    } counts[] = {
        {0, 4, 1}, {1, 4, 1}, {4, 4, 1}, {5, 4, 2}, {10, 4, 3}, {INT_MAX, 1, INT_MAX}, {INT_MAX, 7, 306783379}};
    for (const auto &c : counts)
        EXPECT_EQ(SearchSelection::pageCount(c.total, c.pageSize), c.pages) << c.total << "/" << c.pageSize;

    using Range = SearchSelection::Range;
    EXPECT_EQ(at(0, 0).range(10, 4), (Range{0, 4}));
    EXPECT_EQ(at(2, 0).range(10, 4), (Range{8, 10}));
    EXPECT_EQ(at(5, 0).range(10, 4), (Range{10, 10}));
    EXPECT_EQ(at(-1, 0).range(10, 4), (Range{0, 4}));
    EXPECT_EQ(at(0, 0).range(0, 4), (Range{0, 0}));
}

TEST(SearchSelectionTest, ClampAndMoveStayInsideTheItems)
{
    const struct
    {
        const char *name;
        SearchSelection from;
        int total;
        int pageSize;
        SearchSelection expected;
    } clamps[] = {
        {"page past the end", at(5, 3), 10, 4, at(2, 1)},
        {"no items", at(3, 2), 0, 4, at(0, 0)},
        {"negative", at(-2, -5), 10, 4, at(0, 0)},
        {"short last page", at(1, 3), 6, 4, at(1, 1)},
        {"inside", at(1, 2), 10, 4, at(1, 2)},
    };
    for (const auto &c : clamps) {
        SearchSelection selection = c.from;
        selection.clamp(c.total, c.pageSize);
        EXPECT_EQ(selection, c.expected) << c.name;
    }

    const struct
    {
        int selected;
        int step;
        int visible;
        int expected;
    } moves[] = {{2, 5, 4, 3}, {2, -10, 4, 0}, {1, 1, 4, 2}, {3, 1, 0, 0}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX - 1}};
    for (const auto &c : moves) {
        SearchSelection selection = at(1, c.selected);
        selection.move(c.step, c.visible);
        EXPECT_EQ(selection, at(1, c.expected)) << c.selected << " + " << c.step;
    }
}

TEST(SearchSelectionTest, HorizontalMovesCrossPagesAlongTheRow)
{
    const struct
    {
        const char *name;
        SearchSelection from;
        int direction;
        int total;
        int pageSize;
        int columns;
        SearchSelection expected;
    } cases[] = {
        // 10 items, 6 to a page, 3 to a row: page 0 has rows 0-2 and 3-5, page 1 has 6-8 and 9.
        {"right inside a row", at(0, 0), 1, 10, 6, 3, at(0, 1)},
        {"right from a row end to the next page", at(0, 2), 1, 10, 6, 3, at(1, 0)},
        {"right from the second row end", at(0, 5), 1, 10, 6, 3, at(1, 3)},
        {"right from the last item of the last page", at(1, 3), 1, 10, 6, 3, at(1, 3)},
        {"right from a row end on the last page", at(1, 2), 1, 10, 6, 3, at(1, 2)},
        {"left inside a row", at(0, 4), -1, 10, 6, 3, at(0, 3)},
        {"left from a row start to the previous page", at(1, 0), -1, 10, 6, 3, at(0, 2)},
        {"left from the second row start", at(1, 3), -1, 10, 6, 3, at(0, 5)},
        {"left on the first page", at(0, 3), -1, 10, 6, 3, at(0, 3)},
        {"no direction only clamps", at(9, 9), 0, 10, 6, 3, at(1, 3)},
        {"next page lacks the row", at(0, 5), 1, 8, 6, 3, at(0, 5)},
        {"page size not a multiple of the columns, right", at(0, 4), 1, 20, 5, 3, at(1, 3)},
        {"page size not a multiple of the columns, left", at(1, 3), -1, 20, 5, 3, at(0, 4)},
        {"no items", at(2, 2), 1, 0, 6, 3, at(0, 0)},
        {"no columns", at(1, 1), -1, 10, 6, 0, at(0, 0)},
        {"no page size", at(1, 1), 1, 10, 0, 3, at(0, 0)},
    };
    for (const auto &c : cases) {
        SearchSelection selection = c.from;
        selection.moveHorizontally(c.direction, c.total, c.pageSize, c.columns);
        EXPECT_EQ(selection, c.expected) << c.name;
    }
}

TEST(SearchSelectionTest, PageSizeBelowOneDoesNotDivideByZero)
{
    EXPECT_EQ(SearchSelection::pageCount(5, 0), 1);
    EXPECT_EQ(at(2, 1).range(5, 0).count(), 0);
    SearchSelection selection = at(2, 1);
    selection.clamp(5, 0);
    EXPECT_EQ(selection, at(0, 0));
}

} // namespace SearchSelectionTestCases
