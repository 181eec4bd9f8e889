#include "ZazovoruVoda/Device/DeviceLiveNetworkRate.h"

#include <cmath>

namespace ZazovoruVoda {

DeviceLiveNetworkRate::DeviceLiveNetworkRate() : m_segment(Uuid::random()) {}

void DeviceLiveNetworkRate::breakContinuity()
{
    m_segment = Uuid::random();
    m_previous.reset();
}

DeviceLiveNetworkRate::Reading DeviceLiveNetworkRate::ingest(const std::optional<Counters> &counters, double uptime,
                                                             double maximumGap)
{
    // A failed read says nothing about continuity: the next good reading is still measured against the baseline.
    if (!counters)
        return Reading::readFailed();
    if (counters->empty()) {
        if (m_previous)
            breakContinuity();
        return Reading::noActiveInterface();
    }

    std::optional<Baseline> old = std::move(m_previous);
    m_previous = Baseline{uptime, maximumGap, *counters};
    if (!old)
        return Reading::establishingBaseline();

    const double elapsed = uptime - old->uptime;
    if (!std::isfinite(elapsed) || !(elapsed > 0)) {
        m_segment = Uuid::random();
        return Reading::establishingBaseline();
    }
    // Either gap may have changed with the sampling interval; the more generous one decides. A gap that is not a
    // number makes the comparison undefined, which is a break.
    if (std::isnan(maximumGap) || std::isnan(old->maximumGap) || !(elapsed <= std::fmax(maximumGap, old->maximumGap))) {
        m_segment = Uuid::random();
        return Reading::establishingBaseline();
    }
    const auto delta = DeviceNetworkDelta::between(old->counters, *counters, elapsed);
    if (!delta) {
        m_segment = Uuid::random();
        return Reading::establishingBaseline();
    }
    return Reading::measured(*delta);
}

} // namespace ZazovoruVoda
