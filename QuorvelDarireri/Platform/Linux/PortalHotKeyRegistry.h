#pragma once

#include "QuorvelDarireri/Platform/HotKeyRegistry.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

class QDBusMessage;
class QTimer;

namespace QuorvelDarireri {

/// Global hot keys of a Wayland session, through the desktop's `org.freedesktop.portal.GlobalShortcuts`: one
/// session made at start and kept for the program's life, every registration bound in it as one shortcut (its
/// stable id, its description and the combination as the preferred trigger), and the desktop's `Activated`
/// reported as a press and a release. The desktop decides: it may assign another trigger or refuse a key, which
/// `desktopBinding` reports (from the answers of `BindShortcuts`, `ListShortcuts` and `ShortcutsChanged`).
///
/// Every portal call has a time limit: a portal that is missing, errs or never answers leaves every registration
/// `unavailable` (and later registrations answer `HotKeyStatus::eventInternalErr`), never a waiting program.
/// Registrations are exclusive within the process, as the X11 registry's are.
///
/// The session lives as long as the portal does: a portal that leaves the bus (a restart, a crash) or a session the
/// desktop closes takes every shortcut with it, so the registry watches both and makes a new session and binds
/// every registration again when the portal is back. While it is away the registrations read `unavailable`.
///
/// Only the portal speaks for the portal: answers and signals are taken from the connection that owns
/// `org.freedesktop.portal.Desktop`, and a value of a type the interface does not give is ignored.
class PortalHotKeyRegistry final : public QObject, public HotKeyRegistry
{
    Q_OBJECT

public:
    enum class Phase {
        /// Asking whether the portal has the interface, or making the session.
        connecting,
        /// The session is made; registrations are bound in it.
        ready,
        /// No portal, no interface, or a call that failed or ran out of time.
        unavailable,
    };

    /// The limit of a call and of the portal's answer to it.
    static constexpr std::chrono::milliseconds kDefaultCallLimit{5000};
    /// `BindShortcuts` may wait for the user in the desktop's dialog: it gets longer.
    static constexpr std::chrono::milliseconds kDefaultBindLimit{120000};
    /// The first wait before a lost portal or a closed session is asked again; it doubles while they keep failing
    /// at once, up to `kLastRetryDelay`.
    static constexpr std::chrono::milliseconds kFirstRetryDelay{250};
    static constexpr std::chrono::milliseconds kLastRetryDelay{60000};

    explicit PortalHotKeyRegistry(QDBusConnection bus = QDBusConnection::sessionBus(),
                                  std::chrono::milliseconds callLimit = kDefaultCallLimit,
                                  std::chrono::milliseconds bindLimit = kDefaultBindLimit, QObject *parent = nullptr);
    /// Closes the session (without waiting for the answer).
    ~PortalHotKeyRegistry() override;

    Phase phase() const { return m_phase; }
    /// The unique bus name of the portal this registry speaks with; empty before it answered.
    const QString &portalOwner() const { return m_portalOwner; }
    /// The session's handle once made.
    const QString &session() const { return m_session; }

    /// The combination in the portal's shortcut format: modifiers then the key's XKB name ("CTRL+ALT+a",
    /// "LOGO+space"); empty for a key outside the key table.
    static QString preferredTrigger(const ZazovoruVoda::BindingHotKey &combination);

    std::int32_t registerHotKey(const ZazovoruVoda::BindingHotKey &combination, HotKeyIdentifier identifier,
                                HotKeyReference &reference) override;
    void unregisterHotKey(HotKeyReference reference) override;
    bool desktopBindsKeys() const override { return true; }
    bool desktopShortcutsAvailable() const override { return m_phase != Phase::unavailable; }
    bool desktopShortcutsAway() const override { return m_phase == Phase::unavailable && m_everReady; }
    void describe(HotKeyReference reference, const std::string &id, const std::string &description) override;
    std::optional<HotKeyDesktopBinding> desktopBinding(HotKeyReference reference) const override;

Q_SIGNALS:
    void phaseChanged();

private Q_SLOTS:
    void requestAnswered(const QDBusMessage &message);
    void shortcutSignal(const QDBusMessage &message);
    void sessionClosed(const QDBusMessage &message);
    void portalOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    struct Registration
    {
        ZazovoruVoda::BindingHotKey combination;
        HotKeyIdentifier identifier;
        QString id;
        QString description;
        HotKeyDesktopBinding binding;
    };
    struct PendingRequest
    {
        std::function<void(std::uint32_t code, const QVariantMap &results)> answered;
        QTimer *limit = nullptr;
        /// The connection that alone may answer.
        QString owner;
    };

    void probe();
    /// Asks the portal for its GlobalShortcuts interface, then makes the session.
    void askVersion();
    void createSession();
    /// Forgets the session, its subscriptions and every call under way (the portal that had them is gone or closed
    /// it); the registrations stay, to be bound again.
    void dropSession();
    /// The portal is gone: the registrations read unavailable until it is back. An activatable portal is asked again
    /// after `m_retryDelay`, which doubles for a portal that keeps failing.
    void losePortal(const QString &why);
    void subscribeSignals();
    void unsubscribeSignals();
    void scheduleBind();
    void bind();
    void listShortcuts();
    /// Calls `method` of the portal's interface; its request's `Response` goes to `answered`, and no answer within
    /// `limit` (or an error reply) to `failed`.
    void request(const QString &method, const QVariantList &arguments, const QString &token,
                 std::chrono::milliseconds limit, std::function<void(std::uint32_t, const QVariantMap &)> answered,
                 std::function<void(const QString &why)> failed);
    void forgetRequest(const QString &path);
    void becomeUnavailable(const QString &why);
    /// Takes what the desktop answered about the session's shortcuts; `complete` says ids missing from the list
    /// were refused.
    void takeShortcuts(const QVariant &shortcuts, bool complete);
    QString requestPath(const QString &token) const;
    QString nextToken();
    void note(const QString &line) const;

    QDBusConnection m_bus;
    std::chrono::milliseconds m_callLimit;
    std::chrono::milliseconds m_bindLimit;
    Phase m_phase = Phase::connecting;
    /// Whether a session was ever made: registrations made while the portal is away are then kept for its return.
    bool m_everReady = false;
    QString m_portalOwner;
    /// The owner whose signals the registry listens to; empty when it listens to none.
    QString m_signalsOwner;
    QString m_session;
    /// Counts the starts over the portal: the answers of an earlier start are dropped.
    std::uint64_t m_generation = 0;
    QTimer *m_retry = nullptr;
    std::chrono::milliseconds m_retryDelay{kFirstRetryDelay};
    /// When the current session was made, to tell a desktop that closes every session at once.
    std::chrono::steady_clock::time_point m_sessionMade{};
    std::map<HotKeyReference, Registration> m_registrations;
    HotKeyReference m_lastReference = 0;
    std::map<QString, PendingRequest> m_requests;
    int m_lastToken = 0;
    bool m_bindScheduled = false;
    bool m_binding = false;
    bool m_bindAgain = false;
};

} // namespace QuorvelDarireri
