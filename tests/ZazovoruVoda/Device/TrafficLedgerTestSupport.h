#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkDay.h"
#include "ZazovoruVoda/Device/DeviceNetworkMonth.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include "TrafficTestSupport.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVodaTests {

/// The instant of a wall-clock time in a zone `offsetHours` ahead of UTC (China Standard Time is +8), computed
/// without the calendar code under test.
inline ZazovoruVoda::Date local(double offsetHours, int year, unsigned month, unsigned day, int hour = 0,
                                int minute = 0)
{
    return utc(year, month, day, hour, minute).addingSeconds(-offsetHours * 3600);
}

/// Midnight in Shanghai (UTC+8 all year, no daylight saving since 1991).
inline ZazovoruVoda::Date shanghai(int year, unsigned month, unsigned day, int hour = 0, int minute = 0)
{
    return local(8, year, month, day, hour, minute);
}

inline ZazovoruVoda::DeviceNetworkDay bucket(std::uint64_t received, std::uint64_t sent, double coveredSeconds,
                                             std::int64_t excludedIntervals = 0)
{
    ZazovoruVoda::DeviceNetworkDay day;
    day.received = received;
    day.sent = sent;
    day.coveredSeconds = coveredSeconds;
    day.excludedIntervals = excludedIntervals;
    return day;
}

inline ZazovoruVoda::DeviceNetworkMonth archived(ZazovoruVoda::DeviceNetworkDay totals, std::string firstDay,
                                                 std::string lastDay, std::int64_t recordedDays)
{
    return ZazovoruVoda::DeviceNetworkMonth{totals, std::move(firstDay), std::move(lastDay), recordedDays};
}

/// A traffic ledger in Asia/Shanghai whose recording began at `startedAt`, with empty ledgers for all three scopes.
inline ZazovoruVoda::DeviceTrafficLedger shanghaiLedger(ZazovoruVoda::Date startedAt)
{
    return ZazovoruVoda::DeviceTrafficLedger(startedAt, "Asia/Shanghai");
}

} // namespace ZazovoruVodaTests
