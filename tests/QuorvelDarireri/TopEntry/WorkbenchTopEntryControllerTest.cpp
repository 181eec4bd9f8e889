/*
 * Drives a `WorkbenchTopEntryController` through fakes for the pointer, windows, session, screens
 * and island, and checks when a rest at the top of the screen opens the island or the workbench
 * window and what closes it again. `TopEntryFixture` builds the controller with `make()`, which
 * has to run before any other step; `at()` then moves the fake clock, places the pointer and polls
 * once. The results come back through the fixture's own fields: `island` records the panel's state
 * and calls, `opened` the requested routes and `consumers` the wanted readings. Many tests run a
 * table of cases, with a new fixture for each case so that no dwell or open island carries over.
 */
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"

#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Fixtures/FakeSessionEvents.h"
#include "QuorvelDarireri/Fixtures/FakeTopEntrySummaryPanel.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchMiniDisplaySettings.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::ScreenPoint;
using ZazovoruVoda::WorkbenchMiniCardID;
using ZazovoruVoda::WorkbenchRoute;
using ZazovoruVodaTests::TemporaryFolder;

namespace WorkbenchTopEntryControllerTestCases {
namespace {

// An activation that carries this number counts as the program's own and leaves the island open.
// One from process 99 closes it.
constexpr std::int64_t kOwnPid = 4242;
/// The top centre of the 1512 x 982 screen, inside its 200 x 8 entry region.
constexpr ScreenPoint kTopCentre{756, 980};
// Far outside both the entry region and the fake island, so it serves as the place to leave to
// before a dwell and as a click elsewhere.
constexpr ScreenPoint kMiddle{756, 500};

/// A controller over fakes, on a data folder of its own, with one screen at the origin. The pointer's clock only
/// moves when a step says so, and every poll is stepped by hand.
struct TopEntryFixture
{
    TemporaryFolder data;
    FakePointerInput pointer;
    FakeWindowActivation activation;
    FakeSessionEvents session;
    NotificationCenter notifications;
    FakeDesktopAppearance desktop;
    // The tests read this state rather than the panel, which belongs to the controller. It lives
    // in the fixture, so it can still be read after a close or a stop.
    FakeTopEntrySummaryPanel::State island;
    // Read anew through the `heldBack` callback at each question, so a step can switch it after
    // `make()` and the controller sees the change at once.
    bool held = false;
    // One entry per request to open the workbench. An entry of `nullopt` is a request without a
    // route, which differs from an empty vector, where nothing was opened.
    std::vector<std::optional<WorkbenchRoute>> opened;
    MiniConsumers consumers;
    WorkbenchMiniUsageSources sources;
    FakeDesktopScreens screens{std::vector<QRect>{QRect(0, 0, 1512, 982)}};
    // Declared last so that it is destroyed first: the environment holds raw pointers to the fakes
    // above and callbacks that capture `this`. For the same reason the fixture must stay where it
    // is once `make()` has run.
    std::unique_ptr<WorkbenchTopEntryController> controller;

    // Whatever the controller should find at its start, such as a stored file, other screen
    // frames, usage sources or the pointer's activity reports, has to be set before this call.
    WorkbenchTopEntryController &make(bool pointerUnavailable = false)
    {
        WorkbenchTopEntryEnvironment environment;
        environment.configurationFolder = data.path();
        environment.pointer = &pointer;
        environment.windowActivation = &activation;
        environment.sessionEvents = &session;
        environment.notifications = &notifications;
        environment.desktopAppearance = &desktop;
        environment.screens = &screens;
        environment.heldBack = [this] { return held; };
        environment.openWorkbench = [this](std::optional<WorkbenchRoute> route) { opened.push_back(route); };
        environment.usageSources = [this] { return sources; };
        environment.setConsumers = [this](const MiniConsumers &wanted) { consumers = wanted; };
        // Keeping the handlers in `island` lets a test raise Escape, a card click or the end of
        // edit mode as the panel would. They are set once the controller has asked for a panel, so
        // the tests open the island before they call one.
        environment.makeSummaryPanel = [this](TopEntrySummaryPanelHandlers handlers) {
            island.handlers = std::move(handlers);
            return std::make_unique<FakeTopEntrySummaryPanel>(island);
        };
        environment.processID = kOwnPid;
        environment.pointerUnavailable = pointerUnavailable;
        controller = std::make_unique<WorkbenchTopEntryController>(std::move(environment));
        // Without the timer, real time adds no readings between the steps. The tests about the
        // poll itself call `stop()` and then `start(true)` to get a running one.
        controller->startWithoutTimer(true);
        return *controller;
    }

    /// The pointer at `point` after `seconds`, then one poll.
    void at(ScreenPoint point, double seconds = 0.05)
    {
        // The clock moves before the poll, so `seconds` is the time since the previous reading.
        // The location is assigned directly, unlike `moveTo()`, which the poll test uses to report
        // a movement. `pollPointer()` is called by hand and so runs whether or not the controller
        // is polling.
        pointer.advance(seconds);
        pointer.location = point;
        controller->pollPointer();
    }

