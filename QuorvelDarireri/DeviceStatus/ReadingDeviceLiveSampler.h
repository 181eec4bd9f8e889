#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceLiveSampling.h"

#include "ZazovoruVoda/Device/DeviceLiveReading.h"

#include <QString>
#include <functional>

namespace QuorvelDarireri {

class DeviceSamplingClock;

/// The live sampler over the machine's fast readings: processor shares from two tick readings, memory, and the
/// rates of the selected and of all physical interfaces, each line broken after a gap, a new generation or (for
/// the selected rates) a new selection. The adapters' kinds are asked at most every 30 s of uptime. A sample that
/// started more than 1 s late, took more than 0.5 s, had no network reading or could not read the processor leaves one
/// debug line in the log (category "local.quorvel.darireri.DeviceSampling"), at most one per 30 s. Use it only on one
/// executor.
class ReadingDeviceLiveSampler final : public DeviceLiveSampling
{
public:
    /// Where the diagnostic line goes; by default a debug message of the sampling category.
    using DiagnosticSink = std::function<void(const QString &line)>;

    ReadingDeviceLiveSampler(const ZazovoruVoda::DeviceLiveReading &reader, const DeviceSamplingClock &clock,
                             DiagnosticSink diagnostics = {});

    DeviceLiveSample sample(const ZazovoruVoda::Uuid &token, const std::optional<std::vector<std::string>> &selection,
                            double requestedAt, double intervalSeconds) override;

    /// The interfaces of one counter reading with their metadata, sorted by name with numbers by value.
    static DeviceInterfaceReading
    interfaceReading(const std::map<std::string, ZazovoruVoda::DeviceInterfaceCounterReading> &counters,
                     const std::map<std::string, ZazovoruVoda::DeviceInterfaceMetadata> &metadata);

    /// "Device sample delay=…, duration=…, CPU=…, network=…" with the durations in seconds.
    static QString diagnosticLine(double delaySeconds, double durationSeconds, const DeviceLiveSample &sample);

private:
    void diagnose(double start, double requestedAt, const DeviceLiveSample &sample);

    struct TimedTicks
    {
        double uptime;
        double maximumGap;
        ZazovoruVoda::DeviceCPUTickCounters ticks;
    };
    struct Timed
    {
        double uptime;
        double maximumGap;
    };

    const ZazovoruVoda::DeviceLiveReading &m_reader;
    const DeviceSamplingClock &m_clock;
    DiagnosticSink m_diagnostics;
    /// Continuous-clock start of the sample that wrote the last diagnostic line.
    std::optional<double> m_lastDiagnostic;
    std::map<std::string, ZazovoruVoda::DeviceInterfaceMetadata> m_interfaceMetadata;
    /// Uptime of the last metadata query; none before the first.
    std::optional<double> m_lastMetadataUptime;
    std::optional<ZazovoruVoda::Uuid> m_token;
    std::optional<double> m_previousMaximumGap;
    /// The selection of the previous call (none before the first); the automatic choice is an engaged, empty inner
    /// value, so it must be compared through the outer value, never against the selection directly.
    std::optional<std::optional<std::vector<std::string>>> m_selection;
    std::optional<TimedTicks> m_previousCPU;
    std::optional<Timed> m_previousMemory;
    ZazovoruVoda::Uuid m_cpuSegment = ZazovoruVoda::Uuid::random();
    ZazovoruVoda::Uuid m_memorySegment = ZazovoruVoda::Uuid::random();
    ZazovoruVoda::DeviceLiveNetworkRate m_selectedNetwork;
    ZazovoruVoda::DeviceLiveNetworkRate m_allNetwork;
};

} // namespace QuorvelDarireri
