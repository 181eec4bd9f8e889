/*
 * Checks how an activation target becomes an opened page, a message, or a target held back until
 * the way is free. Clicks go through the centre to the router, which asks its owner whether
 * something blocks the opening; a held target is tried again on each timer tick. The fakes share
 * their state with the tests, so a test changes a flag on the owner or the window facts, fires a
 * tick by hand and reads the outcome at once. The routing step is also called directly, and the
 * last two tests build their own router to vary the timer.
 */
#include "QuorvelDarireri/Notifications/WorkbenchNotificationRouter.h"

#include "QuorvelDarireri/Fakes/FakeNotificationRouteOwner.h"
#include "QuorvelDarireri/Fakes/FakeRetryTimer.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Notifications/NotificationDetailRequests.h"
#include "QuorvelDarireri/Notifications/NotificationNames.h"
#include "QuorvelDarireri/Notifications/QuorvelNotificationDelegate.h"
#include "QuorvelDarireri/Platform/Linux/QtRetryTimer.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

using namespace QuorvelDarireri;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::QuorvelNotificationTarget;
using ZazovoruVoda::WorkbenchRoute;
namespace WorkbenchNotificationRouterTestCases {

using Router = WorkbenchNotificationRouter;

namespace {

class WorkbenchNotificationRouterTest : public testing::Test
{
protected:
    // Declaration order matters from here to the router: it receives references or pointers to the
    // centre, the detail requests and the window facts, and a timer built from the shared state,
    // so all of these must exist first and outlive it.
    NotificationCenter center;
    NotificationDetailRequests details{center};
    FakeNotificationRouteOwner owner;
    // Read afresh whenever the router asks for its owner, so setting it to null imitates an owner
    // that has gone away while the router lives on.
    FakeNotificationRouteOwner *ownerPointer = &owner;
    // Starts as active, because an inactive application keeps a held target waiting.
    FakeDesktopWindowFacts facts = [] {
        FakeDesktopWindowFacts active;
        active.active = true;
        return active;
    }();
    // Shared with the fake timer that the router owns, which lets a test fire ticks and count
    // starts after the timer has been moved away.
    std::shared_ptr<FakeRetryTimer::State> timer = std::make_shared<FakeRetryTimer::State>();
    Router router{[this] { return static_cast<NotificationRouteOwner *>(ownerPointer); }, center, details, &facts,
                  std::make_unique<FakeRetryTimer>(timer)};

