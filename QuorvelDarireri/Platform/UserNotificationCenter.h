#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

/// One user notification as the program asks for it. `identifier` names the request ("quorvel.local-reminder.<id>",
/// "quorvel-device-..."); a new request with the identifier of one still shown replaces it.
struct UserNotificationRequest
{
    QString identifier;
    QString title;
    QString body;
    /// String values read back when the notification is clicked ("quorvelRoute", "reminderID", ...).
    QVariantMap userInfo{};
    /// The key that groups notifications of one kind on the desktop ("quorvel-ai-quota"); none leaves them alone.
    QString threadIdentifier{};

    friend bool operator==(const UserNotificationRequest &, const UserNotificationRequest &) = default;
};

/// The user's answer to a notification this process delivered.
struct UserNotificationResponse
{
    QString actionIdentifier;
    UserNotificationRequest request;

    friend bool operator==(const UserNotificationResponse &, const UserNotificationResponse &) = default;
};

/// The desktop's user-notification service. Responses are reported only for notifications this very object
/// delivered, on the main thread.
class UserNotificationCenter : public QObject
{
    Q_OBJECT

public:
    /// The user clicked the notification itself.
    static inline const QString defaultActionIdentifier = QStringLiteral("default");
    /// The user closed the notification without choosing anything.
    static inline const QString dismissActionIdentifier = QStringLiteral("dismiss");

    /// Called once with none on delivery, or with the service's error text.
    using Completion = std::function<void(const std::optional<QString> &error)>;

    using QObject::QObject;
    ~UserNotificationCenter() override = default;

    virtual void add(const UserNotificationRequest &request, Completion completion) = 0;
    /// Withdraws shown notifications by request identifier; unknown identifiers are ignored.
    virtual void removeDelivered(const QStringList &identifiers) = 0;
    /// Asks whether a notification service answers right now; `done` runs once on the main thread. A centre that
    /// cannot tell says yes.
    virtual void checkServerAvailable(std::function<void(bool available)> done) { done(true); }
    /// Whether a notification service answers right now, waiting for it on the calling thread (any thread, for
    /// a short while). A centre that cannot tell says yes.
    virtual bool serverAnswersNow() const { return true; }

Q_SIGNALS:
    void responseReceived(const QuorvelDarireri::UserNotificationResponse &response);
    /// A notification service appeared or went away after this object was made: `checkServerAvailable` may now
    /// answer otherwise.
    void serverAvailabilityChanged(bool available);
};

} // namespace QuorvelDarireri
