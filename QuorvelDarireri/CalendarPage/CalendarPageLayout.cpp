/*
 * Divides the page among its cards by stateless arithmetic. The row and gap budget sets the row
 * height, that sets the grid height, and the column layout hands what the month card leaves to the
 * others.
 */
#include "QuorvelDarireri/CalendarPage/CalendarPageLayout.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri::CalendarPageLayout {

bool usesColumns(double width)
{
    return width >= kColumnsFromWidth;
}

int budgetRows(std::size_t gridDays)
{
    // A four-week month keeps the height budget of five weeks, so a February that starts on a Monday does not
    // stretch its rows.
    return gridDays < 35 ? 5 : int(gridDays / 7);
}

int budgetGaps(std::size_t gridDays)
{
    return gridDays < 35 ? 4 : budgetRows(gridDays) - 1;
}

double dayCellHeight(std::size_t gridDays, double contentHeight, double introHeight)
{
    const int rows = budgetRows(gridDays);
    const int gaps = budgetGaps(gridDays);
    double available = contentHeight - introHeight;
    // An unusable height counts as zero and ends at the minimum row height; an infinite one passes
    // through and is caught below as unknown.
    if (std::isnan(available) || available < 0)
        available = 0;
    // With 35 days, 650 of content and 74 of introduction: (576 - 12 - 156 - 114) / 5 = 58.8.
    double height = (available - kSpacing - kSelectedMinimum - (kRowGap * gaps + kMonthFixedHeight)) / rows;
    if (!std::isfinite(height))
        height = kUnknownRowHeight;
    return std::max(kMinimumRowHeight, std::min(kMaximumRowHeight, height));
}

double monthGridHeight(std::size_t gridDays, double contentHeight, double introHeight)
{
    return kRowGap * budgetGaps(gridDays) + kMonthFixedHeight +
           budgetRows(gridDays) * dayCellHeight(gridDays, contentHeight, introHeight);
}

double pendingCardHeight(double columnHeight)
{
    // A column of 600 gives 204, 700 gives 210, 800 gives 228.
    return std::min(228.0, std::max(204.0, columnHeight * 0.3));
}

Columns columns(double width, double contentHeight, double introHeight, double monthCardHeight)
{
    Columns layout;
    layout.monthWidth = (width - kSpacing) * kMonthShare;
    layout.sideWidth = std::max(0.0, width - layout.monthWidth - kSpacing);
    double available = contentHeight - introHeight;
    // Written as a negation so that NaN also becomes zero.
    if (!(available > 0))
        available = 0;
    // The column grows past the available height if needed, so the selected card keeps at least
    // 156: a month card of 400 with 500 available gives 568.
    layout.columnHeight = std::max(monthCardHeight + kSpacing + kSelectedMinimum, available);
    layout.monthCardHeight = monthCardHeight;
    layout.selectedHeight = layout.columnHeight - monthCardHeight - kSpacing;
    layout.pendingHeight = pendingCardHeight(layout.columnHeight);
    layout.upcomingHeight = layout.columnHeight - layout.pendingHeight - kSpacing;
    return layout;
}

double stackedHeight(double monthCardHeight)
{
    return monthCardHeight + kStackedSelectedHeight + kStackedUpcomingHeight + kStackedPendingHeight + 3 * kSpacing;
}

} // namespace QuorvelDarireri::CalendarPageLayout
