// Sleep, wake, lock and screen-saver events for real: python3-dbusmock's logind template on a private bus that
// stands in for the system bus, and a bare mock screen saver on the test session's bus.
#include "QuorvelDarireri/Platform/Linux/LogindSessionEvents.h"

#include "QuorvelDarireri/Support/LogindMock.h"
#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/ScreenSaverMock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace QuorvelDarireri;

namespace LogindSessionEventsTestCases {

namespace {

using QuorvelDarireri::TestSupport::flushBus;
using QuorvelDarireri::TestSupport::LogindMock;
using QuorvelDarireri::TestSupport::PrivateBus;
using QuorvelDarireri::TestSupport::processUntil;
using QuorvelDarireri::TestSupport::ScreenSaverMock;

using Events = std::vector<std::string>;

/// Every event of one `SessionEvents`, by signal name, in the order they arrived.
class EventLog
{
public:
    // Both sender and context of each connection are `events`, so the connections last as long as
    // that object, while the slots write into this log. Nothing may be emitted once the log is
    // gone.
    explicit EventLog(SessionEvents &events)
    {
        // The inner lambda keeps only the pointer, which is enough because the names passed in are
        // string literals.
        const auto record = [this](const char *name) { return [this, name] { m_events << QString(name); }; };
        QObject::connect(&events, &SessionEvents::willSleep, &events, record("willSleep"));
        QObject::connect(&events, &SessionEvents::didWake, &events, record("didWake"));
        QObject::connect(&events, &SessionEvents::screenLocked, &events, record("screenLocked"));
        QObject::connect(&events, &SessionEvents::screenUnlocked, &events, record("screenUnlocked"));
        QObject::connect(&events, &SessionEvents::screensDidSleep, &events, record("screensDidSleep"));
        QObject::connect(&events, &SessionEvents::screensDidWake, &events, record("screensDidWake"));
    }

    // Answers what has arrived so far without waiting, for a test that expects nothing and so has
    // no count to wait for.
    const QStringList &events() const { return m_events; }

    /// Waits until `count` events arrived (or a bounded time passed) and answers them.
    Events waitFor(std::size_t count)
    {
        // The count covers everything since construction, not since the last call: after
        // `waitFor(2)`, `waitFor(3)` waits for one more event. Surplus events are answered too,
        // and a timeout gives a shorter list, so both show up in the caller's comparison.
        processUntil([&] { return std::size_t(m_events.size()) >= count; });
        Events events;
        for (const QString &event : m_events)
            events.push_back(event.toStdString());
        return events;
    }

private:
    QStringList m_events;
};

/// Sets or removes XDG_SESSION_ID for one scope.
class SessionIdEnvironment
{
public:
    // The old value is read in the initialisers, before the body changes the variable.
    explicit SessionIdEnvironment(const std::optional<QByteArray> &value)
        : m_hadValue(qEnvironmentVariableIsSet("XDG_SESSION_ID")), m_previous(qgetenv("XDG_SESSION_ID"))
    {
        // An empty optional removes the variable; it does not mean "leave it as it is".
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
    // Kept beside the value so that a variable that was set but empty comes back empty instead of
    // being removed.
    bool m_hadValue;
    QByteArray m_previous;
};

/// A logind with our session "c7" (known by pid) and another session "c8" of the same user.
class LogindSessionEventsTest : public testing::Test
{
protected:
    // Declared first and therefore destroyed last: the mock and everything connected to this bus
    // go before it.
    PrivateBus bus;
    LogindMock logind;
    std::unique_ptr<LogindSessionEvents> events;
    std::unique_ptr<EventLog> log;

    // The sessions and the pid answer are in place before `LogindSessionEvents` is built, because
    // tests read `sessionPath()` straight away. A fatal failure here skips the test body, but
    // `TearDown` still runs.
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
            << "These tests need a session bus: run them through scripts/with-desktop-session.sh";
        // A failed ASSERT inside a helper only returns from that helper, so the wrapper is what
        // stops `SetUp` as well.
        ASSERT_NO_FATAL_FAILURE(bus.start());
        ASSERT_NO_FATAL_FAILURE(logind.start(bus));
        logind.addSession("c7");
        logind.addSession("c8");
        // The object under test runs in this very process, so its pid is the one logind must know.
        logind.answerSessionByPid(uint(::getpid()), "c7");
        events = std::make_unique<LogindSessionEvents>(bus.connection(), QDBusConnection::sessionBus());
        log = std::make_unique<EventLog>(*events);
    }

