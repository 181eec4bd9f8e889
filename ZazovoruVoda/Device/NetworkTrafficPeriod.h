#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <cstddef>
#include <functional>

namespace ZazovoruVoda {

/// The period a network history page shows: the last twelve calendar months up to today, or the calendar year or
/// month that holds a date. Periods offered by a history window carry the first instant of their year or month.
struct NetworkTrafficPeriod
{
    enum class Kind { recent, year, month };

    Kind kind = Kind::recent;
    /// The date of a `year` or `month` period; not looked at for `recent`.
    Date date;

    static NetworkTrafficPeriod recent() { return NetworkTrafficPeriod{}; }
    static NetworkTrafficPeriod year(Date date) { return NetworkTrafficPeriod{Kind::year, date}; }
    static NetworkTrafficPeriod month(Date date) { return NetworkTrafficPeriod{Kind::month, date}; }

    /// Same case and, for `year` and `month`, the same date.
    friend bool operator==(const NetworkTrafficPeriod &a, const NetworkTrafficPeriod &b)
    {
        return a.kind == b.kind && (a.kind == Kind::recent || a.date == b.date);
    }
};

} // namespace ZazovoruVoda

/// Hashes the case number (recent 0, year 1, month 2) and, for the dated cases, the date.
template <> struct std::hash<ZazovoruVoda::NetworkTrafficPeriod>
{
    std::size_t operator()(const ZazovoruVoda::NetworkTrafficPeriod &period) const noexcept
    {
        const std::size_t caseNumber = static_cast<std::size_t>(period.kind);
        if (period.kind == ZazovoruVoda::NetworkTrafficPeriod::Kind::recent)
            return std::hash<std::size_t>{}(caseNumber);
        // +0.0 and -0.0 compare equal, so they must hash alike.
        const double seconds = period.date.secondsSinceReferenceDate == 0 ? 0.0 : period.date.secondsSinceReferenceDate;
        const std::size_t dateHash = std::hash<double>{}(seconds);
        return std::hash<std::size_t>{}(caseNumber) ^ (dateHash + 0x9e3779b97f4a7c15ULL + (caseNumber << 6));
    }
};
