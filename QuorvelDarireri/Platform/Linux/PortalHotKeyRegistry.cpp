/*
 * Offers global hot keys through the desktop portal's GlobalShortcuts interface. probe() asks the
 * bus whether a portal exists, askVersion() learns which connection owns it, createSession() opens
 * a session and bind() hands over the registered combinations; answers to the portal's requests
 * return through request() and requestAnswered(). An Activated signal becomes a press and a
 * release. When the session or the portal goes away, an earlier step is taken up again, while
 * m_registrations outlives the loss and is bound anew. m_portalOwner limits whose signals are
 * heard, and m_generation tells a current version reply from an abandoned one.
 */
#include "QuorvelDarireri/Platform/Linux/PortalHotKeyRegistry.h"

#include "QuorvelDarireri/Platform/KeyCodeTable.h"
#include "QuorvelDarireri/Platform/Linux/PortalShortcutEntry.h"
#include "QuorvelDarireri/Platform/Linux/XdgActivationToken.h"

#include <xkbcommon/xkbcommon.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>
#include <QTimer>

namespace QuorvelDarireri {

namespace {

// The category starts at warning level, so the debug lines of note() stay silent until a logging
// rule for this name turns them on.
Q_LOGGING_CATEGORY(portalShortcutsLog, "quorvel.portal.shortcuts", QtWarningMsg)

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// What the interface gives, as D-Bus signatures. QtDBus reads a received value as whatever type it is asked for,
// and some mismatches (an `ai` read as structures) crash inside it, so each value's signature is looked at first.
const QLatin1String kMapSignature("a{sv}");
const QLatin1String kEntriesSignature("a(sa{sv})");

/// Whether `path` is a D-Bus object path: "/" or "/" and elements of [A-Za-z0-9_] joined by "/".
bool isObjectPath(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    if (path.size() == 1)
        return true;
    if (path.endsWith(QLatin1Char('/')))
        return false;
    // True right after a slash, when an element still needs its first character. In "/a//b" the
    // second slash of the pair finds it true and the path is turned down.
    bool elementStart = true;
    for (const QChar c : QStringView(path).mid(1)) {
        if (c == QLatin1Char('/')) {
            if (elementStart)
                return false;
            elementStart = true;
            continue;
        }
        // isLetterOrNumber() accepts letters of every script, so the limit of 128 narrows it to
        // ASCII.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
        elementStart = false;
    }
    return true;
}

/// A session or request handle: an object path, or the string some frontends send in its place; empty for any
/// other type or text.
QString portalHandleText(const QVariant &value)
{
    // Three forms are read: a typed object path, a variant around another form, which is unwrapped
    // by recursion, and plain text. Whatever comes out must still pass isObjectPath(), because it
    // is later used as a path in calls and subscriptions.
    QString text;
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        text = value.value<QDBusObjectPath>().path();
    else if (value.userType() == qMetaTypeId<QDBusVariant>())
        return portalHandleText(value.value<QDBusVariant>().variant());
    else if (value.userType() == QMetaType::QString)
        text = value.toString();
    return isObjectPath(text) ? text : QString();
}

// An a{sv} inside a message arrives as an argument not yet read, and its signature is compared
// before the cast. Other forms give an empty map, so callers see their keys as absent rather than
// as an error.
QVariantMap portalMap(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != kMapSignature)
            return {};
        return qdbus_cast<QVariantMap>(argument);
    }
    if (value.userType() == QMetaType::QVariantMap)
        return value.toMap();
    return {};
}

// The list may arrive unread as a signal's argument, wrapped in a variant, or already converted. A
// value of any other form gives an empty list, which takeShortcuts() reads as no shortcut named.
PortalShortcutEntries portalEntries(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != kEntriesSignature)
            return {};
        return qdbus_cast<PortalShortcutEntries>(argument);
    }
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return portalEntries(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<PortalShortcutEntries>())
        return value.value<PortalShortcutEntries>();
    return {};
}

