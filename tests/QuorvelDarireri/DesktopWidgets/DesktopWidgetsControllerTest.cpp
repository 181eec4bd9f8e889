/*
 * Drives DesktopWidgetsController over fake screens and checks both what it does to its card
 * windows and what it hands back to its owner. Most tests pass card preferences to apply, look the
 * windows up with panel, provoke a change, then read the cards reported through onChange or the
 * routes reported through onOpen. Window frames count y down from the top of the screen while
 * stored places count it up from the bottom, so many expected values are conversions between the
 * two. Reports pile up in the fixture, so a test that counts them clears the ones from the first
 * placement beforehand. Work the controller or the menu puts off until after the current event is
 * run by settleDesktopCardEvents, or is waited for.
 */
#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsController.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardActions.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContentView.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardDragHandle.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/NativeViews/WorkbenchGlass.h"
#include "QuorvelDarireri/Platform/ScreenCoordinates.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/Support/PresentedFrames.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QTest>
#include <map>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

namespace DesktopWidgetsControllerTestCases {
namespace {

/// 2026-03-06 08:00 UTC, the morning the cards' tests are read on.
const ZazovoruVoda::FakeWallClock kMorningClock{ZazovoruVoda::Date::fromUnixSeconds(1772784000)};

/// A controller on one 1920 x 1080 screen whose free area is the whole screen, recording what it reports.
struct WidgetsFixture
{
    // The fakes are declared before the controller because its initializer takes their addresses
    // through environment(). Members are destroyed in reverse order, so the controller also goes
    // before the screens it points to.
    FakeWindowActivation activation;
    FakeDesktopScreens screens{std::vector<QRect>{QRect(0, 0, 1920, 1080)}};
    std::vector<DesktopCardPreference> changes;
    std::vector<ZazovoruVoda::WorkbenchRoute> opened;
    DesktopWidgetsController controller{environment()};

    WidgetsFixture()
    {
        // Reports are only recorded, never applied back, so the controller goes on working from
        // the cards the test last applied.
        controller.onChange = [this](const DesktopCardPreference &card) { changes.push_back(card); };
        controller.onOpen = [this](ZazovoruVoda::WorkbenchRoute route) { opened.push_back(route); };
    }

    // Runs while the members are still being initialized and therefore touches only the two fakes
    // declared above the controller. Tests that need readings, a clock or a shorter tick call it
    // again, fill in those fields and build a second controller on the same fakes.
    DesktopWidgetsController::Environment environment()
    {
        DesktopWidgetsController::Environment made;
        made.windowActivation = &activation;
        made.screens = &screens;
        return made;
    }
};

/// Readings of every source: a UTC calendar, Codex's reading on, the processor at 23 %.
DesktopCardReadings someReadings()
{
    DesktopCardReadings readings;
    readings.calendar = ZazovoruVoda::Calendar("UTC");
    readings.aiEnabled = {ZazovoruVoda::AIProvider::codex};
    readings.device.cpuPercent = 23;
    return readings;
}

/// Every kind's card, shown at its default place.
std::vector<DesktopCardPreference> everyCardShown()
{
    // The cards come in the order of allCases, which a test below relies on when it picks cards by
    // index. No x or y is set, and that is what makes the controller choose the default place.
    std::vector<DesktopCardPreference> all;
    for (const DesktopCardKind kind : ZazovoruVoda::allCases<DesktopCardKind>()) {
        DesktopCardPreference card(kind);
        card.visible = true;
        all.push_back(card);
    }
    return all;
}

/// Runs what the popover defers to after the current event.
void settleDesktopCardEvents()
{
    // Posted events are delivered first; processEvents then handles window system events and
    // timers that have come due.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The card list most tests apply: a visible AI card without a place, the today card as the test
// made it, and a hidden device card. The AI card's default place is reported on the first apply
// too, so a test that counts changes has to clear them after it.
std::vector<DesktopCardPreference> cards(DesktopCardPreference today)
{
    DesktopCardPreference ai(DesktopCardKind::ai);
    ai.visible = true;
    return {ai, today, DesktopCardPreference(DesktopCardKind::device)};
}

} // namespace

// Takes one card through its life: default place, stored place, changed layer and size, hidden.
// The same panel pointer is read after the second and third apply, so the window has to outlive a
// change of its flags. It is not touched once the card is hidden.
TEST(DesktopWidgetsControllerTest, PlacesSizesAndLayersEachVisibleCard)
{
    WidgetsFixture fixture;
    DesktopCardPreference today(DesktopCardKind::today);
    today.visible = true;
    fixture.controller.apply(cards(today));

    DesktopCardPanel *ai = fixture.controller.panel(DesktopCardKind::ai);
    DesktopCardPanel *panel = fixture.controller.panel(DesktopCardKind::today);
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(fixture.controller.panel(DesktopCardKind::device), nullptr) << "a hidden card makes no window";
    EXPECT_EQ(ai->geometry(), QRect(24, 24, 260, 286)) << "the AI card's default place, top left";
    EXPECT_EQ(panel->geometry(), QRect(24, 330, 260, 246)) << "the agenda's default place, 330 down";
    // Each default place is reported once, y-up; applying what the owner stored reports nothing more.
    DesktopCardPreference placedAI(DesktopCardKind::ai);
    placedAI.visible = true;
    placedAI.x = 24;
    // The stored y is the gap between the card's bottom edge and the bottom of the screen: 1080 -
    // 24 - 286 = 770. For the agenda card below it is 1080 - 330 - 246 = 504.
    placedAI.y = 1080 - 24 - 286;
    DesktopCardPreference placedToday = today;
    placedToday.x = 24;
    placedToday.y = 1080 - 330 - 246;
    // The reports follow the order of the applied list, and the hidden device card adds none.
    EXPECT_EQ(fixture.changes, (std::vector<DesktopCardPreference>{placedAI, placedToday}));
    fixture.changes.clear();
    fixture.controller.apply({placedAI, placedToday, DesktopCardPreference(DesktopCardKind::device)});
    EXPECT_TRUE(fixture.changes.empty()) << "the stored places were reported again";
    today = placedToday;
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnBottomHint)) << "the desktop layer";
    EXPECT_FALSE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));

    today.floating = true;
    today.clickThrough = true;
    today.small = true;
    today.x = 100;
    today.y = 200;
    fixture.controller.apply(cards(today));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "floating above the windows";
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput)) << "clicks pass through";
    // The top edge is worked out with the small height: 1080 - 200 - 166 = 714. The standard
    // height of 246 would give 634, so the new size has to be taken before the place is converted.
    EXPECT_EQ(panel->geometry(), QRect(100, 1080 - 200 - 166, 220, 166)) << "the stored y-up place, small size";

    today.visible = false;
    fixture.changes.clear();
    // The AI card is handed over with its stored place this time, so the empty check below is
    // about hiding the today card alone.
    fixture.controller.apply({placedAI, today, DesktopCardPreference(DesktopCardKind::device)});
    EXPECT_EQ(fixture.controller.panel(DesktopCardKind::today), nullptr) << "a hidden card's window stays";
    EXPECT_TRUE(fixture.changes.empty());
}

