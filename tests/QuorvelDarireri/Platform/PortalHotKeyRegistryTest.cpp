// The launcher's hot keys through the desktop's shortcuts portal, as on a Wayland session: the real portal frontend
// (/usr/libexec/xdg-desktop-portal) on a private session bus of the test's own, with a .portal file of the test
// whose UseIn matches the test's desktop name, and a GlobalShortcuts backend served by python3-dbusmock that writes
// what it is asked into a log. The launcher binds its keys through the frontend, the backend's activations show
// the panel, its changes reach the settings row, and a backend that never answers leaves the fallback row.
#include "QuorvelDarireri/Platform/Linux/PortalHotKeyRegistry.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fakes/RegistryLauncher.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettings.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutDesktopNote.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace PortalHotKeyRegistryTestCases {

namespace {

// The same name goes into the .portal file as DBusName and to dbusmock as the name to own; the
// frontend reaches the backend through that match.
const QString kBackendName = QStringLiteral("local.quorvel.TestShortcuts");
const QString kBackendPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kBackendInterface = QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts");
// Written as UseIn in the .portal file and given to the frontend as XDG_CURRENT_DESKTOP, so the
// frontend picks the test's backend whatever desktop the tests run on.
const QString kDesktop = QStringLiteral("quorvel-test");

// Serves events between checks of `done`, so replies and signals can arrive while a test waits.
// The predicate is asked once more after the loop, so a condition met in the last pass still
// counts. Running out of time returns false and fails nothing by itself; the caller has to assert
// on the result.
template <class Predicate> bool serveUntil(Predicate done, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        TestSupport::serveEvents();
    return done();
}

// Asks the bus daemon itself with a blocking call. An error reply, or one without arguments,
// counts as not owned, so callers can simply ask again.
bool nameOwned(QDBusConnection &bus, const QString &name)
{
    QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner");
    ask << name;
    const QDBusMessage reply = bus.call(ask);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

/// How the test backend answers CreateSession.
enum class Backend { answering, silent };

/// A private session bus with the portal frontend and the test's GlobalShortcuts backend on it.
class PortalSession
{
public:
    /// Without `portalFile` the frontend finds no backend of GlobalShortcuts at all.
    void start(Backend backend, const QStringList &refused = {}, bool portalFile = true)
    {
        // A failed ASSERT leaves just this function, not the test. Each test with a PortalSession
        // therefore checks HasFatalFailure after start(), and start() does the same after the
        // helpers it calls.
        ASSERT_TRUE(m_folder.isValid());
        m_log = m_folder.filePath("backend.log");
        m_bus.start();
        if (testing::Test::HasFatalFailure())
            return;
        QFile portal(m_folder.filePath("quorvel-test.portal"));
        ASSERT_TRUE(portal.open(QIODevice::WriteOnly));
        // The frontend learns from this file which bus name serves which interface on which
        // desktop. It is closed before the frontend starts, so the text can be read by then.
        portal.write(QStringLiteral("[portal]\nDBusName=%1\nInterfaces=%2;\nUseIn=%3\n")
                         .arg(kBackendName, kBackendInterface, kDesktop)
                         .toUtf8());
        portal.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both processes get the private bus's address, which keeps them off the user's real
        // session bus.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
        QDir(m_folder.path()).mkpath("empty");
        // With `portalFile` false the frontend looks into an empty folder. The backend still runs
        // and would log a call, so a test can check that it was not asked.
        environment.insert("XDG_DESKTOP_PORTAL_DIR", portalFile ? m_folder.path() : m_folder.filePath("empty"));
        environment.insert("XDG_CURRENT_DESKTOP", kDesktop);

        // The Debian Python modules need Debian's interpreter.
        m_backend = std::make_unique<QProcess>();
        m_backend->setProcessEnvironment(environment);
        m_backend->start("/usr/bin/python3",
                         {"-m", "dbusmock", "--session", kBackendName, kBackendPath, kBackendInterface});
        ASSERT_TRUE(m_backend->waitForStarted(10000));
        // The order matters: the backend owns its name, then gets its methods and version
        // property, and then the frontend starts, so the frontend never finds a backend that is
        // half set up.
        ASSERT_TRUE(serveUntil([&] { return nameOwned(m_bus.connection(), kBackendName); }))
            << "the test backend did not take its name";
        addBackendMethods(backend, refused);
        if (testing::Test::HasFatalFailure())
            return;

        m_frontend = std::make_unique<QProcess>();
        m_frontend->setProcessEnvironment(environment);
        // The frontend's warnings go to the test's own error output, where they can help to
        // explain a failure.
        m_frontend->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_frontend->start("/usr/libexec/xdg-desktop-portal", {});
        ASSERT_TRUE(m_frontend->waitForStarted(10000)) << "xdg-desktop-portal did not start";
        ASSERT_TRUE(serveUntil([&] { return nameOwned(m_bus.connection(), "org.freedesktop.portal.Desktop"); }))
            << "the portal frontend did not take its name";
    }

    ~PortalSession()
    {
        // The frontend goes first, as it is the backend's client. The bus is a member and is
        // destroyed after this body, so both processes are stopped while it still exists.
        TestSupport::stopMockProcess(m_frontend);
        TestSupport::stopMockProcess(m_backend);
    }

    QDBusConnection connection() { return m_bus.connection(); }

    /// Every call the backend logged, oldest first.
    std::vector<QJsonObject> calls(const QString &method) const
    {
        // Reads the whole log again at each call, so it can serve as a condition to wait on. No
        // file yet means no calls. The empty piece after the last newline, or a line still being
        // written, parses to an empty object, whose "call" matches no method name.
        std::vector<QJsonObject> found;
        QFile log(m_log);
        if (!log.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray &line : log.readAll().split('\n')) {
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            if (call.value("call").toString() == method)
                found.push_back(call);
        }
        return found;
    }

    /// The session the frontend made in the backend for the program.
    QString session() const
    {
        // The newest session counts if the frontend made several. An empty string means none was
        // created, and it is no valid object path, so tests that address the session need it to
        // exist first.
        const auto created = calls("CreateSession");
        return created.empty() ? QString() : created.back().value("session").toString();
    }

    void emitSignal(const QString &name, const QString &signature, const QVariantList &arguments)
    {
        // The mock sends the signal on the backend's interface, as if the desktop had raised it.
        // `signature` tells it the D-Bus types, since the arguments travel as a list of variants
        // and must match it one by one.
        QDBusMessage emitCall =
            QDBusMessage::createMethodCall(kBackendName, kBackendPath, TestSupport::dbusMockInterface, "EmitSignal");
        emitCall << kBackendInterface << name << signature << QVariant::fromValue(arguments);
        const QDBusMessage reply = m_bus.connection().call(emitCall);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    /// The user gives `id` another trigger in the desktop's settings: the backend says so.
    void changeTrigger(const QString &id, const QString &trigger)
    {
        // Calls a method that addBackendMethods puts on the mock, which turns it into a
        // ShortcutsChanged signal. A session must have been created, because its path is the first
        // argument.
        QDBusMessage change =
            QDBusMessage::createMethodCall(kBackendName, kBackendPath, kBackendInterface, "QuorvelChangeTrigger");
        change << QVariant::fromValue(QDBusObjectPath(session())) << id << trigger;
        const QDBusMessage reply = m_bus.connection().call(change);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

private:
    void addMethod(const QString &name, const QString &in, const QString &out, const QString &code)
    {
        // dbusmock keeps `code` as Python text and runs it for each call of the method, with the
        // call's arguments in `args` and the reply taken from `ret`. `in` and `out` are D-Bus
        // signatures.
        QDBusMessage add =
            QDBusMessage::createMethodCall(kBackendName, kBackendPath, TestSupport::dbusMockInterface, "AddMethod");
        add << kBackendInterface << name << in << out << code;
        const QDBusMessage reply = m_bus.connection().call(add);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    void addBackendMethods(Backend backend, const QStringList &refused)
    {
        QDBusMessage property =
            QDBusMessage::createMethodCall(kBackendName, kBackendPath, TestSupport::dbusMockInterface, "AddProperty");
        // The number is wrapped as a uint in a D-Bus variant, because the portal defines `version`
        // as type u; a plain int would go out as type i.
        property << kBackendInterface << QStringLiteral("version")
                 << QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1))));
        m_bus.connection().call(property);

        // The path goes into the Python code as a quoted literal: it is encoded as a JSON array of
        // one string and the two brackets are cut off, so ["/tmp/x/backend.log"] becomes
        // "/tmp/x/backend.log", with quotes and backslashes escaped. Append mode makes every
        // logged call add one line.
        const QString log = QStringLiteral("open(%1, 'a').write(json.dumps(entry) + '\\n')\n")
                                .arg(QString::fromUtf8(QJsonDocument(QJsonArray{m_log}).toJson(QJsonDocument::Compact))
                                         .mid(1)
                                         .chopped(1));
        // Builds a Python list literal: {"key-Q"} gives ['key-Q', ], where Python allows the last
        // comma, and no ids give []. The ids are not escaped, so they must hold no quote or
        // backslash.
        QString refusedList = QStringLiteral("[");
        for (const QString &id : refused)
            refusedList += QLatin1Char('\'') + id + QStringLiteral("', ");
        refusedList += QLatin1Char(']');
        // The frontend of 1.16 needs a `shortcuts` key in the results, or its reply to the client is malformed.
        QString create = QStringLiteral("import json, time\n"
                                        "entry = {'call': 'CreateSession', 'session': str(args[1])}\n") +
                         log;
        // The call is logged before the sleep, so it can be seen although no answer comes. Eight
        // seconds is longer than the 6000 ms the silent test waits, so the reply cannot arrive in
        // time to change its result.
        if (backend == Backend::silent)
            create += QStringLiteral("time.sleep(8)\n");
        // The 0 is the portal's response code for success.
        create += QStringLiteral("ret = (dbus.UInt32(0), {'shortcuts': dbus.Array([], signature='(sa{sv})')})\n");
        addMethod("CreateSession", "oosa{sv}", "ua{sv}", create);
        // Logs each shortcut as [id, description, preferred trigger] and keeps the accepted ones
        // in self.bound for ListShortcuts. The assigned trigger is the preferred one with 'Press '
        // before it, so CTRL+ALT+j comes back as Press CTRL+ALT+j and a test can tell the
        // desktop's text from the launcher's. Refused ids are left out of the reply without an
        // error. The %1 is filled in the last piece alone, so a percent sign in the log path is
        // not touched.
        addMethod("BindShortcuts", "ooa(sa{sv})sa{sv}", "ua{sv}",
                  QStringLiteral("import json\n"
                                 "got = [[str(s[0]), str(s[1].get('description', '')),"
                                 " str(s[1].get('preferred_trigger', ''))] for s in args[2]]\n"
                                 "entry = {'call': 'BindShortcuts', 'shortcuts': got}\n") +
                      log +
                      QStringLiteral("self.bound = [(i, d, 'Press ' + t) for i, d, t in got if i not in %1]\n"
                                     "ret = (dbus.UInt32(0), {'shortcuts': dbus.Array([(i, {'description': d,"
                                     " 'trigger_description': t}) for i, d, t in self.bound],"
                                     " signature='(sa{sv})')})\n")
                          .arg(refusedList));
        // Raises the signal without touching self.bound, so ListShortcuts would still give the old
        // trigger. A new trigger can reach the launcher through the signal alone.
        addMethod("QuorvelChangeTrigger", "oss", "",
                  QStringLiteral("self.EmitSignal('%1', 'ShortcutsChanged', 'oa(sa{sv})', [args[0],"
                                 " dbus.Array([(args[1], {'description': 'x', 'trigger_description': args[2]})],"
                                 " signature='(sa{sv})')])\n")
                      .arg(kBackendInterface));
        // The default of getattr covers a listing before any bind, which gives an empty list.
        addMethod("ListShortcuts", "oo", "ua{sv}",
                  QStringLiteral("import json\n"
                                 "entry = {'call': 'ListShortcuts'}\n") +
                      log +
                      QStringLiteral("ret = (dbus.UInt32(0), {'shortcuts': dbus.Array([(i, {'description': d,"
                                     " 'trigger_description': t}) for i, d, t in getattr(self, 'bound', [])],"
                                     " signature='(sa{sv})')})\n"));
    }

    // Members are destroyed in reverse order, so the folder with the log and the .portal file
    // outlives the bus and the processes that use it.
    QTemporaryDir m_folder;
    QString m_log;
    TestSupport::PrivateBus m_bus;
    std::unique_ptr<QProcess> m_backend;
    std::unique_ptr<QProcess> m_frontend;
};

/// A launcher over the registry, with Ctrl+Alt+J to summon it, a website on Q with its own Ctrl+Alt+Q, and
/// Ctrl+Alt+W for the workbench.
struct PortalLauncher : RegistryLauncher
{
    // The configuration goes to the base class's constructor, so it comes from a static function:
    // the PortalLauncher itself is not built yet at that point.
    explicit PortalLauncher(HotKeyRegistry &registry) : RegistryLauncher(registry, configuration()) {}

