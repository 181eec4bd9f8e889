#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceNotificationProviding.h"

#include <cstdint>

namespace QuorvelDarireri {

/// A notification service for device check fixtures that never reaches the desktop: the permission is denied,
/// a request answers false, and every request and delivery is counted so a check can prove none was made.
class RecordsPageCheckNotifications final : public DeviceNotificationProviding
{
public:
    std::int64_t requests = 0;
    std::int64_t deliveries = 0;

    void permissionStatus(std::function<void(DeviceNotificationPermission)> done) override
    {
        done(DeviceNotificationPermission::denied);
    }
    void requestAuthorization(std::function<void(bool, std::optional<QString>)> done) override
    {
        ++requests;
        done(false, std::nullopt);
    }
    void deliver(const ZazovoruVoda::DeviceMonitoringEvent &, const ZazovoruVoda::DeviceTrafficBudget &,
                 const ZazovoruVoda::DeviceTemperatureRule &, std::function<void(std::optional<QString>)> done) override
    {
        ++deliveries;
        done(std::nullopt);
    }
};

} // namespace QuorvelDarireri