    // The delegate lives only for this call, so the post has to reach the router before it
    // returns; the tests check the owner immediately afterwards.
    void click(const QuorvelNotificationTarget &target)
    {
        // The way a click arrives: the delegate posts the decoded target on the in-process centre.
        QuorvelNotificationDelegate delegate(center);
        delegate.postActivation(target);
    }
    // The result tells whether a retry was there to run: true while a target waits, false once it
    // has opened. Asserting it therefore also checks that the loop was still alive.
    bool tick() { return FakeRetryTimer::fire(*timer); }
};

struct OpenCase
{
    const char *name;
    QuorvelNotificationTarget target;
    WorkbenchRoute page;
    // The complete list of messages; an empty list means the page must open silently.
    QStringList toasts;
};

TEST_F(WorkbenchNotificationRouterTest, EachTargetOpensItsPageWithItsMessage)
{
    const OpenCase cases[] = {
        {"existing reminder", QuorvelNotificationTarget::reminder("R-1"), WorkbenchRoute::calendar, {}},
        {"deleted reminder",
         QuorvelNotificationTarget::reminder("R-gone"),
         WorkbenchRoute::calendar,
         {Router::reminderMissingMessage}},
        {"reminder without id",
         QuorvelNotificationTarget::reminder(),
         WorkbenchRoute::calendar,
         {Router::reminderMissingMessage}},
        {"ai account", QuorvelNotificationTarget::ai(AIProvider::claude), WorkbenchRoute::ai, {}},
        {"ai without account", QuorvelNotificationTarget::ai(), WorkbenchRoute::ai, {Router::aiProviderMissingMessage}},
        {"network budget",
         QuorvelNotificationTarget::networkBudget(),
         WorkbenchRoute::network,
         {Router::networkBudgetMessage}},
        {"thermal", QuorvelNotificationTarget::thermal(), WorkbenchRoute::device, {}},
        {"device", QuorvelNotificationTarget::device(), WorkbenchRoute::device, {Router::deviceMessage}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new owner and new requests for each row keep pages and messages of earlier rows out of
        // the exact comparisons below.
        FakeNotificationRouteOwner fresh;
        // Only R-1 exists, on day 17, so "R-gone" takes the missing-reminder path.
        fresh.localReminders["R-1"] = 17;
        NotificationDetailRequests requests(center);
        EXPECT_TRUE(Router::route(testCase.target, fresh, requests, true));
        EXPECT_TRUE(fresh.workbenchCreated);
        EXPECT_EQ(fresh.openRequests, std::vector<WorkbenchRoute>{testCase.page});
        EXPECT_EQ(fresh.toasts, testCase.toasts);
    }
}

TEST_F(WorkbenchNotificationRouterTest, AReminderSelectsItsDayAndOpensItsEditorAndADeletedOneSaysWhy)
{
    owner.localReminders["R-1"] = 17;
    click(QuorvelNotificationTarget::reminder("R-1"));
    EXPECT_FALSE(owner.showSources);
    EXPECT_EQ(owner.selectedDay, 17);
    EXPECT_EQ(owner.editingReminder, "R-1");
    EXPECT_TRUE(owner.toasts.isEmpty());

    // R-2 is not stored either, but with a storage error its absence can't be trusted, so the
    // storage message must appear instead of the missing one. The editor stays on R-1.
    owner.storageError = true;
    click(QuorvelNotificationTarget::reminder("R-2"));
    EXPECT_EQ(owner.toasts, QStringList{Router::reminderStorageMessage});
    EXPECT_EQ(owner.editingReminder, "R-1");
}

TEST_F(WorkbenchNotificationRouterTest, AIAndDeviceTargetsSetTheirPageState)
{
    click(QuorvelNotificationTarget::ai(AIProvider::claude));
    EXPECT_EQ(owner.aiDestination, AIProvider::claude);
    EXPECT_EQ(owner.selectedUsageSource, std::nullopt);
    EXPECT_EQ(owner.aiResets, 0);

    // Without an account there is no destination to select, so the page is reset instead and the
    // counter goes from 0 to 1.
    click(QuorvelNotificationTarget::ai());
    EXPECT_EQ(owner.aiResets, 1);

    click(QuorvelNotificationTarget::thermal());
    // The outer optional says whether a device detail was requested at all, the inner one which
    // card. Thermal fills both; the plain device target below fills only the outer one, which also
    // clears the thermal card chosen before.
    EXPECT_EQ(owner.deviceDetail, std::optional<std::optional<DeviceCardID>>(DeviceCardID::thermal));
    click(QuorvelNotificationTarget::device());
    EXPECT_EQ(owner.deviceDetail, std::make_optional(std::optional<DeviceCardID>()));
}

TEST_F(WorkbenchNotificationRouterTest, ABudgetTargetAsksTheNetworkPageOnceForItsForm)
{
    QVariantMap posted;
    int posts = 0;
    center.observe(NotificationNames::openBudget, &center, [&](const QVariantMap &userInfo) {
        posted = userInfo;
        ++posts;
    });
    click(QuorvelNotificationTarget::networkBudget());
    ASSERT_EQ(posts, 1);
    // The post names the model it is meant for, so a listener can tell its own request from one
    // for another model.
    EXPECT_EQ(posted.value(NotificationNames::objectKey).value<QObject *>(), &owner.deviceModel);

    QObject otherModel;
    // Asking with the wrong model must fail without using up the request; the right model then
    // gets it exactly once.
    EXPECT_FALSE(details.consumeBudget(&otherModel));
    EXPECT_TRUE(details.consumeBudget(&owner.deviceModel));
    EXPECT_FALSE(details.consumeBudget(&owner.deviceModel));
}

struct BlockCase
{
    const char *name;
    // Pointer to the one owner flag that a row switches on, so a single loop can cover all the
    // blocking states.
    bool FakeNotificationRouteOwner::*flag;
    // Tells which window holds the editor, and so which one must come forward: the launcher or the
    // workbench.
    bool inLauncher;
};

TEST_F(WorkbenchNotificationRouterTest, AnOpenEditorKeepsTheTargetWaitingAndBringsTheEditorForward)
{
    const BlockCase cases[] = {
        {"application picker", &FakeNotificationRouteOwner::picker, true},
        {"binding editor panel", &FakeNotificationRouteOwner::editorPanel, true},
        {"editing shade", &FakeNotificationRouteOwner::overlay, true},
        {"unsaved launcher form", &FakeNotificationRouteOwner::formEdit, true},
        {"modal presentation", &FakeNotificationRouteOwner::modal, false},
        {"sheet", &FakeNotificationRouteOwner::sheet, false},
        {"quit confirmation", &FakeNotificationRouteOwner::confirmQuit, false},
        {"calendar editor", &FakeNotificationRouteOwner::calendarEditor, false},
        {"ai dialog", &FakeNotificationRouteOwner::aiDialog, false},
        {"unsaved prices", &FakeNotificationRouteOwner::unsavedPrices, false},
        {"service usage editor", &FakeNotificationRouteOwner::usageTransient, false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FakeNotificationRouteOwner blocked;
        blocked.page = WorkbenchRoute::calendar;
        // Member access binds tighter than the pointer-to-member operator, so this reads as
        // blocked.*(testCase.flag).
        blocked.*testCase.flag = true;
        NotificationDetailRequests requests(center);

        // The last argument decides whether a block is announced. With false, as in a retry, the
        // call reports failure without a message or a raised window.
        EXPECT_FALSE(Router::route(QuorvelNotificationTarget::thermal(), blocked, requests, false));
        EXPECT_TRUE(blocked.toasts.isEmpty());
        EXPECT_EQ(blocked.launcherShows + blocked.windowShows, 0);

        EXPECT_FALSE(Router::route(QuorvelNotificationTarget::thermal(), blocked, requests, true));
        EXPECT_EQ(blocked.toasts, QStringList{Router::blockedMessage});
        EXPECT_EQ(blocked.launcherShows, testCase.inLauncher ? 1 : 0);
        EXPECT_EQ(blocked.windowShows, testCase.inLauncher ? 0 : 1);
        EXPECT_TRUE(blocked.openRequests.empty());
        EXPECT_EQ(blocked.page, WorkbenchRoute::calendar);
        EXPECT_EQ(blocked.deviceDetail, std::nullopt);
        // One removal for each of the two calls: stale state is cleared even when the attempt is
        // silent and blocked.
        EXPECT_EQ(blocked.staleRemovals, 2);
    }
}

TEST_F(WorkbenchNotificationRouterTest, AWaitingTargetOpensAtTheFirstTickAfterTheEditorCloses)
{
    owner.page = WorkbenchRoute::calendar;
    owner.calendarEditor = true;
    click(QuorvelNotificationTarget::thermal());
    EXPECT_EQ(owner.toasts, QStringList{Router::blockedMessage});
    EXPECT_EQ(owner.windowShows, 1);
    EXPECT_TRUE(router.isRetrying());

    // The calendar editor is still open, so this tick changes nothing and the message count stays
    // at 1 from the click.
    ASSERT_TRUE(tick());
    EXPECT_EQ(owner.toasts.size(), 1); // retries are silent
    EXPECT_EQ(owner.page, WorkbenchRoute::calendar);

    owner.calendarEditor = false;
    // The same pending target now goes through; thermal has no message of its own, and success
    // both clears the target and ends the loop.
    ASSERT_TRUE(tick());
    EXPECT_EQ(owner.page, WorkbenchRoute::device);
    EXPECT_EQ(owner.deviceDetail, std::optional<std::optional<DeviceCardID>>(DeviceCardID::thermal));
    EXPECT_FALSE(router.isRetrying());
    EXPECT_EQ(router.pending(), std::nullopt);
}

TEST_F(WorkbenchNotificationRouterTest, OnlyTheLatestWaitingTargetOpens)
{
    owner.editorPanel = true;
    click(QuorvelNotificationTarget::thermal());
    // Replaces the waiting thermal target instead of queueing behind it, which is why only the ai
    // page opens later and no device detail is set.
    click(QuorvelNotificationTarget::ai(AIProvider::codex));
    EXPECT_EQ(owner.launcherShows, 2); // each click announces itself
    EXPECT_EQ(timer->starts, 1);       // one retry loop serves both

    owner.editorPanel = false;
    ASSERT_TRUE(tick());
    EXPECT_EQ(owner.openRequests, std::vector<WorkbenchRoute>{WorkbenchRoute::ai});
    EXPECT_EQ(owner.deviceDetail, std::nullopt);
    // The loop ended with the successful opening, so no retry is left to fire.
    EXPECT_FALSE(tick());
}

TEST_F(WorkbenchNotificationRouterTest, AnInactiveApplicationOnlyWaits)
{
    owner.modal = true;
    click(QuorvelNotificationTarget::device());
    owner.modal = false;
    // The modal is gone by now, so inactivity alone is what holds the target back. Both ticks must
    // keep the loop running, or the target would be lost before the application becomes active
    // again.
    facts.active = false;
    ASSERT_TRUE(tick());
    ASSERT_TRUE(tick());
    EXPECT_TRUE(owner.openRequests.empty());
    facts.active = true;
    ASSERT_TRUE(tick());
    EXPECT_EQ(owner.openRequests, std::vector<WorkbenchRoute>{WorkbenchRoute::device});
}

TEST_F(WorkbenchNotificationRouterTest, ARefusedOpeningKeepsTheTargetWaiting)
{
    owner.refuseOpening = true;
    click(QuorvelNotificationTarget::device());
    EXPECT_TRUE(router.pending().has_value());
    EXPECT_TRUE(router.isRetrying());
    // Neither the blocked message nor the page's own message may appear yet: a refusal is not an
    // open editor, and the device message belongs to a page that really opened.
    EXPECT_TRUE(owner.toasts.isEmpty());
    owner.refuseOpening = false;
    ASSERT_TRUE(tick());
    EXPECT_EQ(owner.toasts, QStringList{Router::deviceMessage});
    EXPECT_FALSE(router.isRetrying());
}

TEST_F(WorkbenchNotificationRouterTest, QuittingIgnoresClicksAndDropsTheWaitingTarget)
{
    // A click that arrives while quitting is dropped outright and not kept for later.
    owner.quitting = true;
    click(QuorvelNotificationTarget::device());
    EXPECT_FALSE(owner.workbenchCreated);
    EXPECT_EQ(router.pending(), std::nullopt);

    owner.quitting = false;
    owner.sheet = true;
    click(QuorvelNotificationTarget::device());
    ASSERT_TRUE(router.pending().has_value());
    // Quitting starts while a target is already held. Clearing the sheet as well leaves quitting
    // as the only reason not to open, and the tick must drop the target and stop.
    owner.quitting = true;
    owner.sheet = false;
    ASSERT_TRUE(tick());
    EXPECT_EQ(router.pending(), std::nullopt);
    EXPECT_FALSE(router.isRetrying());
    EXPECT_TRUE(owner.openRequests.empty());
}

TEST_F(WorkbenchNotificationRouterTest, AGoneOwnerEndsTheRetriesAndTakesNoClicks)
{
    owner.sheet = true;
    click(QuorvelNotificationTarget::device());
    ownerPointer = nullptr;
    ASSERT_TRUE(tick());
    EXPECT_FALSE(router.isRetrying());
    // The sheet flag is still set, so a click that reached the owner would raise the window again;
    // a count of 1 shows that only the first click did.
    click(QuorvelNotificationTarget::thermal());
    EXPECT_EQ(owner.windowShows, 1);
}

TEST_F(WorkbenchNotificationRouterTest, AStoppedRouterOpensNothing)
{
    owner.aiDialog = true;
    click(QuorvelNotificationTarget::device());
    router.stop();
    // Repeated on purpose to show that stopping twice is harmless.
    router.stop();
    EXPECT_FALSE(router.isObserving());
    EXPECT_FALSE(router.isRetrying());
    EXPECT_EQ(router.pending(), std::nullopt);
    // With the dialog closed nothing else would block the next click, so the empty request list
    // proves that the router no longer listens.
    owner.aiDialog = false;
    click(QuorvelNotificationTarget::device());
    EXPECT_TRUE(owner.openRequests.empty());
}

TEST_F(WorkbenchNotificationRouterTest, ForeignObjectsOnTheActivationAreIgnored)
{
    // A payload must carry a real target: a plain string under the object key opens nothing, and
    // neither does an activation with no payload.
    center.post(NotificationNames::activated, {{NotificationNames::objectKey, QStringLiteral("device")}});
    center.post(NotificationNames::activated);
    EXPECT_FALSE(owner.workbenchCreated);
}

TEST(WorkbenchNotificationRouterTimerTest, WithoutATimerAHeldNotificationWaitsForTheNextClick)
{
    NotificationCenter center;
    NotificationDetailRequests details(center);
    FakeNotificationRouteOwner owner;
    FakeDesktopWindowFacts facts;
    facts.active = true;
    // A null timer is allowed; the router then handles clicks but has nothing to drive retries.
    Router router([&owner] { return &owner; }, center, details, &facts, nullptr);
    owner.calendarEditor = true;
    router.handle(QuorvelNotificationTarget::thermal());
    EXPECT_FALSE(router.isRetrying()) << "nothing ticks a retry";
    EXPECT_NE(owner.page, WorkbenchRoute::device);
    owner.calendarEditor = false;
    router.handle(QuorvelNotificationTarget::thermal());
    EXPECT_EQ(owner.page, WorkbenchRoute::device) << "the next click opens the page";
}

TEST(WorkbenchNotificationRouterTimerTest, TheRealTimerRetriesWhileTheEditorIsOpenAndOpensOnceItCloses)
{
    NotificationCenter center;
    NotificationDetailRequests details(center);
    FakeNotificationRouteOwner owner;
    FakeDesktopWindowFacts facts;
    facts.active = true;
    Router router([&owner] { return &owner; }, center, details, &facts,
                  std::make_unique<QtRetryTimer>(Router::kRetryInterval));
    owner.calendarEditor = true;
    router.handle(QuorvelNotificationTarget::thermal());
    ASSERT_TRUE(router.isRetrying());
    // No events have been served since the click, so the first timer tick already finds the editor
    // closed.
    owner.calendarEditor = false;

    // Bounds the wait to five seconds, so a retry that does not finish fails the check below
    // instead of hanging the test. The loop normally ends as soon as the router stops retrying,
    // and it must serve events for the timer to tick.
    QDeadlineTimer deadline(5000);
    while (router.isRetrying() && !deadline.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents();
    EXPECT_FALSE(router.isRetrying());
    EXPECT_EQ(owner.page, WorkbenchRoute::device);
}

} // namespace

} // namespace WorkbenchNotificationRouterTestCases
