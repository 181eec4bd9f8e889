/*
 * Plays the device notification service from fields a suite sets, calling back before returning
 * unless permission questions are held. Held questions gather in `pending` and hear the permission
 * current at their release, so a request made in between can change their answer. Deliveries never
 * look at the permission.
 */
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"

#include <utility>

namespace QuorvelDarireri {

FakeDeviceNotifications FakeDeviceNotifications::refusing()
{
    FakeDeviceNotifications notifications;
    notifications.permission = DeviceNotificationPermission::denied;
    // Not consulted while the permission is denied; it keeps requests refused even if a suite sets
    // the permission back to undetermined.
    notifications.answer = DeviceNotificationPermission::denied;
    return notifications;
}

FakeDeviceNotifications FakeDeviceNotifications::undetermined(DeviceNotificationPermission answer)
{
    FakeDeviceNotifications notifications;
    notifications.permission = DeviceNotificationPermission::notDetermined;
    notifications.answer = answer;
    return notifications;
}

void FakeDeviceNotifications::permissionStatus(std::function<void(DeviceNotificationPermission)> done)
{
    if (holdsPermissionAnswers) {
        pending.push_back(std::move(done));
        return;
    }
    done(permission);
}

void FakeDeviceNotifications::requestAuthorization(std::function<void(bool granted, std::optional<QString> error)> done)
{
    ++authorizationRequests;
    if (permission == DeviceNotificationPermission::notDetermined)
        permission = answer;
    done(permission == DeviceNotificationPermission::authorized, std::nullopt);
}

void FakeDeviceNotifications::deliver(const ZazovoruVoda::DeviceMonitoringEvent &event,
                                      const ZazovoruVoda::DeviceTrafficBudget &,
                                      const ZazovoruVoda::DeviceTemperatureRule &,
                                      std::function<void(std::optional<QString> error)> done)
{
    if (failure) {
        done(failure);
        return;
    }
    delivered.push_back(event);
    done(std::nullopt);
}

void FakeDeviceNotifications::releaseAll()
{
    // Emptied before the callbacks run: one that asks again while holding is on appends to
    // `pending`, which must not grow under the loop, and waits for the next release.
    auto waiting = std::move(pending);
    pending.clear();
    for (auto &done : waiting)
        done(permission);
}

} // namespace QuorvelDarireri
