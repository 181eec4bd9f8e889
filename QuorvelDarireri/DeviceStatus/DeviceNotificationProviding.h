#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceNotificationPermission.h"

#include "ZazovoruVoda/Device/DeviceMonitoringEvent.h"
#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"
#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"

#include <QString>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

/// How the device model reaches the user's notifications: the permission, asking for it, and posting one alert.
/// Every operation answers exactly once, on the main thread, possibly before it returns.
class DeviceNotificationProviding
{
public:
    virtual ~DeviceNotificationProviding() = default;

    /// Never fails; never answers `unknown`.
    virtual void permissionStatus(std::function<void(DeviceNotificationPermission)> done) = 0;
    /// `granted`, or the service's error text.
    virtual void requestAuthorization(std::function<void(bool granted, std::optional<QString> error)> done) = 0;
    /// Posts the alert for `event`, worded from the budget and rule that were in force when it was computed.
    /// Answers none once the service accepted it, else the service's error text.
    virtual void deliver(const ZazovoruVoda::DeviceMonitoringEvent &event,
                         const ZazovoruVoda::DeviceTrafficBudget &budget,
                         const ZazovoruVoda::DeviceTemperatureRule &rule,
                         std::function<void(std::optional<QString> error)> done) = 0;
};

} // namespace QuorvelDarireri
