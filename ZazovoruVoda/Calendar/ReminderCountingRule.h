#pragma once

#include "ZazovoruVoda/Calendar/ReminderDayBasis.h"

namespace ZazovoruVoda {

/// The rule for counting days towards a deadline. Held in memory by the entry editor; never stored.
struct ReminderCountingRule
{
    ReminderDayBasis daysBasis = ReminderDayBasis::everyday;
    /// Public holidays of mainland China do not count.
    bool skipHolidays = false;
    /// Official make-up working days count even when they fall on a weekend.
    bool includeMakeupWorkdays = false;

    /// True when counting has to consult the public-holiday table.
    bool needsHolidayData() const { return skipHolidays || includeMakeupWorkdays; }

    friend bool operator==(const ReminderCountingRule &, const ReminderCountingRule &) = default;
};

} // namespace ZazovoruVoda
