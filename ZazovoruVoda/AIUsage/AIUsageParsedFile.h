#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <vector>

namespace ZazovoruVoda {

/// What one session log yielded: its token records and quota readings.
struct AIUsageParsedFile
{
    /// Span kept behind the current time: 31 days of seconds, the same span the token ledger keeps.
    static constexpr double kWindowSeconds = 2678400;
    /// A record or reading may lie this far after the current time (clocks of different processes drift).
    static constexpr double kFutureToleranceSeconds = 300;

    std::vector<AITokenRecord> records;
    std::vector<AIQuotaSnapshot> snapshots;
    /// Reading the file stopped at a capacity limit: what it holds is the file's beginning only.
    bool capacityLimited = false;

    AIUsageParsedFile() = default;
    AIUsageParsedFile(std::vector<AITokenRecord> records, std::vector<AIQuotaSnapshot> snapshots, bool capacityLimited)
        : records(std::move(records)), snapshots(std::move(snapshots)), capacityLimited(capacityLimited)
    {
    }

    /// The records and readings dated from `now` − 31 days to `now` + 300 s (both included), in their order.
    AIUsageParsedFile windowed(Date now) const;
    /// True when `date` lies in the span `windowed(now)` keeps.
    static bool isInWindow(Date date, Date now);

    friend bool operator==(const AIUsageParsedFile &, const AIUsageParsedFile &) = default;
};

} // namespace ZazovoruVoda
