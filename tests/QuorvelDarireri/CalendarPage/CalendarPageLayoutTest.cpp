// The page's sizes: the worked column layouts, the row-height limits, the four-week budget, and the week grid's
// hours, lanes and all-day rows.

#include "QuorvelDarireri/CalendarPage/CalendarPageLayout.h"

#include "QuorvelDarireri/CalendarPage/CalendarWeekGrid.h"

#include "ZazovoruVoda/Calendar/ReminderQueries.h"

#include <gtest/gtest.h>

#include <limits>

namespace CalendarPageLayoutTestCases {

namespace Layout = QuorvelDarireri::CalendarPageLayout;
using QuorvelDarireri::CalendarWeekGrid;

// One worked layout: the sizes given to the layout and the sizes expected back. The two column
// widths are not fields here; the test body fixes them for a width of 1000, so a row with another
// width would need them added to the table.
struct ColumnCase
{
    const char *name;
    double width, contentHeight, intro;
    std::size_t gridDays;
    double rowHeight, monthCard, columnHeight, selected, pending, upcoming;
};

// The figures fit one sum. The month card is rows * rowHeight + 4 per gap + 98, and the selected
// day takes the rest of the column after a gap of 12. For 600: 600 - 74 = 526, and (526 - 12 - 156
// - 98 - 16) / 5 = 48.8. Row heights stay within 40 and 64. The pending card is 30% of the column
// within 204 and 228, so 0.3 * 726 = 217.8, and the upcoming card gets 726 - 12 - 217.8 = 496.2.
const ColumnCase kColumnCases[] = {
    {"six weeks at the largest rows", 1000, 800, 74, 42, 64, 502, 726, 212, 217.8, 496.2},
    {"five weeks fitting exactly", 1000, 600, 74, 35, 48.8, 358, 526, 156, 204, 310},
    {"five weeks at the smallest rows", 1000, 400, 74, 35, 40, 314, 482, 156, 204, 266},
    {"tall window gives the rest to the selected day", 1000, 1200, 74, 42, 64, 502, 1126, 612, 228, 886},
};

class CalendarColumnLayout : public ::testing::TestWithParam<ColumnCase>
{
};

TEST_P(CalendarColumnLayout, MatchesTheWorkedExample)
{
    const ColumnCase &row = GetParam();
    EXPECT_NEAR(Layout::dayCellHeight(row.gridDays, row.contentHeight, row.intro), row.rowHeight, 1e-9);
    // The month height is worked out first and then passed to columns(), which fits the selected
    // day beneath it. Both calls need the same content height and introduction, or the left column
    // would not add up.
    const double month = Layout::monthGridHeight(row.gridDays, row.contentHeight, row.intro);
    EXPECT_NEAR(month, row.monthCard, 1e-9);
    const auto columns = Layout::columns(row.width, row.contentHeight, row.intro, month);
    // A gap of 12 leaves 988 of the 1000, shared 45 to 55.
    EXPECT_NEAR(columns.monthWidth, 444.6, 1e-9);
    EXPECT_NEAR(columns.sideWidth, 543.4, 1e-9);
    EXPECT_NEAR(columns.columnHeight, row.columnHeight, 1e-9);
    EXPECT_NEAR(columns.selectedHeight, row.selected, 1e-9);
    EXPECT_NEAR(columns.pendingHeight, row.pending, 1e-9);
    EXPECT_NEAR(columns.upcomingHeight, row.upcoming, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rows, CalendarColumnLayout, ::testing::ValuesIn(kColumnCases));

TEST(CalendarPageLayout, ColumnsStartAtSevenHundredSixty)
{
    // The limit itself already gives columns.
    EXPECT_TRUE(Layout::usesColumns(760));
    EXPECT_FALSE(Layout::usesColumns(759));
    // The 36 matches three gaps of 12 between the four stacked heights, 1166 in all.
    EXPECT_DOUBLE_EQ(Layout::stackedHeight(314), 314 + 220 + 380 + 216 + 36);
}

TEST(CalendarPageLayout, RowHeightLimitsAndBudgets)
{
    // Infinity is passed when the height is not known. The row then gets 52 rather than the upper
    // limit of 64, which an endless height would otherwise reach.
    const double unknown = std::numeric_limits<double>::infinity();
    // Four weeks use the budget of five: five rows, four gaps.
    EXPECT_EQ(Layout::budgetRows(28), 5);
    EXPECT_EQ(Layout::budgetGaps(28), 4);
    EXPECT_EQ(Layout::budgetRows(42), 6);
    EXPECT_EQ(Layout::budgetGaps(42), 5);
    EXPECT_DOUBLE_EQ(Layout::dayCellHeight(35, unknown, 74), 52);
    EXPECT_DOUBLE_EQ(Layout::dayCellHeight(35, 10, 74), 40);
    EXPECT_DOUBLE_EQ(Layout::dayCellHeight(42, 5000, 74), 64);
    // A four-week month is thus as high as a five-week one, 358 here, although it has a row fewer.
    EXPECT_DOUBLE_EQ(Layout::monthGridHeight(28, 600, 74), Layout::monthGridHeight(35, 600, 74));
    // A content height below the introduction counts as no height at all.
    const auto columns = Layout::columns(1000, 50, 74, 314);
    // The column falls back to its least height: the month card, the gap, and 156 for the selected
    // day, 482 in all.
    EXPECT_DOUBLE_EQ(columns.columnHeight, 314 + 12 + 156);
}

TEST(CalendarPageLayout, GridDayCounts)
{
    // The 2 makes Monday the first day of the week. February 2027 depends on it: with weeks from
    // Sunday it would need a fifth row.
    const ZazovoruVoda::Calendar calendar("Asia/Shanghai", 2);
    // The grid holds whole weeks, so the days before the first are counted in. April 2026 starts
    // on a Wednesday: 2 + 30 = 32 gives 35. March needs 6 + 31 = 37 and so 42.
    struct Row
    {
        int year, month;
        std::size_t days;
    };
    // February 2027 starts on a Monday and has 28 days; March 2026 starts on a Sunday and has 31.
    for (const Row row : {Row{2027, 2, 28}, Row{2026, 4, 35}, Row{2026, 3, 42}}) {
        const auto month = calendar.date(row.year, row.month, 10, 12);
        ASSERT_TRUE(month);
        EXPECT_EQ(ZazovoruVoda::ReminderQueries::monthDays(*month, calendar).size(), row.days)
            << row.year << "-" << row.month;
    }
}

TEST(CalendarWeekGrid, HourRangeFollowsTheWeeksEntries)
{
    using Span = CalendarWeekGrid::HourSpan;
    using Range = CalendarWeekGrid::HourRange;
    // The range starts as 8 to 20 and only widens, by whole hours: 6.5 goes down to 6, and 22:10
    // goes up to 23.
    struct Row
    {
        const char *name;
        std::vector<Span> spans;
        Range range;
    };
    const Row rows[] = {
        {"no timed entry", {}, {8, 20}},
        {"early event moves the start", {{6.5, 7.25}}, {6, 20}},
        {"late event moves the end", {{20, 22 + 10.0 / 60}}, {8, 23}},
        {"event to midnight", {{23, 24}}, {8, 24}},
        {"start at seven", {{7, 8}}, {7, 20}},
        {"across midnight on both days", {{22, 24}, {0, 2}}, {0, 24}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(CalendarWeekGrid::hourRange(row.spans), row.range) << row.name;
}

TEST(CalendarWeekGrid, LanesShareTheDay)
{
    using Span = CalendarWeekGrid::HourSpan;
    // An entry takes the first lane that is free again. The one from 9.5 overlaps the first and
    // moves to lane 1; the one from 10 reuses lane 0, since an entry ending at 10 does not overlap
    // it.
    const auto lanes = CalendarWeekGrid::lanes({{9, 10}, {9.5, 10.5}, {10, 11}, {15, 16}});
    EXPECT_EQ(lanes.lane, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(lanes.count, 2);
    // An empty day still has one lane.
    EXPECT_EQ(CalendarWeekGrid::lanes({}).count, 1);
    EXPECT_EQ(CalendarWeekGrid::lanes({Span{9, 10}, Span{9, 10}, Span{9, 10}}).count, 3);
}

TEST(CalendarWeekGrid, AllDayRowsAndHourHeights)
{
    EXPECT_EQ(CalendarWeekGrid::allDayRows(0), 1);
    EXPECT_EQ(CalendarWeekGrid::allDayRows(5), 3);
    EXPECT_DOUBLE_EQ(CalendarWeekGrid::allDayHeight(3), 74);
    // Too short a grid keeps 60 points of hours and 20 points an hour; the area scrolls.
    EXPECT_DOUBLE_EQ(CalendarWeekGrid::hourAreaHeight(100, 1), 60);
    // Twelve hours in 60 points would be 5 points each, so the minimum of 20 applies; 480 points
    // give 40 each.
    EXPECT_DOUBLE_EQ(CalendarWeekGrid::hourHeight(60, {8, 20}), 20);
    EXPECT_DOUBLE_EQ(CalendarWeekGrid::hourHeight(480, {8, 20}), 40);
}

TEST(CalendarWeekGrid, HourSpansOfEntries)
{
    const ZazovoruVoda::Calendar calendar("Asia/Shanghai", 2);
    const auto dayStart = *calendar.date(2026, 3, 3);
    const auto dayEnd = *calendar.date(2026, 3, 4);
    // Ten minutes long, to show that a short entry still takes half an hour in the grid.
    ZazovoruVoda::CalendarEventItem shortEvent{
        "e1", "短会", "", *calendar.date(2026, 3, 3, 9), *calendar.date(2026, 3, 3, 9, 10), false, "工作", "", "w"};
    const auto span =
        CalendarWeekGrid::hourSpan(ZazovoruVoda::CalendarAgendaEntry::event(shortEvent), dayStart, dayEnd);
    ASSERT_TRUE(span);
    EXPECT_DOUBLE_EQ(span->start, 9);
    EXPECT_DOUBLE_EQ(span->end, 9.5);
    // It starts the evening before, so only the part inside the day counts: 0 to 2.
    ZazovoruVoda::CalendarEventItem overnight{
        "e2", "夜班", "", *calendar.date(2026, 3, 2, 22), *calendar.date(2026, 3, 3, 2), false, "工作", "", "w"};
    const auto next = CalendarWeekGrid::hourSpan(ZazovoruVoda::CalendarAgendaEntry::event(overnight), dayStart, dayEnd);
    ASSERT_TRUE(next);
    EXPECT_DOUBLE_EQ(next->start, 0);
    EXPECT_DOUBLE_EQ(next->end, 2);
    ZazovoruVoda::CalendarEventItem allDay = shortEvent;
    allDay.isAllDay = true;
    EXPECT_FALSE(CalendarWeekGrid::hourSpan(ZazovoruVoda::CalendarAgendaEntry::event(allDay), dayStart, dayEnd));
    // A reminder with a date but no time has no place among the hours. Once it gets a time it
    // takes half an hour, as the short event does.
    ZazovoruVoda::ReminderItem dateOnly;
    dateOnly.id = "r";
    dateOnly.title = "交报告";
    dateOnly.due = ZazovoruVoda::ReminderDue{2026, 3, 3, std::nullopt, std::nullopt, "Asia/Shanghai"};
    EXPECT_FALSE(CalendarWeekGrid::hourSpan(ZazovoruVoda::CalendarAgendaEntry::reminder(dateOnly), dayStart, dayEnd));
    EXPECT_EQ(CalendarWeekGrid::timeText(ZazovoruVoda::CalendarAgendaEntry::reminder(dateOnly), calendar), "全天");
    dateOnly.due->hour = 9;
    dateOnly.due->minute = 0;
    const auto timed =
        CalendarWeekGrid::hourSpan(ZazovoruVoda::CalendarAgendaEntry::reminder(dateOnly), dayStart, dayEnd);
    ASSERT_TRUE(timed);
    EXPECT_DOUBLE_EQ(timed->start, 9);
    EXPECT_DOUBLE_EQ(timed->end, 9.5);
    EXPECT_EQ(CalendarWeekGrid::timeText(ZazovoruVoda::CalendarAgendaEntry::reminder(dateOnly), calendar), "09:00");
}

} // namespace CalendarPageLayoutTestCases
