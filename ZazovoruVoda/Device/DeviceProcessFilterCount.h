#pragma once

namespace ZazovoruVoda {

/// How many rows a process filter would show, and how many processes those rows hold.
struct DeviceProcessFilterCount
{
    int groupCount = 0;
    int processCount = 0;

    friend bool operator==(const DeviceProcessFilterCount &, const DeviceProcessFilterCount &) = default;
};

} // namespace ZazovoruVoda
