#include "QuorvelDarireri/Platform/Linux/PortalHotKeyRegistry.h"

#include "QuorvelDarireri/Platform/KeyCodeTable.h"

#include <xkbcommon/xkbcommon.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QTimer>

namespace {

/// One entry of the portal's `a(sa{sv})` shortcut lists.
struct PortalShortcutEntry
{
    QString id;
    QVariantMap options;
};
using PortalShortcutEntries = QList<PortalShortcutEntry>;

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcutEntry &entry)
{
    argument.beginStructure();
    argument << entry.id << entry.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcutEntry &entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.options;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcutEntry)
Q_DECLARE_METATYPE(PortalShortcutEntries)

namespace QuorvelDarireri {

namespace {

Q_LOGGING_CATEGORY(portalShortcutsLog, "quorvel.portal.shortcuts", QtWarningMsg)

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

QString portalHandleText(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return portalHandleText(value.value<QDBusVariant>().variant());
    return value.toString();
}

QVariantMap portalMap(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

PortalShortcutEntries portalEntries(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<PortalShortcutEntries>(value.value<QDBusArgument>());
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return portalEntries(value.value<QDBusVariant>().variant());
    return value.value<PortalShortcutEntries>();
}

} // namespace

PortalHotKeyRegistry::PortalHotKeyRegistry(QDBusConnection bus, std::chrono::milliseconds callLimit,
                                           std::chrono::milliseconds bindLimit, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_callLimit(callLimit), m_bindLimit(bindLimit)
{
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<PortalShortcutEntries>();
    probe();
}

PortalHotKeyRegistry::~PortalHotKeyRegistry()
{
    for (auto &[path, pending] : m_requests)
        m_bus.disconnect(QString(), path, kRequestInterface, QStringLiteral("Response"), this,
                         SLOT(requestAnswered(QDBusMessage)));
    if (m_session.isEmpty() || !m_bus.isConnected())
        return;
    // The desktop drops the session's shortcuts with it; nobody waits for the answer.
    m_bus.send(QDBusMessage::createMethodCall(
        kPortalService, m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
}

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
    if (!present) {
        const QDBusMessage activatable = askBus(QStringLiteral("ListActivatableNames"), {});
        present = activatable.type() == QDBusMessage::ReplyMessage && !activatable.arguments().isEmpty() &&
                  activatable.arguments().constFirst().toStringList().contains(kPortalService);
    }
    if (!present) {
        becomeUnavailable(QStringLiteral("no portal on the session bus"));
        return;
    }

    QDBusMessage version = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    version.setArguments({kShortcutsInterface, QStringLiteral("version")});
    note(QStringLiteral("→ Get GlobalShortcuts.version"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(version, int(m_callLimit.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            note(QStringLiteral("← error %1").arg(reply.error().name()));
            becomeUnavailable(QStringLiteral("no GlobalShortcuts interface: ") + reply.error().message());
            return;
        }
        note(QStringLiteral("← version %1").arg(reply.value().variant().toUInt()));
        createSession();
    });
}

QString PortalHotKeyRegistry::nextToken()
{
    return QStringLiteral("quorvel%1").arg(++m_lastToken);
}

QString PortalHotKeyRegistry::requestPath(const QString &token) const
{
    QString sender = m_bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalHotKeyRegistry::request(const QString &method, const QVariantList &arguments, const QString &token,
                                   std::chrono::milliseconds limit,
                                   std::function<void(std::uint32_t, const QVariantMap &)> answered,
                                   std::function<void(const QString &)> failed)
{
    // The answer comes as a signal of the request object: listen on its path before asking, so that a quick
    // answer is not missed.
    const QString path = requestPath(token);
    m_bus.connect(QString(), path, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(requestAnswered(QDBusMessage)));
    auto *limitTimer = new QTimer(this);
    limitTimer->setSingleShot(true);
    connect(limitTimer, &QTimer::timeout, this, [this, path, method, failed] {
        note(QStringLiteral("← %1: no answer in time").arg(method));
        forgetRequest(path);
        failed(QStringLiteral("no answer to %1").arg(method));
    });
    limitTimer->start(limit);
    m_requests[path] = PendingRequest{std::move(answered), limitTimer};

    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, method);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(m_callLimit.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path, method, failed](QDBusPendingCallWatcher *reply) {
                reply->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> handle = *reply;
                if (handle.isError()) {
                    note(QStringLiteral("← %1 error %2").arg(method, handle.error().name()));
                    if (m_requests.contains(path)) {
                        forgetRequest(path);
                        failed(handle.error().message());
                    }
                    return;
                }
                const QString given = handle.value().path();
                if (given != path && m_requests.contains(path)) {
                    // An older portal names the request itself: follow it there.
                    PendingRequest pending = std::move(m_requests[path]);
                    m_requests.erase(path);
                    m_bus.disconnect(QString(), path, kRequestInterface, QStringLiteral("Response"), this,
                                     SLOT(requestAnswered(QDBusMessage)));
                    m_bus.connect(QString(), given, kRequestInterface, QStringLiteral("Response"), this,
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
    m_bus.disconnect(QString(), path, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(requestAnswered(QDBusMessage)));
    found->second.limit->deleteLater();
    m_requests.erase(found);
}

void PortalHotKeyRegistry::requestAnswered(const QDBusMessage &message)
{
    const auto found = m_requests.find(message.path());
    if (found == m_requests.end() || message.arguments().size() < 2)
        return;
    const auto answered = std::move(found->second.answered);
    forgetRequest(message.path());
    answered(message.arguments().at(0).toUInt(), portalMap(message.arguments().at(1)));
}

void PortalHotKeyRegistry::createSession()
{
    const QVariantMap options{{QStringLiteral("handle_token"), nextToken()},
                              {QStringLiteral("session_handle_token"), nextToken()}};
    note(QStringLiteral("→ CreateSession"));
    request(
        QStringLiteral("CreateSession"), {options}, options.value(QStringLiteral("handle_token")).toString(),
        m_callLimit,
        [this](std::uint32_t code, const QVariantMap &results) {
            m_session = portalHandleText(results.value(QStringLiteral("session_handle")));
            note(QStringLiteral("← CreateSession %1 session %2").arg(code).arg(m_session));
            if (code != 0 || m_session.isEmpty()) {
                becomeUnavailable(QStringLiteral("CreateSession answered %1").arg(code));
                return;
            }
            for (const QString &signal :
                 {QStringLiteral("Activated"), QStringLiteral("Deactivated"), QStringLiteral("ShortcutsChanged")})
                m_bus.connect(QString(), kPortalPath, kShortcutsInterface, signal, this,
                              SLOT(shortcutSignal(QDBusMessage)));
            m_phase = Phase::ready;
            Q_EMIT phaseChanged();
            if (results.contains(QStringLiteral("shortcuts")))
                takeShortcuts(results.value(QStringLiteral("shortcuts")), false);
            scheduleBind();
        },
        [this](const QString &why) { becomeUnavailable(why); });
}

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
    if (m_phase == Phase::unavailable)
        return HotKeyStatus::eventInternalErr;
    for (const auto &[existing, registration] : m_registrations)
        if (registration.combination == combination)
            return HotKeyStatus::eventHotKeyExistsErr;
    if (preferredTrigger(combination).isEmpty())
        return HotKeyStatus::eventHotKeyInvalidErr;
    reference = ++m_lastReference;
    Registration registration{
        combination,
        identifier,
        QStringLiteral("hotkey-%1-%2").arg(identifier.signature, 8, 16, QLatin1Char('0')).arg(identifier.id),
        QStringLiteral("Quorvel 快捷键"),
        {}};
    m_registrations.emplace(reference, std::move(registration));
    scheduleBind();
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
    if (found->second.id == newId && found->second.description == newDescription)
        return;
    found->second.id = newId;
    found->second.description = newDescription;
    found->second.binding = {};
    scheduleBind();
}

std::optional<HotKeyDesktopBinding> PortalHotKeyRegistry::desktopBinding(HotKeyReference reference) const
{
    const auto found = m_registrations.find(reference);
    if (found == m_registrations.end())
        return std::nullopt;
    if (m_phase == Phase::unavailable)
        return HotKeyDesktopBinding{HotKeyDesktopBinding::State::unavailable, {}};
    return found->second.binding;
}

void PortalHotKeyRegistry::scheduleBind()
{
    if (m_bindScheduled)
        return;
    m_bindScheduled = true;
    // The registrations and their names of one turn of the event loop (a whole configuration) go in one call.
    QTimer::singleShot(0, this, [this] {
        m_bindScheduled = false;
        bind();
    });
}

void PortalHotKeyRegistry::bind()
{
    if (m_phase != Phase::ready)
        return;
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
            m_binding = false;
            note(QStringLiteral("← BindShortcuts %1").arg(code));
            if (code != 0) {
                // The user declined in the desktop's dialog, or the desktop refused the set.
                for (auto &[reference, registration] : m_registrations)
                    registration.binding = {HotKeyDesktopBinding::State::refused, {}};
                desktopBindingsChanged();
            } else {
                takeShortcuts(results.value(QStringLiteral("shortcuts")), true);
                listShortcuts();
            }
            if (std::exchange(m_bindAgain, false))
                bind();
        },
        [this](const QString &why) {
            m_binding = false;
            m_bindAgain = false;
            becomeUnavailable(why);
        });
}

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

void PortalHotKeyRegistry::takeShortcuts(const QVariant &shortcuts, bool complete)
{
    std::map<QString, QString> triggers;
    for (const PortalShortcutEntry &entry : portalEntries(shortcuts)) {
        triggers[entry.id] = entry.options.value(QStringLiteral("trigger_description")).toString();
        note(QStringLiteral("   %1 → \"%2\"").arg(entry.id, triggers[entry.id]));
    }
    bool changed = false;
    for (auto &[reference, registration] : m_registrations) {
        HotKeyDesktopBinding binding = registration.binding;
        if (const auto found = triggers.find(registration.id); found != triggers.end())
            binding = {HotKeyDesktopBinding::State::bound, found->second.toStdString()};
        else if (complete)
            binding = {HotKeyDesktopBinding::State::refused, {}};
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
    const QVariantList arguments = message.arguments();
    // The portal sends every client's activations to every client: only this session's count.
    if (arguments.isEmpty() || portalHandleText(arguments.constFirst()) != m_session)
        return;
    if (message.member() == QLatin1String("ShortcutsChanged")) {
        note(QStringLiteral("← ShortcutsChanged"));
        if (arguments.size() >= 2)
            takeShortcuts(arguments.at(1), false);
        return;
    }
    if (message.member() != QLatin1String("Activated") || arguments.size() < 2)
        return;
    const QString id = arguments.at(1).toString();
    const QVariantMap options = arguments.size() >= 4 ? portalMap(arguments.at(3)) : QVariantMap();
    const QString token = options.value(QStringLiteral("activation_token")).toString();
    note(QStringLiteral("← Activated %1%2").arg(id, token.isEmpty() ? QString() : QStringLiteral(" token ") + token));
    for (const auto &[reference, registration] : m_registrations) {
        if (registration.id != id)
            continue;
        // Qt's Wayland plugin hands this token to the compositor with the next window activation: the window the
        // press shows takes the focus as the desktop allowed.
        if (!token.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
        const HotKeyIdentifier identifier = registration.identifier;
        // Not every desktop sends Deactivated: each activation is a whole press, so none is left held.
        dispatch({identifier, HotKeyEventKind::pressed});
        dispatch({identifier, HotKeyEventKind::released});
        return;
    }
}

} // namespace QuorvelDarireri
