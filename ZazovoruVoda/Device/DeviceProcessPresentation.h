#pragma once

#include "ZazovoruVoda/Device/DeviceProcessFilter.h"
#include "ZazovoruVoda/Device/DeviceProcessFilterCount.h"
#include "ZazovoruVoda/Device/DeviceProcessGroup.h"

#include <map>
#include <vector>

namespace ZazovoruVoda {

/// What the process explorer draws for one filter, query, sort key, direction and previous row order.
struct DeviceProcessPresentation
{
    /// Rows in display order.
    std::vector<DeviceProcessGroup> rows;
    /// The projection's counts of all five filters, whatever the filter and query.
    std::map<DeviceProcessFilter, DeviceProcessFilterCount> counts;
    /// Processes in `rows`.
    int matchingCount = 0;
    /// Processes the projection was built from.
    int totalCount = 0;
    bool grouped = false;

    friend bool operator==(const DeviceProcessPresentation &, const DeviceProcessPresentation &) = default;
};

} // namespace ZazovoruVoda
