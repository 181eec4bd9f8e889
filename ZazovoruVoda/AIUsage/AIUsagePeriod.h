#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The span of a token chart: today by the hour, or the last 7 or 30 days by the day.
enum class AIUsagePeriod { today, week, month };

template <> struct EnumCases<AIUsagePeriod>
{
    static constexpr std::array<std::pair<AIUsagePeriod, std::string_view>, 3> values{{
        {AIUsagePeriod::today, "today"},
        {AIUsagePeriod::week, "week"},
        {AIUsagePeriod::month, "month"},
    }};
};

/// How a period is cut into bars.
enum class AIUsageBucketUnit { hour, day };

std::string_view title(AIUsagePeriod period);
/// 24 for today, 7 for the week, 30 for the month.
int bucketCount(AIUsagePeriod period);
AIUsageBucketUnit bucketUnit(AIUsagePeriod period);
/// The start of the day containing `now`, moved back 0, 6 or 29 calendar days; `now` itself when the calendar
/// cannot place that day.
Date start(AIUsagePeriod period, Date now, const Calendar &calendar);

} // namespace ZazovoruVoda