    static DarireriConfiguration configuration()
    {
        DarireriConfiguration configuration;
        // After the key code come control, option, shift and command, as the rows of the trigger
        // test show. The codes 38, 13 and 12 come out as j, w and q in the bind test.
        configuration.settings.darireriHotKey = BindingHotKey{38, true, true, false, false};
        configuration.settings.workbenchHotKey = BindingHotKey{13, true, true, false, false};
        LaunchTarget website;
        website.kind = TargetKind::web;
        website.name = "Example";
        website.location = "https://example.com/";
        configuration.bindings["Q"] = KeyBinding(website, "");
        configuration.bindingHotKeys["Q"] = BindingHotKey{12, true, true, false, false};
        return configuration;
    }
};

/// What `XDG_ACTIVATION_TOKEN` holds as the object `watched` gives is shown, the first time, while this lives.
class TokenAtShow : public QObject
{
public:
    // Takes a function rather than a pointer, because the object may not exist yet when the
    // watcher is made. The filter sits on the application, so it sees the Show events of objects
    // created later too.
    explicit TokenAtShow(std::function<QObject *()> watched) : m_watched(std::move(watched))
    {
        qApp->installEventFilter(this);
    }
    ~TokenAtShow() override { qApp->removeEventFilter(this); }

    // Unset means the object was not shown; an empty value means it was shown with no token in the
    // environment.
    std::optional<QByteArray> offered;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // The filter runs before the object handles its Show event, so this is the value in force
        // at that moment, even if the variable is cleared right after. Later shows do not
        // overwrite it, and returning false lets the event go on.
        if (event->type() == QEvent::Show && !offered && object == m_watched())
            offered = qgetenv("XDG_ACTIVATION_TOKEN");
        return false;
    }

private:
    std::function<QObject *()> m_watched;
};

