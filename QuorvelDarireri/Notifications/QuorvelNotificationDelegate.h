#pragma once

#include "ZazovoruVoda/Launcher/QuorvelNotificationTarget.h"

#include <QMetaType>
#include <QObject>
#include <QVariantMap>
#include <map>
#include <optional>
#include <string>

Q_DECLARE_METATYPE(ZazovoruVoda::QuorvelNotificationTarget)

namespace QuorvelDarireri {

class NotificationCenter;
class UserNotificationCenter;
struct UserNotificationResponse;

/// Answers the user's clicks on the program's notifications: a click on the notification itself is decoded into a
/// `QuorvelNotificationTarget` and posted as "local.quorvel.notification.activated" on the in-process centre. It
/// opens nothing itself and holds no state; the composition root builds one and installs it on the desktop's
/// notification service.
class QuorvelNotificationDelegate : public QObject
{
    Q_OBJECT

public:
    /// The longest string value read from a notification's user information.
    static constexpr std::size_t maximumValueCharacters = 2048;

    explicit QuorvelNotificationDelegate(NotificationCenter &center, QObject *parent = nullptr);

    /// Makes this object answer `notifications`' responses. Installing again changes nothing.
    void install(UserNotificationCenter &notifications);

    /// Acts on the default action only; dismissals and other actions do nothing.
    void handleResponse(const QuorvelDarireri::UserNotificationResponse &response);
    void postActivation(const ZazovoruVoda::QuorvelNotificationTarget &target);

    /// The string values of "quorvelRoute", "provider", "reminderID" and "detail" of at most 2048 characters;
    /// every other key, longer string and non-string value is dropped.
    static std::map<std::string, std::string> notificationFields(const QVariantMap &userInfo);
    /// The target carried by an "activated" notification's user information.
    static std::optional<ZazovoruVoda::QuorvelNotificationTarget> target(const QVariantMap &userInfo);

private:
    NotificationCenter &m_center;
};

} // namespace QuorvelDarireri
