#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

namespace ZazovoruVoda {

/// A span of time from `start` (included) to `end` (excluded), such as one calendar day.
struct DateInterval
{
    Date start;
    Date end;

    constexpr double durationSeconds() const { return end.secondsSinceReferenceDate - start.secondsSinceReferenceDate; }
    /// True when `date` lies in [start, end).
    constexpr bool contains(Date date) const { return start <= date && date < end; }

    friend constexpr bool operator==(const DateInterval &, const DateInterval &) = default;
};

} // namespace ZazovoruVoda
