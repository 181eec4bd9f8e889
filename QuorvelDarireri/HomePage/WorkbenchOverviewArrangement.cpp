/*
 * Holds the width and height rules of the home page as pure functions without widgets. A page
 * width picks the two band forms independently, and the calendar's height limit from the same
 * width can then set how many agenda rows fit.
 */
#include "QuorvelDarireri/HomePage/WorkbenchOverviewArrangement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QuorvelDarireri {

WorkbenchOverviewArrangement WorkbenchOverviewArrangement::forWidth(double width)
{
    WorkbenchOverviewArrangement arrangement;
    // Comparisons written as "at least", so that NaN fails each of them and lands on the narrowest forms.
    if (width >= 840)
        arrangement.upper = Upper::threeColumns;
    else if (width >= 580)
        arrangement.upper = Upper::welcomeAboveRow;
    else
        arrangement.upper = Upper::stacked;
    // The lower band has its own breakpoints, so forms mix: a width of 800 gives the welcome above
    // a row, yet one row below.
    if (width >= 760)
        arrangement.lower = Lower::oneRow;
    else if (width >= 540)
        arrangement.lower = Lower::pairAboveReminders;
    else
        arrangement.lower = Lower::stacked;
    return arrangement;
}

double WorkbenchOverviewArrangement::columnWidth(double width)
{
    const double column = (width - 2 * sectionGap) / 3;
    return column > 0 ? column : 0;
}

double WorkbenchOverviewArrangement::calendarMaximumHeight(double width, double height)
{
    if (!(width >= 840))
        return std::numeric_limits<double>::infinity();
    const double room = height - lowerBandHeight - sectionGap;
    return room > 0 ? room : 0;
}

std::size_t homeAgendaLimit(std::size_t entryCount, double maximumHeight)
{
    constexpr double monthBlockHeight = 296;
    constexpr double detailsHeaderHeight = 31;
    constexpr double agendaRowHeight = 36;
    if (entryCount == 0)
        return 0;
    if (!std::isfinite(maximumHeight))
        return std::min<std::size_t>(entryCount, 6);
    // A page height of 844 in three columns leaves 844 - 232 - 12 = 600, and (600 - 296 - 31) / 36
    // = 7.58 gives 7 rows.
    const double rows = std::floor((maximumHeight - monthBlockHeight - detailsHeaderHeight) / agendaRowHeight);
    if (rows < 1)
        return 1;
    // Compared as doubles before the cast, because converting a value too large for the integer
    // type is undefined.
    if (rows > static_cast<double>(entryCount))
        return entryCount;
    return static_cast<std::size_t>(rows);
}

} // namespace QuorvelDarireri