    // The log goes before the object that writes to it, and both go while the bus and the mock
    // still exist. After an aborted `SetUp` the pointers are null and the resets do nothing.
    void TearDown() override
    {
        log.reset();
        events.reset();
    }
};

TEST_F(LogindSessionEventsTest, ReportsSleepAndWakeInOrder)
{
    // Without a subscription the events below could not arrive, so the test stops here instead of
    // waiting in vain.
    ASSERT_TRUE(events->isListening());
    // The argument picks the event: true gives `willSleep`, false gives `didWake`. The second
    // round shows that the subscription outlasts the first.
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
    // Sent between the two signals of our session: if it were taken, a second `screenLocked` would
    // stand before `screenUnlocked`.
    logind.emitSessionSignal("c8", "Lock");
    logind.emitSessionSignal("c7", "Unlock");
    EXPECT_EQ(log->waitFor(2), Events({"screenLocked", "screenUnlocked"}));
    // The session's own Lock method (what `loginctl lock-session` calls) reaches us the same way.
    QDBusMessage lock =
        QDBusMessage::createMethodCall(LogindSessionEvents::logindService, LogindMock::sessionPrefix + "c7",
                                       LogindSessionEvents::sessionInterface, "Lock");
    // The call blocks until the reply, so a mock that refuses the method fails here and not as a
    // timeout below.
    ASSERT_EQ(bus.connection().call(lock).type(), QDBusMessage::ReplyMessage);
    // The log still holds the first two events, so the expected list repeats them and the third
    // ends the wait.
    EXPECT_EQ(log->waitFor(3), Events({"screenLocked", "screenUnlocked", "screenLocked"}));
}

/// Sets the locked hint of a mock session, as a screen locker does.
void setLockedHint(PrivateBus &bus, const QString &sessionId, bool locked)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(LogindSessionEvents::logindService, LogindMock::sessionPrefix + sessionId,
                                       LogindSessionEvents::sessionInterface, "SetLockedHint");
    call << locked;
    // This returns only from the helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(bus.connection().call(call).type(), QDBusMessage::ReplyMessage);
}

TEST_F(LogindSessionEventsTest, FollowsTheLockedHintOfItsOwnSession)
{
    EXPECT_FALSE(events->sessionLocked());
    // `EventLog` does not record `sessionLockedChanged`, and its argument matters here, so the
    // values are collected separately.
    std::vector<bool> changes;
    QObject::connect(events.get(), &SessionEvents::sessionLockedChanged, events.get(),
                     [&changes](bool locked) { changes.push_back(locked); });

    // The other session's hint goes first: had it been taken, it would lead the changes.
    ASSERT_NO_FATAL_FAILURE(setLockedHint(bus, "c8", true));
    ASSERT_NO_FATAL_FAILURE(setLockedHint(bus, "c7", true));
    processUntil([&] { return !changes.empty(); });
    EXPECT_EQ(changes, std::vector<bool>({true}));
    EXPECT_TRUE(events->sessionLocked());

    ASSERT_NO_FATAL_FAILURE(setLockedHint(bus, "c7", false));
    // The list still holds the first change, so the second one brings it to two.
    processUntil([&] { return changes.size() >= 2; });
    EXPECT_EQ(changes, std::vector<bool>({true, false}));
    EXPECT_FALSE(events->sessionLocked());

    // A session already locked when the program starts reads as locked at once.
    ASSERT_NO_FATAL_FAILURE(setLockedHint(bus, "c7", true));
    // The test runs no event loop between this construction and the check, so the answer has to
    // come from the hint's present state and not from a later change signal.
    LogindSessionEvents later(bus.connection(), QDBusConnection::sessionBus());
    EXPECT_TRUE(later.sessionLocked());
}

TEST_F(LogindSessionEventsTest, IgnoresLookAlikeSignalsFromAnotherClient)
{
    // A second connection has its own unique bus name, while the logind name stays with the mock.
    // Only the sender tells these signals from real ones.
    QDBusConnection other = bus.otherClient();
    const QString ourSession = LogindMock::sessionPrefix + "c7";
    // The unique name of our connection, needed as the destination of the targeted signals.
    const QString us = bus.connection().baseService();
    struct Forgery
    {
        const char *name;
        QDBusMessage message;
    };
    // Broadcast signals reach a client through its match rules, but a signal with a destination is
    // delivered to it whatever rules it set. The targeted entries therefore check that the sender
    // is compared on receipt too.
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
    // `send` only queues the message, so the flush has to come before the real signal for the
    // order below to hold.
    for (const Forgery &forgery : forgeries)
        EXPECT_TRUE(other.send(forgery.message)) << forgery.name;
    ASSERT_NO_FATAL_FAILURE(flushBus(other));
    // The owner's own signal comes after every forgery on our connection, so it ends the wait.
    logind.emitPrepareForSleep(false);
    // The forgeries would log `willSleep`, `screenLocked` or `screenUnlocked`, and none would log
    // `didWake`, so one that was taken cannot be mistaken for the real event.
    EXPECT_EQ(log->waitFor(1), Events({"didWake"}));
    // QtDBus keeps a named connection registered in the process until it is disconnected by name.
    QDBusConnection::disconnectFromBus(other.name());
}

// Each case gets its own bus and mock, so no session or pid answer carries over to the next one.
TEST(LogindSessionEventsSessionTest, FindsItsSessionByPidThenEnvironmentThenAuto)
{
    // `Missing` sets up no pid answer at all, whereas `NoSession` sets one up that does not cover
    // our pid.
    enum class ByPid { Knows, NoSession, Missing };
    struct Case
    {
        const char *name;
        ByPid byPid;
        std::optional<QByteArray> sessionIdVariable;
        bool autoResolves;
        QString expectedSession; // empty: no session, so no lock events
    };
    // Each row leaves one source that can give the expected session. In the first, the variable
    // names c8, so c7 can only win through the pid; in the next two, auto is off, so c7 must come
    // from the variable; with c99 or no variable, c7 can only come from auto.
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
        // For `NoSession` the answer is registered for our pid plus one and names c8: the manager
        // has the method but does not know this process.
        if (c.byPid == ByPid::Knows)
            logind.answerSessionByPid(uint(::getpid()), "c7");
        else if (c.byPid == ByPid::NoSession)
            logind.answerSessionByPid(uint(::getpid()) + 1, "c8");
        if (c.autoResolves)
            logind.resolveAutoTo("c7");
        // Has to be set before the object below looks for its session. Being declared earlier, it
        // is also destroyed later, so the old value returns only after the log and the events are
        // gone.
        SessionIdEnvironment environment(c.sessionIdVariable);

        LogindSessionEvents events(bus.connection(), QDBusConnection::sessionBus());
        EventLog log(events);
        EXPECT_TRUE(events.isListening());
        const QString expectedPath =
            c.expectedSession.isEmpty() ? QString() : LogindMock::sessionPrefix + c.expectedSession;
        EXPECT_EQ(events.sessionPath().toStdString(), expectedPath.toStdString());

        // Locks of every session, then a sleep that ends the wait: only our session's lock may come before it.
        logind.emitSessionSignal("c8", "Lock");
        logind.emitSessionSignal("c7", "Lock");
        logind.emitPrepareForSleep(true);
        // Without a session the wait ends at one event, and a lock wrongly taken would stand in
        // front of `willSleep` and fail the comparison.
        const Events expected =
            c.expectedSession.isEmpty() ? Events({"willSleep"}) : Events({"screenLocked", "willSleep"});
        EXPECT_EQ(log.waitFor(expected.size()), expected);
    }
}

