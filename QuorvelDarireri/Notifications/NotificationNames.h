#pragma once

#include <QString>

namespace QuorvelDarireri::NotificationNames {

/// A clicked notification, decoded; posted on the main thread with the target under `objectKey`.
inline const QString activated = QStringLiteral("local.quorvel.notification.activated");
/// The network page is asked to open the traffic-budget form of the device status model under `objectKey`.
inline const QString openBudget = QStringLiteral("local.quorvel.notification.open-budget");
/// The user-information key that carries a notification's object.
inline const QString objectKey = QStringLiteral("object");

} // namespace QuorvelDarireri::NotificationNames
