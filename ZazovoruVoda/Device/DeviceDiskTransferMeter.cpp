#include "ZazovoruVoda/Device/DeviceDiskTransferMeter.h"

#include "ZazovoruVoda/Device/SaturatingArithmetic.h"

#include <algorithm>

namespace ZazovoruVoda {

DeviceDiskTransferMeter::Reading DeviceDiskTransferMeter::totals() const
{
    Reading reading;
    reading.recordedRead = m_read;
    reading.recordedWrite = m_written;
    return reading;
}

DeviceDiskTransferMeter::Reading
DeviceDiskTransferMeter::record(const std::optional<std::map<std::uint64_t, DeviceNetworkCounter>> &counters,
                                double uptimeSeconds, double maximumGapSeconds)
{
    if (!counters || counters->empty()) {
        m_previous.reset();
        return totals();
    }
    Reading reading;
    bool measurable = false;
    if (m_previous) {
        const double seconds = uptimeSeconds - m_previous->uptimeSeconds;
        const auto &before = m_previous->counters;
        measurable =
            seconds > 0 && seconds <= maximumGapSeconds && before.size() == counters->size() &&
            std::equal(before.begin(), before.end(), counters->begin(), [](const auto &a, const auto &b) {
                return a.first == b.first && b.second.received >= a.second.received && b.second.sent >= a.second.sent;
            });
        if (measurable) {
            std::uint64_t read = 0, written = 0;
            auto previous = before.begin();
            for (const auto &[disk, counter] : *counters) {
                read = saturatingAdd(read, counter.received - previous->second.received);
                written = saturatingAdd(written, counter.sent - previous->second.sent);
                ++previous;
            }
            m_read = saturatingAdd(m_read, read);
            m_written = saturatingAdd(m_written, written);
            reading.readBytesPerSecond = static_cast<double>(read) / seconds;
            reading.writeBytesPerSecond = static_cast<double>(written) / seconds;
        }
    }
    m_previous = Baseline{uptimeSeconds, *counters};
    reading.recordedRead = m_read;
    reading.recordedWrite = m_written;
    return reading;
}

} // namespace ZazovoruVoda