/// The launcher section of the settings page over the launcher, rendered at 2x under `name`.
void renderSettings(DarireriController &controller, const QString &name)
{
    QWidget host;
    host.resize(860, 560);
    WorkbenchEnvironment::apply(&host, WorkbenchEnvironmentValues{});
    // The host takes ownership of the layout and the section through Qt's parent links, so both go
    // with it at the end of the function.
    auto *layout = new QVBoxLayout(&host);
    auto *section = new WorkbenchDarireriSettings(
        controller, [](const QString &, std::optional<QString>, std::function<void()>) {});
    section->setMoreOpen(true);
    layout->addWidget(section);
    layout->addStretch(1);
    host.show();
    TestSupport::serveEvents();
    // The first pass lays the page out at a fixed width; then the height is set to what the
    // contents ask for, so the picture fits the rows whatever their number.
    host.resize(860, host.sizeHint().height());
    TestSupport::serveEvents();
    EXPECT_TRUE(saveRender(grabViewOver(&host, QColor(246, 246, 248)), name));
}

QString noteText(DarireriController &controller, WorkbenchShortcutTarget target)
{
    // A new note for each call shows the controller's state of that moment. Tests that check
    // whether an existing note follows a change keep one of their own instead.
    WorkbenchShortcutDesktopNote note(controller, target);
    return note.isHidden() ? QString() : note.sentenceLabel()->text();
}

