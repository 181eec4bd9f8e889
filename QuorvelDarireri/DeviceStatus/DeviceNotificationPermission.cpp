#include "QuorvelDarireri/DeviceStatus/DeviceNotificationPermission.h"

namespace QuorvelDarireri {

namespace {

struct NotificationPermissionRow
{
    DeviceNotificationPermission permission;
    const char *raw;
    const char *title;
};

constexpr NotificationPermissionRow kNotificationPermissionRows[] = {
    {DeviceNotificationPermission::unknown, "unknown", "正在检查"},
    {DeviceNotificationPermission::notDetermined, "notDetermined", "尚未授权"},
    {DeviceNotificationPermission::authorized, "authorized", "已允许通知"},
    {DeviceNotificationPermission::denied, "denied", "通知未获允许"},
    {DeviceNotificationPermission::unavailable, "unavailable", "通知服务不可用"},
};

const NotificationPermissionRow &notificationPermissionRowOf(DeviceNotificationPermission permission)
{
    for (const NotificationPermissionRow &row : kNotificationPermissionRows) {
        if (row.permission == permission)
            return row;
    }
    return kNotificationPermissionRows[0];
}

} // namespace

QString rawValue(DeviceNotificationPermission permission)
{
    return QString::fromUtf8(notificationPermissionRowOf(permission).raw);
}

std::optional<DeviceNotificationPermission> deviceNotificationPermission(const QString &rawValue)
{
    for (const NotificationPermissionRow &row : kNotificationPermissionRows) {
        if (rawValue == QLatin1String(row.raw))
            return row.permission;
    }
    return std::nullopt;
}

QString title(DeviceNotificationPermission permission)
{
    return QString::fromUtf8(notificationPermissionRowOf(permission).title);
}

} // namespace QuorvelDarireri
