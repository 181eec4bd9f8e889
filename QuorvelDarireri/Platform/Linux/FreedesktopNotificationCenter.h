#pragma once

#include "QuorvelDarireri/Platform/UserNotificationCenter.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <cstdint>
#include <map>

namespace QuorvelDarireri {

/// User notifications through `org.freedesktop.Notifications` on the session bus. Every notification carries the
/// "default" action, so a click comes back as `ActionInvoked(id, "default")`. Signals are taken only from the
/// current owner of the service name and only for ids this object received from `Notify`; anything else on the
/// bus is ignored. The name is watched: a server that starts after the program (or replaces another) is noticed
/// at once, asked for its capabilities, and the ids of the one before are forgotten, since the new one counts its
/// own from 1.
class FreedesktopNotificationCenter final : public UserNotificationCenter
{
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
    /// Shown notifications remembered at most; the oldest is forgotten beyond this (its click then does nothing).
    static constexpr std::size_t maximumTrackedNotifications = 512;

    explicit FreedesktopNotificationCenter(const QDBusConnection &connection, const QString &applicationName,
                                           QObject *parent = nullptr);

    /// Whether a notification server answers on `connection` now (starting one the bus can activate). Blocks for
    /// at most `timeoutMilliseconds`; callable from any thread.
    static bool serverAnswers(const QDBusConnection &connection, int timeoutMilliseconds = 2000);

    void add(const UserNotificationRequest &request, Completion completion) override;
    void removeDelivered(const QStringList &identifiers) override;
    /// Asks the server for its information; a reply of any content counts as available, an error (no server owns
    /// the name, or it does not answer in time) as not.
    void checkServerAvailable(std::function<void(bool available)> done) override;
    /// `serverAnswers` on this centre's connection.
    bool serverAnswersNow() const override;

    /// Ids delivered and not yet closed.
    std::size_t trackedCount() const { return m_delivered.size(); }

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);
    void onOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    void forget(std::uint32_t id);
    void askCapabilities();
    QString bodyText(const QString &body) const;

    QDBusConnection m_connection;
    QString m_applicationName;
    /// Whether the server renders markup in the body; until it has said so, bodies are escaped.
    std::optional<bool> m_bodyMarkup;
    std::map<std::uint32_t, UserNotificationRequest> m_delivered;
    QDBusServiceWatcher *m_watcher = nullptr;
};

} // namespace QuorvelDarireri