TEST(PortalHotKeyRegistry, PreferredTriggersUseThePortalsFormat)
{
    const struct
    {
        const char *name;
        // The modifiers come out in the fixed order CTRL, ALT, SHIFT, LOGO, where option is ALT
        // and command is LOGO, and the key's name follows: code 0 with control and option gives
        // CTRL+ALT+a, with the letter in lower case.
        BindingHotKey combination;
        const char *trigger;
    } cases[] = {
        {"letter with control and option", BindingHotKey{0, true, true, false, false}, "CTRL+ALT+a"},
        {"space with command", BindingHotKey{49, false, false, false, true}, "LOGO+space"},
        {"function key with shift", BindingHotKey{122, false, false, true, false}, "SHIFT+F1"},
        {"digit with every modifier", BindingHotKey{18, true, true, true, true}, "CTRL+ALT+SHIFT+LOGO+1"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PortalHotKeyRegistry::preferredTrigger(row.combination), QString::fromLatin1(row.trigger));
    }
}

TEST(PortalHotKeyRegistry, WithoutAPortalRegistrationFailsAtOnceAndTheRowsGiveTheCommand)
{
    // A session bus that can start no services: no portal is installed.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile config(folder.filePath("bus.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The config names no service folder, so the daemon has nothing to activate and answers a call
    // to the portal's name with an error. The standard session config could start the machine's
    // own portal instead.
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir=/tmp</listen>"
                 "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                 "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    config.close();
    TestSupport::PrivateBus bus;
    bus.start(config.fileName());
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    PortalHotKeyRegistry registry(bus.connection(), std::chrono::milliseconds(2000), std::chrono::milliseconds(2000));
    // Read straight after the constructor with no events served, so the registry must have settled
    // this during construction. The launcher made next can then report the problem without a wait,
    // as the check on hotKeyProblem expects.
    EXPECT_EQ(registry.phase(), PortalHotKeyRegistry::Phase::unavailable);

    PortalLauncher launcher(registry);
    DarireriController &controller = *launcher.controller;
    ASSERT_TRUE(controller.state().hotKeyProblem().has_value());
    EXPECT_EQ(*controller.state().hotKeyProblem(),
              "当前桌面不提供全局快捷键服务。请在桌面的键盘设置中为命令 quorvel --launcher 绑定快捷键。");

    // The note splits the advice: its sentence refers to a command below, which stands in a label
    // of its own with a copy button, while the controller's problem text holds the command in the
    // sentence.
    WorkbenchShortcutDesktopNote note(controller, WorkbenchShortcutTarget::darireri);
    EXPECT_FALSE(note.isHidden());
    EXPECT_EQ(note.sentenceLabel()->text(),
              QStringLiteral("当前桌面不提供全局快捷键服务，请在桌面的键盘设置中为下面的命令绑定快捷键。"));
    EXPECT_EQ(note.commandLabel()->text(), QStringLiteral("quorvel --launcher"));
    EXPECT_FALSE(note.copyButton()->isHidden());
    note.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("quorvel --launcher"));
    renderSettings(controller, QStringLiteral("wayland-settings-hotkeys-no-portal"));
}

