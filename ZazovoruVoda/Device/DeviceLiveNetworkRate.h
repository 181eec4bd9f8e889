#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkCounter.h"
#include "ZazovoruVoda/Device/DeviceNetworkDelta.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <map>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The live download and upload figures of the device page. Works on the machine's uptime clock, keeps no history,
/// and marks each continuous stretch of readings with a random `segment` identifier that changes at every break.
class DeviceLiveNetworkRate
{
public:
    using Counters = std::map<std::string, DeviceNetworkCounter>;

    /// The result of one live reading.
    class Reading
    {
    public:
        enum class Kind {
            /// Bytes since the previous reading of the same segment.
            measured,
            /// The first reading of a segment: no figure yet.
            establishingBaseline,
            /// The reading listed no interface.
            noActiveInterface,
            /// Reading the counters failed.
            readFailed,
        };

        static Reading measured(DeviceNetworkDelta delta) { return Reading(Kind::measured, delta); }
        static Reading establishingBaseline() { return Reading(Kind::establishingBaseline, std::nullopt); }
        static Reading noActiveInterface() { return Reading(Kind::noActiveInterface, std::nullopt); }
        static Reading readFailed() { return Reading(Kind::readFailed, std::nullopt); }

        Kind kind() const { return m_kind; }
        /// The delta of `measured`; none for the other cases.
        const std::optional<DeviceNetworkDelta> &delta() const { return m_delta; }

        friend bool operator==(const Reading &, const Reading &) = default;

    private:
        Reading(Kind kind, std::optional<DeviceNetworkDelta> delta) : m_kind(kind), m_delta(delta) {}

        Kind m_kind;
        std::optional<DeviceNetworkDelta> m_delta;
    };

    /// A new random segment, no baseline.
    DeviceLiveNetworkRate();

    const Uuid &segment() const { return m_segment; }
    bool hasBaseline() const { return m_previous.has_value(); }

    /// A new random segment, no baseline.
    void breakContinuity();
    /// Takes one reading (absent when reading the counters failed) at `uptime` seconds, allowing `maximumGap`
    /// seconds since the previous one; the larger of this and the previous reading's gap applies.
    Reading ingest(const std::optional<Counters> &counters, double uptime, double maximumGap);

private:
    struct Baseline
    {
        double uptime;
        double maximumGap;
        Counters counters;
    };

    Uuid m_segment;
    std::optional<Baseline> m_previous;
};

} // namespace ZazovoruVoda
