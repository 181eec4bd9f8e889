#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkCounter.h"

#include <cstdint>
#include <map>
#include <optional>

namespace ZazovoruVoda {

/// The disks' read and write rates between two full readings, and the bytes counted over every measured interval
/// since the meter was made. The counters are the whole disks' cumulative bytes by disk (`received` read, `sent`
/// written). A rate is measured only against a baseline of the same disks taken at most the maximum gap earlier
/// in which no counter went backwards; anything else starts a new baseline and leaves the totals as they were.
class DeviceDiskTransferMeter
{
public:
    struct Reading
    {
        std::optional<double> readBytesPerSecond;
        std::optional<double> writeBytesPerSecond;
        std::uint64_t recordedRead = 0;
        std::uint64_t recordedWrite = 0;

        friend bool operator==(const Reading &, const Reading &) = default;
    };

    /// Takes the counters read at `uptimeSeconds`; none or no disk drops the baseline and gives no rates.
    Reading record(const std::optional<std::map<std::uint64_t, DeviceNetworkCounter>> &counters, double uptimeSeconds,
                   double maximumGapSeconds);
    /// The totals so far, without rates.
    Reading totals() const;
    /// Forgets the baseline (a new sampling generation, or a reading that was not a full one); totals stay.
    void resetBaseline() { m_previous.reset(); }

private:
    struct Baseline
    {
        double uptimeSeconds = 0;
        std::map<std::uint64_t, DeviceNetworkCounter> counters;
    };
    std::optional<Baseline> m_previous;
    std::uint64_t m_read = 0;
    std::uint64_t m_written = 0;
};

} // namespace ZazovoruVoda
