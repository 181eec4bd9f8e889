// The reminder schedule for real: the in-process schedule on a mock notification server on the test session's bus,
// with the clock in the test's hand.
#include "QuorvelDarireri/Calendar/LocalReminderNotificationProvider.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Platform/Linux/FreedesktopNotificationCenter.h"
#include "QuorvelDarireri/Support/DesktopNotificationsTest.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QTemporaryDir>

namespace LocalReminderNotificationProviderTestCases {
namespace {

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireri::TestSupport::processUntil;

// Runs a real reminder provider against a mock notification server, with a fake wall clock the
// tests move by hand. due() builds times in March 2026, and the fixture starts the clock at 09:00
// on 2 March in Shanghai. A test hands over a schedule, advances the clock and calls rearm(), then
// compares the delivered identifiers with the calls the server received and with what is still
// pending. The last test drives the same provider through a calendar model whose background work
// is stepped on the test's own thread.
ReminderDue due(int day, int hour, int minute, const std::string &zone = "Asia/Shanghai")
{
    ReminderDue value;
    value.year = 2026;
    value.month = 3;
    value.day = day;
    value.hour = hour;
    value.minute = minute;
    value.timeZoneIdentifier = zone;
    return value;
}

class LocalReminderNotificationProviderTest : public TestSupport::DesktopNotificationsTest
{
protected:
    // Declared before the provider, which is given this clock's address in SetUp, so the clock is
    // destroyed after it. The starting instant is 09:00 in Shanghai, 01:00 UTC.
    ZazovoruVoda::FakeWallClock wallClock{*Calendar("Asia/Shanghai").date(2026, 3, 2, 9, 0)};
    std::shared_ptr<LocalReminderNotificationProvider> provider;

    void SetUp() override
    {
        DesktopNotificationsTest::SetUp();
        // A fatal assertion in the base SetUp ends only that function. Without this return the
        // line that dereferences notifications would still run after a failed start.
        if (HasFatalFailure())
            return;
        LocalReminderNotificationProvider::Environment environment;
        environment.clock = &wallClock;
        provider = std::make_shared<LocalReminderNotificationProvider>(*notifications, environment);
    }

    void TearDown() override
    {
        // The provider was built on *notifications, so it is released before the base class takes
        // its own part down.
        provider.reset();
        DesktopNotificationsTest::TearDown();
    }

    static std::vector<QVariantList> notifyCalls() { return NotificationDaemonMock::notifyCalls(); }

