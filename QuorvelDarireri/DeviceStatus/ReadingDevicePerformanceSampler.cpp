#include "QuorvelDarireri/DeviceStatus/ReadingDevicePerformanceSampler.h"

#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"
#include "ZazovoruVoda/Device/DeviceSensorReader.h"

#include <algorithm>

namespace QuorvelDarireri {

ReadingDevicePerformanceSampler::ReadingDevicePerformanceSampler(
    const ZazovoruVoda::DevicePerformanceReading &reader, const DeviceSamplingClock &clock,
    const ZazovoruVoda::DeviceProcessListReading *processes, ZazovoruVoda::DeviceSensorReader *sensors,
    ZazovoruVoda::DeviceApplicationCatalog catalog)
    : m_reader(reader), m_clock(clock), m_processes(processes), m_sensors(sensors), m_catalog(std::move(catalog))
{
}

ZazovoruVoda::DeviceSnapshot ReadingDevicePerformanceSampler::sample(const ZazovoruVoda::Uuid &token, bool full,
                                                                     bool thermal, double intervalSeconds)
{
    const ZazovoruVoda::Date now = m_clock.now();
    if (m_token != token) {
        m_token = token;
        m_processSampling.resetBaselines();
        m_previousFull.reset();
    }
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
        if (m_processes) {
            const double uptime = m_clock.uptime();
            const double gap = std::max(2.5 * intervalSeconds, 6.0);
            std::optional<double> elapsed;
            if (m_previousFull) {
                const double seconds = uptime - m_previousFull->first;
                if (seconds > 0 && seconds <= std::max(gap, m_previousFull->second))
                    elapsed = seconds;
            }
            auto listed = m_processSampling.read(*m_processes, now, elapsed, m_snapshot.logicalCPUCount, m_catalog);
            m_snapshot.processes = std::move(listed.processes);
            m_snapshot.processReadCount = listed.readCount;
            m_snapshot.processTotalCount = listed.totalCount;
            m_previousFull = std::pair(uptime, gap);
        }
    } else {
        // A reading that skipped the processes breaks their shares' baseline.
        m_processSampling.resetBaselines();
        m_previousFull.reset();
    }
    if (full || thermal) {
        m_snapshot.thermalSampledAt = now;
        m_snapshot.thermalState = m_reader.thermalState();
        if (m_sensors) {
            const ZazovoruVoda::DeviceSensorReading sensors = m_sensors->read(m_snapshot.chipName);
            m_snapshot.cpuTemperature = sensors.cpu;
            m_snapshot.gpuTemperature = sensors.gpu;
            m_snapshot.fanRPM = sensors.fans;
            m_snapshot.sensorSource = sensors.source;
            m_snapshot.cpuSensorKeys = sensors.cpuKeys;
            m_snapshot.gpuSensorKeys = sensors.gpuKeys;
            const auto presets = ZazovoruVoda::DeviceSnapshot::presetUnavailableReasons();
            if (sensors.cpu || sensors.gpu)
                m_snapshot.unavailableReasons.erase("temperature");
            else
                m_snapshot.unavailableReasons["temperature"] = presets.at("temperature");
            const bool anyFan = sensors.fans && std::any_of(sensors.fans->begin(), sensors.fans->end(),
                                                            [](const auto &rpm) { return rpm.has_value(); });
            if (anyFan)
                m_snapshot.unavailableReasons.erase("fan");
            else
                m_snapshot.unavailableReasons["fan"] = presets.at("fan");
        }
    }
    return m_snapshot;
}

} // namespace QuorvelDarireri
