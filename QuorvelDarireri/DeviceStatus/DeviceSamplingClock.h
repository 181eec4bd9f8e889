#pragma once

#include "ZazovoruVoda/Foundation/WallClock.h"

#include <functional>
#include <memory>

namespace QuorvelDarireri {

/// A pending wake-up; cancelling it before it fires means it never fires.
class DeviceSamplingTimer
{
public:
    virtual ~DeviceSamplingTimer() = default;
    virtual void cancel() = 0;
};

/// The clocks of device sampling. Baselines and write schedules use the uptime, waits use the continuous clock
/// (which also runs while the machine sleeps), dates of readings the wall clock (`now`), so a sampling clock is a
/// wall clock too.
class DeviceSamplingClock : public ZazovoruVoda::WallClock
{
public:
    /// Seconds of uptime (CLOCK_MONOTONIC).
    virtual double uptime() const = 0;
    /// Seconds on the continuous clock (CLOCK_BOOTTIME).
    virtual double continuousNow() const = 0;
    /// Runs `wake` on the main thread once the continuous clock reaches `deadline` (at once when it has). May be
    /// called from any thread.
    virtual std::shared_ptr<DeviceSamplingTimer> schedule(double deadline, std::function<void()> wake) = 0;
};

} // namespace QuorvelDarireri
