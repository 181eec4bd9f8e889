#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceInterfaceReading.h"

#include "ZazovoruVoda/Device/DeviceLiveNetworkRate.h"
#include "ZazovoruVoda/Device/DeviceMemorySnapshot.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// Processor use as shares of the whole machine, 0 to 100.
struct DeviceCPUUsage
{
    double user = 0;
    double system = 0;
    double total = 0;

    friend bool operator==(const DeviceCPUUsage &, const DeviceCPUUsage &) = default;
};

/// One live reading: processor, memory and the network rates of the selected and of all physical interfaces, each
/// with the chart line it continues.
struct DeviceLiveSample
{
    ZazovoruVoda::Date date;
    /// Uptime at the start of the reading, seconds.
    double uptime = 0;
    /// The longest gap, seconds, over which this reading still continues the previous one.
    double maximumGap = 0;
    std::optional<DeviceCPUUsage> cpu;
    ZazovoruVoda::Uuid cpuSegment;
    /// Why `cpu` is absent.
    std::optional<std::string> cpuStatus;
    std::optional<ZazovoruVoda::DeviceMemorySnapshot> memory;
    ZazovoruVoda::Uuid memorySegment;
    std::optional<DeviceInterfaceReading> network;
    ZazovoruVoda::DeviceLiveNetworkRate::Reading selected = ZazovoruVoda::DeviceLiveNetworkRate::Reading::readFailed();
    ZazovoruVoda::DeviceLiveNetworkRate::Reading all = ZazovoruVoda::DeviceLiveNetworkRate::Reading::readFailed();
    ZazovoruVoda::Uuid selectedSegment;
    ZazovoruVoda::Uuid allSegment;
};

/// The live sampler as the device model uses it: one reading per call. Called only on its own executor, so it
/// may keep baselines without locks.
class DeviceLiveSampling
{
public:
    virtual ~DeviceLiveSampling() = default;
    /// `token` is the model's sampling generation (a new one restarts every baseline), `selection` the user's
    /// interfaces (none: the defaults), `requestedAt` the continuous-clock second the caller meant the reading for,
    /// `intervalSeconds` the live interval.
    virtual DeviceLiveSample sample(const ZazovoruVoda::Uuid &token,
                                    const std::optional<std::vector<std::string>> &selection, double requestedAt,
                                    double intervalSeconds) = 0;
};

} // namespace QuorvelDarireri
