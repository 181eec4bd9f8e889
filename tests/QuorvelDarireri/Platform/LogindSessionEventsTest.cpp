// Sleep, wake, lock and screen-saver events for real: python3-dbusmock's logind template on a private bus that
// stands in for the system bus, and a bare mock screen saver on the test session's bus.
#include "QuorvelDarireri/Platform/Linux/LogindSessionEvents.h"

#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace QuorvelDarireri;

namespace LogindSessionEventsTestCases {

namespace {

constexpr const char *kMockInterface = "org.freedesktop.DBus.Mock";

using QuorvelDarireri::TestSupport::processUntil;

void stopProcess(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    process->terminate();
    if (!process->waitForFinished(5000))
        process->kill();
    process->waitForFinished(5000);
    process.reset();
}

using Events = std::vector<std::string>;

/// Every event of one `SessionEvents`, by signal name, in the order they arrived.
class EventLog
{
public:
    explicit EventLog(SessionEvents &events)
    {
        const auto record = [this](const char *name) { return [this, name] { m_events << QString(name); }; };
        QObject::connect(&events, &SessionEvents::willSleep, &events, record("willSleep"));
        QObject::connect(&events, &SessionEvents::didWake, &events, record("didWake"));
        QObject::connect(&events, &SessionEvents::screenLocked, &events, record("screenLocked"));
        QObject::connect(&events, &SessionEvents::screenUnlocked, &events, record("screenUnlocked"));
        QObject::connect(&events, &SessionEvents::screensDidSleep, &events, record("screensDidSleep"));
        QObject::connect(&events, &SessionEvents::screensDidWake, &events, record("screensDidWake"));
    }

    const QStringList &events() const { return m_events; }

    /// Waits until `count` events arrived (or a bounded time passed) and answers them.
    Events waitFor(std::size_t count)
    {
        processUntil([&] { return std::size_t(m_events.size()) >= count; });
        Events events;
        for (const QString &event : m_events)
            events.push_back(event.toStdString());
        return events;
    }

private:
    QStringList m_events;
};

/// A private dbus-daemon standing in for the system bus, with a connection of the test's own.
class PrivateBus
{
public:
    void start()
    {
        static int counter = 0;
        m_name = QStringLiteral("quorvel-logind-test-bus-%1").arg(++counter);
        m_daemon = std::make_unique<QProcess>();
        m_daemon->setProcessChannelMode(QProcess::SeparateChannels);
        m_daemon->start("dbus-daemon", {"--session", "--print-address", "--nofork"});
        ASSERT_TRUE(m_daemon->waitForStarted(10000)) << "dbus-daemon did not start";
        QDeadlineTimer deadline(10000);
        while (!m_daemon->canReadLine() && !deadline.hasExpired())
            m_daemon->waitForReadyRead(200);
        m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty()) << "dbus-daemon printed no address";
        m_connection = QDBusConnection::connectToBus(m_address, m_name);
        ASSERT_TRUE(m_connection.isConnected()) << m_connection.lastError().message().toStdString();
    }

    ~PrivateBus()
    {
        if (!m_name.isEmpty())
            QDBusConnection::disconnectFromBus(m_name);
        stopProcess(m_daemon);
    }

    const QString &address() const { return m_address; }
    QDBusConnection &connection() { return m_connection; }