// Each row gives a stored place and the frame the window must get. The report is then derived from
// the two: one if the place had to be chosen or corrected, none if it could be kept as it was.
TEST(DesktopWidgetsControllerTest, EachKindStartsAtItsPlaceAndEveryPlaceIsKeptOnAScreen)
{
    struct Row
    {
        const char *name;
        DesktopCardKind kind;
        // The place as stored, y counted up from the bottom; an empty value means none was stored.
        // The frame below counts y down from the top.
        std::optional<double> x;
        std::optional<double> y;
        QRect frame;
    };
    // In the third row the y of -900 gives a top of 1080 + 900 - 246 = 1734, which is pulled up to
    // 834, and x is pulled from 5000 to 1660. In the last row the top is 1080 - 400 - 240 = 440,
    // so nothing needs correcting.
    const Row rows[] = {
        {"device: 24 from the right, 74 down", DesktopCardKind::device, std::nullopt, std::nullopt,
         QRect(1920 - 24 - 260, 74, 260, 240)},
        {"an x without a y is no place: the default", DesktopCardKind::today, 500, std::nullopt,
         QRect(24, 330, 260, 246)},
        {"a place off every screen comes back inside", DesktopCardKind::today, 5000, -900,
         QRect(1920 - 260, 1080 - 246, 260, 246)},
        {"a stored place inside stays", DesktopCardKind::device, 300, 400, QRect(300, 1080 - 400 - 240, 260, 240)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row keeps the reports of one row out of the count of the next.
        WidgetsFixture fixture;
        DesktopCardPreference card(row.kind);
        card.visible = true;
        card.x = row.x;
        card.y = row.y;
        fixture.controller.apply({card});
        DesktopCardPanel *panel = fixture.controller.panel(row.kind);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->geometry(), row.frame);
        // QRect::bottom() is the last row inside the frame, top + height - 1, hence the extra 1.
        // For the device default it is 74 + 240 - 1 = 313, which gives 1080 - 313 - 1 = 766, the
        // same as 1080 - 74 - 240.
        const double storedY = 1080 - row.frame.bottom() - 1;
        // A report is due when half of the place was missing or when the place given is not the
        // one the card ended up at.
        const bool moved = !row.x || !row.y || *row.x != row.frame.x() || *row.y != storedY;
        ASSERT_EQ(fixture.changes.size(), moved ? 1u : 0u);
        if (moved) {
            EXPECT_EQ(fixture.changes.front().x, row.frame.x());
            EXPECT_EQ(fixture.changes.front().y, storedY);
        }
        // The place stored for a card never moved is its kind's own: the settings list says 默认位置 for it.
        const DesktopCardPreference stored = moved ? fixture.changes.front() : card;
        // Only the rows that lacked an x or a y end at the default place. A card pulled back
        // inside the screen stands at a corrected place, which does not count as the default.
        EXPECT_EQ(fixture.controller.standsAtDefaultPlace(stored), !row.x || !row.y);
        // Both coordinates are set by now, either from the report or from the row itself, so x can
        // be shifted. A shift along one axis is enough to leave the default place.
        DesktopCardPreference elsewhere = stored;
        *elsewhere.x += 40;
        EXPECT_FALSE(fixture.controller.standsAtDefaultPlace(elsewhere));
    }
}

