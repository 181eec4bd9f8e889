#include "QuorvelDarireri/DeviceStatus/ReadingDevicePerformanceSampler.h"

#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"
#include "QuorvelDarireri/SystemServices/DeviceApplicationCatalogSource.h"

#include "ZazovoruVoda/Device/DeviceMachineNameProviding.h"
#include "ZazovoruVoda/Device/DeviceSensorReader.h"

#include <algorithm>
#include <cctype>

namespace QuorvelDarireri {

namespace {
/// What the profile calls a machine, and its processors, whose hardware gives no name.
constexpr const char *kUnnamedModel = "电脑";
constexpr const char *kUnnamedChip = "处理器";
/// The host name service answers at once or not at all; the first reading waits no longer than this for it.
constexpr std::chrono::milliseconds kMachineNameTimeout{500};
} // namespace

ReadingDevicePerformanceSampler::ReadingDevicePerformanceSampler(
    const ZazovoruVoda::DevicePerformanceReading &reader, const DeviceSamplingClock &clock,
    const ZazovoruVoda::DeviceProcessListReading *processes, ZazovoruVoda::DeviceSensorReader *sensors,
    ZazovoruVoda::DeviceApplicationCatalog catalog)
    : m_reader(reader), m_clock(clock), m_processes(processes), m_sensors(sensors), m_catalog(std::move(catalog))
{
}

ZazovoruVoda::DeviceSnapshot ReadingDevicePerformanceSampler::sample(const ZazovoruVoda::Uuid &token, bool full,
                                                                     bool thermal, double intervalSeconds,
                                                                     bool processes)
{
    const ZazovoruVoda::Date now = m_clock.now();
    if (m_token != token) {
        m_token = token;
        m_processSampling.resetBaselines();
        m_previousFull.reset();
        m_diskMeter.resetBaseline();
    }
    if (full) {
        m_snapshot.performanceSampledAt = now;
        if (!m_hardwareLoaded) {
            m_hardwareLoaded = true;
            m_snapshot.modelIdentifier = m_reader.modelIdentifier().value_or(kUnnamedModel);
            const auto name = m_machineName ? m_machineName->machineName(kMachineNameTimeout) : std::nullopt;
            m_snapshot.deviceName = name && !name->empty() ? *name : m_snapshot.modelIdentifier;
            const auto kinds = m_reader.coreKinds();
            m_snapshot.performanceCores = kinds ? std::optional(kinds->performanceCores) : std::nullopt;
            m_snapshot.efficiencyCores = kinds ? std::optional(kinds->efficiencyCores) : std::nullopt;
        }
        m_snapshot.chipName = m_reader.chipName().value_or(kUnnamedChip);
        m_snapshot.logicalCPUCount = m_reader.logicalCPUCount().value_or(0);
        m_snapshot.physicalCPUCount = m_reader.physicalCPUCount().value_or(m_snapshot.logicalCPUCount);
        if (const auto uptime = m_reader.uptimeSeconds())
            m_snapshot.uptime = *uptime;
        m_snapshot.disk = readDisk(m_clock.uptime(), std::max(2.5 * intervalSeconds, 6.0));
        m_snapshot.battery = m_reader.battery();
        if (m_processes && !processes) {
            // A reading without the processes breaks their baselines: the next listing measures no shares.
            m_processSampling.resetBaselines();
            m_previousFull.reset();
        } else if (m_processes) {
            const double uptime = m_clock.uptime();
            const double gap = std::max(2.5 * intervalSeconds, 6.0);
            std::optional<double> elapsed;
            // A share spans two readings no further apart than this reading's own gap: a cadence that just
            // became shorter does not stretch it over a pause the old one allowed.
            if (m_previousFull) {
                const double seconds = uptime - *m_previousFull;
                if (seconds > 0 && seconds <= gap)
                    elapsed = seconds;
            }
            const auto sample = [&](const ZazovoruVoda::DeviceApplicationCatalog &catalog) {
                return m_processSampling.read(*m_processes, now, elapsed, m_snapshot.logicalCPUCount, catalog);
            };
            auto listed = m_catalogs ? m_catalogs->read(sample) : sample(m_catalog);
            m_snapshot.processes = std::move(listed.processes);
            m_snapshot.processReadCount = listed.readCount;
            m_snapshot.processTotalCount = listed.totalCount;
            m_previousFull = uptime;
        }
    } else {
        // A reading that skipped the processes and disks breaks their baselines.
        m_processSampling.resetBaselines();
        m_previousFull.reset();
        m_diskMeter.resetBaseline();
    }
    if (full || thermal) {
        // A temperature-only reading can come before the first full one; the sensors are chosen by the processor.
        if (m_snapshot.chipName == ZazovoruVoda::DeviceSnapshot::kReadingChipName)
            m_snapshot.chipName = m_reader.chipName().value_or(kUnnamedChip);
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
            // Each sensor that gave nothing is named, so a machine with a CPU reading but no GPU one says so; a
            // source that reports itself unavailable adds why.
            std::string missing;
            for (const auto &[name, reading] : {std::pair{"CPU", sensors.cpu}, std::pair{"GPU", sensors.gpu}})
                if (!reading)
                    missing += (missing.empty() ? "" : "、") + std::string(name);
            if (missing.empty()) {
                m_snapshot.unavailableReasons.erase("temperature");
            } else {
                std::string reason = missing + " 温度传感器未返回有效读数。";
                if (sensors.source.find("不可用") != std::string::npos)
                    reason += sensors.source + "。";
                m_snapshot.unavailableReasons["temperature"] = reason;
            }
            // A fan list that was read, even an empty one (a fanless machine), is a reading; only no list at all is
            // a missing one.
            if (sensors.fans)
                m_snapshot.unavailableReasons.erase("fan");
            else
                m_snapshot.unavailableReasons["fan"] = "当前硬件未返回有效风扇读数。";
        }
    }
    return m_snapshot;
}