/// The text of an option that must be a string; empty for any other type.
QString optionText(const QVariantMap &options, const QString &key)
{
    // A missing key gives an invalid QVariant, which is no string either and so ends as empty text
    // too.
    const QVariant value = options.value(key);
    return value.userType() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

PortalHotKeyRegistry::PortalHotKeyRegistry(QDBusConnection bus, std::chrono::milliseconds callLimit,
                                           std::chrono::milliseconds bindLimit, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_callLimit(callLimit), m_bindLimit(bindLimit)
{
    // QtDBus can write and read these structures only once they are registered, so this comes
    // before any call that carries them, such as BindShortcuts.
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<PortalShortcutEntries>();
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    // One timer serves two waits. After losePortal() the phase is unavailable and the portal must
    // be looked for again; after sessionClosed() the portal is still there and only a new session
    // is needed. If either was settled in the meantime, the timeout does nothing.
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::unavailable)
            probe();
        else if (m_phase == Phase::connecting && m_session.isEmpty() && !m_portalOwner.isEmpty())
            createSession();
    });
    if (m_bus.isConnected()) {
        // A portal that restarts knows no earlier session: its coming back is the signal to bind again.
        auto *watcher = new QDBusServiceWatcher(kPortalService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &PortalHotKeyRegistry::portalOwnerChanged);
    }
    probe();
}

PortalHotKeyRegistry::~PortalHotKeyRegistry()
{
    // Copied first, because dropSession() clears m_session and the Close call below still needs
    // the path.
    const QString session = m_session;
    const QString owner = m_portalOwner;
    dropSession();
    if (session.isEmpty() || owner.isEmpty() || !m_bus.isConnected())
        return;
    // The desktop drops the session's shortcuts with it; nobody waits for the answer.
    m_bus.send(QDBusMessage::createMethodCall(owner, session, kSessionInterface, QStringLiteral("Close")));
}

// Builds the trigger text offered to the desktop: modifiers in a fixed order, then the xkb name of
// the key. Control and shift with the keysym named "a" give "CTRL+SHIFT+a". An empty result means
// that the key has no keysym or no name, and registerHotKey() refuses such a combination.
QString PortalHotKeyRegistry::preferredTrigger(const ZazovoruVoda::BindingHotKey &combination)
{
    const auto keysym = KeyCodeTable::keysym(combination.keyCode);
    if (!keysym)
        return {};
    char name[64] = {};
    if (xkb_keysym_get_name(*keysym, name, sizeof name) <= 0)
        return {};
    QStringList parts;
    if (combination.control)
        parts << QStringLiteral("CTRL");
    if (combination.option)
        parts << QStringLiteral("ALT");
    if (combination.shift)
        parts << QStringLiteral("SHIFT");
    if (combination.command)
        parts << QStringLiteral("LOGO");
    parts << QString::fromLatin1(name);
    return parts.join(QLatin1Char('+'));
}

void PortalHotKeyRegistry::note(const QString &line) const
{
    qCDebug(portalShortcutsLog).noquote() << line;
}

void PortalHotKeyRegistry::probe()
{
    if (!m_bus.isConnected()) {
        becomeUnavailable(QStringLiteral("no session bus"));
        return;
    }
    // The bus itself answers at once whether anyone owns or could start the portal, so that a desktop without one
    // fails the first registration already, with the program's own text.
    const auto askBus = [this](const QString &method, const QVariantList &arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"), method);
        call.setArguments(arguments);
        return m_bus.call(call, QDBus::Block, int(m_callLimit.count()));
    };
    const QDBusMessage owned = askBus(QStringLiteral("NameHasOwner"), {kPortalService});
    bool present = owned.type() == QDBusMessage::ReplyMessage && !owned.arguments().isEmpty() &&
                   owned.arguments().constFirst().toBool();
    // A portal that is not running still counts when the bus can start it on demand; the call in
    // askVersion() then brings it up.
    if (!present) {
        const QDBusMessage activatable = askBus(QStringLiteral("ListActivatableNames"), {});
        present = activatable.type() == QDBusMessage::ReplyMessage && !activatable.arguments().isEmpty() &&
                  activatable.arguments().constFirst().toStringList().contains(kPortalService);
    }
    if (!present) {
        becomeUnavailable(QStringLiteral("no portal on the session bus"));
        return;
    }

    askVersion();
}

