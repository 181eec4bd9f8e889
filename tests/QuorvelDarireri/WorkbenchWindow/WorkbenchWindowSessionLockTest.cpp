// The workbench window locks the private space when the system protects itself, end to end: real D-Bus signals from
// python3-dbusmock's logind template (on a private bus standing in for the system bus) and from a mock screen saver
// on the test session's bus reach `LogindSessionEvents`, and the window controller over a model with a recording
// vault locks it on the next turn. Run through scripts/with-desktop-session.sh, which gives the session bus.
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchShellModule.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Platform/Linux/LogindSessionEvents.h"
#include "QuorvelDarireri/Support/LogindMock.h"
#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/ScreenSaverMock.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QuorvelDarireri;

namespace WorkbenchWindowSessionLockTestCases {

namespace {

using QuorvelDarireri::TestSupport::LogindMock;
using QuorvelDarireri::TestSupport::PrivateBus;
using QuorvelDarireri::TestSupport::processUntil;
using QuorvelDarireri::TestSupport::ScreenSaverMock;

using Locks = std::vector<std::string>;

/// A logind with our session "c7" (known by pid) beside another session "c8" of the same user, a screen saver on
/// the session bus, the real session events over both, and an open workbench window whose vault records its hooks.
class WorkbenchWindowSessionLockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
            << "This test needs a session bus: run it through scripts/with-desktop-session.sh";
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_NO_FATAL_FAILURE(m_bus.start());
        ASSERT_NO_FATAL_FAILURE(m_logind.start(m_bus));
        m_logind.addSession("c7");
        m_logind.addSession("c8");
        m_logind.answerSessionByPid(uint(::getpid()), "c7");
        ASSERT_NO_FATAL_FAILURE(m_screenSaver.start(QDBusConnection::sessionBus()));

        m_events = std::make_unique<LogindSessionEvents>(m_bus.connection(), QDBusConnection::sessionBus());
        ASSERT_TRUE(m_events->isListening());
        ASSERT_EQ(m_events->sessionPath().toStdString(), (LogindMock::sessionPrefix + "c7").toStdString());
        m_owner = std::make_shared<FakeWorkbenchLauncherOwner>(m_folder.path().toStdString());
    }

    void TearDown() override
    {
        m_controller.reset();
        m_events.reset();
    }

    /// A fresh controller over a model of its own, shown, with a vault that logs into a fresh log.
    void openWindow()
    {
        m_controller.reset();
        m_log = std::make_shared<WorkbenchShellCallLog>();
        m_vault = std::make_shared<FakeWorkbenchShellModule>("vault", m_log);
        WorkbenchModuleSlots modules;
        modules.vault = m_vault;
        auto model = std::make_unique<WorkbenchAppModel>(m_owner.get(), modules, false, WorkbenchAppModelEnvironment{});
        WorkbenchWindowEnvironment environment;
        environment.screens = &displayScreens();
        environment.windowActivation = &m_activation;
        environment.sessionEvents = m_events.get();
        // Without a compositor the fades end at once, so the window is fully shown without stepping a clock.
        environment.windowFacts = &withoutCompositor;
        m_controller =
            std::make_unique<WorkbenchWindowController>(m_owner, std::move(model), std::move(environment), false);
        m_controller->show(std::nullopt, std::nullopt);
        QCoreApplication::processEvents();
    }

    /// The vault's locks so far, each as its reason.
    Locks locks() const
    {
        Locks result;
        const std::string prefix = "lock:";
        for (const std::string &call : m_vault->ownCalls())
            if (call.rfind(prefix, 0) == 0)
                result.push_back(call.substr(prefix.size()));
        return result;
    }

    QTemporaryDir m_folder;
    PrivateBus m_bus;
    LogindMock m_logind;
    ScreenSaverMock m_screenSaver;
    std::unique_ptr<LogindSessionEvents> m_events;
    std::shared_ptr<FakeWorkbenchLauncherOwner> m_owner;
    FakeWindowActivation m_activation;
    std::shared_ptr<WorkbenchShellCallLog> m_log;
    std::shared_ptr<FakeWorkbenchShellModule> m_vault;
    std::unique_ptr<WorkbenchWindowController> m_controller;
};

TEST_F(WorkbenchWindowSessionLockTest, EachProtectionSignalLocksThePrivateSpaceOnceAndTheirEndsLockNothing)
{
    using Signal = void (SessionEvents::*)();
    const std::string protection = "系统保护事件";
    struct Row
    {
        const char *name;
        /// Sends the row's signals; the last one sent ends the row and locks nothing.
        std::function<void(LogindMock &, ScreenSaverMock &)> send;
        /// The event the last signal becomes, and how many of it the row sends.
        Signal last;
        int lastCount;
        Locks expected;
    };
    // Each locking signal is followed by one that locks nothing from the same sender: the bus keeps one sender's
    // order, so when that one has arrived the locking signal has too, and a second lock for it would be queued. The
    // logind rows end with the other kind of signal, so an end that wrongly locked could not stand in for a start
    // that never arrived; the screen saver has only its own end to send.
    const Row rows[] = {
        {"sleep",
         [](LogindMock &logind, ScreenSaverMock &) {
             logind.emitPrepareForSleep(true);
             logind.emitSessionSignal("c7", "Unlock");
         },
         &SessionEvents::screenUnlocked,
         1,
         {protection}},
        {"session lock",
         [](LogindMock &logind, ScreenSaverMock &) {
             logind.emitSessionSignal("c7", "Lock");
             logind.emitPrepareForSleep(false);
         },
         &SessionEvents::didWake,
         1,
         {protection}},
        {"screen saver active",
         [](LogindMock &, ScreenSaverMock &saver) {
             saver.emitActiveChanged(true);
             saver.emitActiveChanged(false);
         },
         &SessionEvents::screensDidWake,
         1,
         {protection}},
        {"wake alone",
         [](LogindMock &logind, ScreenSaverMock &) { logind.emitPrepareForSleep(false); },
         &SessionEvents::didWake,
         1,
         {}},
        {"unlock alone",
         [](LogindMock &logind, ScreenSaverMock &) { logind.emitSessionSignal("c7", "Unlock"); },
         &SessionEvents::screenUnlocked,
         1,
         {}},
        {"screen saver inactive alone",
         [](LogindMock &, ScreenSaverMock &saver) { saver.emitActiveChanged(false); },
         &SessionEvents::screensDidWake,
         1,
         {}},
        {"another session's lock",
         [](LogindMock &logind, ScreenSaverMock &) {
             logind.emitSessionSignal("c8", "Lock");
             logind.emitSessionSignal("c7", "Unlock");
         },
         &SessionEvents::screenUnlocked,
         1,
         {}},
        {"sleep twice: a lock for each",
         [](LogindMock &logind, ScreenSaverMock &) {
             logind.emitPrepareForSleep(true);
             logind.emitPrepareForSleep(false);
             logind.emitPrepareForSleep(true);
             logind.emitPrepareForSleep(false);
         },
         &SessionEvents::didWake,
         2,
         {protection, protection}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(openWindow());
        QSignalSpy ends(m_events.get(), row.last);
        ASSERT_NO_FATAL_FAILURE(row.send(m_logind, m_screenSaver));
        ASSERT_TRUE(processUntil([&] { return ends.count() >= row.lastCount; })) << "the last signal never came";
        // The lock is a task of its own on the turn after the event.
        if (!row.expected.empty())
            processUntil([&] { return locks().size() >= row.expected.size(); });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(locks(), row.expected);
    }
}

} // namespace

} // namespace WorkbenchWindowSessionLockTestCases