// Two ways for a card to end up outside the free area: the user's drag and a change of the screen.
// Both must bring the card back inside and report it exactly once.
TEST(DesktopWidgetsControllerTest, ACardDraggedHalfOffTheScreenSpringsBackAndAScreenThatShrinksRefitsIt)
{
    WidgetsFixture fixture;
    // This controller has its own callback. The fixture's own controller is never given a card
    // here, so every recorded change comes from this one.
    DesktopWidgetsController controller(fixture.environment());
    controller.onChange = [&fixture](const DesktopCardPreference &card) { fixture.changes.push_back(card); };
    DesktopCardPreference device(DesktopCardKind::device);
    device.visible = true;
    controller.apply({device});
    DesktopCardPanel *panel = controller.panel(DesktopCardKind::device);
    ASSERT_NE(panel, nullptr);
    fixture.changes.clear();

    // A move that the controller did not make itself counts as a drag. The card's right edge would
    // be at 1800 + 260 = 2060, 140 past the screen, so x has to come back to 1660.
    panel->move(1800, 500);
    // Ends the wait for the card to come to rest at once, so the correction and the report can be
    // checked on the next lines without letting time pass.
    panel->finishSettling();
    EXPECT_EQ(panel->geometry(), QRect(1920 - 260, 500, 260, 240)) << "the card stays half off the screen";
    ASSERT_EQ(fixture.changes.size(), 1u) << "one report per drag";
    EXPECT_EQ(fixture.changes.front().x, 1920 - 260) << "the stored place is the one inside the screen";
    EXPECT_EQ(fixture.changes.front().y, 1080 - 500 - 240);

    // Less of the screen left free: the card is fitted into what is left and its new place reported.
    fixture.changes.clear();
    // Only the free area shrinks, as when a panel takes up room. The card at 1660, 500 reaches to
    // 1920 across and 740 down, so it has to move on both axes.
    fixture.screens.attached.front().availableGeometry = QRect(0, 0, 1280, 720);
    // Called directly, the refit is done before the call returns; the path through the screens'
    // signals puts it off instead, as the next test shows.
    controller.screensChanged();
    EXPECT_TRUE(QRect(0, 0, 1280, 720).contains(panel->geometry())) << "the card is off the smaller screen";
    ASSERT_EQ(fixture.changes.size(), 1u);
    EXPECT_FALSE(panel->isSettling()) << "the controller's own move would be taken for one of the user's";
}

