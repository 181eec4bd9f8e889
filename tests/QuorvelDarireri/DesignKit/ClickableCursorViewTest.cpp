/*
 * Tests the region that covers a host widget and gives it the policy's cursor while the pointer is
 * over it. The pointer is simulated: the policy asks a locator for its position and for the
 * topmost window there, and the tests change the fields behind the locator. Enter, Leave and
 * HoverMove are sent to the host by hand, after the pointer has been placed, because the regions
 * check the position when an event arrives. A hover also starts a delayed re-assertion of the
 * cursor, which the later cases follow through a pending flag and a generation counter.
 */
#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"

#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace QuorvelDarireri;
using ZazovoruVoda::ButtonHoverCursor;

namespace ClickableCursorViewTestCases {

namespace {

// None means that the widget has no cursor set and shows its parent's; cursor() alone would return
// the inherited shape.
std::optional<Qt::CursorShape> ownCursor(const QWidget *widget)
{
    if (!widget->testAttribute(Qt::WA_SetCursor))
        return std::nullopt;
    return widget->cursor().shape();
}

// One window with two covered hosts side by side and empty space below them. The pointer rests where the test
// puts it; the window is the topmost one under it unless the test says otherwise.
class ClickableCursorViewTest : public testing::Test
{
public:
    void SetUp() override
    {
        // Both callbacks read the fixture's fields at the time of the call, so a test can move the
        // pointer or cover the window later without setting the locator again.
        policy.setPointerLocator(
            {[this] { return pointer; }, [this](const QPoint &) { return covered ? nullptr : window.get(); }});
        // On a repeated SetUp this assignment deletes the previous window together with its hosts,
        // and the raw pointers below are then set to the new ones.
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 400, 200);
        first = new QWidget(window.get());
        first->setGeometry(10, 10, 100, 40);
        second = new QWidget(window.get());
        second->setGeometry(150, 10, 100, 40);
        firstRegion = new ClickableCursorView(first, &policy);
        secondRegion = new ClickableCursorView(second, &policy);
        window->show();
    }

    // The default point lies inside a host, which is 100 by 40.
    void pointAt(QWidget *widget, QPoint local = QPoint(20, 20)) { pointer = widget->mapToGlobal(local); }
    // The hosts end at x 250 and y 50, so this point is outside both but still in the window.
    void pointAtEmptySpace() { pointer = window->mapToGlobal(QPoint(300, 150)); }
    // The event carries its type and no position, so where the pointer is must come from the
    // locator. It is handled before sendEvent returns, and the expectations can follow directly.
    static void send(QWidget *widget, QEvent::Type type)
    {
        QEvent event(type);
        QCoreApplication::sendEvent(widget, &event);
    }

    // Declared before the window, so it is destroyed after the regions that were given its
    // address.
    ButtonCursorPolicy policy;
    // Starts far outside the window, so no region is hovered until a test places the pointer.
    QPoint pointer{-1000, -1000};
    // When true the locator names no window under the pointer, as if something else lay on top.
    bool covered = false;
    std::unique_ptr<QWidget> window;
    QWidget *first = nullptr;
    QWidget *second = nullptr;
    ClickableCursorView *firstRegion = nullptr;
    ClickableCursorView *secondRegion = nullptr;
};

} // namespace

TEST_F(ClickableCursorViewTest, RegionsFillTheirHostAndRegisterWhenShown)
{
    EXPECT_EQ(firstRegion->geometry(), first->rect());
    // Nothing but the host is resized; the region has to follow by itself.
    first->resize(120, 50);
    EXPECT_EQ(firstRegion->geometry(), QRect(0, 0, 120, 50));
    EXPECT_TRUE(policy.isRegistered(firstRegion));
    EXPECT_TRUE(firstRegion->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(ownCursor(firstRegion), Qt::PointingHandCursor) << "the region's cursor rectangle";
}

// The region is hidden from assistive technology: never shown, never a stop, saying nothing; its host is read as
// before.
TEST_F(ClickableCursorViewTest, TheRegionIsHiddenFromAssistiveTechnology)
{
    for (ClickableCursorView *region : {firstRegion, secondRegion}) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(region);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->state().invisible);
        EXPECT_FALSE(read->state().focusable);
        EXPECT_TRUE(read->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(read->text(QAccessible::Description).isEmpty());
    }
    QAccessibleInterface *host = QAccessible::queryAccessibleInterface(first);
    ASSERT_NE(host, nullptr);
    // Hiding the region must not hide the widget that it covers.
    EXPECT_FALSE(host->state().invisible);
}

TEST_F(ClickableCursorViewTest, EnteringTakesTheCursorAndLeavingForEmptySpaceDropsTheHand)
{
    pointAt(first);
    send(first, QEvent::Enter);
    // Three records of the hover have to agree: the region's flag, the policy's hovered view and
    // the cursor set on the host.
    EXPECT_TRUE(firstRegion->hovering());
    EXPECT_EQ(policy.hoveredView(), firstRegion);
    EXPECT_EQ(ownCursor(first), Qt::PointingHandCursor);

    pointAtEmptySpace();
    send(first, QEvent::Leave);
    EXPECT_FALSE(firstRegion->hovering());
    EXPECT_EQ(policy.hoveredView(), nullptr);
    EXPECT_EQ(ownCursor(first), std::nullopt) << "no stale hand";
}

