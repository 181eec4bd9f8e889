// The home page's bands by page width at each breakpoint, the calendar's height allowance and the day details' row
// limit.
#include "QuorvelDarireri/HomePage/WorkbenchOverviewArrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace QuorvelDarireri;

namespace WorkbenchOverviewArrangementTestCases {

namespace {

using Upper = WorkbenchOverviewArrangement::Upper;
using Lower = WorkbenchOverviewArrangement::Lower;
// These table-driven checks cover pure layout arithmetic: a page width picks the bands' forms,
// width and height give the calendar its allowance, and that allowance becomes a number of agenda
// rows. Infinity is the value that links the last two steps: the allowance takes it where the
// calendar has no height limit, and the row limit must accept it as input. The tests share no
// state, so cases can be added in any order.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(WorkbenchOverviewArrangementTest, EachBreakpointTakesTheWiderFormAndJustBelowTheNarrower)
{
    struct Case
    {
        const char *name;
        double width;
        Upper upper;
        Lower lower;
    };
    // The upper form changes at 840 and 580, the lower one at 760 and 540, each independently of
    // the other, so every limit is tried on its value and just under it. 839.5 would pass as 840
    // if widths were rounded first. NaN compares false with every limit and so falls through to
    // the stacked forms.
    const Case cases[] = {
        {"default page width outside the shell", 864, Upper::threeColumns, Lower::oneRow},
        {"840 three columns", 840, Upper::threeColumns, Lower::oneRow},
        {"839.5 welcome above device and calendar", 839.5, Upper::welcomeAboveRow, Lower::oneRow},
        {"760 lower band in one row", 760, Upper::welcomeAboveRow, Lower::oneRow},
        {"759 reminders below the pair", 759, Upper::welcomeAboveRow, Lower::pairAboveReminders},
        {"580 device and calendar side by side", 580, Upper::welcomeAboveRow, Lower::pairAboveReminders},
        {"579 device and calendar stacked", 579, Upper::stacked, Lower::pairAboveReminders},
        {"540 storage and network side by side", 540, Upper::stacked, Lower::pairAboveReminders},
        {"539 everything stacked", 539, Upper::stacked, Lower::stacked},
        {"zero", 0, Upper::stacked, Lower::stacked},
        {"not a number fails every test", std::nan(""), Upper::stacked, Lower::stacked},
        {"widest page", 1360, Upper::threeColumns, Lower::oneRow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto arrangement = WorkbenchOverviewArrangement::forWidth(c.width);
        EXPECT_EQ(arrangement.upper, c.upper);
        EXPECT_EQ(arrangement.lower, c.lower);
    }
}

TEST(WorkbenchOverviewArrangementTest, ColumnWidthAndCalendarAllowanceNeverGoNegative)
{
    struct Case
    {
        const char *name;
        double width;
        double height;
        double column;
        double calendar;
    };
    // A column is a third of the width less two gaps of 12, held at zero: 900 gives (900 - 24) / 3
    // = 292. From 840 up the calendar may use the height less 244, so 800 leaves 556 and 243
    // leaves 0.
    const Case cases[] = {
        {"default environment: no height gives no room", 864, 0, 280, 0},
        {"tall three-column page", 900, 800, 292, 556},
        {"height just above band and gap", 900, 245, 292, 1},
        {"height below band and gap", 900, 243, 292, 0},
        {"narrow page: unbounded", 839, 800, 271.66666666666669, kInfinity},
        {"width below two gaps", 20, 800, 0, kInfinity},
        {"height not a number in three columns", 900, std::nan(""), 292, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Thirds such as 815 / 3 have no exact double, hence the tolerant comparison.
        EXPECT_DOUBLE_EQ(WorkbenchOverviewArrangement::columnWidth(c.width), c.column);
        EXPECT_EQ(WorkbenchOverviewArrangement::calendarMaximumHeight(c.width, c.height), c.calendar);
    }
    EXPECT_EQ(WorkbenchOverviewArrangement::columnWidth(std::nan("")), 0);
}

TEST(WorkbenchOverviewArrangementTest, AgendaLimitFitsRowsUnderTheMonthAndAlwaysShowsOne)
{
    struct Case
    {
        const char *name;
        std::size_t entries;
        double maximumHeight;
        std::size_t limit;
    };
    // The bounded cases fit 327 of fixed height plus 36 for each row: 435 = 327 + 3 * 36 holds
    // three rows, 434.9 only two.
    const Case cases[] = {
        {"no entries shows the empty line", 0, 435, 0},  {"three rows fit, five entries", 5, 435, 3},
        {"three rows fit, three entries", 3, 435, 3},    {"room for more rows than entries", 2, 1000, 2},
        {"too short still shows one", 2, 300, 1},        {"no room at all still shows one", 4, 0, 1},
        {"just short of the third row", 5, 434.9, 2},    {"unbounded caps at six", 10, kInfinity, 6},
        {"unbounded with few entries", 4, kInfinity, 4}, {"not a number counts as unbounded", 10, std::nan(""), 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(homeAgendaLimit(c.entries, c.maximumHeight), c.limit);
    }
}

} // namespace
} // namespace WorkbenchOverviewArrangementTestCases