void PortalHotKeyRegistry::askVersion()
{
    // Each attempt takes a new number, and dropSession() raises it as well. A reply that comes
    // after either carries an old number and is ignored.
    const std::uint64_t generation = ++m_generation;
    // When an attempt replaces one that is still connecting, the phase does not change and
    // listeners are not told again. Otherwise the earlier bindings no longer hold and go back to
    // their default state.
    if (m_phase != Phase::connecting) {
        m_phase = Phase::connecting;
        for (auto &[reference, registration] : m_registrations)
            registration.binding = {};
        Q_EMIT phaseChanged();
        desktopBindingsChanged();
    }
    // Sent to the well-known name and not to an owner, since the owner may not be known yet and
    // the bus can start the service for this name.
    QDBusMessage version = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    version.setArguments({kShortcutsInterface, QStringLiteral("version")});
    note(QStringLiteral("→ Get GlobalShortcuts.version"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(version, int(m_callLimit.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        if (generation != m_generation)
            return;
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            note(QStringLiteral("← error %1").arg(reply.error().name()));
            becomeUnavailable(QStringLiteral("no GlobalShortcuts interface: ") + reply.error().message());
            return;
        }
        // The connection that answered owns the portal's name now: it alone is listened to from here on.
        m_portalOwner = call->reply().service();
        if (m_portalOwner.isEmpty())
            m_portalOwner = m_bus.interface() ? m_bus.interface()->serviceOwner(kPortalService).value() : QString();
        note(QStringLiteral("← version %1 from %2").arg(reply.value().variant().toUInt()).arg(m_portalOwner));
        if (m_portalOwner.isEmpty()) {
            becomeUnavailable(QStringLiteral("the portal's owner is unknown"));
            return;
        }
        createSession();
    });
}

void PortalHotKeyRegistry::portalOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    if (name != kPortalService)
        return;
    note(QStringLiteral("portal owner %1 → %2").arg(oldOwner, newOwner));
    // Only the loss of the connection in use counts as losing the portal. If another owner takes
    // over in the same step, the code below goes on with that one.
    if (!m_portalOwner.isEmpty() && oldOwner == m_portalOwner) {
        m_portalOwner.clear();
        if (newOwner.isEmpty()) {
            losePortal(QStringLiteral("the portal left the bus"));
            return;
        }
    }
    // When the version call itself starts the portal, this signal can come before the reply.
    // m_portalOwner is then still empty, so the question is asked again and the earlier reply is
    // dropped by its generation.
    if (newOwner.isEmpty() || newOwner == m_portalOwner)
        return;
    // A new portal: whatever the registry was doing with the old one, it starts over with this one.
    dropSession();
    // A retry still waiting from the old portal would otherwise start a second attempt beside this
    // one.
    m_retry->stop();
    askVersion();
}

void PortalHotKeyRegistry::losePortal(const QString &why)
{
    dropSession();
    becomeUnavailable(why);
    // A portal the bus starts on demand comes back when it is asked; one that another program starts is heard by
    // its owner change.
    m_retry->start(m_retryDelay);
    // Each further loss doubles the wait up to kLastRetryDelay. Only sessionClosed() sets it back,
    // after a session that lasted.
    m_retryDelay = std::min(m_retryDelay * 2, kLastRetryDelay);
}

// Ends everything tied to the current session: version replies on their way, signal subscriptions,
// open requests and the bind flags. The callbacks of dropped requests are not run, so a caller
// sets the next phase itself. The registrations stay.
void PortalHotKeyRegistry::dropSession()
{
    ++m_generation;
    unsubscribeSignals();
    if (!m_session.isEmpty())
        m_bus.disconnect(m_portalOwner, m_session, kSessionInterface, QStringLiteral("Closed"), this,
                         SLOT(sessionClosed(QDBusMessage)));
    m_session.clear();
    // The paths are copied first, because forgetRequest() erases from m_requests and would break a
    // loop running over it.
    std::vector<QString> paths;
    for (const auto &[path, pending] : m_requests)
        paths.push_back(path);
    for (const QString &path : paths)
        forgetRequest(path);
    m_binding = false;
    m_bindAgain = false;
}

