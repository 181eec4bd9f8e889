#include "QuorvelDarireri/Platform/Linux/LogindSessionEvents.h"

#include <unistd.h>

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <optional>

namespace QuorvelDarireri {

namespace {

/// Start-up must not wait on a session manager that hangs; a live logind answers in milliseconds.
constexpr int kLogindCallTimeoutMs = 1500;

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString lockedHintProperty = QStringLiteral("LockedHint");

/// Errors that mean nobody answered for logind, as opposed to logind answering "no such session".
bool logindUnreachable(const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return false;
    switch (QDBusError(reply).type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
    case QDBusError::NoNetwork:
        return true;
    default:
        return reply.type() != QDBusMessage::ErrorMessage ||
               reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    }
}

std::optional<QString> objectPathOf(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply.arguments().first();
    if (value.metaType() != QMetaType::fromType<QDBusObjectPath>())
        return std::nullopt;
    const QString path = value.value<QDBusObjectPath>().path();
    if (path.isEmpty() || path == QLatin1String("/"))
        return std::nullopt;
    return path;
}

} // namespace

LogindSessionEvents::LogindSessionEvents(const QDBusConnection &systemBus, const QDBusConnection &sessionBus,
                                         QObject *parent)
    : SessionEvents(parent), m_systemBus(systemBus), m_sessionBus(sessionBus)
{
    // Subscriptions name the service, never an empty one: QtDBus then delivers only signals whose sender is the
    // name's current owner, and follows the name when logind restarts.
    if (m_systemBus.isConnected()) {
        m_systemBus.connect(logindService, logindPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                            SLOT(onPrepareForSleep(bool)));
        findSession();
        if (!m_sessionPath.isEmpty()) {
            m_systemBus.connect(logindService, m_sessionPath, sessionInterface, QStringLiteral("Lock"), this,
                                SLOT(onLock()));
            m_systemBus.connect(logindService, m_sessionPath, sessionInterface, QStringLiteral("Unlock"), this,
                                SLOT(onUnlock()));
            m_systemBus.connect(logindService, m_sessionPath, propertiesInterface, QStringLiteral("PropertiesChanged"),
                                this, SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
            readLockedHint();
        }
    }
    if (m_sessionBus.isConnected())
        m_sessionBus.connect(screenSaverService, screenSaverPath, screenSaverInterface, QStringLiteral("ActiveChanged"),
                             this, SLOT(onScreenSaverActiveChanged(bool)));
}

void LogindSessionEvents::findSession()
{
    const auto callManager = [this](const QString &method, const QVariant &argument) {
        QDBusMessage call = QDBusMessage::createMethodCall(logindService, logindPath, managerInterface, method);
        call << argument;
        return m_systemBus.call(call, QDBus::Block, kLogindCallTimeoutMs);
    };
    // The manager hands out paths for ids it has never seen (and a mock may too): a session counts only when its
    // object answers for its own id.
    const auto sessionAnswers = [this](const QString &path) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            logindService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << sessionInterface << QStringLiteral("Id");
        return m_systemBus.call(call, QDBus::Block, kLogindCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
    };

    const QDBusMessage byPid = callManager(QStringLiteral("GetSessionByPID"), QVariant::fromValue(uint(::getpid())));
    if (logindUnreachable(byPid))
        return;
    m_listening = true;
    if (const auto path = objectPathOf(byPid); path && sessionAnswers(*path)) {
        m_sessionPath = *path;
        return;
    }
    // A process started outside any session (a service, a terminal multiplexer) still belongs to the session its
    // environment names; "auto" asks logind to resolve the caller's session by other means.
    const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
    for (const QString &id : {sessionId, QStringLiteral("auto")}) {
        if (id.isEmpty())
            continue;
        const QDBusMessage reply = callManager(QStringLiteral("GetSession"), id);
        if (logindUnreachable(reply))
            return;
        if (const auto path = objectPathOf(reply); path && sessionAnswers(*path)) {
            m_sessionPath = *path;
            return;
        }
    }
}

void LogindSessionEvents::readLockedHint()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(logindService, m_sessionPath, propertiesInterface, QStringLiteral("Get"));
    call << sessionInterface << lockedHintProperty;
    const QDBusMessage reply = m_systemBus.call(call, QDBus::Block, kLogindCallTimeoutMs);
    // A logind too old for the hint, or one that does not answer, says nothing against using the data.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return setSessionLocked(false);
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    setSessionLocked(value.metaType() == QMetaType::fromType<bool>() && value.toBool());
}

void LogindSessionEvents::setSessionLocked(bool locked)
{
    if (m_sessionLocked == locked)
        return;
    m_sessionLocked = locked;
    Q_EMIT sessionLockedChanged(locked);
}

void LogindSessionEvents::onSessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                     const QStringList &invalidated)
{
    if (interface != sessionInterface)
        return;
    if (const auto found = changed.constFind(lockedHintProperty); found != changed.constEnd()) {
        const QVariant value =
            found->metaType() == QMetaType::fromType<QDBusVariant>() ? found->value<QDBusVariant>().variant() : *found;
        setSessionLocked(value.metaType() == QMetaType::fromType<bool>() && value.toBool());
    } else if (invalidated.contains(lockedHintProperty)) {
        readLockedHint();
    }
}

void LogindSessionEvents::onPrepareForSleep(bool start)
{
    if (start)
        Q_EMIT willSleep();
    else
        Q_EMIT didWake();
}

void LogindSessionEvents::onLock()
{
    Q_EMIT screenLocked();
}

void LogindSessionEvents::onUnlock()
{
    Q_EMIT screenUnlocked();
}

void LogindSessionEvents::onScreenSaverActiveChanged(bool active)
{
    if (active)
        Q_EMIT screensDidSleep();
    else
        Q_EMIT screensDidWake();
}

} // namespace QuorvelDarireri
