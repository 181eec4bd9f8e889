// The shortcuts portal's session over a bus the registry cannot trust: a portal of the test's own on a private
// bus, whose every answer and signal the test shapes, and a second client that speaks as if it were the portal.
// Values of another type than the interface gives are ignored (QtDBus crashes reading some of them as the type it
// is asked for), only the portal's own connection is heard, and a portal that restarts or a session the desktop
// closes is followed by a new session with every shortcut bound again.
#include "QuorvelDarireri/Fakes/RegistryLauncher.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/LauncherHotKeyTexts.h"
#include "QuorvelDarireri/Platform/Linux/PortalHotKeyRegistry.h"
#include "QuorvelDarireri/Platform/Linux/PortalShortcutEntry.h"
#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutDesktopNote.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

namespace PortalHotKeyRegistrySessionTestCases {

/// One shortcut as the fake portal answers it: `(sa{sv})`.
using FakePortalShortcut = QuorvelDarireri::PortalShortcutEntry;
using FakePortalShortcuts = QuorvelDarireri::PortalShortcutEntries;

} // namespace PortalHotKeyRegistrySessionTestCases

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace PortalHotKeyRegistrySessionTestCases {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

using TestSupport::processUntil;

/// Serves the bus for a moment in which nothing should happen.
void serveAWhile(int milliseconds = 300)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        TestSupport::serveEvents();
}

/// The request path a portal gives a client's `handle_token`.
QString requestPathOf(const QString &sender, const QString &token)
{
    QString name = sender.mid(1);
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(name, token);
}

/// A GlobalShortcuts portal on a connection of its own: it answers every request with a `Response` on the request's
/// path, binds every shortcut asked for to "Press " + its preferred trigger, and lets the test shape the answers.
class FakePortal final : public QDBusVirtualObject
{
public:
    /// What the portal answers in place of a request's `Response`: its arguments; none sends the usual answer.
    using ResponseShaper = std::function<std::optional<QVariantList>(const QString &method)>;

    FakePortal(const QString &address, const QString &name) : m_name(name)
    {
        qDBusRegisterMetaType<FakePortalShortcut>();
        qDBusRegisterMetaType<FakePortalShortcuts>();
        m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, name));
        EXPECT_TRUE(m_connection->isConnected());
        EXPECT_TRUE(m_connection->registerVirtualObject(kPortalPath, this, QDBusConnection::SubPath));
        EXPECT_TRUE(m_connection->registerService(kPortalService));
    }

    ~FakePortal() override { leave(); }

    /// The portal leaves the bus, as a portal that crashes or restarts does.
    void leave()
    {
        if (!m_connection)
            return;
        m_connection->unregisterObject(kPortalPath, QDBusConnection::UnregisterTree);
        m_connection.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }

    QDBusConnection &connection() { return *m_connection; }
    QString uniqueName() const { return m_connection ? m_connection->baseService() : QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        // Answered on the test's thread, whichever thread the bus delivers on.
        QPointer<FakePortal> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, message] {
                if (self)
                    self->answer(message);
            },
            Qt::QueuedConnection);
        return true;
    }

    QString introspect(const QString &) const override { return {}; }

    /// Sends a signal of the GlobalShortcuts interface with `arguments` as given (their D-Bus types follow the
    /// QVariants').
    void emitShortcutSignal(const QString &name, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kShortcuts, name);
        signal.setArguments(arguments);
        ASSERT_TRUE(m_connection->send(signal));
        TestSupport::flushBus(*m_connection);
    }

    void closeSession()
    {
        QDBusMessage closed = QDBusMessage::createSignal(session, kSession, QStringLiteral("Closed"));
        closed << QVariantMap();
        ASSERT_TRUE(m_connection->send(closed));
        TestSupport::flushBus(*m_connection);
    }

    ResponseShaper shapeResponse;
    /// The session handle of the last CreateSession, as the 1.16 frontend gives it (a string).
    QString session;
    int sessionsMade = 0;
    /// The ids and triggers of every BindShortcuts, oldest first.
    std::vector<std::map<QString, QString>> binds;
    /// Requests left unanswered until the test answers them (`holdRequests`).
    bool holdRequests = false;
    std::vector<QString> heldRequestPaths;

