#pragma once

#include <cstddef>

namespace QuorvelDarireri {

/// How the home page places its six sections for a page width: an upper and a lower band, each in one of three
/// forms. Every breakpoint is inclusive (the breakpoint itself takes the wider form), and a width that is not a
/// number fails every test and gives the narrowest form of both bands.
struct WorkbenchOverviewArrangement
{
    /// device · welcome · calendar in three columns; welcome above device · calendar side by side; welcome,
    /// device and calendar stacked.
    enum class Upper { threeColumns, welcomeAboveRow, stacked };
    /// storage · network · reminders in one row; storage · network side by side with reminders below; all stacked.
    enum class Lower { oneRow, pairAboveReminders, stacked };

    static constexpr double sectionGap = 12;
    static constexpr double lowerBandHeight = 232;
    static constexpr double wideWelcomeHeight = 311;
    static constexpr double narrowWelcomeHeight = 210;

    Upper upper = Upper::stacked;
    Lower lower = Lower::stacked;

    static WorkbenchOverviewArrangement forWidth(double width);
    /// A third of the width left after two gaps, never negative (0 for a width that is not a number).
    static double columnWidth(double width);
    /// The most height the calendar card may take: the page height less the lower band and one gap in the
    /// three-column form (0 for a height that is not a number), unbounded in every other form.
    static double calendarMaximumHeight(double width, double height);

    friend bool operator==(const WorkbenchOverviewArrangement &, const WorkbenchOverviewArrangement &) = default;
};

/// How many agenda rows the home calendar's day details show of `entryCount` within `maximumHeight`: none without
/// entries, at most six when unbounded, otherwise what fits under the month block and the details header, and
/// always at least one.
std::size_t homeAgendaLimit(std::size_t entryCount, double maximumHeight);

} // namespace QuorvelDarireri