void PortalHotKeyRegistry::subscribeSignals()
{
    // Dropping the earlier subscription first keeps one set of connections, so that a signal is
    // not delivered twice.
    unsubscribeSignals();
    for (const QString &signal :
         {QStringLiteral("Activated"), QStringLiteral("Deactivated"), QStringLiteral("ShortcutsChanged")})
        m_bus.connect(m_portalOwner, kPortalPath, kShortcutsInterface, signal, this,
                      SLOT(shortcutSignal(QDBusMessage)));
    // Kept apart from m_portalOwner, which may be cleared or replaced before unsubscribeSignals()
    // runs; a disconnect must name the same owner as the connect did.
    m_signalsOwner = m_portalOwner;
}

void PortalHotKeyRegistry::unsubscribeSignals()
{
    if (m_signalsOwner.isEmpty())
        return;
    for (const QString &signal :
         {QStringLiteral("Activated"), QStringLiteral("Deactivated"), QStringLiteral("ShortcutsChanged")})
        m_bus.disconnect(m_signalsOwner, kPortalPath, kShortcutsInterface, signal, this,
                         SLOT(shortcutSignal(QDBusMessage)));
    m_signalsOwner.clear();
}

QString PortalHotKeyRegistry::nextToken()
{
    // The counter gives each request of this registry its own token and so its own path on the
    // bus.
    return QStringLiteral("quorvel%1").arg(++m_lastToken);
}

// Works out the request path before the portal has answered. It comes from this connection's
// unique name without the colon and with dots as underscores: ":1.42" and token "quorvel7" give a
// path ending in "request/1_42/quorvel7". The same token must go to the portal as handle_token, or
// the two paths differ.
QString PortalHotKeyRegistry::requestPath(const QString &token) const
{
    QString sender = m_bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// Starts a portal call whose result comes later as a Response signal. Either `answered` runs with
// the response code and results, or `failed` runs with a reason; after dropSession() neither does.
// `token` must be the handle_token inside `arguments`, since the path listened on is made from it.
void PortalHotKeyRegistry::request(const QString &method, const QVariantList &arguments, const QString &token,
                                   std::chrono::milliseconds limit,
                                   std::function<void(std::uint32_t, const QVariantMap &)> answered,
                                   std::function<void(const QString &)> failed)
{
    // The answer comes as a signal of the request object: listen on its path before asking, so that a quick
    // answer is not missed. Only the portal's own connection answers it.
    const QString path = requestPath(token);
    // The owner is stored with the request, so that the later disconnect names the connection
    // subscribed to even if m_portalOwner has changed by then.
    const QString owner = m_portalOwner;
    m_bus.connect(owner, path, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(requestAnswered(QDBusMessage)));
    auto *limitTimer = new QTimer(this);
    limitTimer->setSingleShot(true);
    connect(limitTimer, &QTimer::timeout, this, [this, path, method, failed] {
        note(QStringLiteral("← %1: no answer in time").arg(method));
        forgetRequest(path);
        failed(QStringLiteral("no answer to %1").arg(method));
    });
    limitTimer->start(limit);
    m_requests[path] = PendingRequest{std::move(answered), limitTimer, owner};

    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, method);
    call.setArguments(arguments);
    // The method's own reply only hands back the request's handle and gets the ordinary call
    // limit. The time a user may take over a dialog is covered by `limit`.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(m_callLimit.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path, method, failed](QDBusPendingCallWatcher *reply) {
                reply->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> handle = *reply;
                if (handle.isError()) {
                    note(QStringLiteral("← %1 error %2").arg(method, handle.error().name()));
                    // The request may be gone already, through its timer or dropSession();
                    // `failed` must not run for it then.
                    if (m_requests.contains(path)) {
                        forgetRequest(path);
                        failed(handle.error().message());
                    }
                    return;
                }
                const QString given = handle.value().path();
                if (given != path && isObjectPath(given) && m_requests.contains(path)) {
                    // An older portal names the request itself: follow it there.
                    PendingRequest pending = std::move(m_requests[path]);
                    m_requests.erase(path);
                    m_bus.disconnect(pending.owner, path, kRequestInterface, QStringLiteral("Response"), this,
                                     SLOT(requestAnswered(QDBusMessage)));
                    m_bus.connect(pending.owner, given, kRequestInterface, QStringLiteral("Response"), this,
                                  SLOT(requestAnswered(QDBusMessage)));
                    m_requests[given] = std::move(pending);
                }
            });
}

