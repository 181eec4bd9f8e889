// The desktop's notification service for real: a mock notification server on the test session's private bus.
#include "QuorvelDarireri/Platform/Linux/FreedesktopNotificationCenter.h"

#include "QuorvelDarireri/Support/DesktopNotificationsTest.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>

using namespace QuorvelDarireri;
using ZazovoruVoda::QuorvelNotificationTarget;

namespace FreedesktopNotificationCenterTestCases {

namespace {

using QuorvelDarireri::TestSupport::processUntil;

class FreedesktopNotificationCenterTest : public TestSupport::DesktopNotificationsTest
{
protected:
    /// Delivers a notification and answers the id the server gave it.
    uint deliver(const UserNotificationRequest &request)
    {
        std::optional<std::optional<QString>> result;
        notifications->add(request, [&result](const std::optional<QString> &error) { result = error; });
        EXPECT_TRUE(processUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result.value_or(QString("no answer")), std::nullopt);
        return lastNotifyId();
    }

    /// The mock gives ids 1, 2, 3 ... in order of Notify calls.
    uint lastNotifyId() { return static_cast<uint>(notifyCalls().size()); }

    /// The arguments of every Notify call the server received.
    static std::vector<QVariantList> notifyCalls() { return NotificationDaemonMock::notifyCalls(); }

