// The workbench's one reset clock restarts at once when the program becomes active, when logind reports a wake
// and when the wall clock is set; the composition root makes it and wires those three.
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Platform/Linux/LogindSessionEvents.h"
#include "QuorvelDarireri/Platform/SystemClockChanges.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Support/LogindMock.h"
#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Vault/VaultModule.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>

namespace UsageClockRestartsTestCases {
namespace {

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::LogindMock;
using QuorvelDarireri::TestSupport::PrivateBus;
using QuorvelDarireri::TestSupport::processUntil;

// Thirty seconds past the minute, so a tick seen in these tests cannot be the regular one on the
// whole minute.
const ZazovoruVoda::Date kAt = *ZazovoruVoda::AIDocumentDate::parseISO8601("2026-12-16T08:00:30Z");

/// The minute ticks a clock sent, by their time.
struct TickLog
{
    // The connection is tied to receiver and ends with the log. The lambda holds this object's
    // address, so the log must stay in place while connected.
    explicit TickLog(UsageResetClock &clock)
    {
        QObject::connect(&clock, &UsageResetClock::minuteTicked, &receiver,
                         [this](ZazovoruVoda::Date at) { minutes.push_back(at); });
    }
    QObject receiver;
    std::vector<ZazovoruVoda::Date> minutes;
};

// Sends the application's state signal with whatever state is given, inactive included. Only the
// listeners are told; the state that Qt itself reports does not change.
void becomeActive(Qt::ApplicationState state)
{
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, state));
}

// The cases run in order on one clock that starts at generation 0. The wall clock is a fake, so
// each tick logged comes from a restart and not from time passing.
TEST(UsageClockRestartsTest, EachOfTheThreeRestartsAtOnceBetweenTicks)
{
    const ZazovoruVoda::FakeWallClock wallClock{kAt};
    UsageResetClock clock(&wallClock);
    FakeSessionEvents session;
    SystemClockChanges changes;
    followUsageClockRestarts(clock, &session, &changes);
    TickLog log(clock);
    // Half a minute past the minute: the next tick comes on the whole minute, not 60 s from now.
    EXPECT_EQ(UsageResetClock::millisecondsUntilNextMultiple(kAt, 60), 30000);
    const struct
    {
        const char *name;
        std::function<void()> happen;
        // The total after this step, not the change it makes: going to sleep keeps the 2 that the
        // wake before it reached.
        int generation;
    } cases[] = {
        {"an inactive program restarts nothing", [] { becomeActive(Qt::ApplicationInactive); }, 0},
        {"the program becomes active", [] { becomeActive(Qt::ApplicationActive); }, 1},
        {"the machine wakes", [&] { session.wake(); }, 2},
        {"the machine only going to sleep", [&] { session.sleep(); }, 2},
        {"the wall clock is set", [&] { Q_EMIT changes.clockChanged(); }, 3},
        {"a new time zone alone", [&] { Q_EMIT changes.timeZoneChanged(); }, 3},
    };
    for (const auto &c : cases) {
        c.happen();
        EXPECT_EQ(clock.generation(), c.generation) << c.name;
        // One tick per restart and none for the ignored events, so the log is as long as the
        // generation is high.
        EXPECT_EQ(log.minutes.size(), std::size_t(c.generation)) << c.name << ": the restart renders at once";
    }
    EXPECT_TRUE(clock.isTicking());
}

// Takes the wake along the real path: a mock logind on a private bus, read by LogindSessionEvents,
// which drives the clock.
TEST(UsageClockRestartsTest, AWakeFromLogindRestartsTheClock)
{
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run through scripts/with-desktop-session.sh";
    PrivateBus bus;
    LogindMock logind;
    ASSERT_NO_FATAL_FAILURE(bus.start());
    ASSERT_NO_FATAL_FAILURE(logind.start(bus));
    logind.addSession("c7");
    // The mock names session c7 as the one this test process belongs to.
    logind.answerSessionByPid(uint(::getpid()), "c7");
    LogindSessionEvents events(bus.connection(), QDBusConnection::sessionBus());
    const ZazovoruVoda::FakeWallClock wallClock{kAt};
    UsageResetClock clock(&wallClock);
    // Null stands for no source of clock changes; the session events are followed on their own.
    followUsageClockRestarts(clock, &events, nullptr);
    // True announces the sleep and false the wake. Only the second may restart the clock, hence
    // one generation for two signals.
    logind.emitPrepareForSleep(true);
    logind.emitPrepareForSleep(false);
    // The signals cross the bus and arrive through the event loop, so the test has to process
    // events until the count is reached.
    ASSERT_TRUE(processUntil([&] { return clock.generation() == 1; }));
}

// Nothing is wired by hand here: makeWorkbenchModules has to make the clock and connect it to the
// platform's sources itself.
TEST(UsageClockRestartsTest, TheRootMakesOneClockThePlatformRestarts)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes(folder.path());
    SystemClockChanges changes;
    WorkbenchModulePlatform platform = fakes.platform();
    // Set before the modules are made, because the wiring happens in that call.
    platform.clockChanges = &changes;
    const WorkbenchModules modules = makeWorkbenchModules(folder.path() / "Workbench", platform);
    ASSERT_NE(modules.usageClock, nullptr);
    fakes.sessionEvents.wake();
    Q_EMIT changes.clockChanged();
    // One restart for the wake and one for the clock change.
    EXPECT_EQ(modules.usageClock->generation(), 2);
    // The modules are shut down while the fakes and the folder they were given still exist.
    modules.device->shutdown();
    modules.cleaning->shutdown();
    modules.vault->shutdown();
}

} // namespace
} // namespace UsageClockRestartsTestCases