// The second host gets no Enter event here. The Leave of the first makes the policy look up the
// pointer, find the second region and start its hover, so the hand does not drop out between
// neighbours.
TEST_F(ClickableCursorViewTest, LeavingForAnotherRegionOfTheWindowHandsTheCursorOver)
{
    pointAt(first);
    send(first, QEvent::Enter);
    pointAt(second);
    send(first, QEvent::Leave);
    EXPECT_FALSE(firstRegion->hovering());
    EXPECT_TRUE(secondRegion->hovering());
    EXPECT_EQ(policy.hoveredView(), secondRegion);
    EXPECT_EQ(ownCursor(second), Qt::PointingHandCursor);
    EXPECT_EQ(ownCursor(first), std::nullopt);
}

TEST_F(ClickableCursorViewTest, ExitWhileThePointerIsStillInsideKeepsTheHover)
{
    pointAt(first);
    send(first, QEvent::Enter);
    send(first, QEvent::Leave); // the exit event arrived, but the pointer still rests over the region
    EXPECT_TRUE(firstRegion->hovering());
    EXPECT_EQ(ownCursor(first), Qt::PointingHandCursor);
}

TEST_F(ClickableCursorViewTest, ContainsMouseNeedsEveryCondition)
{
    struct Case
    {
        const char *name;
        std::function<void(ClickableCursorViewTest &)> arrange;
        bool contains;
    };
    const Case cases[] = {
        {"pointer inside", [](ClickableCursorViewTest &) {}, true},
        {"pointer outside", [](ClickableCursorViewTest &t) { t.pointAtEmptySpace(); }, false},
        {"another window on top", [](ClickableCursorViewTest &t) { t.covered = true; }, false},
        {"region disabled", [](ClickableCursorViewTest &t) { t.firstRegion->setEnabled(false); }, false},
        {"ancestor disabled", [](ClickableCursorViewTest &t) { t.first->setEnabled(false); }, false},
        {"host hidden", [](ClickableCursorViewTest &t) { t.first->hide(); }, false},
        {"pointer in the clipped part",
         [](ClickableCursorViewTest &t) {
             // The window is 400 wide, so a host at x 350 shows its columns 0 to 49. Column 70 is
             // inside the host's rectangle but in the part that is cut off.
             t.first->setGeometry(350, 10, 100, 40);
             t.pointer = t.first->mapToGlobal(QPoint(70, 20));
         },
         false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Builds new hosts and regions for the row, so one that an earlier row disabled, hid or
        // moved is not used again.
        SetUp();
        pointAt(first);
        row.arrange(*this);
        EXPECT_EQ(firstRegion->containsMouse(), row.contains);
    }
}

// The hovered host and the region each have a cursor set, and both must change although no pointer
// event arrives.
TEST_F(ClickableCursorViewTest, ChangingThePreferenceChangesTheCursorUnderARestingPointer)
{
    pointAt(first);
    send(first, QEvent::Enter);
    policy.refreshAll(ButtonHoverCursor::arrow);
    EXPECT_EQ(ownCursor(first), Qt::ArrowCursor);
    EXPECT_EQ(ownCursor(firstRegion), Qt::ArrowCursor);
    policy.refreshAll(ButtonHoverCursor::pointingHand);
    EXPECT_EQ(ownCursor(first), Qt::PointingHandCursor);
}

TEST_F(ClickableCursorViewTest, PreferenceChangeFindsTheRegionUnderThePointerWithoutMovement)
{
    pointAt(second); // no event has told the region yet
    // refreshAll does more than recolour the known hover: it asks the locator which region lies
    // under the pointer and starts the hover there.
    policy.refreshAll(ButtonHoverCursor::arrow);
    EXPECT_TRUE(secondRegion->hovering());
    EXPECT_EQ(ownCursor(second), Qt::ArrowCursor);
}

TEST_F(ClickableCursorViewTest, TogglingEnabledWhileThePointerRestsSetsOrClearsTheHandAtOnce)
{
    pointAt(first);
    send(first, QEvent::Enter);
    // The counter goes up when a new re-assertion is started, so an equal value shows that the
    // call did no work.
    const auto generation = firstRegion->refreshGeneration();
    firstRegion->setEnabled(true); // the current value: nothing happens
    EXPECT_EQ(firstRegion->refreshGeneration(), generation);

    // Disabling ends the hover, removes the cursor from host and region and gives up the tracking
    // area. Enabling undoes all of it at once, with the pointer still resting and no Enter event
    // sent.
    firstRegion->setEnabled(false);
    EXPECT_FALSE(firstRegion->hovering());
    EXPECT_EQ(ownCursor(first), std::nullopt);
    EXPECT_EQ(ownCursor(firstRegion), std::nullopt);
    EXPECT_EQ(firstRegion->trackingAreaCount(), 0);

    firstRegion->setEnabled(true);
    EXPECT_TRUE(firstRegion->hovering());
    EXPECT_EQ(ownCursor(first), Qt::PointingHandCursor);
    EXPECT_EQ(firstRegion->trackingAreaCount(), 1);
}

// Qt passes the disabled state of the window down to its children, so the region must react to a
// change that was not made on itself or on its host.
TEST_F(ClickableCursorViewTest, DisabledAncestorDisablesTheRegion)
{
    pointAt(first);
    send(first, QEvent::Enter);
    window->setEnabled(false);
    EXPECT_FALSE(firstRegion->hovering());
    EXPECT_EQ(ownCursor(first), std::nullopt);
    window->setEnabled(true);
    EXPECT_TRUE(firstRegion->hovering());
}

TEST_F(ClickableCursorViewTest, StreamOfMovesKeepsOneReassertionPending)
{
    pointAt(first);
    send(first, QEvent::Enter);
    // The Enter has started one re-assertion already. The five moves, x 20 to 24, must join it; a
    // restart on each move would put it off for as long as the pointer keeps moving.
    const auto started = firstRegion->refreshGeneration();
    EXPECT_TRUE(firstRegion->hasPendingRefresh());
    for (int step = 0; step < 5; ++step) {
        pointAt(first, QPoint(20 + step, 20));
        send(first, QEvent::HoverMove);
    }
    EXPECT_EQ(firstRegion->refreshGeneration(), started) << "no second re-assertion while one is pending";
    // Someone else set a cursor while the pointer crossed in; the re-assertion wins it back.
    first->setCursor(Qt::IBeamCursor);
    // The wait ends as soon as the flag clears; the 30 seconds are an upper limit for a slow
    // machine.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !firstRegion->hasPendingRefresh(); }, 30000));
    EXPECT_EQ(ownCursor(first), Qt::PointingHandCursor);
    send(first, QEvent::HoverMove);
    // With nothing pending any more, the next move starts a new one and the counter rises by
    // exactly one.
    EXPECT_EQ(firstRegion->refreshGeneration(), started + 1);
}

TEST_F(ClickableCursorViewTest, EndedHoverCancelsThePendingReassertion)
{
    pointAt(first);
    send(first, QEvent::Enter);
    pointAtEmptySpace();
    send(first, QEvent::Leave);
    EXPECT_FALSE(firstRegion->hasPendingRefresh());
    // Serves as a marker: a re-assertion that still ran would replace this shape with the hand.
    first->setCursor(Qt::IBeamCursor);
    QTest::qWait(40); // longer than the re-assertion delay: a cancelled one must not fire
    EXPECT_EQ(ownCursor(first), Qt::IBeamCursor);
}

// The area is replaced and not added to, whether the update comes from a new host size or from a
// direct call.
TEST_F(ClickableCursorViewTest, RepeatedLayoutKeepsExactlyOneTrackingArea)
{
    for (int step = 0; step < 4; ++step) {
        first->resize(100 + step, 40);
        firstRegion->updateTrackingAreas();
    }
    EXPECT_EQ(firstRegion->trackingAreaCount(), 1);
}

TEST_F(ClickableCursorViewTest, RegionsNeverInterceptClicksOrTyping)
{
    auto *button = new QPushButton(QStringLiteral("under"), first);
    button->setGeometry(0, 0, 100, 20);
    auto *field = new QLineEdit(first);
    field->setGeometry(0, 20, 100, 20);
    // Qt does not show a child added to a parent that is already visible, so both controls need an
    // explicit show before they can be pressed.
    button->show();
    field->show();
    firstRegion->raise(); // even stacked above the controls
    QSignalSpy clicks(button, &QPushButton::clicked);
    ASSERT_TRUE(CheckProbe::press(button));
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_TRUE(CheckProbe::press(field));
    // childAt passes over widgets that are transparent for mouse events, so it finds the field
    // although the region is stacked above it.
    EXPECT_EQ(window->childAt(first->mapTo(window.get(), field->geometry().center())), field);
    ASSERT_TRUE(CheckProbe::typeInto(field, QStringLiteral("ok")));
    EXPECT_EQ(field->text(), QStringLiteral("ok"));
}

TEST(ClickableCursorModifier, ApplyingTwiceKeepsOneRegionThatFollowsTheWidgetsEnabledFlag)
{
    ButtonCursorPolicy policy;
    QWidget window;
    auto *control = new QWidget(&window);
    control->setGeometry(0, 0, 50, 20);
    window.show();
    ClickableCursorView *region = applyClickableCursor(control, &policy);
    // The second call must find the region of the first and return it; two regions on one widget
    // would both manage its cursor.
    EXPECT_EQ(applyClickableCursor(control, &policy), region);
    // The window was shown before the region existed, so applying it has to show it as well.
    EXPECT_TRUE(region->isVisible());
    EXPECT_EQ(region->cursor().shape(), Qt::PointingHandCursor);
    // The control itself is disabled, not the region; the region must still give up its cursor.
    control->setEnabled(false);
    EXPECT_FALSE(region->testAttribute(Qt::WA_SetCursor));
}

} // namespace ClickableCursorViewTestCases