    /// Another client on the same bus, which owns no well-known name.
    QDBusConnection otherClient()
    {
        const QString name = m_name + QStringLiteral("-other");
        QDBusConnection other = QDBusConnection::connectToBus(m_address, name);
        EXPECT_TRUE(other.isConnected());
        return other;
    }

private:
    std::unique_ptr<QProcess> m_daemon;
    QString m_name;
    QString m_address;
    QDBusConnection m_connection{QStringLiteral("quorvel-logind-test-unset")};
};

/// Waits until the bus has routed everything `sender` sent so far: the bus answers a sender's calls in order.
void flush(QDBusConnection sender)
{
    const QDBusMessage reply = sender.call(QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

/// python3-dbusmock's logind template on a private bus, given sessions and a `GetSessionByPID` as the test needs.
class LogindMock
{
public:
    static inline const QString sessionPrefix = QStringLiteral("/org/freedesktop/login1/session/");

    void start(PrivateBus &bus)
    {
        m_bus = &bus;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
        m_process->setProcessEnvironment(environment);
        // Debian's dbusmock module lives with the system interpreter, not with the first python3 on PATH.
        m_process->start("/usr/bin/python3", {"-m", "dbusmock", "--template", "logind"});
        ASSERT_TRUE(m_process->waitForStarted(10000)) << "python3-dbusmock did not start";
        auto *interface = bus.connection().interface();
        processUntil([&] { return interface->isServiceRegistered(LogindSessionEvents::logindService).value(); });
        ASSERT_TRUE(interface->isServiceRegistered(LogindSessionEvents::logindService).value())
            << "the logind mock did not take its name";
    }

    ~LogindMock() { stopProcess(m_process); }

    /// Adds a session of the current user on seat0 and answers its object path.
    QString addSession(const QString &id)
    {
        const QDBusMessage reply =
            call(LogindSessionEvents::logindPath, kMockInterface, "AddSession",
                 {id, QStringLiteral("seat0"), uint(::getuid()), QStringLiteral("quorvel"), true});
        return reply.arguments().value(0).toString();
    }

    /// Gives the manager a `GetSessionByPID` that knows only `pid`, in session `sessionId`.
    void answerSessionByPid(uint pid, const QString &sessionId)
    {
        addManagerMethod("GetSessionByPID", "u", "o",
                         QStringLiteral("if args[0] == %1:\n"
                                        "    ret = '%2%3'\n"
                                        "else:\n"
                                        "    raise dbus.exceptions.DBusException('no session for pid', "
                                        "name='org.freedesktop.login1.NoSessionForPID')")
                             .arg(pid)
                             .arg(sessionPrefix, sessionId));
    }

    /// Makes `GetSession("auto")` resolve to `sessionId`, as logind does for a caller it can place.
    void resolveAutoTo(const QString &sessionId)
    {
        addManagerMethod("GetSession", "s", "o",
                         QStringLiteral("ret = '%1' + ('%2' if args[0] == 'auto' else args[0])")
                             .arg(sessionPrefix, sessionId));
    }

    /// Emits a signal from the mock's own connection, so its sender is the owner of org.freedesktop.login1.
    void emitSignal(const QString &path, const QString &interface, const QString &name, const QString &signature,
                    const QVariantList &arguments)
    {
        call(path, kMockInterface, "EmitSignal", {interface, name, signature, QVariant::fromValue(arguments)});
    }

    void emitPrepareForSleep(bool start)
    {
        emitSignal(LogindSessionEvents::logindPath, LogindSessionEvents::managerInterface, "PrepareForSleep", "b",
                   {start});
    }

    void emitSessionSignal(const QString &sessionId, const QString &name)
    {
        emitSignal(sessionPrefix + sessionId, LogindSessionEvents::sessionInterface, name, "", {});
    }

private:
    void addManagerMethod(const QString &name, const QString &in, const QString &out, const QString &code)
    {
        call(LogindSessionEvents::logindPath, kMockInterface, "AddMethod",
             {LogindSessionEvents::managerInterface, name, in, out, code});
    }

    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(LogindSessionEvents::logindService, path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_bus->connection().call(message);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method.toStdString() << ": "
                                                            << reply.errorMessage().toStdString();
        return reply;
    }

    PrivateBus *m_bus = nullptr;
    std::unique_ptr<QProcess> m_process;
};

/// Sets or removes XDG_SESSION_ID for one scope.
class SessionIdEnvironment
{
public:
    explicit SessionIdEnvironment(const std::optional<QByteArray> &value)
        : m_hadValue(qEnvironmentVariableIsSet("XDG_SESSION_ID"))
        , m_previous(qgetenv("XDG_SESSION_ID"))
    {
        if (value)
            qputenv("XDG_SESSION_ID", *value);
        else
            qunsetenv("XDG_SESSION_ID");
    }

    ~SessionIdEnvironment()
    {
        if (m_hadValue)
            qputenv("XDG_SESSION_ID", m_previous);
        else
            qunsetenv("XDG_SESSION_ID");
    }

private:
    bool m_hadValue;
    QByteArray m_previous;
};

/// A logind with our session "c7" (known by pid) and another session "c8" of the same user.
class LogindSessionEventsTest : public testing::Test
{
protected:
    PrivateBus bus;
    LogindMock logind;
    std::unique_ptr<LogindSessionEvents> events;
    std::unique_ptr<EventLog> log;

    void SetUp() override
    {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
            << "These tests need a session bus: run them through scripts/with-desktop-session.sh";
        ASSERT_NO_FATAL_FAILURE(bus.start());
        ASSERT_NO_FATAL_FAILURE(logind.start(bus));
        logind.addSession("c7");
        logind.addSession("c8");
        logind.answerSessionByPid(uint(::getpid()), "c7");
        events = std::make_unique<LogindSessionEvents>(bus.connection(), QDBusConnection::sessionBus());
        log = std::make_unique<EventLog>(*events);
    }

    void TearDown() override
    {
        log.reset();
        events.reset();
    }
};

TEST_F(LogindSessionEventsTest, ReportsSleepAndWakeInOrder)
{
    ASSERT_TRUE(events->isListening());
    logind.emitPrepareForSleep(true);
    logind.emitPrepareForSleep(false);
    logind.emitPrepareForSleep(true);
    logind.emitPrepareForSleep(false);
    EXPECT_EQ(log->waitFor(4), Events({"willSleep", "didWake", "willSleep", "didWake"}));
}

TEST_F(LogindSessionEventsTest, ReportsTheLockOfItsOwnSessionOnly)
{
    EXPECT_EQ(events->sessionPath().toStdString(), (LogindMock::sessionPrefix + "c7").toStdString());
    // The other session's signals go first: had they been taken, they would lead the log.
    logind.emitSessionSignal("c8", "Lock");
    logind.emitSessionSignal("c8", "Unlock");
    logind.emitSessionSignal("c7", "Lock");
    logind.emitSessionSignal("c8", "Lock");
    logind.emitSessionSignal("c7", "Unlock");
    EXPECT_EQ(log->waitFor(2), Events({"screenLocked", "screenUnlocked"}));
    // The session's own Lock method (what `loginctl lock-session` calls) reaches us the same way.
    QDBusMessage lock = QDBusMessage::createMethodCall(LogindSessionEvents::logindService,
                                                       LogindMock::sessionPrefix + "c7",
                                                       LogindSessionEvents::sessionInterface, "Lock");
    ASSERT_EQ(bus.connection().call(lock).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(log->waitFor(3), Events({"screenLocked", "screenUnlocked", "screenLocked"}));
}

TEST_F(LogindSessionEventsTest, IgnoresLookAlikeSignalsFromAnotherClient)
{
    QDBusConnection other = bus.otherClient();
    const QString ourSession = LogindMock::sessionPrefix + "c7";
    const QString us = bus.connection().baseService();
    struct Forgery
    {
        const char *name;
        QDBusMessage message;
    };
    const Forgery forgeries[] = {
        {"broadcast sleep", QDBusMessage::createSignal(LogindSessionEvents::logindPath,
                                                        LogindSessionEvents::managerInterface, "PrepareForSleep")
                                << true},
        {"broadcast lock", QDBusMessage::createSignal(ourSession, LogindSessionEvents::sessionInterface, "Lock")},
        {"sleep sent straight to us",
         QDBusMessage::createTargetedSignal(us, LogindSessionEvents::logindPath, LogindSessionEvents::managerInterface,
                                            "PrepareForSleep")
             << true},
        {"lock sent straight to us",
         QDBusMessage::createTargetedSignal(us, ourSession, LogindSessionEvents::sessionInterface, "Lock")},
        {"unlock sent straight to us",
         QDBusMessage::createTargetedSignal(us, ourSession, LogindSessionEvents::sessionInterface, "Unlock")},
    };
    for (const Forgery &forgery : forgeries)
        EXPECT_TRUE(other.send(forgery.message)) << forgery.name;
    ASSERT_NO_FATAL_FAILURE(flush(other));
    // The owner's own signal comes after every forgery on our connection, so it ends the wait.
    logind.emitPrepareForSleep(false);
    EXPECT_EQ(log->waitFor(1), Events({"didWake"}));
    QDBusConnection::disconnectFromBus(other.name());
}

TEST(LogindSessionEventsSessionTest, FindsItsSessionByPidThenEnvironmentThenAuto)
{
    enum class ByPid { Knows, NoSession, Missing };
    struct Case
    {
        const char *name;
        ByPid byPid;
        std::optional<QByteArray> sessionIdVariable;
        bool autoResolves;
        QString expectedSession; // empty: no session, so no lock events
    };
    const Case cases[] = {
        {"by pid, whatever the environment says", ByPid::Knows, QByteArray("c8"), true, "c7"},
        {"pid outside any session: XDG_SESSION_ID", ByPid::NoSession, QByteArray("c7"), false, "c7"},
        {"manager without GetSessionByPID: XDG_SESSION_ID", ByPid::Missing, QByteArray("c7"), false, "c7"},
        {"XDG_SESSION_ID names no session: auto", ByPid::NoSession, QByteArray("c99"), true, "c7"},
        {"no XDG_SESSION_ID: auto", ByPid::NoSession, std::nullopt, true, "c7"},
        {"nothing resolves: no session", ByPid::NoSession, std::nullopt, false, ""},
        {"XDG_SESSION_ID names no session and auto fails", ByPid::NoSession, QByteArray("c99"), false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrivateBus bus;
        ASSERT_NO_FATAL_FAILURE(bus.start());
        LogindMock logind;
        ASSERT_NO_FATAL_FAILURE(logind.start(bus));
        logind.addSession("c7");
        logind.addSession("c8");
        if (c.byPid == ByPid::Knows)
            logind.answerSessionByPid(uint(::getpid()), "c7");
        else if (c.byPid == ByPid::NoSession)
            logind.answerSessionByPid(uint(::getpid()) + 1, "c8");
        if (c.autoResolves)
            logind.resolveAutoTo("c7");
        SessionIdEnvironment environment(c.sessionIdVariable);

        LogindSessionEvents events(bus.connection(), QDBusConnection::sessionBus());
        EventLog log(events);
        EXPECT_TRUE(events.isListening());
        const QString expectedPath = c.expectedSession.isEmpty() ? QString()
                                                                 : LogindMock::sessionPrefix + c.expectedSession;
        EXPECT_EQ(events.sessionPath().toStdString(), expectedPath.toStdString());

        // Locks of every session, then a sleep that ends the wait: only our session's lock may come before it.
        logind.emitSessionSignal("c8", "Lock");
        logind.emitSessionSignal("c7", "Lock");
        logind.emitPrepareForSleep(true);
        const Events expected = c.expectedSession.isEmpty() ? Events({"willSleep"})
                                                                 : Events({"screenLocked", "willSleep"});
        EXPECT_EQ(log.waitFor(expected.size()), expected);
    }
}

TEST(LogindSessionEventsScreenSaverTest, ReportsTheScreensSleepingAndWakingFromTheScreenSaverOnly)
{
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "These tests need a session bus: run them through scripts/with-desktop-session.sh";
    auto session = QDBusConnection::sessionBus();
    const QString service = LogindSessionEvents::screenSaverService;
    ASSERT_FALSE(session.interface()->isServiceRegistered(service).value())
        << "a screen saver already owns the name on this bus";
    auto saver = std::make_unique<QProcess>();
    saver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    saver->start("/usr/bin/python3", {"-m", "dbusmock", service, LogindSessionEvents::screenSaverPath,
                                      LogindSessionEvents::screenSaverInterface});
    ASSERT_TRUE(saver->waitForStarted(10000));
    processUntil([&] { return session.interface()->isServiceRegistered(service).value(); });
    ASSERT_TRUE(session.interface()->isServiceRegistered(service).value());

    // No system bus at all: the screens are still followed.
    LogindSessionEvents events(QDBusConnection(QStringLiteral("quorvel-no-such-connection")), session);
    EventLog log(events);
    EXPECT_FALSE(events.isListening());

    const auto emitActive = [&](bool active) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, LogindSessionEvents::screenSaverPath,
                                                           kMockInterface, "EmitSignal");
        call << LogindSessionEvents::screenSaverInterface << QStringLiteral("ActiveChanged") << QStringLiteral("b")
             << QVariant::fromValue(QVariantList{active});
        const QDBusMessage reply = session.call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    };

    // A look-alike from this test's own connection, which does not own the screen saver's name.
    QDBusMessage forged = QDBusMessage::createSignal(LogindSessionEvents::screenSaverPath,
                                                     LogindSessionEvents::screenSaverInterface, "ActiveChanged");
    forged << true;
    ASSERT_TRUE(session.send(forged));
    ASSERT_NO_FATAL_FAILURE(flush(session));

    emitActive(false);
    emitActive(true);
    emitActive(false);
    EXPECT_EQ(log.waitFor(3), Events({"screensDidWake", "screensDidSleep", "screensDidWake"}));

    stopProcess(saver);
    processUntil([&] { return !session.interface()->isServiceRegistered(service).value(); });
}

TEST(LogindSessionEventsAbsentTest, WithoutLogindReportsNothingAndFailsNothing)
{
    struct Case
    {
        const char *name;
        bool busRuns;
    };
    const Case cases[] = {
        {"a bus without logind", true},
        {"an unreachable bus address", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrivateBus bus;
        QDBusConnection system(QStringLiteral("quorvel-unset"));
        if (c.busRuns) {
            ASSERT_NO_FATAL_FAILURE(bus.start());
            system = bus.connection();
        } else {
            system = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/quorvel/bus"),
                                                   QStringLiteral("quorvel-logind-test-unreachable"));
            ASSERT_FALSE(system.isConnected());
        }

        // A session bus without a screen saver, too.
        LogindSessionEvents events(system, QDBusConnection::sessionBus());
        EventLog log(events);
        EXPECT_FALSE(events.isListening());
        EXPECT_TRUE(events.sessionPath().isEmpty());

        if (c.busRuns) {
            // Look-alike signals from a client that owns no logind name stay unreported.
            QDBusConnection other = bus.otherClient();
            other.send(QDBusMessage::createSignal(LogindSessionEvents::logindPath,
                                                  LogindSessionEvents::managerInterface, "PrepareForSleep")
                       << true);
            other.send(QDBusMessage::createTargetedSignal(system.baseService(), LogindSessionEvents::logindPath,
                                                          LogindSessionEvents::managerInterface, "PrepareForSleep")
                       << false);
            ASSERT_NO_FATAL_FAILURE(flush(other));
            ASSERT_NO_FATAL_FAILURE(flush(system));
            QDBusConnection::disconnectFromBus(other.name());
        }
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        EXPECT_TRUE(log.events().isEmpty()) << log.events().join(", ").toStdString();
        if (!c.busRuns)
            QDBusConnection::disconnectFromBus(system.name());
    }
}

} // namespace

} // namespace LogindSessionEventsTestCases
