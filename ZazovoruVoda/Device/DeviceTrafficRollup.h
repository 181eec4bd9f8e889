#pragma once

#include "ZazovoruVoda/Device/SaturatingArithmetic.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// One bucket of a traffic history roll-up; identified by `id`.
struct DeviceTrafficRollup
{
    /// The bucket key: a day key, its first seven characters for a month, its first four for a year.
    std::string id;
    /// Start of the bucket in the ledger's calendar.
    Date start;
    /// The bucket holds totals of an archived month.
    bool containsArchivedDays = false;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    /// Seconds covered by samples.
    double coveredSeconds = 0;
    /// The bucket's recording is incomplete: it began before the recording did, an interval was excluded, or more
    /// than 15 s of its elapsed time are not covered.
    bool isPartial = false;

    /// `received` + `sent`, saturating at 2^64 − 1.
    std::uint64_t totalBytes() const { return saturatingAdd(received, sent); }

    friend bool operator==(const DeviceTrafficRollup &, const DeviceTrafficRollup &) = default;
};

} // namespace ZazovoruVoda
