#pragma once

#include "QuorvelDarireri/DeviceStatus/DevicePerformanceSampling.h"

#include "ZazovoruVoda/Device/DeviceApplicationCatalog.h"
#include "ZazovoruVoda/Device/DeviceDiskTransferMeter.h"
#include "ZazovoruVoda/Device/DevicePerformanceReading.h"
#include "ZazovoruVoda/Device/DeviceProcessSampling.h"

namespace ZazovoruVoda {
class DeviceMachineNameProviding;
class DeviceProcessListReading;
class DeviceSensorReader;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class DeviceApplicationCatalogSource;
class DeviceSamplingClock;

/// The performance sampler over the machine's detailed readings: the hardware profile, the home volume with the
/// disks' rates and totals, the battery, the thermal state and, when given their readers, the process list and the
/// temperature and fan sensors. It keeps its own snapshot and answers a copy; readings it could not take stay absent
/// with their reasons. The home volume's capacity is read at most once per 30 s of uptime. The processes are listed
/// only by the full readings asked for them; one that is not keeps the list read last and starts the shares' baseline
/// over. Use it only on one executor.
class ReadingDevicePerformanceSampler final : public DevicePerformanceSampling
{
public:
    ReadingDevicePerformanceSampler(
        const ZazovoruVoda::DevicePerformanceReading &reader, const DeviceSamplingClock &clock,
        const ZazovoruVoda::DeviceProcessListReading *processes = nullptr,
        ZazovoruVoda::DeviceSensorReader *sensors = nullptr,
        ZazovoruVoda::DeviceApplicationCatalog catalog = ZazovoruVoda::DeviceApplicationCatalog());
    /// Takes the applications of the process list from `catalogs` (kept up to date by it) instead of a fixed list.
    void setApplicationCatalogSource(DeviceApplicationCatalogSource *catalogs) { m_catalogs = catalogs; }
    /// Names the machine from `names` (asked once, by the first full reading); without it the machine is called by
    /// its model.
    void setMachineName(ZazovoruVoda::DeviceMachineNameProviding *names) { m_machineName = names; }

    ZazovoruVoda::DeviceSnapshot sample(const ZazovoruVoda::Uuid &token, bool full, bool thermal,
                                        double intervalSeconds, bool processes) override;

private:
    std::optional<ZazovoruVoda::DeviceDiskSnapshot> readDisk(double uptime, double maximumGap);

    const ZazovoruVoda::DevicePerformanceReading &m_reader;
    const DeviceSamplingClock &m_clock;
    const ZazovoruVoda::DeviceProcessListReading *m_processes;
    ZazovoruVoda::DeviceSensorReader *m_sensors;
    ZazovoruVoda::DeviceApplicationCatalog m_catalog;
    DeviceApplicationCatalogSource *m_catalogs = nullptr;
    ZazovoruVoda::DeviceMachineNameProviding *m_machineName = nullptr;
    ZazovoruVoda::DeviceDiskTransferMeter m_diskMeter;
    std::optional<ZazovoruVoda::DeviceVolumeReading> m_cachedVolume;
    /// Uptime of the last capacity reading; none before the first.
    std::optional<double> m_volumeReadUptime;
    ZazovoruVoda::DeviceProcessSampling m_processSampling;
    std::optional<ZazovoruVoda::Uuid> m_token;
    /// Uptime of the previous full reading, the baseline of the process shares.
    std::optional<double> m_previousFull;
    ZazovoruVoda::DeviceSnapshot m_snapshot = ZazovoruVoda::DeviceSnapshot::placeholder();
    /// The machine's model and its kinds of cores are read once, by the first full reading.
    bool m_hardwareLoaded = false;
};

} // namespace QuorvelDarireri