TEST(LogindSessionEventsScreenSaverTest, ReportsTheScreensSleepingAndWakingFromTheScreenSaverOnly)
{
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "These tests need a session bus: run them through scripts/with-desktop-session.sh";
    auto session = QDBusConnection::sessionBus();
    ScreenSaverMock saver;
    ASSERT_NO_FATAL_FAILURE(saver.start(session));

    // No system bus at all: the screens are still followed.
    LogindSessionEvents events(QDBusConnection(QStringLiteral("quorvel-no-such-connection")), session);
    EventLog log(events);
    // Listening refers to the logind side alone: it is false here although the screen saver's
    // signals are reported below.
    EXPECT_FALSE(events.isListening());

    // A look-alike from this test's own connection, which does not own the screen saver's name.
    QDBusMessage forged = QDBusMessage::createSignal(LogindSessionEvents::screenSaverPath,
                                                     LogindSessionEvents::screenSaverInterface, "ActiveChanged");
    // True would be logged as `screensDidSleep`, while the first real signal is false, so a
    // forgery that was taken would lead the list with the wrong name.
    forged << true;
    ASSERT_TRUE(session.send(forged));
    ASSERT_NO_FATAL_FAILURE(flushBus(session));

    // A false with no true before it is still expected as `screensDidWake`: the events follow each
    // signal, not a remembered state.
    ASSERT_NO_FATAL_FAILURE(saver.emitActiveChanged(false));
    ASSERT_NO_FATAL_FAILURE(saver.emitActiveChanged(true));
    ASSERT_NO_FATAL_FAILURE(saver.emitActiveChanged(false));
    EXPECT_EQ(log.waitFor(3), Events({"screensDidWake", "screensDidSleep", "screensDidWake"}));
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
        // A name that was never connected gives a disconnected connection, which serves as a start
        // value until one of the branches below replaces it.
        QDBusConnection system(QStringLiteral("quorvel-unset"));
        if (c.busRuns) {
            ASSERT_NO_FATAL_FAILURE(bus.start());
            system = bus.connection();
        } else {
            // No socket exists at this path, so the result is a connection object that is not
            // connected, which the ASSERT confirms before the case relies on it.
            system = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/quorvel/bus"),
                                                   QStringLiteral("quorvel-logind-test-unreachable"));
            ASSERT_FALSE(system.isConnected());
        }

        // A session bus without a screen saver, too.
        LogindSessionEvents events(system, QDBusConnection::sessionBus());
        EventLog log(events);
        EXPECT_FALSE(events.isListening());
        EXPECT_TRUE(events.sessionPath().isEmpty());
        // Nothing answers for the session, so nothing stands in the way of the protected data.
        EXPECT_FALSE(events.sessionLocked());

        if (c.busRuns) {
            // Look-alike signals from a client that owns no logind name stay unreported.
            QDBusConnection other = bus.otherClient();
            // The broadcast carries true and the targeted signal false, so the failure text tells
            // which one was taken: `willSleep` or `didWake`.
            other.send(QDBusMessage::createSignal(LogindSessionEvents::logindPath,
                                                  LogindSessionEvents::managerInterface, "PrepareForSleep")
                       << true);
            other.send(QDBusMessage::createTargetedSignal(system.baseService(), LogindSessionEvents::logindPath,
                                                          LogindSessionEvents::managerInterface, "PrepareForSleep")
                       << false);
            // The sending side is flushed first, because flushing ours could not cover signals
            // that had not left yet.
            ASSERT_NO_FATAL_FAILURE(flushBus(other));
            ASSERT_NO_FATAL_FAILURE(flushBus(system));
            QDBusConnection::disconnectFromBus(other.name());
        }
        // There is no event to wait for when none is expected, so a few rounds give queued
        // deliveries the chance to show up.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        EXPECT_TRUE(log.events().isEmpty()) << log.events().join(", ").toStdString();
        // This name was registered by `connectToBus` above, so it is removed here; the other
        // case's connection comes from `PrivateBus`.
        if (!c.busRuns)
            QDBusConnection::disconnectFromBus(system.name());
    }
}

} // namespace

} // namespace LogindSessionEventsTestCases