// Every case makes the same change of size and differs only in the signal that announces it, so
// the result depends on which signals the controller acts on.
TEST(DesktopWidgetsControllerTest, TheCardsAreFittedAgainOnceTheDesktopReportsAChangeOfItsScreens)
{
    struct Case
    {
        const char *name;
        // A pointer to the signal to emit, which lets one loop body run all the cases.
        void (DesktopScreens::*report)();
        /// Whether the cards follow: a new main screen alone moves no card.
        bool follows;
    };
    const Case cases[] = {
        {"a screen attached", &DesktopScreens::screenAdded, true},
        {"a screen taken away", &DesktopScreens::screenRemoved, true},
        {"a screen's size or free area changed", &DesktopScreens::areasChanged, true},
        {"another screen turned main", &DesktopScreens::mainScreenChanged, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        WidgetsFixture fixture;
        DesktopCardPreference device(DesktopCardKind::device);
        device.visible = true;
        fixture.controller.apply({device});
        DesktopCardPanel *panel = fixture.controller.panel(DesktopCardKind::device);
        ASSERT_NE(panel, nullptr);
        // The default frame, 1636 to 1896 across, lies wholly beyond the new width of 1280. A
        // refit therefore cannot leave the card where it is.
        const QRect before = panel->geometry();
        fixture.changes.clear();

        fixture.screens.setGeometries({QRect(0, 0, 1280, 720)});
        // Q_EMIT expands to nothing; the parentheses are needed because a call binds tighter than
        // the .* operator.
        Q_EMIT(fixture.screens.*item.report)();
        EXPECT_EQ(panel->geometry(), before) << "the change is taken once it has settled, not inside the report";
        // Runs the refit that was put off until after the signal.
        settleDesktopCardEvents();
        if (!item.follows) {
            EXPECT_EQ(panel->geometry(), before);
            EXPECT_TRUE(fixture.changes.empty());
            continue;
        }
        EXPECT_TRUE(QRect(0, 0, 1280, 720).contains(panel->geometry())) << "the card is off the smaller screen";
        ASSERT_EQ(fixture.changes.size(), 1u);
        EXPECT_EQ(fixture.changes.front().id, DesktopCardKind::device);
    }
}

// A refit has to survive an owner that applies its whole store from inside each report. While the
// first card is being reported, the stored places of the other two are still counted from the old
// screen height, and those must not be used to move them.
TEST(DesktopWidgetsControllerTest, AScreenChangeFitsEveryCardFromWhereItStandsWhateverTheOwnerReappliesMeanwhile)
{
    // The owner as the workbench is: each report is stored and every stored card applied again at once.
    QRect screen(0, 0, 1920, 1080);
    // Declared before the controller, which keeps a pointer to it and so must be destroyed first.
    FakeDesktopScreens desktop{std::vector<QRect>{screen}};
    DesktopWidgetsController::Environment environment;
    environment.screens = &desktop;
    DesktopWidgetsController controller(std::move(environment));
    std::map<DesktopCardKind, DesktopCardPreference> stored;
    std::vector<DesktopCardPreference> reports;
    // Builds a new list on each call, so a report that changes the map while apply is walking the
    // list cannot disturb that walk.
    const auto storedCards = [&stored] {
        std::vector<DesktopCardPreference> all;
        for (const auto &[kind, card] : stored)
            all.push_back(card);
        return all;
    };
    // Calls back into the controller while it is still reporting. With the old places taken at
    // face value on the 800 high screen, the today card stored at y 504 would land at 800 - 504 -
    // 246 = 50 instead of 330, and the device card at 60 instead of 340.
    controller.onChange = [&](const DesktopCardPreference &card) {
        reports.push_back(card);
        stored[card.id] = card;
        controller.apply(storedCards());
    };
    // The AI card, first in the visiting order, stands where the smaller screen no longer reaches; the agenda
    // card and the device card stand inside it.
    DesktopCardPreference ai(DesktopCardKind::ai);
    ai.visible = true;
    // On the large screen this frame runs from 1500 to 1760 across and from 754 to 1040 down, so
    // the 1280 x 800 screen cuts it off on both axes.
    ai.x = 1500;
    ai.y = 40;
    DesktopCardPreference today(DesktopCardKind::today);
    today.visible = true;
    DesktopCardPreference device(DesktopCardKind::device);
    device.visible = true;
    device.x = 600;
    device.y = 500;
    for (const DesktopCardPreference &card : {ai, today, device})
        stored[card.id] = card;
    // The today card has no place yet; its default is reported during this call and so enters the
    // store.
    controller.apply(storedCards());
    ASSERT_EQ(controller.panel(DesktopCardKind::today)->geometry().topLeft(), QPoint(24, 330));
    // Stored at 600, 500, the card has its top at 1080 - 500 - 240 = 340 and reaches to 860 across
    // and 580 down, which is inside the smaller screen as well.
    const QRect deviceBefore = controller.panel(DesktopCardKind::device)->geometry();

    reports.clear();
    screen = QRect(0, 0, 1280, 800);
    desktop.setGeometries({screen});
    controller.screensChanged();
    EXPECT_EQ(controller.panel(DesktopCardKind::ai)->geometry().topLeft(), QPoint(1280 - 260, 800 - 286))
        << "the card beyond the new edges comes back inside";
    EXPECT_EQ(controller.panel(DesktopCardKind::today)->geometry().topLeft(), QPoint(24, 330))
        << "a card inside the smaller screen stays where it stands";
    EXPECT_EQ(controller.panel(DesktopCardKind::device)->geometry(), deviceBefore);
    // Two of the cards did not move, but their distance from the bottom changed with the height:
    // the today card goes from 504 to 800 - 330 - 246 = 224 and the device card from 500 to 220.
    // All three therefore need a new stored place.
    EXPECT_EQ(reports.size(), 3u) << "each card's place counted from the new screen, reported once";
    for (const auto &[kind, card] : stored) {
        SCOPED_TRACE(int(kind));
        const ZazovoruVoda::DesktopCardPanelSize size = card.panelSize();
        // Converts the stored place back with the new screen, so a report still counted from the
        // old height would show up as a frame 280 too high.
        EXPECT_EQ(
            ScreenCoordinates::fromStored(ZazovoruVoda::ScreenRect{*card.x, *card.y, size.width, size.height}, screen),
            controller.panel(kind)->geometry())
            << "the stored place is where the card stands";
    }
    // The owner's next apply of what it stored moves nothing.
    reports.clear();
    // Proves that the store and the windows agree: a place that had to be corrected again would be
    // reported.
    controller.apply(storedCards());
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(controller.panel(DesktopCardKind::today)->geometry().topLeft(), QPoint(24, 330));
}

// The clock passes midnight while neither apply nor readingsChanged is called, so only the
// controller's own timer can bring the new date in.
TEST(DesktopWidgetsControllerTest, TheTodayCardTurnsItsDateAtMidnightWithoutAModelChange)
{
    WidgetsFixture fixture;
    DesktopCardReadings readings;
    readings.calendar = ZazovoruVoda::Calendar("UTC");
    // Clock and readings are declared before the controller because it reads them through a
    // pointer and a reference for as long as it lives.
    ZazovoruVoda::FakeWallClock clock{ZazovoruVoda::Date::fromUnixSeconds(1772841540)}; // 2026-03-06 23:59 UTC
    DesktopWidgetsController::Environment environment = fixture.environment();
    environment.readings = [&readings](DesktopCardKind) { return readings; };
    environment.clock = &clock;
    // A tick of 20 ms makes the card look at the clock again almost at once, so the test need not
    // wait for a normal interval.
    environment.todayTickMilliseconds = 20;
    DesktopWidgetsController controller(std::move(environment));
    DesktopCardPreference today(DesktopCardKind::today);
    today.visible = true;
    controller.apply({today});
    DesktopCardPanel *panel = controller.panel(DesktopCardKind::today);
    ASSERT_NE(panel, nullptr);
    const QString before = panel->contentView()->content().today.heading;
    // Two minutes on from 23:59 is 00:01 of the next day.
    clock.set(ZazovoruVoda::Date::fromUnixSeconds(1772841540 + 120));
    // Returns as soon as the heading differs; the 30 seconds are only the limit for a slow
    // machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->contentView()->content().today.heading != before; }, 30000))
        << before.toStdString();
}

// A drag arrives as a series of moves. They must collapse into one report that carries the last
// position, not one report for each step.
TEST(DesktopWidgetsControllerTest, AMovedCardStoresOneYUpOriginOnceItRests)
{
    WidgetsFixture fixture;
    DesktopCardPreference today(DesktopCardKind::today);
    today.visible = true;
    fixture.controller.apply(cards(today));
    DesktopCardPanel *panel = fixture.controller.panel(DesktopCardKind::today);
    ASSERT_NE(panel, nullptr);
    fixture.changes.clear();
    today.x = 24;
    today.y = 1080 - 330 - 246;

    // Two moves with no pause between them. Only the second counts: x 310 and y 1080 - 410 - 246 =
    // 424.
    panel->move(300, 400);
    panel->move(310, 410);
    EXPECT_TRUE(panel->isSettling());
    EXPECT_TRUE(fixture.changes.empty()) << "nothing is stored while the card still moves";
    panel->finishSettling();
    ASSERT_EQ(fixture.changes.size(), 1u);
    // The whole card is compared, so a report that lost a setting such as its visibility would
    // fail here too.
    DesktopCardPreference expected = today;
    expected.x = 310;
    expected.y = 1080 - 410 - 246;
    EXPECT_EQ(fixture.changes.front(), expected);

    // The panel's own signal is emitted directly, which checks how the controller turns the today
    // card into the calendar route apart from any mouse handling.
    Q_EMIT panel->opened();
    EXPECT_EQ(fixture.opened, std::vector<ZazovoruVoda::WorkbenchRoute>{ZazovoruVoda::WorkbenchRoute::calendar});
}

// Clicks the handle, the margin and the content in turn. The opened routes are not cleared in
// between, so the last check also proves that the content click gave exactly one route.
TEST(DesktopWidgetsControllerTest, OnlyTheContentOpensThePageAndOnlyAMovableCardsHandleDrags)
{
    struct Case
    {
        const char *name;
        bool locked;
        bool movable;
    };
    for (const Case &item : {Case{"movable", false, true}, Case{"locked", true, false}}) {
        SCOPED_TRACE(item.name);
        WidgetsFixture fixture;
        DesktopCardPreference today(DesktopCardKind::today);
        today.visible = true;
        today.locked = item.locked;
        fixture.controller.apply(cards(today));
        DesktopCardPanel *panel = fixture.controller.panel(DesktopCardKind::today);
        ASSERT_NE(panel, nullptr);
        DesktopCardDragHandle *handle = panel->dragHandle();
        EXPECT_EQ(handle->isMovable(), item.movable);
        // Qt sets this attribute on a widget that has a cursor of its own, so it tells whether the
        // handle shows one at all.
        EXPECT_EQ(handle->testAttribute(Qt::WA_SetCursor), item.movable) << "the open hand only where it drags";
        // The handle spans the title row up to the menu button, which sits at the row's trailing end.
        EXPECT_LT(handle->geometry().right(), panel->menuButton()->geometry().left());
        // The button ends 14 from the panel's edge; the extra 1 is there because right() is the
        // last column inside the rectangle.
        EXPECT_EQ(panel->menuButton()->geometry().right(), panel->width() - 14 - 1);

        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
        EXPECT_TRUE(fixture.opened.empty()) << "a press on the handle is no click on the card";
        // QTest sends the click straight to the widget it is given, so this one reaches the panel
        // itself and not a child lying at that point.
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(5, panel->height() - 5));
        EXPECT_TRUE(fixture.opened.empty()) << "the margin around the content takes no click";
        QTest::mouseClick(panel->contentView(), Qt::LeftButton, Qt::NoModifier, panel->contentView()->rect().center());
        EXPECT_EQ(fixture.opened, std::vector<ZazovoruVoda::WorkbenchRoute>{ZazovoruVoda::WorkbenchRoute::calendar})
            << "a locked card still opens its page";
    }
}

