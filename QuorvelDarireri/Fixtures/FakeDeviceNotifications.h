#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceNotificationProviding.h"

#include "ZazovoruVoda/Device/DeviceMonitoringEvent.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The device notification service of checks, tests and benchmarks: it never reaches the desktop. It reports the
/// permission it holds, answers a request as a user answering the system prompt would (`answer` turns a permission
/// that is not determined yet), and counts every request and keeps every delivered event, so a check can prove
/// what was asked and sent. By default everything is authorized.
class FakeDeviceNotifications final : public DeviceNotificationProviding
{
public:
    /// A service whose permission is denied and stays so: a request answers false.
    static FakeDeviceNotifications refusing();
    /// A service that has not asked yet; a request turns the permission into `answer`.
    static FakeDeviceNotifications undetermined(DeviceNotificationPermission answer);

    void permissionStatus(std::function<void(DeviceNotificationPermission)> done) override;
    void requestAuthorization(std::function<void(bool granted, std::optional<QString> error)> done) override;
    void deliver(const ZazovoruVoda::DeviceMonitoringEvent &event, const ZazovoruVoda::DeviceTrafficBudget &budget,
                 const ZazovoruVoda::DeviceTemperatureRule &rule,
                 std::function<void(std::optional<QString> error)> done) override;

    /// Answers every permission question held so far with the permission now held.
    void releaseAll();

    DeviceNotificationPermission permission = DeviceNotificationPermission::authorized;
    /// What a request makes of a permission that is not determined yet.
    DeviceNotificationPermission answer = DeviceNotificationPermission::authorized;
    /// When set, a delivery fails with this text (and is not kept).
    std::optional<QString> failure;
    /// When true, permission questions wait in `pending` until `releaseAll`.
    bool holdsPermissionAnswers = false;
    std::vector<std::function<void(DeviceNotificationPermission)>> pending;
    std::vector<ZazovoruVoda::DeviceMonitoringEvent> delivered;
    int authorizationRequests = 0;
};

} // namespace QuorvelDarireri
