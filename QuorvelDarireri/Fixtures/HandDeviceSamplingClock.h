#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace QuorvelDarireri {

/// A clock moved by hand, for checks and tests: nothing fires until `advance` moves time past a deadline, and then
/// the wake-ups run on the caller's thread in deadline order (equal deadlines in scheduling order).
class HandDeviceSamplingClock final : public DeviceSamplingClock
{
public:
    explicit HandDeviceSamplingClock(double startSeconds = 1000,
                                     ZazovoruVoda::Date startDate = ZazovoruVoda::Date{800'000'000});

    double uptime() const override;
    double continuousNow() const override;
    ZazovoruVoda::Date now() const override;
    std::shared_ptr<DeviceSamplingTimer> schedule(double deadline, std::function<void()> wake) override;

    /// Moves all three clocks by `seconds`, running each wake-up that falls due on the way at its own time.
    void advance(double seconds);
    /// Moves only the continuous and wall clocks, as a machine's sleep does to the uptime.
    void sleepFor(double seconds);
    /// Sets the wall clock alone (a user changing the time).
    void setDate(ZazovoruVoda::Date date);
    /// Wake-ups not yet run or cancelled.
    std::size_t pendingCount() const;
    /// The earliest pending deadline, if any.
    std::optional<double> nextDeadline() const;

private:
    struct Entry;
    mutable std::mutex m_mutex;
    double m_uptime;
    double m_continuous;
    ZazovoruVoda::Date m_date;
    std::uint64_t m_order = 0;
    std::map<std::pair<double, std::uint64_t>, std::shared_ptr<Entry>> m_pending;
};

} // namespace QuorvelDarireri