// Role, list of actions and effect of a press have to agree: a card announced as a button opens
// its page, one announced as text does nothing.
TEST(DesktopWidgetsControllerTest, AScreenReaderPressesTheCardsContentAsAClickDoesUnlessClicksPassThrough)
{
    // The content is the card's button: a screen reader meets it as one and its press opens the card's page. A
    // card that lets clicks through opens nothing, and the settings preview of a card is only text.
    struct Case
    {
        const char *name;
        bool clickThrough;
        QAccessible::Role role;
        bool opens;
    };
    for (const Case &item : {Case{"an ordinary card", false, QAccessible::Button, true},
                             Case{"a card that lets clicks through", true, QAccessible::StaticText, false}}) {
        SCOPED_TRACE(item.name);
        WidgetsFixture fixture;
        DesktopCardPreference today(DesktopCardKind::today);
        today.visible = true;
        today.clickThrough = item.clickThrough;
        fixture.controller.apply(cards(today));
        DesktopCardPanel *panel = fixture.controller.panel(DesktopCardKind::today);
        ASSERT_NE(panel, nullptr);
        // Qt keeps the interface it returns here and deletes it with the widget, so the test must
        // not delete it.
        QAccessibleInterface *content = QAccessible::queryAccessibleInterface(panel->contentView());
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->role(), item.role);
        EXPECT_FALSE(content->text(QAccessible::Name).isEmpty()) << "the card's texts are its name";
        // Both kinds of card have an action interface; the difference lies in whether it lists the
        // press.
        ASSERT_NE(content->actionInterface(), nullptr);
        EXPECT_EQ(content->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                  item.opens);
        // The press is sent even where it is not listed, since an assistive tool may still try it,
        // and it must then open nothing.
        content->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(fixture.opened,
                  item.opens ? std::vector<ZazovoruVoda::WorkbenchRoute>{ZazovoruVoda::WorkbenchRoute::calendar}
                             : std::vector<ZazovoruVoda::WorkbenchRoute>{});
    }
    // A content view without a panel, the way the settings use it. Nothing is there to act on a
    // press, so press() answers false.
    DesktopCardContentView preview;
    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(&preview);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_FALSE(preview.press());
}

