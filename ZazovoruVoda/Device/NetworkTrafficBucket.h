#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkDay.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/DeviceDateInterval.h"

#include <cstdint>

namespace ZazovoruVoda {

/// One chart bucket of a history window: the traffic counted into one calendar day, week, month or year.
struct NetworkTrafficBucket
{
    /// First instant of the calendar day, week, month or year the bucket stands for, not clipped to the window.
    Date id;
    /// That calendar interval clipped to the window's range.
    DeviceDateInterval span;
    /// Everything counted into the bucket, added day by day.
    DeviceNetworkDay value;
    /// Recorded days counted into the bucket; an archived month brings its own count.
    std::int64_t recordedDays = 0;
    /// An archived month's totals were counted into the bucket.
    bool containsArchive = false;

    friend bool operator==(const NetworkTrafficBucket &, const NetworkTrafficBucket &) = default;
};

} // namespace ZazovoruVoda
