#pragma once

#include "QuorvelDarireri/DeviceStatus/DevicePerformanceSampling.h"

#include "ZazovoruVoda/Platform/DevicePerformanceReading.h"

namespace QuorvelDarireri {

class DeviceSamplingClock;

/// The performance sampler over the machine's detailed readings: the hardware profile, the home volume, the
/// battery and the thermal state. It keeps its own snapshot and answers a copy; readings it could not take stay
/// absent with their reasons. Use it only on one executor.
class ReadingDevicePerformanceSampler final : public DevicePerformanceSampling
{
public:
    ReadingDevicePerformanceSampler(const ZazovoruVoda::DevicePerformanceReading &reader,
                                    const DeviceSamplingClock &clock);

    ZazovoruVoda::DeviceSnapshot sample(const ZazovoruVoda::Uuid &token, bool full, bool thermal,
                                        double intervalSeconds) override;

private:
    const ZazovoruVoda::DevicePerformanceReading &m_reader;
    const DeviceSamplingClock &m_clock;
    ZazovoruVoda::DeviceSnapshot m_snapshot = ZazovoruVoda::DeviceSnapshot::placeholder();
};

} // namespace QuorvelDarireri
