#include "ZazovoruVoda/AIUsage/AIDailyTokenHistory.h"

#include "ZazovoruVoda/AIUsage/AIQuotaDailyHistory.h"
#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"

namespace ZazovoruVoda {
namespace AIDailyTokenHistory {

std::map<Date, AITokenCounts> buckets(const std::vector<AITokenRecord> &records, AIProvider provider, Date now,
                                      const Calendar &calendar, int days)
{
    std::map<Date, AITokenCounts> sums;
    if (days < 1 || days > AIQuotaDailyHistory::kMaximumDays)
        return sums;
    const auto today = calendar.startOfDay(now);
    if (!today)
        return sums;
    const auto startDay = calendar.addingDays(1 - days, *today);
    if (!startDay)
        return sums;
    for (const auto &record : AIUsageAggregation::deduplicated(records)) {
        if (record.provider != provider || record.timestamp < *startDay || now < record.timestamp)
            continue;
        const auto day = calendar.startOfDay(record.timestamp);
        if (!day)
            continue;
        // The sum saturates at the 64-bit limits rather than wrapping into a negative count.
        sums[*day] += record.tokens;
    }
    return sums;
}

} // namespace AIDailyTokenHistory
} // namespace ZazovoruVoda