    /// A click on a notification of this process, answered once it has come back through the bus: every signal
    /// sent before it has been seen by then.
    void settleWithOwnClick()
    {
        const uint marker =
            deliver({"quorvel-device-marker", "marker", "", {{"quorvelRoute", "network"}, {"detail", "budget"}}});
        const std::size_t before = activations.size();
        NotificationDaemonMock::emitSignal("ActionInvoked", "us", {marker, QString("default")});
        ASSERT_TRUE(processUntil([&] { return activations.size() > before; }));
        ASSERT_EQ(activations.back(), QuorvelNotificationTarget::networkBudget());
        activations.pop_back();
    }
};

TEST_F(FreedesktopNotificationCenterTest, AClickOnADeliveredNotificationPostsItsTarget)
{
    const uint id = deliver(
        {"quorvel.local-reminder.R-1", "提醒", "明天 9:00", {{"quorvelRoute", "calendar"}, {"reminderID", "R-1"}}});
    ASSERT_GT(id, 0u);
    NotificationDaemonMock::emitSignal("ActionInvoked", "us", {id, QString("default")});
    ASSERT_TRUE(processUntil([&] { return !activations.empty(); }));
    EXPECT_EQ(activations, std::vector<QuorvelNotificationTarget>{QuorvelNotificationTarget::reminder("R-1")});

    const QVariantList notify = notifyCalls().back();
    ASSERT_EQ(notify.size(), 8);
    EXPECT_EQ(notify.at(3).toString(), "提醒");
    EXPECT_TRUE(notify.at(5).toStringList().contains("default"));
}

TEST_F(FreedesktopNotificationCenterTest, ClicksOnIdsThisProcessDidNotCreateAreIgnored)
{
    deliver({"quorvel-device-1", "设备", "", {{"quorvelRoute", "device"}}});
    NotificationDaemonMock::emitSignal("ActionInvoked", "us", {uint(4711), QString("default")});
    settleWithOwnClick();
    EXPECT_TRUE(activations.empty());
}

TEST_F(FreedesktopNotificationCenterTest, SignalsFromAnotherSenderAreIgnored)
{
    const uint id = deliver({"quorvel-device-1", "设备", "", {{"quorvelRoute", "device"}, {"detail", "thermal"}}});
    QDBusConnection impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "plat2-impostor");
    ASSERT_TRUE(impostor.isConnected());
    QDBusMessage forged =
        QDBusMessage::createSignal(NotificationDaemonMock::path, NotificationDaemonMock::service, "ActionInvoked");
    forged << id << QString("default");
    ASSERT_TRUE(impostor.send(forged));
    impostor.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", "GetId")); // the signal is on the bus now
    settleWithOwnClick();
    QDBusConnection::disconnectFromBus("plat2-impostor");
    EXPECT_TRUE(activations.empty());
}

TEST_F(FreedesktopNotificationCenterTest, DismissalsAndOtherActionsPostNothingAndClosedIdsAreForgotten)
{
    const uint dismissed = deliver({"quorvel-device-1", "设备", "", {{"quorvelRoute", "device"}}});
    const uint other = deliver({"quorvel-device-2", "设备", "", {{"quorvelRoute", "device"}}});
    NotificationDaemonMock::emitSignal("NotificationClosed", "uu", {dismissed, uint(2)});
    NotificationDaemonMock::emitSignal("ActionInvoked", "us", {other, QString("snooze")});
    // A click arriving after its notification was closed belongs to nothing any more.
    NotificationDaemonMock::emitSignal("ActionInvoked", "us", {dismissed, QString("default")});
    settleWithOwnClick();
    EXPECT_TRUE(activations.empty());
}

TEST_F(FreedesktopNotificationCenterTest, ABodyIsShownAsTextOnAMarkupServer)
{
    // The mock server announces "body-markup"; a link in outside text must not become one.
    deliver({"quorvel-device-1", "设备", "<a href=\"http://x\">点我</a> & more", {}});
    EXPECT_EQ(notifyCalls().back().at(4).toString(), "&lt;a href=&quot;http://x&quot;&gt;点我&lt;/a&gt; &amp; more");
}

TEST_F(FreedesktopNotificationCenterTest, ARequestWithTheIdentifierOfAShownOneReplacesIt)
{
    const uint first = deliver({"quorvel-device-1", "一", "", {}});
    notifications->add({"quorvel-device-1", "二", "", {{"quorvelRoute", "device"}}}, nullptr);
    ASSERT_TRUE(processUntil([&] { return notifyCalls().size() >= 2 && notifications->trackedCount() == 1; }));
    EXPECT_EQ(notifyCalls().back().at(1).toUInt(), first);
}

// A server that replaces another counts its ids from 1 again: the ids of the one that left are forgotten, so a
// repeat is not sent as a replacement of some other notification, and the change is told.
TEST_F(FreedesktopNotificationCenterTest, ANewServerIsNoticedAndTheIdsOfTheOneBeforeAreForgotten)
{
    std::vector<bool> told;
    QObject::connect(notifications.get(), &UserNotificationCenter::serverAvailabilityChanged, notifications.get(),
                     [&told](bool available) { told.push_back(available); });
    deliver({"quorvel-device-1", "一", "", {}});
    ASSERT_EQ(notifications->trackedCount(), 1u);
    daemon.stop();
    ASSERT_NO_FATAL_FAILURE(daemon.start());
    ASSERT_TRUE(processUntil([&] { return told.size() >= 2; }));
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    EXPECT_EQ(notifications->trackedCount(), 0u);
    deliver({"quorvel-device-1", "二", "", {}});
    EXPECT_EQ(notifyCalls().back().at(1).toUInt(), 0u) << "no replacement of the new server's id 1";
}

TEST_F(FreedesktopNotificationCenterTest, AGroupingKeyGoesAsTheCategoryAndTheProgramsGroupHint)
{
    UserNotificationRequest grouped{"quorvel-ai:codex:300:unknown-reset:1", "Codex", "", {}};
    grouped.threadIdentifier = "quorvel-ai-quota";
    deliver(grouped);
    QVariantMap hints = TestSupport::notifyHints(notifyCalls().back());
    EXPECT_EQ(hints.value("category").toString(), "quorvel-ai-quota");
    EXPECT_EQ(hints.value("x-quorvel-group").toString(), "quorvel-ai-quota");
    deliver({"quorvel-device-1", "设备", "", {}});
    hints = TestSupport::notifyHints(notifyCalls().back());
    EXPECT_FALSE(hints.contains("category"));
    EXPECT_FALSE(hints.contains("x-quorvel-group"));
}

} // namespace

} // namespace FreedesktopNotificationCenterTestCases
