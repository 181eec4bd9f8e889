#include "ZazovoruVoda/AIUsage/AIUsageParsedFile.h"

namespace ZazovoruVoda {

bool AIUsageParsedFile::isInWindow(Date date, Date now)
{
    return now.addingSeconds(-kWindowSeconds) <= date && date <= now.addingSeconds(kFutureToleranceSeconds);
}

AIUsageParsedFile AIUsageParsedFile::windowed(Date now) const
{
    AIUsageParsedFile result;
    result.capacityLimited = capacityLimited;
    for (const auto &record : records)
        if (isInWindow(record.timestamp, now))
            result.records.push_back(record);
    for (const auto &snapshot : snapshots)
        if (isInWindow(snapshot.observedAt, now))
            result.snapshots.push_back(snapshot);
    return result;
}

} // namespace ZazovoruVoda
