#pragma once

#include "ZazovoruVoda/Device/DeviceBudgetPeriod.h"
#include "ZazovoruVoda/Device/DeviceTrafficDay.h"
#include "ZazovoruVoda/Device/DeviceTrafficScope.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// The recorded traffic of one budget period, as far as it has elapsed at `measuredAt`.
///
/// Day buckets count whole (a day belongs to the period when its start does); archived months count only when they
/// lie wholly inside the elapsed part of the period and are otherwise left out and flagged, never prorated.
struct DeviceTrafficSummary
{
    /// Covered time may fall this many seconds short of the elapsed time before the period counts as partial:
    /// sampling starts a moment after the period does.
    static constexpr double kCoverageToleranceSeconds = 15;

    DeviceBudgetPeriod period = DeviceBudgetPeriod::month;
    DeviceTrafficScope scope = DeviceTrafficScope::all;
    /// Start of the budget's current period (included).
    Date periodStart;
    /// End of the budget's current period (excluded).
    Date periodEnd;
    /// The ledger's `startedAt`.
    Date recordingStartedAt;
    /// The ledger's time zone.
    std::string timeZoneIdentifier;
    /// The moment the summary describes.
    Date measuredAt;
    /// Bytes received in the counted days and months, saturating at 2^64 − 1.
    std::uint64_t received = 0;
    /// Bytes sent in the counted days and months, saturating at 2^64 − 1.
    std::uint64_t sent = 0;
    /// Covered seconds of the counted days and months, at most 10^12.
    double coveredSeconds = 0;
    /// Excluded intervals of the counted days and months.
    std::int64_t excludedIntervals = 0;
    /// One entry per calendar day of the elapsed period, oldest first, at most 400.
    std::vector<DeviceTrafficDay> dailyUsage;
    /// Recorded days of the counted archived months.
    std::int64_t archivedRecordedDays = 0;
    /// At least one archived month was counted.
    bool includesMonthlyHistory = false;
    /// An archived month that overlaps the period only in part was left out.
    bool omitsPartialArchivedMonth = false;

    /// `received` + `sent`, saturating at 2^64 − 1.
    std::uint64_t totalBytes() const;
    /// Whether the recorded figures may fall short of the period's real traffic: part of an archived month was left
    /// out, the recording began after the period did, an interval was excluded, or more than 15 s of the elapsed
    /// period are not covered. Never true before the period has begun.
    bool isPartialPeriod() const;
    /// `periodStart` ≤ `measuredAt` < `periodEnd`.
    bool isActivePeriod() const;
    /// `measuredAt` ≥ `periodStart`.
    bool hasStarted() const;

    friend bool operator==(const DeviceTrafficSummary &, const DeviceTrafficSummary &) = default;
};

} // namespace ZazovoruVoda