// Opens and closes the menu with real clicks, clicks one row in the popup, then runs the other
// rows by their identifiers.
TEST(DesktopWidgetsControllerTest, TheMenuButtonOpensTheRowsAndEachRowReachesTheOwner)
{
    WidgetsFixture fixture;
    DesktopCardPreference today(DesktopCardKind::today);
    today.visible = true;
    // With a place of its own the today card reports nothing on the first apply, and the expected
    // cards built from this copy carry the same place as the panel's.
    today.x = 100;
    today.y = 200;
    fixture.controller.apply(cards(today));
    DesktopCardPanel *panel = fixture.controller.panel(DesktopCardKind::today);
    ASSERT_NE(panel, nullptr);
    fixture.changes.clear(); // the AI card's first place
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Quorvel · 今日安排"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(panel);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Quorvel 今日安排桌面组件"));
    EXPECT_EQ(panel->menuButton()->accessibleName(), QStringLiteral("今日安排设置"));

    // The light pass opens the menu and closes it again; the dark pass opens it and leaves it
    // open, which the click on the lock row below depends on.
    for (const bool light : {true, false}) {
        QuorvelDarireriTests::ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                                                 : ZazovoruVoda::DarireriAppearance::dark);
        panel->menuButton()->click();
        // The popup appears only after the click has been dealt with, so the posted work has to
        // run before it is looked at. The same holds for closing it.
        settleDesktopCardEvents();
        WBContentPopup *shown = panel->menu()->popup();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->width(), 180);
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(
            QuorvelDarireriTests::grabViewOver(shown, light ? QColor(210, 214, 220) : QColor(30, 32, 36)),
            QStringLiteral("desktop-card-menu-%1").arg(light ? "light" : "dark")));
        if (light) {
            panel->menuButton()->click();
            settleDesktopCardEvents();
            EXPECT_FALSE(panel->menu()->isPresented()) << "the button closes the menu it opened";
        }
    }
    WBContentPopup *popup = panel->menu()->popup();
    ASSERT_NE(popup, nullptr);
    auto *lock = popup->findChild<WBButton *>(QStringLiteral("desktop-card-menu-locked"));
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->label().text, QStringLiteral("锁定位置"));
    lock->click();
    settleDesktopCardEvents();
    EXPECT_FALSE(panel->menu()->isPresented()) << "a row closes the menu";
    ASSERT_EQ(fixture.changes.size(), 1U);
    EXPECT_EQ(fixture.changes.back(), DesktopCardActions::toggledLocked(today)) << "the whole card, place included";

    struct Row
    {
        const char *identifier;
        // Exactly one of the two is set in each row; the empty one says that the row must not
        // cause that kind of report.
        std::optional<ZazovoruVoda::WorkbenchRoute> route;
        std::optional<DesktopCardPreference> changed;
    };
    // Every expected card starts from the card applied at the top. The fixture does not apply the
    // changes it records, so the lock clicked above and the rows before do not add up: the
    // floating row expects a card that is still unlocked.
    const Row rows[] = {
        {"desktop-card-menu-settings", ZazovoruVoda::WorkbenchRoute::cards, std::nullopt},
        {"desktop-card-menu-floating", std::nullopt, DesktopCardActions::toggledFloating(today)},
        {"desktop-card-menu-click-through", std::nullopt, DesktopCardActions::clickThrough(today)},
        {"desktop-card-menu-hide", std::nullopt, DesktopCardActions::hidden(today)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.identifier);
        fixture.changes.clear();
        fixture.opened.clear();
        // Takes the same choice by its identifier without the popup, which the lock row has
        // closed. It answers true for a row that exists and false for an unknown name, as the last
        // check shows.
        EXPECT_TRUE(panel->chooseMenuItem(QString::fromLatin1(row.identifier)));
        EXPECT_EQ(fixture.opened.empty() ? std::nullopt : std::optional(fixture.opened.front()), row.route);
        EXPECT_EQ(fixture.changes.empty() ? std::nullopt : std::optional(fixture.changes.front()), row.changed);
    }
    EXPECT_FALSE(panel->chooseMenuItem(QStringLiteral("desktop-card-menu-none")));
}

// The look is changed in the palette's state without any signal, so the next apply is what has to
// carry it to the glass of windows that are already open.
TEST(DesktopWidgetsControllerTest, EachCardStandsOnTheWorkbenchGlassInItsPanelStyleAndFollowsTheLook)
{
    // The glass fills the card beneath its title row and content, in the floating-panel style (radius 18), with
    // the look's opacity and light flag, and takes a look changed in place at the next placement.
    WidgetsFixture fixture;
    QuorvelDarireriTests::ScopedPalette palette(true, ZazovoruVoda::DarireriAppearance::light);
    palette.state().opacity = 0.62;
    // Creates the windows under the first look; the loop then has existing windows to update
    // rather than new ones.
    fixture.controller.apply(everyCardShown());
    struct Look
    {
        const char *name;
        bool light;
        ZazovoruVoda::DarireriAppearance appearance;
        double opacity;
    };
    for (const Look look : {Look{"light", true, ZazovoruVoda::DarireriAppearance::light, 0.62},
                            Look{"dark", false, ZazovoruVoda::DarireriAppearance::dark, 0.84}}) {
        SCOPED_TRACE(look.name);
        palette.state().light = look.light;
        palette.state().appearance = look.appearance;
        palette.state().opacity = look.opacity;
        // The open panels are placed again and pick up the look during it. Without this call the
        // dark pass would still find the light values.
        fixture.controller.apply(everyCardShown());
        for (const DesktopCardKind kind : ZazovoruVoda::allCases<DesktopCardKind>()) {
            DesktopCardPanel *panel = fixture.controller.panel(kind);
            ASSERT_NE(panel, nullptr);
            WorkbenchGlass *glass = panel->glass();
            ASSERT_NE(glass, nullptr);
            EXPECT_EQ(glass->parentWidget(), panel);
            EXPECT_EQ(glass->geometry(), panel->rect());
            EXPECT_EQ(glass->style(), WorkbenchGlass::Style::workbenchPanel);
            EXPECT_EQ(glass->radius(), 18);
            EXPECT_EQ(glass->light(), look.light);
            EXPECT_DOUBLE_EQ(glass->opacity(), look.opacity);
            // Qt keeps child widgets in stacking order, the lowest first, so a smaller index means
            // painted beneath.
            const QObjectList &layers = panel->children();
            EXPECT_LT(layers.indexOf(glass), layers.indexOf(panel->contentView())) << "the glass lies beneath";
            EXPECT_LT(layers.indexOf(glass), layers.indexOf(panel->menuButton()));
        }
    }
}

