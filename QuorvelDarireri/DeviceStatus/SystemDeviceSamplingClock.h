#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"

namespace QuorvelDarireri {

/// The machine's clocks; wake-ups are Qt timers on the main thread.
class SystemDeviceSamplingClock final : public DeviceSamplingClock
{
public:
    double uptime() const override;
    double continuousNow() const override;
    ZazovoruVoda::Date now() const override;
    std::shared_ptr<DeviceSamplingTimer> schedule(double deadline, std::function<void()> wake) override;
};

} // namespace QuorvelDarireri
