#include "QuorvelDarireri/DeviceStatus/ReadingDevicePerformanceSampler.h"

#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"

namespace QuorvelDarireri {

ReadingDevicePerformanceSampler::ReadingDevicePerformanceSampler(const ZazovoruVoda::DevicePerformanceReading &reader,
                                                                 const DeviceSamplingClock &clock)
    : m_reader(reader), m_clock(clock)
{
}

ZazovoruVoda::DeviceSnapshot ReadingDevicePerformanceSampler::sample(const ZazovoruVoda::Uuid &, bool full,
                                                                     bool thermal, double)
{
    const ZazovoruVoda::Date now = m_clock.now();
    if (full) {
        m_snapshot.performanceSampledAt = now;
        if (const auto model = m_reader.modelIdentifier())
            m_snapshot.modelIdentifier = *model;
        if (const auto chip = m_reader.chipName())
            m_snapshot.chipName = *chip;
        m_snapshot.logicalCPUCount = m_reader.logicalCPUCount().value_or(0);
        m_snapshot.physicalCPUCount = m_reader.physicalCPUCount().value_or(0);
        const auto kinds = m_reader.coreKinds();
        m_snapshot.performanceCores = kinds ? std::optional(kinds->performanceCores) : std::nullopt;
        m_snapshot.efficiencyCores = kinds ? std::optional(kinds->efficiencyCores) : std::nullopt;
        if (const auto uptime = m_reader.uptimeSeconds())
            m_snapshot.uptime = *uptime;
        if (const auto volume = m_reader.homeVolume()) {
            ZazovoruVoda::DeviceDiskSnapshot disk;
            disk.name = volume->capacity.volumeName.value_or(volume->mountPoint.value_or("/"));
            disk.fileSystem = volume->fileSystem.value_or("");
            disk.total = volume->capacity.total;
            disk.available = volume->capacity.available;
            disk.used = volume->capacity.total - volume->capacity.available;
            disk.immediatelyFree = volume->capacity.immediatelyFree;
            disk.reclaimableEstimate = volume->capacity.reclaimableEstimate;
            disk.mountPoint = volume->mountPoint;
            m_snapshot.disk = disk;
        } else {
            m_snapshot.disk.reset();
        }
        m_snapshot.battery = m_reader.battery();
    }
    if (full || thermal) {
        m_snapshot.thermalSampledAt = now;
        m_snapshot.thermalState = m_reader.thermalState();
    }
    return m_snapshot;
}

} // namespace QuorvelDarireri
