#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessActionMode.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <string>
#include <vector>

namespace ZazovoruVoda {

/// A quit or force-quit request as the explorer's confirmation dialog shows it. Everything but `id` may change.
struct DeviceProcessActionRequest
{
    /// Stores the values with a fresh random id.
    DeviceProcessActionRequest(std::string name, std::vector<DeviceProcess> processes, DeviceProcessActionMode mode,
                               bool wholeApplication);

    const Uuid &id() const { return m_id; }

    /// The process or application the user chose, as shown.
    std::string name;
    /// The processes as they were when the user chose them.
    std::vector<DeviceProcess> processes;
    DeviceProcessActionMode mode;
    /// The request is for a whole application row.
    bool wholeApplication;

    friend bool operator==(const DeviceProcessActionRequest &, const DeviceProcessActionRequest &) = default;

private:
    Uuid m_id;
};

} // namespace ZazovoruVoda