void PortalHotKeyRegistry::forgetRequest(const QString &path)
{
    const auto found = m_requests.find(path);
    if (found == m_requests.end())
        return;
    m_bus.disconnect(found->second.owner, path, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(requestAnswered(QDBusMessage)));
    // Deleted later and not at once, because this can run inside the timer's own timeout handler.
    found->second.limit->deleteLater();
    m_requests.erase(found);
}

void PortalHotKeyRegistry::requestAnswered(const QDBusMessage &message)
{
    const auto found = m_requests.find(message.path());
    // A request already forgotten, or a sender other than the owner it was sent to, is ignored.
    if (found == m_requests.end() || message.service() != found->second.owner)
        return;
    // A `Response` of another form is no answer: the request's limit still runs.
    if (message.signature() != QLatin1String("ua{sv}"))
        return;
    // The callback is moved out before forgetRequest() erases its entry, and it runs last because
    // it may start new requests that change m_requests.
    const auto answered = std::move(found->second.answered);
    forgetRequest(message.path());
    // The signature check above ensures that both arguments are there and that the first is an
    // unsigned number.
    answered(message.arguments().at(0).toUInt(), portalMap(message.arguments().at(1)));
}

void PortalHotKeyRegistry::createSession()
{
    // Two separate tokens: the first names the request whose answer is awaited, the second goes
    // into the name of the session object.
    const QVariantMap options{{QStringLiteral("handle_token"), nextToken()},
                              {QStringLiteral("session_handle_token"), nextToken()}};
    note(QStringLiteral("→ CreateSession"));
    request(
        QStringLiteral("CreateSession"), {options}, options.value(QStringLiteral("handle_token")).toString(),
        m_callLimit,
        [this](std::uint32_t code, const QVariantMap &results) {
            m_session = portalHandleText(results.value(QStringLiteral("session_handle")));
            note(QStringLiteral("← CreateSession %1 session %2").arg(code).arg(m_session));
            // Code 0 is success. A handle that came with another code is cleared, so that
            // m_session is not left pointing to a session that was not granted.
            if (code != 0 || m_session.isEmpty()) {
                m_session.clear();
                becomeUnavailable(QStringLiteral("CreateSession answered %1").arg(code));
                return;
            }
            m_sessionMade = std::chrono::steady_clock::now();
            // The desktop may close the session (the user revoked it, the desktop reset its shortcuts): every
            // shortcut goes with it.
            m_bus.connect(m_portalOwner, m_session, kSessionInterface, QStringLiteral("Closed"), this,
                          SLOT(sessionClosed(QDBusMessage)));
            subscribeSignals();
            // Set before scheduleBind(), as bind() does nothing in any other phase. The signals
            // are subscribed by now, so an activation straight after binding is heard.
            m_phase = Phase::ready;
            m_everReady = true;
            Q_EMIT phaseChanged();
            // A desktop that already lists shortcuts here lets them show as bound at once. The
            // list is not taken as complete, because this session has not offered its set yet.
            if (results.contains(QStringLiteral("shortcuts")))
                takeShortcuts(results.value(QStringLiteral("shortcuts")), false);
            scheduleBind();
        },
        [this](const QString &why) { becomeUnavailable(why); });
}

