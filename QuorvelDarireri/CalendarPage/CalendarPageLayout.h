#pragma once

#include <cstddef>

namespace QuorvelDarireri {

/// The sizes of the calendar page, in points, as pure functions of the page width, the height available to the
/// page, the measured introduction height and the number of grid days. The page and the month card read them on
/// every layout; the tests check the worked layouts against them.
namespace CalendarPageLayout {

inline constexpr double kColumnsFromWidth = 760;
inline constexpr double kSpacing = 12;
inline constexpr double kMonthShare = 0.45;
inline constexpr double kSelectedMinimum = 156;
inline constexpr double kInitialIntroHeight = 74;
inline constexpr double kStackedSelectedHeight = 220;
inline constexpr double kStackedUpcomingHeight = 380;
inline constexpr double kStackedPendingHeight = 216;
/// The month card's content apart from its rows: header, weekday row and paddings.
inline constexpr double kMonthFixedHeight = 98;
inline constexpr double kRowGap = 4;
inline constexpr double kMinimumRowHeight = 40;
inline constexpr double kMaximumRowHeight = 64;
inline constexpr double kUnknownRowHeight = 52;

/// Two columns from 760 pt (inclusive), stacked below.
bool usesColumns(double width);
/// Rows the height budget is made for: 5 below 35 grid days, otherwise whole weeks.
int budgetRows(std::size_t gridDays);
int budgetGaps(std::size_t gridDays);
/// The row height of the month grid, 40 to 64 (52 while the available height is unknown).
double dayCellHeight(std::size_t gridDays, double contentHeight, double introHeight);
/// The month card's content height in month mode.
double monthGridHeight(std::size_t gridDays, double contentHeight, double introHeight);

struct Columns
{
    double monthWidth = 0;
    double sideWidth = 0;
    double columnHeight = 0;
    double monthCardHeight = 0;
    double selectedHeight = 0;
    double upcomingHeight = 0;
    double pendingHeight = 0;
};
/// The two-column layout of the four cards.
Columns columns(double width, double contentHeight, double introHeight, double monthCardHeight);
/// The long-term card's height in the column layout: 0.3 of the column height, within 204 to 228.
double pendingCardHeight(double columnHeight);

/// The height of the stacked workspace (four cards and three gaps).
double stackedHeight(double monthCardHeight);

} // namespace CalendarPageLayout
} // namespace QuorvelDarireri
