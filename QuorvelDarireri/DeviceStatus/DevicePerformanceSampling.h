#pragma once

#include "ZazovoruVoda/Device/DeviceSnapshot.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

namespace QuorvelDarireri {

/// The performance sampler as the device model uses it. Called only on its own executor.
class DevicePerformanceSampling
{
public:
    virtual ~DevicePerformanceSampling() = default;
    /// Brings the sampler's own snapshot up to date and returns a copy: everything when `full`, only the
    /// temperatures when `thermal` alone, nothing new when neither. `intervalSeconds` is the full interval. A full
    /// reading lists the machine's processes only when `processes` (something on screen shows them): reading every
    /// process is most of what a full reading costs. Without them the list keeps what was read last.
    virtual ZazovoruVoda::DeviceSnapshot sample(const ZazovoruVoda::Uuid &token, bool full, bool thermal,
                                                double intervalSeconds, bool processes) = 0;
};

} // namespace QuorvelDarireri
