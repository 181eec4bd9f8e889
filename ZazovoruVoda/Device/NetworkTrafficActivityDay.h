#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkDay.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>

namespace ZazovoruVoda {

/// One calendar day of a history window's activity grid.
struct NetworkTrafficActivityDay
{
    /// Start of the day.
    Date id;
    /// The day's bucket when it was counted; absent otherwise, also for a bucket without covered time.
    std::optional<DeviceNetworkDay> value;
    /// The running total from the window's start up to and including this day; absent whenever `value` is.
    std::optional<DeviceNetworkDay> cumulative;
    /// The day lies inside the recorded span of an archived month that overlaps the window.
    bool isArchived = false;

    friend bool operator==(const NetworkTrafficActivityDay &, const NetworkTrafficActivityDay &) = default;
};

} // namespace ZazovoruVoda