TEST(PortalHotKeyRegistry, APortalWithoutTheShortcutsInterfaceLeavesTheFallbackRow)
{
    // The frontend runs, but no backend of this desktop implements GlobalShortcuts: it has no such interface.
    PortalSession portal;
    portal.start(Backend::answering, {}, false);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    PortalHotKeyRegistry registry(portal.connection(), std::chrono::milliseconds(3000),
                                  std::chrono::milliseconds(3000));
    PortalLauncher launcher(registry);
    // The portal's name is owned here, so the test grants time for the missing interface to come
    // to light instead of expecting it right after construction.
    ASSERT_TRUE(serveUntil([&] { return registry.phase() == PortalHotKeyRegistry::Phase::unavailable; }));
    EXPECT_EQ(noteText(*launcher.controller, WorkbenchShortcutTarget::darireri),
              QStringLiteral("当前桌面不提供全局快捷键服务，请在桌面的键盘设置中为下面的命令绑定快捷键。"));
    // The backend process is running and logs each BindShortcuts call, so an empty list shows that
    // the keys were not sent on to it.
    EXPECT_TRUE(portal.calls("BindShortcuts").empty());
}

TEST(PortalHotKeyRegistry, TheLauncherBindsItsKeysThroughTheFrontendAndAnActivationShowsThePanel)
{
    PortalSession portal;
    // The backend will leave key-Q out of its bind reply; a later check expects Q to count as
    // refused while the launcher's key is bound.
    portal.start(Backend::answering, {"key-Q"});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    PortalHotKeyRegistry registry(portal.connection(), std::chrono::milliseconds(5000),
                                  std::chrono::milliseconds(5000));
    PortalLauncher launcher(registry);
    DarireriController &controller = *launcher.controller;
    // A bind that is still waiting for its answer is no problem to report. The optional is read
    // for the message just when the check fails, that is when it holds a value.
    EXPECT_FALSE(controller.state().hotKeyProblem().has_value()) << *controller.state().hotKeyProblem();

    // The wait is for ListShortcuts although the bind is what gets checked: the test relies on the
    // listing coming after the bind, so that the BindShortcuts entry is in the log by then.
    ASSERT_TRUE(serveUntil([&] { return !portal.calls("ListShortcuts").empty(); }))
        << "the launcher never bound its keys through the portal";
    const auto binds = portal.calls("BindShortcuts");
    ASSERT_FALSE(binds.empty());
    std::map<QString, std::pair<QString, QString>> received;
    // Comparing maps by id leaves the order of the shortcuts open, but a missing, extra or
    // different one fails. The last bind is taken, so it has to hold all three keys at once.
    for (const QJsonValue shortcut : binds.back().value("shortcuts").toArray()) {
        const QJsonArray fields = shortcut.toArray();
        received[fields.at(0).toString()] = {fields.at(1).toString(), fields.at(2).toString()};
    }
    const std::map<QString, std::pair<QString, QString>> expected{
        {"launcher", {QStringLiteral("打开 Quorvel 启动器"), "CTRL+ALT+j"}},
        {"workbench", {QStringLiteral("打开工作台"), "CTRL+ALT+w"}},
        {"key-Q", {QStringLiteral("打开键位 Q 的绑定"), "CTRL+ALT+q"}},
    };
    EXPECT_EQ(received, expected);

    // The rows show the trigger the desktop assigned, and the refused key says so.
    ASSERT_TRUE(serveUntil([&] {
        // The log entry is written before the backend's reply has travelled back through the
        // frontend, so the state needs a wait of its own.
        return controller.desktopHotKeyState(LauncherSettingsOwner::kLauncherHotKey).kind ==
               LauncherSettingsOwner::DesktopHotKeyState::Kind::bound;
    }));
    EXPECT_EQ(noteText(controller, WorkbenchShortcutTarget::darireri),
              QStringLiteral("桌面分配的快捷键：Press CTRL+ALT+j"));
    // The reply that bound the launcher's key is the one that lacks key-Q, so no further wait is
    // needed.
    EXPECT_EQ(controller.desktopHotKeyState("Q").kind, LauncherSettingsOwner::DesktopHotKeyState::Kind::refused);

    // The desktop's activation of the launcher's key shows the panel, with its activation token for Qt.
    ASSERT_FALSE(portal.session().isEmpty());
    // A token inherited from the desktop that runs the tests would be mistaken for one the
    // launcher offered, so the variable starts unset.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    ASSERT_TRUE(!controller.views().panel || !controller.views().panel->isVisible());
    // Another client's session is not ours: its activation shows nothing.
    portal.emitSignal("Activated", "osta{sv}",
                      {QVariant::fromValue(QDBusObjectPath(portal.session() + QStringLiteral("other"))),
                       QStringLiteral("launcher"), QVariant::fromValue(qulonglong(1)), QVariantMap()});
    // The press shows the panel with the desktop's token offered to its activation (Qt's Wayland plugin takes it
    // where the compositor has xdg-activation); a token no compositor writes is left out and the press still
    // counts; either way no token stays behind for the programs the launcher starts later.
    const struct
    {
        const char *name;
        QString token;
        // What the variable must hold when the panel is shown; empty means that the token was
        // dropped, while the panel must still appear.
        QByteArray offered;
    } presses[] = {
        {"a compositor's token", QStringLiteral("test-token-42"), "test-token-42"},
        {"a token too long for a Wayland message", QString(5000, u'a'), QByteArray()},
        {"a token with a space in it", QStringLiteral("bad token"), QByteArray()},
    };
    // Starts at 2 because the foreign activation above used 1, and goes up with each press, as the
    // times of real presses do.
    qulonglong timestamp = 2;
    for (const auto &press : presses) {
        SCOPED_TRACE(press.name);
        // The watcher needs a Show event, and a panel still open from the press before would send
        // none.
        if (controller.views().panel && controller.views().panel->isVisible())
            controller.presentationActions().hide(false);
        ASSERT_TRUE(serveUntil([&] { return !controller.views().panel->isVisible(); }));
        // Made before the signal goes out, so the show cannot be missed. The activation with the
        // foreign session carried no token, so a panel shown by it would leave an empty value
        // here, where the first press expects test-token-42.
        TokenAtShow watcher([&controller]() -> QObject * { return controller.views().panel.data(); });
        portal.emitSignal("Activated", "osta{sv}",
                          {QVariant::fromValue(QDBusObjectPath(portal.session())), QStringLiteral("launcher"),
                           QVariant::fromValue(timestamp++),
                           QVariantMap{{QStringLiteral("activation_token"), press.token}}});
        ASSERT_TRUE(serveUntil([&] { return controller.views().panel && controller.views().panel->isVisible(); }))
            << "the activation did not show the panel";
        ASSERT_TRUE(watcher.offered.has_value()) << "the panel was not shown by this press";
        EXPECT_EQ(*watcher.offered, press.offered);
        // The variable may be cleared a little after the panel is shown, so this waits rather than
        // reading it once.
        EXPECT_TRUE(serveUntil([] { return qgetenv("XDG_ACTIVATION_TOKEN").isEmpty(); }))
            << "the token stays for the programs started later";
    }
    // The fixed canvas size makes the picture independent of the size the window had on screen.
    controller.views().panel->resize(int(DarireriController::kCanvasWidth), int(DarireriController::kCanvasHeight));
    EXPECT_TRUE(
        saveRender(grabViewOver(controller.views().panel, QColor(60, 70, 90)), QStringLiteral("wayland-panel")));

    // The user changes the trigger in the desktop's settings: the row follows.
    WorkbenchShortcutDesktopNote note(controller, WorkbenchShortcutTarget::darireri);
    // The note was made before the change and no new one is built, so its label has to follow by
    // itself. The text is shown as the desktop sent it, Super+L, and is not turned into the
    // launcher's own trigger format.
    portal.changeTrigger("launcher", "Super+L");
    EXPECT_TRUE(serveUntil([&] { return note.sentenceLabel()->text() == QStringLiteral("桌面分配的快捷键：Super+L"); }))
        << note.sentenceLabel()->text().toStdString();
    renderSettings(controller, QStringLiteral("wayland-settings-hotkeys-portal"));
}

