#pragma once

#include <QString>
#include <optional>

namespace QuorvelDarireri {

/// Whether the device alerts may be shown, as the notification service last said.
enum class DeviceNotificationPermission { unknown, notDetermined, authorized, denied, unavailable };

/// "unknown", "notDetermined", "authorized", "denied", "unavailable".
QString rawValue(DeviceNotificationPermission permission);
/// Only the five raw values give a permission.
std::optional<DeviceNotificationPermission> deviceNotificationPermission(const QString &rawValue);
/// The status text the pages show ("已允许通知", ...).
QString title(DeviceNotificationPermission permission);

} // namespace QuorvelDarireri
