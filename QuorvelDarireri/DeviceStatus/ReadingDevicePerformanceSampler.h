#pragma once

#include "QuorvelDarireri/DeviceStatus/DevicePerformanceSampling.h"
#include "ZazovoruVoda/Device/DeviceApplicationCatalog.h"
#include "ZazovoruVoda/Device/DeviceProcessSampling.h"
#include "ZazovoruVoda/Platform/DevicePerformanceReading.h"

namespace ZazovoruVoda {
class DeviceProcessListReading;
class DeviceSensorReader;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class DeviceSamplingClock;

/// The performance sampler over the machine's detailed readings: the hardware profile, the home volume, the
/// battery, the thermal state and, when given their readers, the process list and the temperature and fan sensors. It
/// keeps its own snapshot and answers a copy; readings it could not take stay absent with their reasons. Use it only on
/// one executor.
class ReadingDevicePerformanceSampler final : public DevicePerformanceSampling
{
public:
    ReadingDevicePerformanceSampler(const ZazovoruVoda::DevicePerformanceReading &reader,
                                    const DeviceSamplingClock &clock,
                                    const ZazovoruVoda::DeviceProcessListReading *processes = nullptr,
                                    ZazovoruVoda::DeviceSensorReader *sensors = nullptr,
                                    ZazovoruVoda::DeviceApplicationCatalog catalog = {});

    ZazovoruVoda::DeviceSnapshot sample(const ZazovoruVoda::Uuid &token, bool full, bool thermal,
                                        double intervalSeconds) override;

private:
    const ZazovoruVoda::DevicePerformanceReading &m_reader;
    const DeviceSamplingClock &m_clock;
    const ZazovoruVoda::DeviceProcessListReading *m_processes;
    ZazovoruVoda::DeviceSensorReader *m_sensors;
    ZazovoruVoda::DeviceApplicationCatalog m_catalog;
    ZazovoruVoda::DeviceProcessSampling m_processSampling;
    std::optional<ZazovoruVoda::Uuid> m_token;
    /// Uptime and gap limit of the previous full reading, the baseline of the process shares.
    std::optional<std::pair<double, double>> m_previousFull;
    ZazovoruVoda::DeviceSnapshot m_snapshot = ZazovoruVoda::DeviceSnapshot::placeholder();
};

} // namespace QuorvelDarireri
