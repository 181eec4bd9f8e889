#pragma once

#include "ZazovoruVoda/Device/SaturatingArithmetic.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>

namespace ZazovoruVoda {

/// One calendar day of a traffic summary's day-by-day list; identified by `date`.
struct DeviceTrafficDay
{
    /// Start of the day in the ledger's calendar.
    Date date;
    /// Bytes received that day.
    std::uint64_t received = 0;
    /// Bytes sent that day.
    std::uint64_t sent = 0;
    /// Seconds of that day covered by samples.
    double coveredSeconds = 0;
    /// Sample intervals left out that day.
    std::int64_t excludedIntervals = 0;

    /// `received` + `sent`, saturating at 2^64 − 1.
    std::uint64_t totalBytes() const { return saturatingAdd(received, sent); }

    friend bool operator==(const DeviceTrafficDay &, const DeviceTrafficDay &) = default;
};

} // namespace ZazovoruVoda