    /// Runs `rearm` as a wake or a clock report would, and waits for the deliveries it starts.
    std::vector<QString> rearmAndCollect(std::size_t expected)
    {
        std::vector<QString> delivered;
        // Connected before rearm(), so a delivery reported during that call is collected too. The
        // slot captures locals by reference, which is why the connection is cut before the
        // function returns.
        const auto connection = QObject::connect(provider.get(), &LocalReminderNotificationProvider::delivered,
                                                 [&](const QString &identifier, const std::optional<QString> &error) {
                                                     EXPECT_FALSE(error.has_value());
                                                     delivered.push_back(identifier);
                                                 });
        provider->rearm();
        // Waits for at least the expected number. Callers compare the whole list, so a surplus
        // delivery that has arrived by then fails them as well.
        EXPECT_TRUE(processUntil([&] { return delivered.size() >= expected; }));
        QObject::disconnect(connection);
        return delivered;
    }
};

TEST_F(LocalReminderNotificationProviderTest, EachRequestRingsAtItsDueInItsOwnZone)
{
    EXPECT_EQ(provider->authorizationStatus(), CalendarAccess::granted);
    const ReminderNotification shanghai{"quorvel.local-reminder.R1", "交报告", "带上附件", due(2, 9, 5)};
    // 09:05 on the wall clock of Los Angeles is a day later than 09:05 in Shanghai.
    const ReminderNotification losAngeles{"quorvel.local-reminder.R2", "开会", "", due(2, 9, 5, "America/Los_Angeles")};
    // Handed over with the later one first. R1 still comes out at the front of pending(), so the
    // order there does not follow the order given: R1 is due at 01:05 UTC on 2 March, R2 at 17:05
    // UTC, 16 hours later.
    provider->replaceSchedule({losAngeles, shanghai});
    QCoreApplication::processEvents();
    EXPECT_TRUE(notifyCalls().empty());
    EXPECT_EQ(provider->pending().front().id, "quorvel.local-reminder.R1");

    // Moves the clock from 09:00 to exactly 09:05. A reminder whose due equals the current time
    // already counts as due.
    wallClock.advance(5 * 60);
    EXPECT_EQ(rearmAndCollect(1), std::vector<QString>{"quorvel.local-reminder.R1"});
    const auto calls = notifyCalls();
    ASSERT_EQ(calls.size(), 1u);
    const QVariantList &notify = calls.front();
    // The desktop Notify call carries eight arguments; 0 is the application name, 3 the summary, 4
    // the body and 5 the actions. The size is asserted first because at() must stay in range.
    ASSERT_EQ(notify.size(), 8);
    EXPECT_EQ(notify.at(0).toString(), "Quorvel");
    EXPECT_EQ(notify.at(3).toString(), "交报告");
    EXPECT_EQ(notify.at(4).toString(), "带上附件");
    EXPECT_TRUE(notify.at(5).toStringList().contains("default"));
    // Reminders stand in their own group on the desktop.
    const QVariantMap hints = TestSupport::notifyHints(notify);
    EXPECT_EQ(hints.value("category").toString(), "quorvel-reminders");
    EXPECT_EQ(hints.value("x-quorvel-group").toString(), "quorvel-reminders");
    // R2 is left: in Los Angeles it is still 17:05 on 1 March.
    EXPECT_EQ(provider->pending().size(), 1u);

    // A click on it routes to the calendar for that reminder.
    NotificationDaemonMock::emitSignal("ActionInvoked", "us", {uint(1), QString("default")});
    ASSERT_TRUE(processUntil([&] { return !activations.empty(); }));
    // The target holds the bare "R1", without the "quorvel.local-reminder." prefix that the
    // notification identifier carries.
    EXPECT_EQ(activations, std::vector<QuorvelNotificationTarget>{QuorvelNotificationTarget::reminder("R1")});
}

TEST_F(LocalReminderNotificationProviderTest, OneMissedDuringSuspendRingsOnWake)
{
    provider->replaceSchedule({{"quorvel.local-reminder.R1", "取快递", "", due(2, 9, 30)}});
    QCoreApplication::processEvents();
    // The machine slept through the due; the monotonic timer did not run meanwhile.
    wallClock.advance(3 * 3600);
    // The clock now reads 12:00, two and a half hours past the 09:30 due. The late reminder is
    // delivered once and leaves the schedule instead of being dropped as stale.
    EXPECT_EQ(rearmAndCollect(1), std::vector<QString>{"quorvel.local-reminder.R1"});
    EXPECT_TRUE(provider->pending().empty());
}

TEST_F(LocalReminderNotificationProviderTest, ReplacingKeepsOthersAndRenewsPlannedOnes)
{
    provider->replaceSchedule(
        {{"quorvel.local-reminder.A", "旧", "", due(3, 9, 0)}, {"quorvel.local-reminder.B", "留", "", due(4, 9, 0)}});
    // The second list is the whole new schedule: A is absent from it and goes, while B has the
    // same identifier and takes the new title and the new day, 5 March instead of 4.
    provider->replaceSchedule({{"quorvel.local-reminder.B", "新", "", due(5, 9, 0)}});
    const auto pending = provider->pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.front().title, "新");
    EXPECT_EQ(pending.front().due, due(5, 9, 0));
    const auto request = LocalReminderNotificationProvider::request(pending.front());
    EXPECT_EQ(request.identifier, "quorvel.local-reminder.B");
    // The click route carries the identifier without its prefix, so "quorvel.local-reminder.B"
    // gives the reminderID "B".
    EXPECT_EQ(request.userInfo, (QVariantMap{{"quorvelRoute", "calendar"}, {"reminderID", "B"}}));
}

TEST_F(LocalReminderNotificationProviderTest, PermissionFollowsTheServer)
{
    EXPECT_EQ(provider->authorizationStatus(), CalendarAccess::granted);
    EXPECT_TRUE(provider->requestAuthorization());
    daemon.stop();
    // The status is asked again after the server has gone, on the same provider, so an earlier
    // "granted" must not stick.
    EXPECT_EQ(provider->authorizationStatus(), CalendarAccess::denied);
    EXPECT_FALSE(provider->requestAuthorization());
}

TEST_F(LocalReminderNotificationProviderTest, TheModelKeepsSixtyPendingAndClearsThemOnSwitchOffAndQuit)
{
    QTemporaryDir temporary;
    auto executor = std::make_shared<SerialExecutor>(SerialExecutor::ManualStepping{});
    auto system =
        std::make_shared<ZazovoruVoda::FakeCalendarSystem>(ZazovoruVoda::FakeCalendarSystem::Preset::inMemory);
    CalendarModelEnvironment environment;
    environment.clock = &wallClock;
    environment.executor = executor;
    environment.systemTimeZone = "Asia/Shanghai";
    environment.observes = false;
    CalendarModel model(std::filesystem::path(temporary.path().toStdString()), system, provider, environment);
    // Alternates Qt events and worker jobs, since each can start the other. It is still only when
    // the worker ran nothing, holds nothing, and one more round of events queued nothing. The 200
    // rounds bound the loop, and running out of them reports no failure by itself.
    const auto settle = [&] {
        for (int round = 0; round < 200; ++round) {
            QCoreApplication::processEvents();
            if (executor->runUntilIdle() == 0 && executor->pendingCount() == 0) {
                QCoreApplication::processEvents();
                if (executor->pendingCount() == 0)
                    return;
            }
        }
    };
    settle();
    model.enableNotifications();
    settle();
    ASSERT_TRUE(model.preferences().notificationsEnabled);
    EXPECT_EQ(model.notificationAccess(), CalendarAccess::granted);

    for (int i = 0; i < 61; ++i) {
        ReminderItem item;
        item.id = "R" + std::to_string(i);
        item.title = "提醒 " + std::to_string(i);
        // Spreads the dues one hour apart from 3 March 00:15. R59 gets day 3 + 59 / 24 = 5 and
        // hour 59 % 24 = 11, so 5 March 11:15; R60 follows at 12:15 and is the one beyond the
        // sixty.
        item.due = due(3 + i / 24, i % 24, 15);
        item.createdAt = wallClock.now();
        item.updatedAt = wallClock.now();
        model.save(CalendarReminderDraft(item, true, wallClock.now(), model.calendar(), wallClock.now()));
        settle();
    }
    EXPECT_EQ(provider->pending().size(), 60u);
    EXPECT_EQ(provider->pending().back().id, "quorvel.local-reminder.R59");
    EXPECT_EQ(model.notificationMessage(), std::string("已安排最近 60 条通知，其余会在下次打开工作台时补充。"));

    model.disableNotifications();
    settle();
    EXPECT_TRUE(provider->pending().empty());

    model.enableNotifications();
    settle();
    // The sixty come back without any reminder being saved again: switching off cleared the
    // schedule, not the reminders.
    EXPECT_EQ(provider->pending().size(), 60u);
    model.freezeForQuit();
    // The outer optional tells whether the callback ran, the inner one whether it brought an
    // error. A plain optional could not tell "not called" from "called without error".
    std::optional<std::optional<QString>> prepared;
    model.prepareForQuit([&](std::optional<QString> error) { prepared = error; });
    settle();
    ASSERT_TRUE(prepared.has_value());
    EXPECT_FALSE(prepared->has_value());
    EXPECT_TRUE(provider->pending().empty());
    // The clock stayed at 09:00 on 2 March, before the earliest due, so scheduling, clearing and
    // quitting must not have rung anything.
    EXPECT_TRUE(notifyCalls().empty());
}

} // namespace
} // namespace LocalReminderNotificationProviderTestCases