void PortalHotKeyRegistry::sessionClosed(const QDBusMessage &message)
{
    // A late Closed from an earlier session carries another path and must not end the current one.
    if (m_session.isEmpty() || message.path() != m_session || message.service() != m_portalOwner)
        return;
    note(QStringLiteral("← Closed %1").arg(m_session));
    // A session the desktop closes at once, again and again, is asked for less and less often.
    const auto lived = std::chrono::steady_clock::now() - m_sessionMade;
    // A session that lasted more than 30 seconds puts the wait back to its first value. One closed
    // after 5 seconds leaves it, so quick closes wait twice as long each time, up to the cap.
    if (lived > std::chrono::seconds(30))
        m_retryDelay = kFirstRetryDelay;
    dropSession();
    // The portal itself is still there, so the phase becomes connecting and not unavailable; the
    // timer then goes straight to createSession().
    m_phase = Phase::connecting;
    for (auto &[reference, registration] : m_registrations)
        registration.binding = {};
    Q_EMIT phaseChanged();
    desktopBindingsChanged();
    m_retry->start(m_retryDelay);
    m_retryDelay = std::min(m_retryDelay * 2, kLastRetryDelay);
}

// Marks the phase and every registration, then tells listeners. It starts no retry and keeps the
// session's state: losePortal() adds both steps, and a new portal owner starts a fresh attempt
// through portalOwnerChanged().
void PortalHotKeyRegistry::becomeUnavailable(const QString &why)
{
    note(QStringLiteral("unavailable: ") + why);
    m_phase = Phase::unavailable;
    for (auto &[reference, registration] : m_registrations)
        registration.binding = {HotKeyDesktopBinding::State::unavailable, {}};
    Q_EMIT phaseChanged();
    desktopBindingsChanged();
}

std::int32_t PortalHotKeyRegistry::registerHotKey(const ZazovoruVoda::BindingHotKey &combination,
                                                  HotKeyIdentifier identifier, HotKeyReference &reference)
{
    // Without a portal at all the registration fails at once; a portal that is away for now gets it when it is back.
    if (m_phase == Phase::unavailable && !m_everReady)
        return HotKeyStatus::eventInternalErr;
    // A combination can be held by one registration at a time; a second one gets an error and
    // `reference` is left untouched.
    for (const auto &[existing, registration] : m_registrations)
        if (registration.combination == combination)
            return HotKeyStatus::eventHotKeyExistsErr;
    if (preferredTrigger(combination).isEmpty())
        return HotKeyStatus::eventHotKeyInvalidErr;
    // References are counted up and not handed out again, so an old one does not reach a newer
    // registration.
    reference = ++m_lastReference;
    // The default id is built from the identifier, with the signature as eight hexadecimal digits:
    // signature 0x1234 and id 2 give "hotkey-00001234-2". describe() can replace it and the
    // description.
    Registration registration{
        combination,
        identifier,
        QStringLiteral("hotkey-%1-%2").arg(identifier.signature, 8, 16, QLatin1Char('0')).arg(identifier.id),
        QStringLiteral("Quorvel 快捷键"),
        {}};
    m_registrations.emplace(reference, std::move(registration));
    scheduleBind();
    // Success means only that the combination was taken in. Whether the desktop granted it is
    // known later, through desktopBinding().
    return HotKeyStatus::noErr;
}

void PortalHotKeyRegistry::unregisterHotKey(HotKeyReference reference)
{
    if (m_registrations.erase(reference) == 0)
        return;
    // The portal has no call to drop one shortcut: the session is bound again with the ones that stay.
    scheduleBind();
}

void PortalHotKeyRegistry::describe(HotKeyReference reference, const std::string &id, const std::string &description)
{
    const auto found = m_registrations.find(reference);
    if (found == m_registrations.end())
        return;
    const QString newId = QString::fromStdString(id);
    const QString newDescription = QString::fromStdString(description);
    // Unchanged texts stop here, so that repeating a description does not bind the whole set
    // again.
    if (found->second.id == newId && found->second.description == newDescription)
        return;
    found->second.id = newId;
    found->second.description = newDescription;
    // The desktop knows a shortcut by its id, so an answer given for the old id or text no longer
    // counts for this one.
    found->second.binding = {};
    scheduleBind();
}

std::optional<HotKeyDesktopBinding> PortalHotKeyRegistry::desktopBinding(HotKeyReference reference) const
{
    const auto found = m_registrations.find(reference);
    if (found == m_registrations.end())
        return std::nullopt;
    // The phase goes first, because a registration made while the portal is away still has its
    // default binding.
    if (m_phase == Phase::unavailable)
        return HotKeyDesktopBinding{HotKeyDesktopBinding::State::unavailable, {}};
    return found->second.binding;
}