private:
    void answer(const QDBusMessage &message)
    {
        if (!m_connection)
            return;
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            m_connection->send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return;
        }
        if (message.interface() == kSession) {
            m_connection->send(message.createReply());
            return;
        }
        const QString method = message.member();
        QVariantMap options;
        QVariantMap results;
        if (method == QLatin1String("CreateSession")) {
            options = qdbus_cast<QVariantMap>(message.arguments().value(0).value<QDBusArgument>());
            QString sender = message.service().mid(1);
            sender.replace(QLatin1Char('.'), QLatin1Char('_'));
            session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                          .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
            ++sessionsMade;
            results = {{QStringLiteral("session_handle"), session},
                       {QStringLiteral("shortcuts"), QVariant::fromValue(FakePortalShortcuts())}};
        } else if (method == QLatin1String("BindShortcuts")) {
            options = qdbus_cast<QVariantMap>(message.arguments().value(3).value<QDBusArgument>());
            const auto asked = qdbus_cast<FakePortalShortcuts>(message.arguments().value(1).value<QDBusArgument>());
            std::map<QString, QString> bind;
            FakePortalShortcuts bound;
            for (const FakePortalShortcut &shortcut : asked) {
                const QString trigger = shortcut.options.value(QStringLiteral("preferred_trigger")).toString();
                bind[shortcut.id] = trigger;
                bound.append({shortcut.id, {{QStringLiteral("trigger_description"), "Press " + trigger}}});
            }
            binds.push_back(bind);
            m_bound = bound;
            results = {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}};
        } else if (method == QLatin1String("ListShortcuts")) {
            options = qdbus_cast<QVariantMap>(message.arguments().value(1).value<QDBusArgument>());
            results = {{QStringLiteral("shortcuts"), QVariant::fromValue(m_bound)}};
        } else {
            m_connection->send(message.createErrorReply(QDBusError::UnknownMethod, method));
            return;
        }
        const QString path = requestPathOf(message.service(), options.value(QStringLiteral("handle_token")).toString());
        m_connection->send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        if (holdRequests) {
            heldRequestPaths.push_back(path);
            return;
        }
        QDBusMessage response = QDBusMessage::createSignal(path, kRequest, QStringLiteral("Response"));
        const std::optional<QVariantList> shaped = shapeResponse ? shapeResponse(method) : std::nullopt;
        response.setArguments(shaped ? *shaped : QVariantList{uint(0), results});
        m_connection->send(response);
    }

    QString m_name;
    std::unique_ptr<QDBusConnection> m_connection;
    FakePortalShortcuts m_bound;
};

/// A registry over the private bus with the launcher's key and a second one, both named to the desktop, and every
/// press it dispatches.
struct Registrations
{
    explicit Registrations(PortalHotKeyRegistry &registry) : registry(registry)
    {
        HotKeyRegistry::HandlerReference handler = 0;
        registry.installHandler(
            [this](const HotKeyEvent &event) {
                if (event.kind == HotKeyEventKind::pressed)
                    pressed.push_back(event.identifier.id);
                return HotKeyStatus::noErr;
            },
            handler);
        EXPECT_EQ(registry.registerHotKey(BindingHotKey{38, true, true, false, false}, {0x51524c31, 1}, launcher),
                  HotKeyStatus::noErr);
        registry.describe(launcher, "launcher", "打开 Quorvel 启动器");
        EXPECT_EQ(registry.registerHotKey(BindingHotKey{13, true, true, false, false}, {0x51524c31, 2}, workbench),
                  HotKeyStatus::noErr);
        registry.describe(workbench, "workbench", "打开工作台");
    }

    HotKeyDesktopBinding::State state(HotKeyRegistry::HotKeyReference reference) const
    {
        const auto binding = registry.desktopBinding(reference);
        return binding ? binding->state : HotKeyDesktopBinding::State::waiting;
    }
    bool bothBound() const
    {
        return state(launcher) == HotKeyDesktopBinding::State::bound &&
               state(workbench) == HotKeyDesktopBinding::State::bound;
    }

