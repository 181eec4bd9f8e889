#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkDay.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// One archived month of a network ledger: the sum of the day buckets folded into it.
struct DeviceNetworkMonth
{
    /// The sum of the month's folded days.
    DeviceNetworkDay totals;
    /// The earliest day key folded into the month.
    std::string firstDay;
    /// The latest day key folded into the month.
    std::string lastDay;
    /// How many folded days had a covered time above 0; 0 to 31 in a sound archive.
    std::int64_t recordedDays = 0;

    /// The keys "totals", "firstDay", "lastDay" and "recordedDays", all required and always written.
    static DeviceNetworkMonth fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const DeviceNetworkMonth &, const DeviceNetworkMonth &) = default;
};

} // namespace ZazovoruVoda
