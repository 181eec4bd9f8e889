#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceLiveSampling.h"
#include "ZazovoruVoda/Platform/DeviceLiveReading.h"

namespace QuorvelDarireri {

class DeviceSamplingClock;

/// The live sampler over the machine's fast readings: processor shares from two tick readings, memory, and the
/// rates of the selected and of all physical interfaces, each line broken after a gap, a new generation or (for
/// the selected rates) a new selection. Use it only on one executor.
class ReadingDeviceLiveSampler final : public DeviceLiveSampling
{
public:
    ReadingDeviceLiveSampler(const ZazovoruVoda::DeviceLiveReading &reader, const DeviceSamplingClock &clock);

    DeviceLiveSample sample(const ZazovoruVoda::Uuid &token, const std::optional<std::vector<std::string>> &selection,
                            double requestedAt, double intervalSeconds) override;

    /// The interfaces of one counter reading with their metadata, sorted by name.
    static DeviceInterfaceReading
    interfaceReading(const std::map<std::string, ZazovoruVoda::DeviceInterfaceCounterReading> &counters,
                     const std::map<std::string, ZazovoruVoda::DeviceInterfaceMetadata> &metadata);

private:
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
    std::optional<ZazovoruVoda::Uuid> m_token;
    std::optional<double> m_previousMaximumGap;
    std::optional<std::optional<std::vector<std::string>>> m_selection;
    std::optional<TimedTicks> m_previousCPU;
    std::optional<Timed> m_previousMemory;
    ZazovoruVoda::Uuid m_cpuSegment = ZazovoruVoda::Uuid::random();
    ZazovoruVoda::Uuid m_memorySegment = ZazovoruVoda::Uuid::random();
    ZazovoruVoda::DeviceLiveNetworkRate m_selectedNetwork;
    ZazovoruVoda::DeviceLiveNetworkRate m_allNetwork;
};

} // namespace QuorvelDarireri