void PortalHotKeyRegistry::scheduleBind()
{
    // Further calls in the same turn join the bind already planned.
    if (m_bindScheduled)
        return;
    m_bindScheduled = true;
    // The registrations and their names of one turn of the event loop (a whole configuration) go in one call.
    QTimer::singleShot(0, this, [this] {
        // Cleared before bind(), so that a change made while it runs can plan another one.
        m_bindScheduled = false;
        bind();
    });
}

void PortalHotKeyRegistry::bind()
{
    // Nothing is lost by returning here: createSession() schedules a bind itself once the session
    // is ready.
    if (m_phase != Phase::ready)
        return;
    // One BindShortcuts runs at a time. Changes made meanwhile are remembered as one flag, since
    // the next call sends the full current set anyway.
    if (m_binding) {
        m_bindAgain = true;
        return;
    }
    PortalShortcutEntries entries;
    QStringList shown;
    for (auto &[reference, registration] : m_registrations) {
        const QString trigger = preferredTrigger(registration.combination);
        entries.append({registration.id,
                        {{QStringLiteral("description"), registration.description},
                         {QStringLiteral("preferred_trigger"), trigger}}});
        shown << registration.id + QLatin1Char('=') + trigger;
        // A shortcut already bound keeps that state while the set is sent again; the others go
        // back to waiting for an answer.
        if (registration.binding.state != HotKeyDesktopBinding::State::bound)
            registration.binding = {};
    }
    desktopBindingsChanged();
    const QString token = nextToken();
    const QVariantMap options{{QStringLiteral("handle_token"), token}};
    m_binding = true;
    note(QStringLiteral("→ BindShortcuts %1").arg(shown.join(QLatin1Char(' '))));
    request(
        QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(entries), QString(), options}, token,
        m_bindLimit,
        [this](std::uint32_t code, const QVariantMap &results) {
            // Cleared first, or the repeated bind() at the end would only set m_bindAgain again.
            m_binding = false;
            note(QStringLiteral("← BindShortcuts %1").arg(code));
            // The code applies to the call as a whole, so shortcuts that were bound before are
            // marked refused as well.
            if (code != 0) {
                // The user declined in the desktop's dialog, or the desktop refused the set.
                for (auto &[reference, registration] : m_registrations)
                    registration.binding = {HotKeyDesktopBinding::State::refused, {}};
                desktopBindingsChanged();
            } else {
                // This answer counts as complete: a registered shortcut missing from it was not
                // granted.
                takeShortcuts(results.value(QStringLiteral("shortcuts")), true);
                listShortcuts();
            }
            // The flag is read and cleared in one step, so a change made during this bind leads to
            // one more call and not to a loop.
            if (std::exchange(m_bindAgain, false))
                bind();
        },
        [this](const QString &why) {
            // The flags are cleared before the phase changes, so that a later session does not
            // find a bind still marked as running.
            m_binding = false;
            m_bindAgain = false;
            becomeUnavailable(why);
        });
}