    PortalHotKeyRegistry &registry;
    HotKeyRegistry::HotKeyReference launcher = 0;
    HotKeyRegistry::HotKeyReference workbench = 0;
    std::vector<std::uint32_t> pressed;
};

const std::map<QString, QString> kBothBound{{"launcher", "CTRL+ALT+j"}, {"workbench", "CTRL+ALT+w"}};

QVariantList activation(const QString &session, const QString &id)
{
    return {QVariant::fromValue(QDBusObjectPath(session)), id, QVariant::fromValue(qulonglong(7)), QVariantMap()};
}

TEST(PortalHotKeyRegistrySession, AValueOfAnotherTypeIsIgnoredAndTheReplyTakenAsNoShortcuts)
{
    TestSupport::PrivateBus bus;
    bus.start();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    FakePortal portal(bus.address(), QStringLiteral("fake-portal-types"));
    // The answer to BindShortcuts lists its shortcuts as integers.
    portal.shapeResponse = [](const QString &method) -> std::optional<QVariantList> {
        if (method != QLatin1String("BindShortcuts"))
            return std::nullopt;
        return QVariantList{uint(0), QVariantMap{{QStringLiteral("shortcuts"), QVariant::fromValue(QList<int>{1, 2})}}};
    };
    PortalHotKeyRegistry registry(bus.connection(), std::chrono::milliseconds(3000), std::chrono::milliseconds(3000));
    Registrations keys(registry);
    ASSERT_TRUE(processUntil([&] { return keys.state(keys.launcher) == HotKeyDesktopBinding::State::refused; }))
        << "a bind answered with integers was not taken as no shortcuts";
    EXPECT_EQ(keys.state(keys.workbench), HotKeyDesktopBinding::State::refused);

    // Bound properly, then every signal of the wrong form changes nothing and presses nothing.
    portal.shapeResponse = nullptr;
    registry.describe(keys.launcher, "launcher", "打开启动器");
    ASSERT_TRUE(processUntil([&] { return keys.bothBound(); }));
    const struct
    {
        const char *name;
        const char *member;
        QVariantList arguments;
    } cases[] = {
        {"changed shortcuts as integers",
         "ShortcutsChanged",
         {QVariant::fromValue(QDBusObjectPath(portal.session)), QVariant::fromValue(QList<int>{3, 4})}},
        {"an activation whose options are integers",
         "Activated",
         {QVariant::fromValue(QDBusObjectPath(portal.session)), QStringLiteral("launcher"),
          QVariant::fromValue(qulonglong(1)), QVariant::fromValue(QList<int>{5})}},
        {"an activation whose session is a number",
         "Activated",
         {uint(9), QStringLiteral("launcher"), QVariant::fromValue(qulonglong(1)), QVariantMap()}},
        {"an activation whose id is a structure list",
         "Activated",
         {QVariant::fromValue(QDBusObjectPath(portal.session)), QVariant::fromValue(FakePortalShortcuts{{"x", {}}}),
          QVariant::fromValue(qulonglong(1)), QVariantMap()}},
        {"an activation without its options",
         "Activated",
         {QVariant::fromValue(QDBusObjectPath(portal.session)), QStringLiteral("launcher")}},
        {"changed shortcuts with a trigger of another type",
         "ShortcutsChanged",
         {QVariant::fromValue(QDBusObjectPath(portal.session)),
          QVariant::fromValue(FakePortalShortcuts{
              {"launcher", {{QStringLiteral("trigger_description"), QVariant::fromValue(QList<int>{1})}}}})}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        portal.emitShortcutSignal(QString::fromLatin1(row.member), row.arguments);
        serveAWhile(150);
        EXPECT_TRUE(keys.pressed.empty());
    }
    // The last row is of the right form: the trigger it gives is no text, so the row says nothing of it.
    EXPECT_EQ(registry.desktopBinding(keys.launcher)->state, HotKeyDesktopBinding::State::bound);
    EXPECT_EQ(registry.desktopBinding(keys.launcher)->trigger, "");
    EXPECT_EQ(registry.desktopBinding(keys.workbench)->trigger, "Press CTRL+ALT+w");

    portal.emitShortcutSignal(QStringLiteral("Activated"), activation(portal.session, QStringLiteral("launcher")));
    ASSERT_TRUE(processUntil([&] { return !keys.pressed.empty(); })) << "the portal's own activation was not heard";
    EXPECT_EQ(keys.pressed, std::vector<std::uint32_t>{1});
}

TEST(PortalHotKeyRegistrySession, AnAnswerOfAnotherFormIsNoAnswerAndASessionHandleMustBeAPath)
{
    const struct
    {
        const char *name;
        QVariantList response;
    } cases[] = {
        {"results as integers", {uint(0), QVariant::fromValue(QList<int>{1, 2, 3})}},
        {"the code as a text", {QStringLiteral("0"), QVariantMap()}},
        {"a session handle that is a number", {uint(0), QVariantMap{{QStringLiteral("session_handle"), 42}}}},
        {"a session handle that is no path",
         {uint(0), QVariantMap{{QStringLiteral("session_handle"), QStringLiteral("not a path")}}}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        TestSupport::PrivateBus bus;
        bus.start();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        FakePortal portal(bus.address(), QStringLiteral("fake-portal-answers"));
        portal.shapeResponse = [&row](const QString &method) -> std::optional<QVariantList> {
            if (method != QLatin1String("CreateSession"))
                return std::nullopt;
            return row.response;
        };
        PortalHotKeyRegistry registry(bus.connection(), std::chrono::milliseconds(1500),
                                      std::chrono::milliseconds(1500));
        // Either the answer is ignored (and the request runs out of time) or its handle refused: no session.
        ASSERT_TRUE(processUntil([&] { return registry.phase() == PortalHotKeyRegistry::Phase::unavailable; }));
        EXPECT_TRUE(registry.session().isEmpty());
        EXPECT_TRUE(portal.binds.empty());
    }
}

TEST(PortalHotKeyRegistrySession, AnotherConnectionOnTheBusSpeaksNotForThePortal)
{
    TestSupport::PrivateBus bus;
    bus.start();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    FakePortal portal(bus.address(), QStringLiteral("fake-portal-intruder"));
    portal.holdRequests = true;
    PortalHotKeyRegistry registry(bus.connection(), std::chrono::milliseconds(5000), std::chrono::milliseconds(5000));
    Registrations keys(registry);
    ASSERT_TRUE(processUntil([&] { return !portal.heldRequestPaths.empty(); }));
    QDBusConnection intruder = bus.otherClient();

    // The intruder answers the session request first, naming a session of its own.
    QDBusMessage forged = QDBusMessage::createSignal(portal.heldRequestPaths.front(), kRequest, "Response");
    forged << uint(0)
           << QVariantMap{{QStringLiteral("session_handle"),
                           QStringLiteral("/org/freedesktop/portal/desktop/session/1_99/forged")}};
    ASSERT_TRUE(intruder.send(forged));
    TestSupport::flushBus(intruder);
    serveAWhile();
    EXPECT_TRUE(registry.session().isEmpty()) << registry.session().toStdString();

    // The portal answers; the keys are bound in its session.
    const QString sessionRequest = portal.heldRequestPaths.front();
    portal.holdRequests = false;
    portal.heldRequestPaths.clear();
    QDBusMessage created = QDBusMessage::createSignal(sessionRequest, kRequest, "Response");
    created << uint(0) << QVariantMap{{QStringLiteral("session_handle"), portal.session}};
    ASSERT_TRUE(portal.connection().send(created));
    ASSERT_TRUE(processUntil([&] { return keys.bothBound(); }));
    EXPECT_EQ(registry.session(), portal.session);

    // The intruder knows the session's path: its activations, changes and closing still do nothing.
    QDBusMessage pressed = QDBusMessage::createSignal(kPortalPath, kShortcuts, "Activated");
    pressed.setArguments(activation(portal.session, QStringLiteral("launcher")));
    ASSERT_TRUE(intruder.send(pressed));
    QDBusMessage changed = QDBusMessage::createSignal(kPortalPath, kShortcuts, "ShortcutsChanged");
    changed << QVariant::fromValue(QDBusObjectPath(portal.session))
            << QVariant::fromValue(FakePortalShortcuts{
                   {"launcher", {{QStringLiteral("trigger_description"), QStringLiteral("Press F13")}}}});
    ASSERT_TRUE(intruder.send(changed));
    QDBusMessage closed = QDBusMessage::createSignal(portal.session, kSession, "Closed");
    closed << QVariantMap();
    ASSERT_TRUE(intruder.send(closed));
    TestSupport::flushBus(intruder);
    serveAWhile();
    EXPECT_TRUE(keys.pressed.empty());
    EXPECT_EQ(registry.desktopBinding(keys.launcher)->trigger, "Press CTRL+ALT+j");
    EXPECT_EQ(registry.session(), portal.session);
    EXPECT_EQ(portal.sessionsMade, 1);

    portal.emitShortcutSignal(QStringLiteral("Activated"), activation(portal.session, QStringLiteral("workbench")));
    ASSERT_TRUE(processUntil([&] { return !keys.pressed.empty(); }));
    EXPECT_EQ(keys.pressed, std::vector<std::uint32_t>{2});
}

TEST(PortalHotKeyRegistrySession, APortalThatRestartsGetsANewSessionWithEveryShortcutBoundAgain)
{
    TestSupport::PrivateBus bus;
    bus.start();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    auto portal = std::make_unique<FakePortal>(bus.address(), QStringLiteral("fake-portal-first"));
    PortalHotKeyRegistry registry(bus.connection(), std::chrono::milliseconds(3000), std::chrono::milliseconds(3000));
    Registrations keys(registry);
    ASSERT_TRUE(processUntil([&] { return keys.bothBound(); }));
    ASSERT_EQ(portal->binds.size(), 1u);
    EXPECT_EQ(portal->binds.back(), kBothBound);

    // The portal goes: while it is away no service answers, the registry knows it is away (not absent), and a key
    // set meanwhile is kept.
    portal->leave();
    ASSERT_TRUE(processUntil([&] { return registry.phase() == PortalHotKeyRegistry::Phase::unavailable; }));
    EXPECT_FALSE(registry.desktopShortcutsAvailable());
    EXPECT_TRUE(registry.desktopShortcutsAway());
    EXPECT_EQ(keys.state(keys.launcher), HotKeyDesktopBinding::State::unavailable);
    HotKeyRegistry::HotKeyReference added = 0;
    ASSERT_EQ(registry.registerHotKey(BindingHotKey{12, true, true, false, false}, {0x51524c31, 3}, added),
              HotKeyStatus::noErr);
    registry.describe(added, "key-Q", "打开键位 Q 的绑定");

    // Another portal takes the name: a new session, and every registration bound in it.
    FakePortal again(bus.address(), QStringLiteral("fake-portal-second"));
    ASSERT_TRUE(processUntil([&] {
        return keys.bothBound() && keys.state(added) == HotKeyDesktopBinding::State::bound;
    })) << "the registry did not bind again after the portal came back";
    EXPECT_EQ(registry.phase(), PortalHotKeyRegistry::Phase::ready);
    EXPECT_EQ(registry.portalOwner(), again.uniqueName());
    EXPECT_EQ(again.sessionsMade, 1);
    ASSERT_FALSE(again.binds.empty());
    std::map<QString, QString> expected = kBothBound;
    expected["key-Q"] = "CTRL+ALT+q";
    EXPECT_EQ(again.binds.back(), expected);

    again.emitShortcutSignal(QStringLiteral("Activated"), activation(again.session, QStringLiteral("key-Q")));
    ASSERT_TRUE(processUntil([&] { return !keys.pressed.empty(); }));
    EXPECT_EQ(keys.pressed, std::vector<std::uint32_t>{3});
}

TEST(PortalHotKeyRegistrySession, ASessionTheDesktopClosesIsMadeAgainAndBound)
{
    TestSupport::PrivateBus bus;
    bus.start();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    FakePortal portal(bus.address(), QStringLiteral("fake-portal-closing"));
    PortalHotKeyRegistry registry(bus.connection(), std::chrono::milliseconds(3000), std::chrono::milliseconds(3000));
    Registrations keys(registry);
    ASSERT_TRUE(processUntil([&] { return keys.bothBound(); }));
    const QString first = registry.session();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        portal.closeSession();
        ASSERT_TRUE(processUntil([&] { return portal.sessionsMade == round + 1 && keys.bothBound(); }))
            << "no new session after the desktop closed the last one";
        EXPECT_NE(registry.session(), first);
        EXPECT_EQ(registry.session(), portal.session);
        EXPECT_EQ(portal.binds.back(), kBothBound);
    }
    portal.emitShortcutSignal(QStringLiteral("Activated"), activation(first, QStringLiteral("launcher")));
    serveAWhile();
    EXPECT_TRUE(keys.pressed.empty()) << "an activation of the closed session was taken";
}

/// The launcher over the registry, with Alt+F for the workbench, as the user had it.
DarireriConfiguration altFConfiguration()
{
    DarireriConfiguration configuration;
    configuration.settings.darireriHotKey = BindingHotKey{38, true, true, false, false};
    configuration.settings.workbenchHotKey = BindingHotKey{3, false, true, false, false};
    return configuration;
}

TEST(PortalHotKeyRegistrySession, TheShortcutRowSaysTheTruthWhileThePortalIsAwayAndAfterItIsBack)
{
    TestSupport::PrivateBus bus;
    bus.start();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    auto portal = std::make_unique<FakePortal>(bus.address(), QStringLiteral("fake-portal-row"));
    PortalHotKeyRegistry registry(bus.connection(), std::chrono::milliseconds(3000), std::chrono::milliseconds(3000));
    RegistryLauncher launcher(registry, altFConfiguration());
    // The workbench's row and the launcher's own: both keys are bound by the same portal.
    WorkbenchShortcutDesktopNote note(*launcher.controller, WorkbenchShortcutTarget::workbench);
    WorkbenchShortcutDesktopNote launcherNote(*launcher.controller, WorkbenchShortcutTarget::darireri);
    const QString bound = QStringLiteral("桌面分配的快捷键：Press ALT+f");
    ASSERT_TRUE(processUntil([&] { return note.sentenceLabel()->text() == bound; }))
        << note.sentenceLabel()->text().toStdString();
    ASSERT_TRUE(processUntil([&] { return launcherNote.sentenceLabel()->text().startsWith("桌面分配的快捷键："); }))
        << launcherNote.sentenceLabel()->text().toStdString();

    // Away for now, the portal is no desktop without a shortcuts service: the rows say it comes back, with no
    // command to bind instead.
    portal->leave();
    const QString away = QStringLiteral("桌面的全局快捷键服务暂时不可用，恢复后会自动重新绑定这个快捷键。");
    for (WorkbenchShortcutDesktopNote *row : {&note, &launcherNote}) {
        EXPECT_TRUE(processUntil([&] { return row->sentenceLabel()->text() == away; }))
            << row->sentenceLabel()->text().toStdString();
        EXPECT_TRUE(row->commandLabel()->isHidden());
    }
    EXPECT_EQ(LauncherHotKeyTexts::recovery(*launcher.controller),
              LauncherHotKeyTexts::Recovery::desktopKeyboardSettings);

    FakePortal again(bus.address(), QStringLiteral("fake-portal-row-again"));
    EXPECT_TRUE(processUntil([&] { return note.sentenceLabel()->text() == bound; }))
        << note.sentenceLabel()->text().toStdString();
}

} // namespace

} // namespace PortalHotKeyRegistrySessionTestCases
