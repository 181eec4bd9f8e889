#include "ZazovoruVoda/AIUsage/AIUsageParsedFile.h"

#include <algorithm>

namespace ZazovoruVoda {

bool AIUsageParsedFile::isInWindow(Date date, Date now)
{
    return now.addingSeconds(-kWindowSeconds) <= date && date <= now.addingSeconds(kFutureToleranceSeconds);
}

AIUsageParsedFile AIUsageParsedFile::windowed(Date now) const
{
    AIUsageParsedFile result;
    result.capacityLimited = capacityLimited;
    // Counted first so that each list is copied into room made once.
    result.records.reserve(
        static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [&](const AITokenRecord &record) {
            return isInWindow(record.timestamp, now);
        })));
    result.snapshots.reserve(static_cast<std::size_t>(
        std::count_if(snapshots.begin(), snapshots.end(),
                      [&](const AIQuotaSnapshot &snapshot) { return isInWindow(snapshot.observedAt, now); })));
    for (const auto &record : records)
        if (isInWindow(record.timestamp, now))
            result.records.push_back(record);
    for (const auto &snapshot : snapshots)
        if (isInWindow(snapshot.observedAt, now))
            result.snapshots.push_back(snapshot);
    return result;
}

} // namespace ZazovoruVoda