// Asks for the session's shortcuts once more after a successful bind. The list can add bindings
// and newer trigger texts, but one missing from it keeps the state that bind() gave it.
void PortalHotKeyRegistry::listShortcuts()
{
    const QString token = nextToken();
    note(QStringLiteral("→ ListShortcuts"));
    request(
        QStringLiteral("ListShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap{{QStringLiteral("handle_token"), token}}}, token,
        m_callLimit,
        [this](std::uint32_t code, const QVariantMap &results) {
            note(QStringLiteral("← ListShortcuts %1").arg(code));
            if (code == 0)
                takeShortcuts(results.value(QStringLiteral("shortcuts")), false);
        },
        // The bound set is known from BindShortcuts already; a list that does not come changes nothing.
        [](const QString &) {});
}

// Matches the portal's list to the registrations by id. With A and B registered and only A listed,
// A becomes bound; B becomes refused if `complete` is true and stays as it was if false.
void PortalHotKeyRegistry::takeShortcuts(const QVariant &shortcuts, bool complete)
{
    std::map<QString, QString> triggers;
    for (const PortalShortcutEntry &entry : portalEntries(shortcuts)) {
        // An entry without a trigger text still counts as bound; its text is then empty.
        triggers[entry.id] = optionText(entry.options, QStringLiteral("trigger_description"));
        note(QStringLiteral("   %1 → \"%2\"").arg(entry.id, triggers[entry.id]));
    }
    bool changed = false;
    for (auto &[reference, registration] : m_registrations) {
        HotKeyDesktopBinding binding = registration.binding;
        if (const auto found = triggers.find(registration.id); found != triggers.end())
            binding = {HotKeyDesktopBinding::State::bound, found->second.toStdString()};
        else if (complete)
            binding = {HotKeyDesktopBinding::State::refused, {}};
        // Comparing first keeps a repeated list, such as the one after each bind, from notifying
        // listeners for nothing.
        if (binding != registration.binding) {
            registration.binding = binding;
            changed = true;
        }
    }
    if (changed)
        desktopBindingsChanged();
}

void PortalHotKeyRegistry::shortcutSignal(const QDBusMessage &message)
{
    // Only the portal's connection speaks for it, and only in the interface's own forms (the session handle is an
    // object path, or a string from some frontends).
    if (m_session.isEmpty() || message.service() != m_portalOwner)
        return;
    // The whole signature is checked before an argument is touched. The accepted forms have two or
    // four arguments, which is what makes the fixed positions below valid.
    const QString signature = message.signature();
    const bool changedForm = signature == QLatin1String("oa(sa{sv})") || signature == QLatin1String("sa(sa{sv})");
    const bool activatedForm = signature == QLatin1String("osta{sv}") || signature == QLatin1String("ssta{sv}");
    const QVariantList arguments = message.arguments();
    // The portal sends every client's activations to every client: only this session's count.
    if (!(changedForm || activatedForm) || portalHandleText(arguments.constFirst()) != m_session)
        return;
    if (message.member() == QLatin1String("ShortcutsChanged")) {
        // The member name and the form are checked separately, so a ShortcutsChanged with an
        // activation's arguments is dropped.
        if (!changedForm)
            return;
        note(QStringLiteral("← ShortcutsChanged"));
        takeShortcuts(arguments.at(1), false);
        return;
    }
    // Deactivated has the same form as Activated and ends here.
    if (message.member() != QLatin1String("Activated") || !activatedForm)
        return;
    const QString id = arguments.at(1).toString();
    const QVariantMap options = portalMap(arguments.at(3));
    const QString token = optionText(options, QStringLiteral("activation_token"));
    QString tokenNote;
    // A valid token is logged in full; of any other only the length is written.
    if (XdgActivationToken::isValid(token.toUtf8()))
        tokenNote = QStringLiteral(" token ") + token;
    else if (!token.isEmpty())
        tokenNote = QStringLiteral(" token of %1 bytes left out").arg(token.toUtf8().size());
    note(QStringLiteral("← Activated ") + id + tokenNote);
    // An activation for an id that is no longer registered matches nothing and is dropped. This
    // can happen between unregisterHotKey() and the next bind, while the desktop still holds the
    // old set.
    for (const auto &[reference, registration] : m_registrations) {
        if (registration.id != id)
            continue;
        // Copied, because a handler reached through dispatch() may unregister this hot key and so
        // end the registration the loop refers to.
        const HotKeyIdentifier identifier = registration.identifier;
        // The window the press shows takes the focus as the desktop allowed, through the token; a token that is no
        // compositor's word is left out and the press still counts. Not every desktop sends Deactivated: each
        // activation is a whole press, so none is left held.
        XdgActivationToken::offerDuring(token.toUtf8(), [this, identifier] {
            dispatch({identifier, HotKeyEventKind::pressed});
            dispatch({identifier, HotKeyEventKind::released});
        });
        // The first match ends the loop. This also keeps it from moving on through m_registrations
        // after a handler may have changed it.
        return;
    }
}

} // namespace QuorvelDarireri