    /// Leaves the region once, then rests a little over 0.12 s at the top centre.
    void dwell()
    {
        // A pointer that was already in the region at the start, or while the entry was blocked,
        // does not count until it has been outside once.
        at(kMiddle);
        // This reading starts the dwell at zero; the 0.05 s before it was still spent outside.
        at(kTopCentre);
        // 0.06 s of rest so far, half of the 0.12 s needed.
        at(kTopCentre, 0.06);
        // 0.06 + 0.07 = 0.13 s, just past the threshold, so this poll is the one that opens.
        at(kTopCentre, 0.07);
    }

    void openIsland()
    {
        dwell();
        // A failed `ASSERT_TRUE` in a helper leaves the helper, not the test that called it, so
        // the caller's later checks still run and may fail as well.
        ASSERT_TRUE(controller->isSummaryVisible());
    }

    std::filesystem::path documentPath() const { return data / "Workbench" / "top-entry.json"; }
};

} // namespace

// Both modes share the same dwell and differ in what it leads to: summary shows the island and
// requests no window, workbench requests the window once and shows no island.
TEST(WorkbenchTopEntryControllerTest, ARestAtTheTopCentreOpensThePresentationOnce)
{
    struct Case
    {
        const char *name;
        ZazovoruVoda::WorkbenchTopEntryMode mode;
        bool island;
        std::vector<std::optional<WorkbenchRoute>> opened;
    };
    using Mode = ZazovoruVoda::WorkbenchTopEntryMode;
    const Case cases[] = {
        {"summary opens the island with the displayed cards", Mode::summary, true, {}},
        {"workbench opens the workbench window on its page", Mode::workbench, false, {std::nullopt}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TopEntryFixture fixture;
        fixture.make().setMode(item.mode);
        fixture.at(kTopCentre);
        // 0.2 s would be enough for a dwell, so what holds it back is that the pointer has not yet
        // left the region since the start.
        fixture.at(kTopCentre, 0.2);
        EXPECT_FALSE(fixture.island.open) << "a pointer resting there at start opens nothing";

        fixture.dwell();
        EXPECT_EQ(fixture.island.open, item.island);
        EXPECT_EQ(fixture.opened, item.opened);
        if (item.island) {
            EXPECT_EQ(fixture.island.cards, WorkbenchMiniCardID::defaultVisible());
        }
        // Ten polls of 0.05 s add 0.5 s of rest, enough for several more dwells if the first one
        // did not use up the visit.
        for (int i = 0; i < 10; ++i)
            fixture.at(kTopCentre, 0.05);
        EXPECT_EQ(fixture.opened.size(), item.opened.size()) << "staying there never opens a second time";
    }
}

// Brackets the threshold from both sides. The rest is counted from the first reading at the top,
// so the two cases measure exactly 0.11 s and 0.13 s.
TEST(WorkbenchTopEntryControllerTest, OnlyARestOfAtLeast120MillisecondsOpensTheIsland)
{
    struct Case
    {
        const char *name;
        double rest;
        bool opens;
    };
    const Case cases[] = {
        {"a 0.11 s pass along the top", 0.11, false},
        {"a 0.13 s rest", 0.13, true},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TopEntryFixture fixture;
        fixture.make();
        fixture.at(kMiddle);
        fixture.at(kTopCentre);
        fixture.at(kTopCentre, item.rest);
        // Leaving ends the rest. In the 0.13 s case the island is open by now and one reading away
        // from it does not close it, because the closing delay of 0.28 s has only begun.
        fixture.at(kMiddle);
        EXPECT_EQ(fixture.island.open, item.opens);
    }
}

// The controller reports through `setConsumers` which readings it needs. They must go back to the
// empty value on closing, or the readings would go on with nobody looking at them.
TEST(WorkbenchTopEntryControllerTest, TheOpenIslandAsksForItsReadingsAndEndsThemWhenItCloses)
{
    TopEntryFixture fixture;
    fixture.make();
    EXPECT_EQ(fixture.consumers, MiniConsumers{}) << "a closed entry reads nothing";
    fixture.openIsland();
    EXPECT_EQ(fixture.consumers, (MiniConsumers{true, true, true})) << "device, context and agenda readings";
    // Process 99 is not `kOwnPid`, so this activation closes the island.
    fixture.activation.simulateActivation({7, 99});
    EXPECT_FALSE(fixture.island.open);
    EXPECT_EQ(fixture.consumers, MiniConsumers{});
}

TEST(WorkbenchTopEntryControllerTest, TheEntryIsSuspendedWhileTheMachineSleeps)
{
    TopEntryFixture fixture;
    fixture.make();
    fixture.session.sleep();
    EXPECT_TRUE(fixture.controller->isSuspended());
    // The dwell is complete in itself, so only the suspension can keep the island shut. It ends at
    // the top centre, and the second dwell after waking begins by leaving again.
    fixture.dwell();
    EXPECT_FALSE(fixture.island.open);
    fixture.session.wake();
    EXPECT_FALSE(fixture.controller->isSuspended());
    fixture.dwell();
    EXPECT_TRUE(fixture.island.open) << "after waking a rest opens the island again";
}

// Each case blocks the entry, makes a full dwell, lifts the block and rests on. Lifting the block
// must not turn the rest that is already under way into an opening, for instance when a window
// drag ends at the top edge.
TEST(WorkbenchTopEntryControllerTest, NoDwellStartsWhileAButtonIsHeldOrSomethingHoldsTheEntryBack)
{
    struct Case
    {
        const char *name;
        std::function<void(TopEntryFixture &)> before;
        std::function<void(TopEntryFixture &)> after;
    };
    const Case cases[] = {
        {"a held button (a window drag)", [](TopEntryFixture &f) { f.pointer.pressedButtons = 1; },
         [](TopEntryFixture &f) { f.pointer.pressedButtons = 0; }},
        {"a menu, a modal window or a sheet", [](TopEntryFixture &f) { f.held = true; },
         [](TopEntryFixture &f) { f.held = false; }},
        {"the machine asleep", [](TopEntryFixture &f) { f.session.sleep(); },
         [](TopEntryFixture &f) { f.session.wake(); }},
        {"the screens asleep", [](TopEntryFixture &f) { f.session.screensSleep(); },
         [](TopEntryFixture &f) { f.session.screensWake(); }},
        {"the entry switched off", [](TopEntryFixture &f) { f.controller->setEnabled(false); },
         [](TopEntryFixture &f) { f.controller->setEnabled(true); }},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TopEntryFixture fixture;
        fixture.make();
        item.before(fixture);
        fixture.dwell();
        // Together with the dwell this makes 0.43 s at the top, so the block holds for a long rest
        // too.
        fixture.at(kTopCentre, 0.3);
        EXPECT_FALSE(fixture.island.open);
        item.after(fixture);
        // The block is gone and 0.3 s is more than enough, yet the visit began while the entry was
        // blocked and stays spent.
        fixture.at(kTopCentre, 0.3);
        EXPECT_FALSE(fixture.island.open) << "the pointer must leave and come back first";
        fixture.dwell();
        EXPECT_TRUE(fixture.island.open);
    }
}

TEST(WorkbenchTopEntryControllerTest, TheOpenIslandCloses)
{
    struct Case
    {
        const char *name;
        std::function<void(TopEntryFixture &)> event;
        bool closes;
        // The last call expected on the fake panel, or null where the island stays open and no
        // call is checked. Sleep, a lock and the workbench window showing use the plain "close";
        // the other closing events use "close animated".
        const char *call;
    };
    const Case cases[] = {
        {"another process's window activated",
         [](TopEntryFixture &f) {
             f.activation.simulateActivation({7, 99});
         },
         true, "close animated"},
        {"this process's own window activated",
         [](TopEntryFixture &f) {
             f.activation.simulateActivation({8, kOwnPid});
         },
         false, nullptr},
        {"a window without a process",
         [](TopEntryFixture &f) {
             f.activation.simulateActivation({9, {}});
         },
         false, nullptr},
        {"a switch of the virtual desktop", [](TopEntryFixture &f) { f.activation.simulateDesktopSwitch(); }, true,
         "close animated"},
        {"sleep", [](TopEntryFixture &f) { f.session.sleep(); }, true, "close"},
        {"the session locked", [](TopEntryFixture &f) { f.session.lock(); }, true, "close"},
        {"Escape", [](TopEntryFixture &f) { f.island.handlers.escape(); }, true, "close animated"},
        {"Escape while a modal window is up",
         [](TopEntryFixture &f) {
             // The handler answers false and the island stays, so one press of Escape cannot act
             // on both the modal window and the island.
             f.held = true;
             EXPECT_FALSE(f.island.handlers.escape()) << "the key is left to the modal that holds the entry";
         },
         false, nullptr},
        {"a click elsewhere",
         [](TopEntryFixture &f) {
             // The location is set before the press because the press is judged by where the
             // pointer is at that moment; here y 500 lies well below the island.
             f.pointer.location = kMiddle;
             f.pointer.press();
         },
         true, "close animated"},
        {"a click on the island", [](TopEntryFixture &f) { f.pointer.press(); }, false, nullptr},
        {"a click in this program's own modal window",
         [](TopEntryFixture &f) {
             // The dialog's own business: the island stays, as it stays while the dialog holds the program.
             QDialog modal;
             modal.setWindowModality(Qt::ApplicationModal);
             modal.setGeometry(100, 100, 300, 200);
             modal.show();
             // Makes sure Qt really treats the dialog as the active modal window before the click
             // relies on it. The dialog ends with this lambda, so the press has to happen inside
             // it.
             ASSERT_EQ(QApplication::activeModalWidget(), &modal);
             // Qt counts y down from the top and `ScreenPoint` counts it up from the bottom. The
             // dialog covers x 100 to 400 and y 100 to 300 in Qt's terms, so a point 200 below the
             // top of the 982 high screen, y 782 here, falls inside it.
             f.pointer.location = {250, 982 - 200};
             f.pointer.press();
         },
         false, nullptr},
        {"a click beside this program's own modal window",
         [](TopEntryFixture &f) {
             QDialog modal;
             modal.setWindowModality(Qt::ApplicationModal);
             modal.setGeometry(100, 100, 300, 200);
             modal.show();
             // At the same height but at x 700, past the dialog's right edge at 400. With y 782 it
             // is also below the island, which begins at 862, so it counts as a click elsewhere.
             f.pointer.location = {700, 982 - 200};
             f.pointer.press();
         },
         true, "close animated"},
        {"the workbench window shows", [](TopEntryFixture &f) { f.controller->resetGate(false); }, true, "close"},
        {"the entry switched off in the settings", [](TopEntryFixture &f) { f.controller->setEnabled(false); }, true,
         "close animated"},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TopEntryFixture fixture;
        fixture.make();
        fixture.openIsland();
        item.event(fixture);
        EXPECT_EQ(fixture.island.open, !item.closes);
        // The controller's own view must agree with the panel's, since later steps such as a
        // refresh depend on it.
        EXPECT_EQ(fixture.controller->isSummaryVisible(), !item.closes);
        if (item.call) {
            EXPECT_EQ(fixture.island.calls.back(), item.call);
        }
    }
}

// One long run with a single island: first the slack, then a wait cut short by coming back, then
// two holds that keep the island open, and at last an undisturbed wait that closes it.
TEST(WorkbenchTopEntryControllerTest, LeavingTheIslandClosesItAfter280MillisecondsBeyondAnEightPointSlack)
{
    TopEntryFixture fixture;
    fixture.make();
    fixture.openIsland();
    // The fake island's shape: x 556 to 956, y 862 to 982.
    const ScreenPoint withinSlack{956 + 7, 900};
    const ScreenPoint beyondSlack{956 + 9, 900};

    fixture.at(withinSlack, 0.05);
    // 0.5 s is well over 0.28 s, so the island would have closed if the seven points beyond its
    // edge counted as outside.
    fixture.at(withinSlack, 0.5);
    EXPECT_TRUE(fixture.island.open) << "inside the slack counts as over the island";
    EXPECT_FALSE(fixture.island.acceptsPointer) << "outside the exact shape clicks pass through";

    // Nine points beyond the edge is outside the slack of eight, so the wait begins at this
    // reading. The next one brings it to 0.2 s.
    fixture.at(beyondSlack, 0.05);
    fixture.at(beyondSlack, 0.2);
    fixture.at({900, 900}, 0.05);
    EXPECT_TRUE(fixture.island.acceptsPointer);
    fixture.at(beyondSlack, 0.05);
    // The wait began again one step ago and stands at 0.27 s. Without the restart it would add up
    // to more than half a second and the island would be gone.
    fixture.at(beyondSlack, 0.27);
    EXPECT_TRUE(fixture.island.open) << "coming back restarted the 0.28 s";

    // The next reading would bring the wait to 0.57 s, so the held button is what keeps the island
    // open.
    fixture.pointer.pressedButtons = 1;
    fixture.at(beyondSlack, 0.3);
    EXPECT_TRUE(fixture.island.open) << "a held button keeps it open";
    fixture.pointer.pressedButtons = 0;
    fixture.held = true;
    fixture.at(beyondSlack, 0.3);
    EXPECT_TRUE(fixture.island.open) << "a menu or modal window keeps it open";
    fixture.held = false;

    // After both holds are lifted this reading may start the wait afresh, and 0.29 s more passes
    // the limit even then.
    fixture.at(beyondSlack, 0.05);
    fixture.at(beyondSlack, 0.29);
    EXPECT_FALSE(fixture.island.open);
    EXPECT_EQ(fixture.island.calls.back(), "close animated");

    // Reopening while the close still runs presents the same island again.
    fixture.dwell();
    EXPECT_TRUE(fixture.island.open);
    // The call after "close animated" is a new "present", so the dwell works again straight after
    // a close.
    EXPECT_EQ(fixture.island.calls.back(), "present");
}

TEST(WorkbenchTopEntryControllerTest, TheIslandOpensOnTheScreenWhoseRegionHoldsThePointer)
{
    TopEntryFixture fixture;
    // Set before `make()`, so both screens are known at the start. Both frames begin at y 0 with y
    // counted upwards, which puts the top of the second one at 1080.
    fixture.screens.setStoredFrames({{0, 0, 1512, 982}, {1512, 0, 1920, 1080}});
    fixture.make();
    ASSERT_EQ(fixture.controller->regions().size(), 2u);
    // Outside the regions of both screens, so the entry is ready for a dwell on either of them.
    fixture.at(kMiddle);
    // The second screen's centre is 1512 + 1920 / 2 = 2472, and 1078 is two points below its top
    // edge.
    fixture.at({2472, 1078});
    fixture.at({2472, 1078}, 0.13);
    ASSERT_TRUE(fixture.island.open);
    EXPECT_EQ(fixture.island.screen, (TopEntryScreen{{1512, 0, 1920, 1080}, 0, 0}));
}

TEST(WorkbenchTopEntryControllerTest, AScreenThatComesGoesOrTurnsMainClosesTheIslandAndTakesTheRegionsAgain)
{
    struct Case
    {
        const char *name;
        // A pointer to the signal, so the cases go through the same steps and differ only in what
        // is emitted.
        void (DesktopScreens::*report)();
        /// Whether the entry takes the screens again: a new size of a screen it leaves to its next start.
        bool follows;
    };
    const Case cases[] = {
        {"a screen attached", &DesktopScreens::screenAdded, true},
        {"a screen taken away", &DesktopScreens::screenRemoved, true},
        {"another screen turned main", &DesktopScreens::mainScreenChanged, true},
        {"a screen's size changed", &DesktopScreens::areasChanged, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TopEntryFixture fixture;
        fixture.make();
        fixture.openIsland();
        // Drops the calls made while opening, so the comparison below sees exactly what the signal
        // caused.
        fixture.island.calls.clear();
        // The desktop now has a second screen to the right of the first, and the first is larger.
        fixture.screens.setStoredFrames({{0, 0, 1920, 1080}, {1920, 0, 1280, 800}});
        Q_EMIT(fixture.screens.*item.report)();
        // A change of size alone leaves the island and the old region as they were, even though
        // the stored frames now differ from them.
        if (!item.follows) {
            EXPECT_TRUE(fixture.island.open);
            EXPECT_TRUE(fixture.island.calls.empty());
            ASSERT_EQ(fixture.controller->regions().size(), 1u);
            EXPECT_EQ(fixture.controller->regions().front().first, (TopEntryScreen{{0, 0, 1512, 982}, 0, 0}));
            continue;
        }
        EXPECT_FALSE(fixture.island.open);
        // The order matters to the check: the panel is closed first, without animation, and then
        // told to forget.
        EXPECT_EQ(fixture.island.calls, (std::vector<std::string>{"close", "forget"}));
        ASSERT_EQ(fixture.controller->regions().size(), 2u);
        EXPECT_EQ(fixture.controller->regions()[0].first, (TopEntryScreen{{0, 0, 1920, 1080}, 0, 0}));
        EXPECT_EQ(fixture.controller->regions()[1].first, (TopEntryScreen{{1920, 0, 1280, 800}, 0, 0}));
        // The top centre of the new second screen opens the island there.
        fixture.at({2560, 500});
        // The new screen's centre is 1920 + 1280 / 2 = 2560 and its top is 800. The reading before
        // this one, at y 500, was the required step outside.
        fixture.at({2560, 798});
        fixture.at({2560, 798}, 0.13);
        ASSERT_TRUE(fixture.island.open);
        EXPECT_EQ(fixture.island.screen, fixture.controller->regions()[1].first);
    }
}

TEST(WorkbenchTopEntryControllerTest, AStoppedEntryNoLongerFollowsTheScreens)
{
    TopEntryFixture fixture;
    fixture.make();
    fixture.controller->stop();
    // Cleared after the stop, so that any call the stop itself makes is not taken for an answer to
    // the signal.
    fixture.island.calls.clear();
    fixture.screens.setStoredFrames({{0, 0, 1920, 1080}, {1920, 0, 1280, 800}});
    Q_EMIT fixture.screens.screenAdded();
    EXPECT_TRUE(fixture.island.calls.empty());
    // The region taken at the start stays; a stopped entry keeps it and does not read the screens
    // again.
    EXPECT_EQ(fixture.controller->regions().size(), 1u);
}

// The poll may pause only if something can wake it, so a pointer that reports no movement has to
// be read without a break. With reports it still stays awake while a dwell runs or the island is
// open, because both depend on time passing while the pointer rests.
TEST(WorkbenchTopEntryControllerTest, ThePollSleepsWhileThePointerRestsWithNothingPending)
{
    struct Case
    {
        const char *name;
        bool reportsActivity;
        bool sleeps;
    };
    const Case cases[] = {
        {"a pointer that reports its movement", true, true},
        {"a pointer without movement reports is read steadily", false, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TopEntryFixture fixture;
        fixture.pointer.activityReports = item.reportsActivity;
        fixture.make();
        // `make()` started the controller without a timer, so it is stopped and started again with
        // one.
        fixture.controller->stop();
        fixture.controller->start(true);
        ASSERT_TRUE(fixture.controller->isPolling());
        fixture.at(kMiddle);
        // A second reading at the same place shows that the pointer rests, and with no dwell and
        // no island there is nothing to wait for.
        fixture.at(kMiddle);
        EXPECT_EQ(fixture.controller->isPolling(), !item.sleeps);
        // `moveTo()` reports the movement, where `at()` would change the position silently and
        // leave the poll asleep.
        fixture.pointer.moveTo(kTopCentre);
        EXPECT_TRUE(fixture.controller->isPolling()) << "a movement wakes the poll";
        fixture.at(kTopCentre);
        fixture.at(kTopCentre, 0.05);
        EXPECT_TRUE(fixture.controller->isPolling()) << "a running dwell keeps it awake";
        // 0.05 + 0.1 = 0.15 s since the first reading at the top, past the 0.12 s.
        fixture.at(kTopCentre, 0.1);
        ASSERT_TRUE(fixture.island.open);
        fixture.at(kTopCentre, 0.05);
        EXPECT_TRUE(fixture.controller->isPolling()) << "the open island keeps it awake";
        fixture.controller->stop();
        EXPECT_FALSE(fixture.controller->isPolling());
    }
}

// A pointer that never reports its movement (a warp, absolute motion on a virtual display) is read every 0.05 s
// wherever it rests: from a rest far from the top it can jump there in one step, and the reading right after finds it
// and times the 0.12 s dwell from there.
TEST(WorkbenchTopEntryControllerTest, APointerWithoutMovementReportsIsReadAtTheFullPaceWhereverItRests)
{
    const int fast = WorkbenchTopEntryController::kPollIntervalMilliseconds;
    // The places cover a rest on the screen, outside it on two sides and close to the goal: (756,
    // 900) is 74 points below the region, whose lower edge is at 974. None of them may slow the
    // reading.
    const struct
    {
        const char *name;
        ScreenPoint at;
    } rests[] = {
        {"in the middle of the screen", kMiddle},    {"at the bottom corner", {3, 3}},
        {"below the screen's edge", {756, -400}},    {"beside the screen", {1812, 900}},
        {"just below the entry region", {756, 900}},
    };
    for (const auto &rest : rests) {
        SCOPED_TRACE(rest.name);
        TopEntryFixture fixture;
        fixture.pointer.activityReports = false;
        fixture.make();
        fixture.controller->stop();
        fixture.controller->start(true);
        fixture.at(rest.at);
        fixture.at(rest.at, 1);
        fixture.at(rest.at, 1);
        EXPECT_TRUE(fixture.controller->isPolling());
        // After more than two seconds of rest the interval is still the fast one. A longer one
        // would delay the first reading after a jump, and the dwell is counted from that reading.
        EXPECT_EQ(fixture.controller->pollIntervalMilliseconds(), fast);

        // The jump to the top: the next reading, 0.05 s later, finds it, and 0.12 s on there the island opens.
        fixture.at(kTopCentre, 0.05);
        fixture.at(kTopCentre, 0.05);
        EXPECT_FALSE(fixture.island.open) << "0.05 s of rest opens nothing";
        // 0.05 + 0.08 = 0.13 s since the first reading at the top.
        fixture.at(kTopCentre, 0.08);
        EXPECT_TRUE(fixture.island.open) << "the rest opens the island 0.12 s after the first reading at the top";
        fixture.controller->stop();
    }
}

TEST(WorkbenchTopEntryControllerTest, AfterStopPollsOpenNothing)
{
    for (const bool islandOpen : {false, true}) {
        SCOPED_TRACE(islandOpen ? "stopped with the island open" : "stopped with the island closed");
        TopEntryFixture fixture;
        fixture.make();
        if (islandOpen)
            fixture.openIsland();
        fixture.controller->stop();
        EXPECT_FALSE(fixture.island.open) << "a stop closes the island";
        // Taken after the stop, since the steps before it did read the pointer. The dwell below
        // calls `pollPointer()` four times, and an unchanged count shows that each call returned
        // before it read anything.
        const int samples = fixture.pointer.samples;
        fixture.dwell();
        EXPECT_FALSE(fixture.island.open);
        EXPECT_EQ(fixture.pointer.samples, samples) << "later polls read nothing";
    }
}

TEST(WorkbenchTopEntryControllerTest, WithoutAGlobalPointerTheEntryNeverPollsAndSaysWhy)
{
    TopEntryFixture fixture;
    // The fake pointer would still answer, so the count of zero samples shows that the flag alone
    // keeps the controller from reading it.
    fixture.make(true);
    fixture.dwell();
    EXPECT_EQ(fixture.pointer.samples, 0);
    EXPECT_EQ(fixture.controller->unavailableReason(),
              QStringLiteral("当前桌面会话不提供全局指针位置，顶部感知入口不可用。"));
}

TEST(WorkbenchTopEntryControllerTest, ADamagedFileDisablesTheEntryUntilItIsRebuilt)
{
    TopEntryFixture fixture;
    // Cut off in the middle of a value, so it cannot be parsed. It is written before `make()`, so
    // the controller meets it when it loads its preferences.
    const std::string damaged = "{\"schemaVersion\": 4, \"enabled\": tr";
    fixture.data.write("Workbench/top-entry.json", damaged);
    WorkbenchTopEntryController &controller = fixture.make();
    EXPECT_FALSE(controller.preferences().enabled);
    EXPECT_TRUE(controller.error().has_value());
    EXPECT_TRUE(controller.offersRebuild());
    fixture.dwell();
    EXPECT_FALSE(fixture.island.open);

    const auto before = controller.preferences();
    // Saving here would replace content the controller could not read. The call changes neither
    // the preferences in memory nor the file, and the error stays up.
    controller.setEnabled(true);
    EXPECT_EQ(controller.preferences(), before) << "a save over the damaged file is refused";
    EXPECT_TRUE(controller.error().has_value());
    EXPECT_EQ(TemporaryFolder::read(fixture.documentPath()), damaged);

    // The explicit way out: the unreadable document is kept under another name and a new one with
    // the defaults takes its place, which enables the entry again.
    controller.rebuildWithDefaults();
    EXPECT_FALSE(controller.error().has_value());
    EXPECT_FALSE(controller.offersRebuild());
    EXPECT_TRUE(controller.preferences().enabled);
    const auto names = fixture.data.entries("Workbench");
    ASSERT_EQ(names.size(), 2u);
    // The folder's listing is not assumed to be sorted, so the preserved file is whichever of the
    // two is not the current document.
    const std::string preserved = names[0] == "top-entry.json" ? names[1] : names[0];
    EXPECT_TRUE(preserved.starts_with("top-entry.preserved-")) << preserved;
    EXPECT_EQ(TemporaryFolder::read(fixture.data / "Workbench" / preserved), damaged);
    fixture.dwell();
    EXPECT_TRUE(fixture.island.open);
}

// The card offers the date but not the seconds, and its save writes both. It must therefore carry
// over the stored seconds instead of resetting a setting the user cannot see there.
TEST(WorkbenchTopEntryControllerTest, TheSettingsCardsDateToggleKeepsTheMinisStoredSeconds)
{
    TopEntryFixture fixture;
    WorkbenchTopEntryController &controller = fixture.make();
    // The seconds are chosen in the Mini's own layout editing.
    controller.setShowSeconds(true);
    WorkbenchMiniDisplaySettings card(controller, [] { return WorkbenchMiniUsageSources{}; });
    EXPECT_EQ(card.toggle(QStringLiteral("settings-mini-show-seconds")), nullptr) << "the card offers no seconds";
    card.toggle(QStringLiteral("mini-display-date"))->click();
    EXPECT_FALSE(controller.preferences().showDate);
    // Reads the file itself, since the controller's preferences in memory would not show what was
    // written.
    std::ifstream stored(fixture.documentPath());
    const std::string document((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    const ZazovoruVoda::Json json = ZazovoruVoda::Json::parse(document);
    // The fallback is the opposite of the expected value, here and for the date below, so a
    // missing key fails the check instead of passing by default.
    EXPECT_EQ(json.value("showSeconds", false), true) << document;
    EXPECT_EQ(json.value("showDate", true), false) << document;
}

TEST(WorkbenchTopEntryControllerTest, AFailedSaveKeepsThePreferencesAndShowsTheStoresMessage)
{
    TopEntryFixture fixture;
    WorkbenchTopEntryController &controller = fixture.make();
    // Written after `make()`, so the controller already holds good preferences and meets the
    // oversized file when it saves.
    std::string tooLarge(65536, ' ');
    fixture.data.write("Workbench/top-entry.json", tooLarge);
    controller.setHeader(false, false);
    // The date stays on although the call asked for it to be off: preferences in memory change
    // only together with a successful save.
    EXPECT_TRUE(controller.preferences().showDate);
    EXPECT_EQ(controller.error(), QStringLiteral("顶部入口设置过大，原文件已保留。"));

    // With the file out of the way the same kind of change is saved, and the success also clears
    // the earlier message.
    std::filesystem::remove(fixture.documentPath());
    controller.setHeader(false, true);
    EXPECT_FALSE(controller.preferences().showDate);
    EXPECT_FALSE(controller.error().has_value());
}

TEST(WorkbenchTopEntryControllerTest, CardOperationsNormaliseAndOptInProviders)
{
    TopEntryFixture fixture;
    const QString iproyal = QStringLiteral("provider:1a1b1c1d-2222-4333-8444-55555555555f");
    const QString bandwagon = QStringLiteral("provider:2a1b1c1d-2222-4333-8444-55555555555f");
    // The last field says whether a provider needs the user's opt-in. The first one does and stays
    // hidden until it is chosen; the second does not and shows from the start.
    fixture.sources.providers = {{iproyal, QStringLiteral("IPRoyal"), true},
                                 {bandwagon, QStringLiteral("Bandwagon"), false}};
    WorkbenchTopEntryController &controller = fixture.make();
    QStringList expected{"network", "thermal", "capacity", "todo", "codex", "claude", "cpu"};
    const QStringList withBandwagon = expected + QStringList{bandwagon};
    EXPECT_EQ(controller.displayedCards(), withBandwagon) << "a source without opt-in joins the default layout";

    // Choosing the card records the opt-in and turns the layout into a custom one. The card
    // appears before the other provider, in the order of the sources, and not at the end.
    controller.setCard(iproyal, true);
    const QStringList afterOptIn = expected + QStringList{iproyal, bandwagon};
    EXPECT_EQ(controller.displayedCards(), afterOptIn)
        << "the display follows the order, where the normalisation placed every available card";
    EXPECT_EQ(controller.preferences().optedInProviders.size(), 1u);
    EXPECT_FALSE(controller.preferences().usesDefaultLayout);

    const auto before = controller.preferences();
    controller.setCard(QStringLiteral("weather"), true);
    EXPECT_EQ(controller.preferences(), before) << "a card outside the available ones is ignored";

    // With `false` the moved card goes in front of the target, so cpu passes network and becomes
    // the first.
    controller.moveCard(WorkbenchMiniCardID::cpu, WorkbenchMiniCardID::network, false);
    EXPECT_EQ(controller.displayedCards().front(), QStringLiteral("cpu"));

    // The edited copy changes the switch and the mode as well as the seconds. Saving a Mini layout
    // takes over the seconds and keeps the other two, so editing the layout cannot switch the
    // entry off or change what it opens.
    auto edited = controller.preferences();
    edited.enabled = false;
    edited.mode = ZazovoruVoda::WorkbenchTopEntryMode::workbench;
    edited.showSeconds = true;
    EXPECT_TRUE(controller.saveMiniLayout(edited));
    EXPECT_TRUE(controller.preferences().enabled);
    EXPECT_EQ(controller.preferences().mode, ZazovoruVoda::WorkbenchTopEntryMode::summary);
    EXPECT_TRUE(controller.preferences().showSeconds);

    controller.restoreDefaultLayout();
    // The default layout leaves the opted-in provider out again, so the display is back to what it
    // was at the start.
    EXPECT_EQ(controller.displayedCards(), withBandwagon);
}

// The end of edit mode can arrive after the island has closed or the entry has stopped. A refresh
// then would act on an island that is no longer meant to be seen, so the call must change nothing.
TEST(WorkbenchTopEntryControllerTest, AnEndedEditModeRefreshesOnlyAnOpenIsland)
{
    struct Case
    {
        const char *name;
        std::function<void(TopEntryFixture &)> before;
        bool refreshes;
    };
    const Case cases[] = {
        {"open", [](TopEntryFixture &) {}, true},
        {"closed by Escape, its motion still running", [](TopEntryFixture &f) { f.island.handlers.escape(); }, false},
        {"closed by sleep", [](TopEntryFixture &f) { f.session.sleep(); }, false},
        {"stopped", [](TopEntryFixture &f) { f.controller->stop(); }, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TopEntryFixture fixture;
        WorkbenchTopEntryController &controller = fixture.make();
        fixture.openIsland();
        // The Mini view saved a layout without the network card, then ended its edit mode.
        controller.setCard(QStringLiteral("network"), false);
        item.before(fixture);
        // Copied after the closing event, so its own calls are part of the baseline and any
        // further call shows up as a difference.
        const auto calls = fixture.island.calls;
        fixture.island.handlers.finishConfiguration();
        if (!item.refreshes) {
            EXPECT_EQ(fixture.island.calls, calls);
            EXPECT_FALSE(controller.isSummaryVisible());
            continue;
        }
        ASSERT_EQ(fixture.island.calls.back(), "refresh");
        EXPECT_EQ(fixture.island.cards, controller.displayedCardIDs()) << "sized for the cards displayed now";
        // Checked on its own, because the comparison above would also pass if both lists still
        // held the network card.
        EXPECT_EQ(std::count(fixture.island.cards.begin(), fixture.island.cards.end(), WorkbenchMiniCardID::network),
                  0);
        EXPECT_TRUE(controller.isSummaryVisible());
    }
}

TEST(WorkbenchTopEntryControllerTest, ANewLookReachesTheOpenIslandAtOnce)
{
    struct Row
    {
        const char *name;
        std::function<void(TopEntryFixture &)> change;
    };
    const Row rows[] = {
        {"the launcher's configuration (its look) changed",
         [](TopEntryFixture &fixture) {
             fixture.notifications.post(QStringLiteral("local.quorvel.configuration.changed"));
         }},
        {"the desktop's scheme changed", [](TopEntryFixture &fixture) { Q_EMIT fixture.desktop.changed(); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TopEntryFixture fixture;
        fixture.make();
        row.change(fixture);
        // Lets a queued delivery run before the calls are counted. Otherwise a zero could mean
        // that the news had not arrived yet.
        QCoreApplication::processEvents();
        EXPECT_TRUE(std::count(fixture.island.calls.begin(), fixture.island.calls.end(), "appearance") == 0)
            << "a closed island is tinted";
        fixture.openIsland();
        row.change(fixture);
        QCoreApplication::processEvents();
        // The change made while the island was closed left nothing behind, and the second one
        // leads to exactly one call.
        EXPECT_EQ(std::count(fixture.island.calls.begin(), fixture.island.calls.end(), "appearance"), 1);
    }
}

// Several cards share a page: network and traffic lead to the network page, capacity, cpu and
// thermal to the device page. A card with an identifier after its prefix is matched too, and
// memory opens the workbench without naming a page.
TEST(WorkbenchTopEntryControllerTest, ACardClickOpensItsPage)
{
    struct Case
    {
        const char *card;
        std::optional<WorkbenchRoute> route;
    };
    const Case cases[] = {
        {"network", WorkbenchRoute::network},
        {"traffic", WorkbenchRoute::network},
        {"capacity", WorkbenchRoute::device},
        {"cpu", WorkbenchRoute::device},
        {"thermal", WorkbenchRoute::device},
        {"todo", WorkbenchRoute::calendar},
        {"claude", WorkbenchRoute::ai},
        {"balance:aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee", WorkbenchRoute::ai},
        {"memory", std::nullopt},
    };
    TopEntryFixture fixture;
    fixture.make();
    fixture.openIsland();
    for (const Case &item : cases) {
        SCOPED_TRACE(item.card);
        // The cases share one island, so the list is emptied first and the comparison also proves
        // that each click opens exactly once.
        fixture.opened.clear();
        fixture.island.handlers.openCard(WorkbenchMiniCardID(item.card));
        EXPECT_EQ(fixture.opened, std::vector<std::optional<WorkbenchRoute>>{item.route});
    }
}

} // namespace WorkbenchTopEntryControllerTestCases