TEST(PortalHotKeyRegistry, ABackendThatNeverAnswersLeavesTheProgramResponsiveWithTheFallbackRow)
{
    PortalSession portal;
    portal.start(Backend::silent);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // Both limits are 1000 ms, far below the backend's eight seconds, so giving up is the
    // registry's own decision and not the effect of a late reply.
    PortalHotKeyRegistry registry(portal.connection(), std::chrono::milliseconds(1000),
                                  std::chrono::milliseconds(1000));
    PortalLauncher launcher(registry);
    DarireriController &controller = *launcher.controller;

    // The event loop keeps running while the portal says nothing.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);
    // Made while the answer is outstanding, so it first shows the waiting sentence; the same
    // object must later change to the fallback.
    WorkbenchShortcutDesktopNote note(controller, WorkbenchShortcutTarget::darireri);
    EXPECT_EQ(note.sentenceLabel()->text(), QStringLiteral("正在等待桌面确认这个快捷键。"));
    ASSERT_TRUE(serveUntil([&] { return registry.phase() == PortalHotKeyRegistry::Phase::unavailable; }, 6000))
        << "the registry waited for the silent backend without a limit";
    // At one tick per 50 ms, ten ticks stand for about half a second of a running event loop. A
    // limit of 1000 ms leaves room for about twenty, while a blocking wait for the portal would
    // hold the timer back.
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(note.sentenceLabel()->text(),
              QStringLiteral("当前桌面不提供全局快捷键服务，请在桌面的键盘设置中为下面的命令绑定快捷键。"));
    EXPECT_EQ(note.commandLabel()->text(), QStringLiteral("quorvel --launcher"));
}

} // namespace

} // namespace PortalHotKeyRegistryTestCases
