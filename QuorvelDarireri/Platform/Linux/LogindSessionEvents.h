#pragma once

#include "QuorvelDarireri/Platform/SessionEvents.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace QuorvelDarireri {

/// Session events through D-Bus: systemd-logind on the system bus (`Manager.PrepareForSleep` for sleep and wake,
/// this process's `Session.Lock`/`Unlock` for the lock) and `org.freedesktop.ScreenSaver` `ActiveChanged` on the
/// session bus for the screens. Signals count only when they come from the current owner of the service's
/// well-known name, so another client on the bus cannot fake a lock or a sleep. Without a bus, logind or a screen
/// saver the matching events never come; nothing fails.
class LogindSessionEvents final : public SessionEvents
{
    Q_OBJECT

public:
    static inline const QString logindService = QStringLiteral("org.freedesktop.login1");
    static inline const QString logindPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
    static inline const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
    static inline const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
    static inline const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

    /// Finds this process's logind session (blocking calls with a short timeout each) and subscribes to the
    /// signals. `systemBus` carries logind, `sessionBus` the screen saver; either may be disconnected.
    LogindSessionEvents(const QDBusConnection &systemBus, const QDBusConnection &sessionBus, QObject *parent = nullptr);

    bool isListening() const override { return m_listening; }
    /// The session's `LockedHint`, read once when the session is found and followed through its property
    /// changes.
    bool sessionLocked() const override { return m_sessionLocked; }

    /// The logind session object whose lock is followed; empty when none was found.
    QString sessionPath() const { return m_sessionPath; }

private Q_SLOTS:
    void onPrepareForSleep(bool start);
    void onLock();
    void onUnlock();
    void onScreenSaverActiveChanged(bool active);
    void onSessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                    const QStringList &invalidated);

private:
    void findSession();
    void readLockedHint();
    void setSessionLocked(bool locked);

    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
    bool m_listening = false;
    QString m_sessionPath;
    bool m_sessionLocked = false;
};

} // namespace QuorvelDarireri
