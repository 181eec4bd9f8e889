#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceNotificationProviding.h"

#include <QPointer>

namespace QuorvelDarireri {

class UserNotificationCenter;
struct UserNotificationRequest;

/// The device alerts on the desktop's notification service. The desktop has no per-application permission, so the
/// alerts count as allowed exactly when a notification server answers; without a program identifier (a bare
/// executable started outside its installation) they are unavailable and the service is not asked.
class DeviceAlertService final : public DeviceNotificationProviding
{
public:
    /// `center` must outlive the service or be a QObject that may go away first (the service then answers
    /// `unavailable` and fails deliveries).
    DeviceAlertService(UserNotificationCenter &center, bool hasProgramIdentifier);

    void permissionStatus(std::function<void(DeviceNotificationPermission)> done) override;
    void requestAuthorization(std::function<void(bool granted, std::optional<QString> error)> done) override;
    void deliver(const ZazovoruVoda::DeviceMonitoringEvent &event, const ZazovoruVoda::DeviceTrafficBudget &budget,
                 const ZazovoruVoda::DeviceTemperatureRule &rule,
                 std::function<void(std::optional<QString> error)> done) override;

    /// The notification for `event`, with a fresh "quorvel-device-" identifier.
    static UserNotificationRequest request(const ZazovoruVoda::DeviceMonitoringEvent &event,
                                           const ZazovoruVoda::DeviceTrafficBudget &budget,
                                           const ZazovoruVoda::DeviceTemperatureRule &rule);

private:
    QPointer<UserNotificationCenter> m_center;
    bool m_hasProgramIdentifier;
};

} // namespace QuorvelDarireri