std::optional<ZazovoruVoda::DeviceDiskSnapshot> ReadingDevicePerformanceSampler::readDisk(double uptime,
                                                                                          double maximumGap)
{
    // The capacity query walks the mount table and asks the file system; once per 30 s is enough for a figure that
    // moves slowly. A failed reading is kept as well until the next refresh.
    if (!m_volumeReadUptime || *m_volumeReadUptime > uptime || uptime - *m_volumeReadUptime >= 30) {
        m_cachedVolume = m_reader.homeVolume();
        m_volumeReadUptime = uptime;
    }
    if (!m_cachedVolume)
        return std::nullopt;
    const ZazovoruVoda::DeviceVolumeReading &volume = *m_cachedVolume;
    const auto transfer = m_diskMeter.record(m_reader.diskCounters(), uptime, maximumGap);
    ZazovoruVoda::DeviceDiskSnapshot disk;
    // The volume the home folder lies on is the startup volume to the user; one the system gives no name (an
    // unlabelled root) is called that rather than by its mount point.
    disk.name = volume.capacity.volumeName.value_or("启动卷");
    std::string type = volume.fileSystem.value_or("—");
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    disk.fileSystem = type;
    disk.total = volume.capacity.total;
    disk.available = volume.capacity.available;
    disk.used = volume.capacity.usedBytes();
    disk.immediatelyFree = volume.capacity.immediatelyFree;
    disk.reclaimableEstimate = volume.capacity.reclaimableEstimate;
    disk.mountPoint = volume.mountPoint;
    disk.readBytesPerSecond = transfer.readBytesPerSecond;
    disk.writeBytesPerSecond = transfer.writeBytesPerSecond;
    disk.recordedRead = transfer.recordedRead;
    disk.recordedWrite = transfer.recordedWrite;
    return disk;
}

} // namespace QuorvelDarireri
