#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessApplication.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// One row of the process explorer: the processes of one application, or a single process.
struct DeviceProcessGroup
{
    /// "app:" bundle path "|" bundle identifier for an application row; "pid:" and the process identity otherwise.
    std::string id;
    std::string name;
    /// The owning application of an application row; none for single-process rows.
    std::optional<DeviceProcessApplication> application;
    /// Members, sorted by pid from low to high in rows built by the projection.
    std::vector<DeviceProcess> processes;

    /// The members' summed share, or none when any member has no finite share; 0 without members.
    std::optional<double> cpuPercent() const;
    /// The members' resident memory, summed saturating at the largest 64-bit value.
    std::uint64_t residentBytes() const;
    /// The first member that is its application's main process, if any.
    std::optional<DeviceProcess> mainProcess() const;

    friend bool operator==(const DeviceProcessGroup &, const DeviceProcessGroup &) = default;
};

} // namespace ZazovoruVoda