// Follows a reading from the source to the drawn text, then lays every card out in both sizes and
// both looks. It also checks that the device model is told when its card appears and when it goes.
TEST(DesktopWidgetsControllerTest, OpenCardsDrawTheReadingsAndTheDeviceModelHearsOfItsCard)
{
    WidgetsFixture fixture;
    DesktopCardReadings readings;
    readings.calendar = ZazovoruVoda::Calendar("UTC");
    readings.aiEnabled = {ZazovoruVoda::AIProvider::codex, ZazovoruVoda::AIProvider::claude};
    ZazovoruVoda::DeviceMemorySnapshot memory;
    memory.total = 16ull << 30;
    memory.used = 12ull << 30;
    memory.pressure = ZazovoruVoda::DevicePressure::normal;
    readings.device.memory = memory;
    readings.device.cpuPercent = 23;
    ZazovoruVoda::ReminderItem reminder;
    reminder.id = "r";
    reminder.title = "给房东回电话，顺便确认下个月的水电账单";
    reminder.due = ZazovoruVoda::ReminderDue{2026, 3, 6, 9, 30, "UTC"};
    readings.today.push_back(ZazovoruVoda::CalendarAgendaEntry::reminder(reminder));
    int reads = 0;
    std::vector<bool> deviceShown;
    DesktopWidgetsController::Environment environment = fixture.environment();
    // Captures the readings by reference, so a value changed later in the test is what the next
    // read returns.
    environment.readings = [&](DesktopCardKind) {
        ++reads;
        return readings;
    };
    environment.clock = &kMorningClock;
    environment.deviceCardShown = [&](bool shown) { deviceShown.push_back(shown); };
    DesktopWidgetsController controller(std::move(environment));

    controller.readingsChanged();
    EXPECT_EQ(reads, 0) << "no open card, nothing read";
    const std::vector<DesktopCardPreference> all = everyCardShown();
    controller.apply(all);
    // One call with true and nothing before it: the model is told once, when the card opens, even
    // though other cards open in the same apply.
    EXPECT_EQ(deviceShown, std::vector<bool>{true});
    DesktopCardPanel *device = controller.panel(DesktopCardKind::device);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->contentView()->content().device.processorText, QStringLiteral("23%"));
    // Changing the source alone does not reach the card; it shows 23 % until readingsChanged makes
    // it read again.
    readings.device.cpuPercent = 81;
    controller.readingsChanged();
    EXPECT_EQ(device->contentView()->content().device.processorText, QStringLiteral("81%"));

    for (const bool light : {true, false}) {
        QuorvelDarireriTests::ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                                                 : ZazovoruVoda::DarireriAppearance::dark);
        for (const bool small : {false, true}) {
            // Starts from the unchanged list each time, so sizes and flags of one round do not
            // leak into the next.
            std::vector<DesktopCardPreference> sized = all;
            for (DesktopCardPreference &card : sized)
                card.small = small;
            // One card floats and another is locked, so the renders also cover these two states.
            sized[0].floating = true;
            sized[2].locked = true;
            controller.apply(sized);
            for (const DesktopCardPreference &card : sized) {
                DesktopCardPanel *panel = controller.panel(card.id);
                ASSERT_NE(panel, nullptr);
                EXPECT_EQ(panel->size(), QSize(int(card.panelSize().width), int(card.panelSize().height)));
                // Asks how tall the content wants to be at the width it has. The one extra pixel
                // allows for rounding; anything more would be cut off.
                EXPECT_LE(panel->contentView()->heightForWidth(panel->contentView()->width()),
                          panel->contentView()->height() + 1)
                    << "the content fits its card";
                // Kind, size and look are all part of the name, so no render overwrites another.
                EXPECT_TRUE(QuorvelDarireriTests::saveRender(
                    QuorvelDarireriTests::grabViewOver(panel, light ? QColor(210, 214, 220) : QColor(30, 32, 36)),
                    QStringLiteral("desktop-card-%1-%2-%3")
                        .arg(QString::fromLatin1(ZazovoruVoda::rawValue(card.id).data()))
                        .arg(small ? "small" : "standard")
                        .arg(light ? "light" : "dark")));
            }
        }
    }
    // Closing the cards has to tell the device model as well, or it would go on as if its card
    // were still shown.
    controller.closeAll();
    EXPECT_EQ(deviceShown.back(), false);
}

} // namespace DesktopWidgetsControllerTestCases

