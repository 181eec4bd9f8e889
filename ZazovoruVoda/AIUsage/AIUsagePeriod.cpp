#include "ZazovoruVoda/AIUsage/AIUsagePeriod.h"

namespace ZazovoruVoda {

std::string_view title(AIUsagePeriod period)
{
    switch (period) {
    case AIUsagePeriod::today:
        return "今天";
    case AIUsagePeriod::week:
        return "7 天";
    case AIUsagePeriod::month:
        return "30 天";
    }
    return {};
}

int bucketCount(AIUsagePeriod period)
{
    switch (period) {
    case AIUsagePeriod::today:
        return 24;
    case AIUsagePeriod::week:
        return 7;
    case AIUsagePeriod::month:
        return 30;
    }
    return 0;
}

AIUsageBucketUnit bucketUnit(AIUsagePeriod period)
{
    return period == AIUsagePeriod::today ? AIUsageBucketUnit::hour : AIUsageBucketUnit::day;
}

Date start(AIUsagePeriod period, Date now, const Calendar &calendar)
{
    const auto startOfToday = calendar.startOfDay(now);
    if (!startOfToday)
        return now;
    const std::int64_t daysBack = period == AIUsagePeriod::today ? 0 : bucketCount(period) - 1;
    return calendar.addingDays(-daysBack, *startOfToday).value_or(now);
}

} // namespace ZazovoruVoda
