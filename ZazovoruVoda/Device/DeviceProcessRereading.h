#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"

#include <cstdint>
#include <optional>

namespace ZazovoruVoda {

/// Reads one process afresh from the system, so that a quit or force-quit acts only on the process the user chose
/// and not on whatever has taken its pid since.
class DeviceProcessRereading
{
public:
    virtual ~DeviceProcessRereading() = default;

    /// The process that has `pid` now, with its start time, real owner and executable path as the system reports
    /// them this moment, and its application attributed through its parent chain as
    /// `DeviceProcessExplorer::inheritApplications` does. The executable path stays absent when it cannot be read
    /// (kernel threads have none). None when no process has the pid or it cannot be read.
    virtual std::optional<DeviceProcess> reread(std::int32_t pid) = 0;
};

} // namespace ZazovoruVoda