namespace DesktopWidgetsControllerTestCases {
namespace {

/// Counts the paints a widget receives.
class PaintCount final : public QObject
{
public:
    // The widget becomes the parent and deletes the counter with itself, so whoever creates one
    // must not delete it, nor use it after the widget is gone.
    explicit PaintCount(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // Counts the event and passes it on. The base class answers false, so the widget still paints
    // as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Counts real paint events instead of comparing contents, which also catches a card that repaints
// itself with the same content.
TEST(DesktopWidgetsControllerTest, ASampleRedrawsOnlyTheCardsWhoseContentItChanged)
{
    WidgetsFixture fixture;
    DesktopCardReadings readings = someReadings();
    DesktopWidgetsController::Environment environment = fixture.environment();
    environment.readings = [&](DesktopCardKind) { return readings; };
    // The clock stands still, so the today card's date cannot turn between two samples and cause a
    // repaint of its own.
    environment.clock = &kMorningClock;
    DesktopWidgetsController controller(std::move(environment));
    const std::vector<DesktopCardPreference> all = everyCardShown();
    controller.apply(all);
    std::map<DesktopCardKind, PaintCount *> counts;
    for (const DesktopCardKind kind : ZazovoruVoda::allCases<DesktopCardKind>()) {
        DesktopCardPanel *panel = controller.panel(kind);
        ASSERT_NE(panel, nullptr);
        // Can only be made after apply, once the windows exist. Each counter belongs to its
        // content view.
        counts[kind] = new PaintCount(panel->contentView());
    }
    // The paints since the last count: once every card's window has had an update request, any repaint a card
    // asked for has been made.
    const auto paintsSince = [&counts, &controller] {
        // Waits for all the windows before any counter is read, so a late paint of one card is not
        // missed or counted in the next round.
        for (const auto &[kind, count] : counts)
            EXPECT_TRUE(TestSupport::waitForPresentedFrames(controller.panel(kind)->window()->windowHandle()));
        std::map<DesktopCardKind, int> paints;
        for (auto &[kind, count] : counts) {
            paints[kind] = count->paints;
            // Reading a counter also resets it, so each call reports only the paints since the one
            // before.
            count->paints = 0;
        }
        return paints;
    };
    // Throws away the paints of the first showing; otherwise the next check for zero would count
    // them.
    paintsSince();

    // The same readings again, as every sample of any model hands them: nothing a card shows changed.
    controller.readingsChanged();
    controller.readingsChanged();
    for (const auto &[kind, paints] : paintsSince())
        EXPECT_EQ(paints, 0) << "card " << int(kind);

    readings.device.cpuPercent = 81;
    controller.readingsChanged();
    std::map<DesktopCardKind, int> paints = paintsSince();
    // At least one, because the window system may ask for more than one paint. The cards that did
    // not change must stay at exactly zero.
    EXPECT_GE(paints[DesktopCardKind::device], 1);
    EXPECT_EQ(paints[DesktopCardKind::ai], 0);
    EXPECT_EQ(paints[DesktopCardKind::today], 0);
    EXPECT_EQ(controller.panel(DesktopCardKind::device)->contentView()->content().device.processorText,
              QStringLiteral("81%"));
}

// readingsChanged with a kind is the narrow form: it reads for that one card, while the form
// without a kind refreshes all the open ones.
TEST(DesktopWidgetsControllerTest, ASourcesChangeReadsAndRedrawsOnlyTheCardThatShowsIt)
{
    WidgetsFixture fixture;
    DesktopCardReadings readings = someReadings();
    std::vector<DesktopCardKind> asked;
    DesktopWidgetsController::Environment environment = fixture.environment();
    // Records which card each read is for, which shows both that the right card was read and that
    // no other was.
    environment.readings = [&](DesktopCardKind kind) {
        asked.push_back(kind);
        return readings;
    };
    environment.clock = &kMorningClock;
    DesktopWidgetsController controller(std::move(environment));
    const std::vector<DesktopCardPreference> all = everyCardShown();
    controller.apply(all);
    int previews = 0;
    QObject::connect(&controller, &DesktopWidgetsController::contentsChanged, [&previews] { ++previews; });

    // Each source's change, the device's with a reading every card would show differently: only its own card
    // asks for readings and draws them.
    const struct
    {
        DesktopCardKind source;
        // Alters the shared readings but tells nobody; the loop announces the change afterwards.
        // Earlier changes stay in place, so later rows run on top of them.
        std::function<void()> change;
    } rows[] = {
        {DesktopCardKind::device, [&] { readings.device.cpuPercent = 81; }},
        {DesktopCardKind::today, [&] { readings.calendarLoading = true; }},
        {DesktopCardKind::ai, [&] { readings.aiEnabled = {ZazovoruVoda::AIProvider::claude}; }},
    };
    // Takes a copy of every card's content, so the state before a change can be compared with the
    // state after it.
    const auto contents = [&controller] {
        std::map<DesktopCardKind, DesktopCardContent> shown;
        for (const DesktopCardKind kind : ZazovoruVoda::allCases<DesktopCardKind>())
            shown[kind] = controller.panel(kind)->contentView()->content();
        return shown;
    };
    for (const auto &row : rows) {
        const std::map<DesktopCardKind, DesktopCardContent> before = contents();
        asked.clear();
        previews = 0;
        row.change();
        controller.readingsChanged(row.source);
        EXPECT_EQ(asked, std::vector<DesktopCardKind>{row.source}) << "source " << int(row.source);
        EXPECT_EQ(previews, 1) << "the settings previews follow every change";
        // Each card's content must be equal to before exactly when it is not the source. A source
        // card that stayed the same fails just as another card that changed does.
        for (const auto &[kind, content] : contents())
            EXPECT_EQ(content == before.at(kind), kind != row.source)
                << "card " << int(kind) << " after source " << int(row.source);
    }
    EXPECT_EQ(controller.panel(DesktopCardKind::device)->contentView()->content().device.processorText,
              QStringLiteral("81%"));
    // The readings hold no agenda entries, so the card shows its text for an empty day, and that
    // text is what the loading flag changes.
    EXPECT_EQ(controller.panel(DesktopCardKind::today)->contentView()->content().today.emptyText,
              QStringLiteral("正在读取安排"));

    // A card that is not open reads nothing when its source changes.
    std::vector<DesktopCardPreference> withoutToday = all;
    for (DesktopCardPreference &card : withoutToday)
        card.visible = card.id != DesktopCardKind::today;
    controller.apply(withoutToday);
    // The apply above may read for the cards it keeps open, so the record is cleared to leave only
    // what the next call asks for.
    asked.clear();
    controller.readingsChanged(DesktopCardKind::today);
    EXPECT_TRUE(asked.empty());
}

} // namespace DesktopWidgetsControllerTestCases
