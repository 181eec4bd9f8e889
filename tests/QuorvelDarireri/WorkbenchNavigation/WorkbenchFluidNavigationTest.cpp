/*
 * Exercises the whole navigation bar against a real model: pills, gear, close and appearance
 * buttons, brand, context display and update entry. Mouse input goes through the input layer,
 * which reports hover and press to the bar; activation changes the model's route, and the bar
 * redraws its selection from that route. The main fixture replaces the delay timer with a stepped
 * clock and the cursor with a fixed point, so hover delays are tested without waiting. Other tests
 * build their own window to vary motion settings, or render single pills to images and compare
 * them.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigation.h"

#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidAppearanceButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationBrand.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationInputView.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationPill.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidRoundButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidUpdateEntry.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchNavigationFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::WorkbenchNavigationTesting;
using ZazovoruVoda::WorkbenchRoute;

namespace WorkbenchFluidNavigationTestCases {

namespace {

using namespace std::chrono_literals;

// Includes `cards` and `settings`, which have no pill, so selection is also tested when no pill
// may be selected.
constexpr WorkbenchRoute kAllRoutes[] = {
    WorkbenchRoute::overview, WorkbenchRoute::device, WorkbenchRoute::cleaning,
    WorkbenchRoute::calendar, WorkbenchRoute::ai,     WorkbenchRoute::network,
    WorkbenchRoute::vault,    WorkbenchRoute::cards,  WorkbenchRoute::settings,
};

std::string routeName(WorkbenchRoute route)
{
    return std::string(ZazovoruVoda::rawValue(route));
}

// A shown bar 1440 points wide on a model at rest, its delayed work on a stepped clock and the pointer resting
// far away from the window unless a test moves it.
class WorkbenchFluidNavigationTest : public testing::Test
{
public:
    // The default of null gives a bar without an update controller; the derived fixture further
    // down passes a fake one.
    explicit WorkbenchFluidNavigationTest(AppUpdateControlling *updates = nullptr) : harness(updates) {}

    void SetUp() override
    {
        policy.setPointerLocator({[this] { return pointer; }, [this](const QPoint &) { return &window; }});
        // The policy is shared before the bar is built, so the bar's controls meet the fake
        // pointer from the start.
        ButtonCursorPolicy::setShared(&policy);
        bar = new WorkbenchFluidNavigation(*harness.model);
        // Installed before the bar is shown, so hover delays run on the stepped clock from the
        // first event.
        bar->setDelayedCall(clock.delayedCall());
        host(window, bar, 1440, environment);
    }

    // The shared pointer refers to a member of this fixture and must be cleared before that member
    // is destroyed.
    void TearDown() override { ButtonCursorPolicy::setShared(nullptr); }

    WorkbenchAppModel &model() { return *harness.model; }
    WorkbenchFluidNavigationInputView *input() { return bar->inputView(); }
    /// The middle of a pill once the row has settled, in the input layer's coordinates (the layer covers the pill
    /// row exactly).
    QPoint pillCentre(WorkbenchRoute route)
    {
        // Repeats the row's layout from the layer's current pill widths. With only overview
        // expanded the total is 42 + 78 + 6 × 32 = 312, so x starts at 23; device then starts at
        // 108 and its centre is 124. The result is out of date once another pill expands or the
        // selection moves.
        double total = 6 * WorkbenchFluidNavigationMetrics::kPillGap;
        for (const auto each : WorkbenchFluidNavigationMetrics::kPillRoutes)
            total += input()->width(each);
        double x = (WorkbenchFluidNavigationMetrics::kPillRowWidth - total) / 2;
        for (const auto each : WorkbenchFluidNavigationMetrics::kPillRoutes) {
            if (each == route)
                return QPoint(int(x + input()->width(each) / 2), 16);
            x += input()->width(each) + WorkbenchFluidNavigationMetrics::kPillGap;
        }
        // Reached for a route without a pill, such as settings; the result is then the point (0,
        // 0).
        return {};
    }

    // The result follows the order of the pills in the row, not the order in which they expanded,
    // and expected lists must do the same.
    std::vector<WorkbenchRoute> expandedPills() const
    {
        std::vector<WorkbenchRoute> result;
        for (const auto route : WorkbenchFluidNavigationMetrics::kPillRoutes) {
            if (bar->isExpanded(route))
                result.push_back(route);
        }
        return result;
    }

    WorkbenchEnvironmentValues environment;
    // The model must outlive the bar that refers to it, so this stays declared before `window`,
    // whose destruction takes the bar with it.
    ModelHarness harness;
    SteppedClock clock;
    ButtonCursorPolicy policy;
    QPoint pointer{-5000, -5000};
    QWidget window;
    WorkbenchFluidNavigation *bar = nullptr;
};

} // namespace

TEST_F(WorkbenchFluidNavigationTest, EachPillAndTheGearAskTheModelForTheirRoute)
{
    struct Case
    {
        const char *name;
        WorkbenchRoute route;
        std::function<void(WorkbenchFluidNavigationTest &)> press;
    };
    std::vector<Case> cases;
    for (const auto route : WorkbenchFluidNavigationMetrics::kPillRoutes) {
        // The route is captured by value, because the presses run after this loop has ended.
        cases.push_back(
            {"keyboard", route, [route](WorkbenchFluidNavigationTest &test) { test.bar->pill(route)->click(); }});
        // The centre is worked out when the press runs, since pill positions depend on the route
        // shown at that moment. The click goes to the input layer, which lies over the pills.
        cases.push_back({"mouse", route, [route](WorkbenchFluidNavigationTest &test) {
                             QTest::mouseClick(test.input(), Qt::LeftButton, {}, test.pillCentre(route));
                         }});
    }
    cases.push_back({"gear", WorkbenchRoute::settings,
                     [](WorkbenchFluidNavigationTest &test) { test.bar->settingsButton()->click(); }});
    for (const Case &row : cases) {
        SCOPED_TRACE(std::string(row.name) + " " + routeName(row.route));
        // Start from a page no row asks for, so every press is a change.
        harness.showRoute(row.route == WorkbenchRoute::cards ? WorkbenchRoute::overview : WorkbenchRoute::cards);
        row.press(*this);
        EXPECT_EQ(model().route(), row.route);
        // Settings has no pill to look at; its selection shows on the gear instead.
        if (row.route != WorkbenchRoute::settings) {
            EXPECT_TRUE(bar->pill(row.route)->isSelectedTrait());
            EXPECT_EQ(bar->pill(row.route)->accessibleValue(), QStringLiteral("当前页面"));
        }
        EXPECT_EQ(bar->settingsButton()->selected(), row.route == WorkbenchRoute::settings);
    }
}

TEST_F(WorkbenchFluidNavigationTest, TheContextDisplaySitsBetweenThePillsAndTheRoundButtonsWhileThereIsRoom)
{
    // Created without a parent: `setContextDisplay` makes it a child of the bar, which then
    // deletes it.
    auto *display = new QLabel(QStringLiteral("14:32 12月28日 周一"));
    display->setMinimumWidth(60);
    bar->setContextDisplay(display);
    EXPECT_EQ(bar->contextDisplay(), display);
    EXPECT_EQ(display->parentWidget(), bar);
    struct Case
    {
        int barWidth;
        bool shown;
    };
    // 958 is the bar of a 960-point window; at 600 the pills leave no room beside the round buttons.
    const Case cases[] = {{958, true}, {1118, true}, {1440, true}, {1800, true}, {600, false}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.barWidth);
        window.resize(row.barWidth, 58);
        bar->setGeometry(0, 0, row.barWidth, 58);
        // `isVisibleTo` asks only whether the display is hidden relative to the bar, whatever the
        // state of the window.
        EXPECT_EQ(display->isVisibleTo(bar), row.shown);
        if (!row.shown)
            continue;
        const QRect place = display->geometry();
        // `QRect::right()` is one less than the true edge, hence the + 1 before the 12-point gap.
        // The display is aligned to the round buttons, so its right gap is exact while the left
        // one may be larger.
        EXPECT_GE(place.left(), bar->pillGroup()->geometry().right() + 1 + 12);
        EXPECT_EQ(place.right() + 1 + 12, bar->appearanceButton()->geometry().left());
        // It may be squeezed below its preferred width but is never stretched beyond it.
        EXPECT_LE(place.width(), display->sizeHint().width());
        EXPECT_EQ(place.center().y(), bar->rect().center().y());
    }
}

TEST_F(WorkbenchFluidNavigationTest, SelectionFollowsTheModelsRouteWhateverChangedIt)
{
    for (const auto route : kAllRoutes) {
        SCOPED_TRACE(routeName(route));
        harness.showRoute(route);
        // The widgets page is the settings page on its widgets tab: the model never shows `cards` as a route.
        const auto shown = route == WorkbenchRoute::cards ? WorkbenchRoute::settings : route;
        ASSERT_EQ(model().route(), shown);
        // Counts selected pills, to prove that there is one at most and none on the settings page.
        int current = 0;
        for (const auto pillRoute : WorkbenchFluidNavigationMetrics::kPillRoutes) {
            WorkbenchFluidNavigationPill *pill = bar->pill(pillRoute);
            const bool selected = pillRoute == shown;
            EXPECT_EQ(pill->isSelectedTrait(), selected) << routeName(pillRoute);
            EXPECT_EQ(pill->accessibleValue(), selected ? QStringLiteral("当前页面") : QString())
                << routeName(pillRoute);
            // With no hover or focus, the selected pill is the only reason for expansion.
            EXPECT_EQ(pill->expanded(), selected) << routeName(pillRoute);
            current += pill->isSelectedTrait() ? 1 : 0;
        }
        // The widgets page and settings have no pill; settings shows the gear as selected instead.
        EXPECT_EQ(current, shown == WorkbenchRoute::settings ? 0 : 1);
        EXPECT_EQ(bar->settingsButton()->selected(), shown == WorkbenchRoute::settings);
        EXPECT_EQ(bar->settingsButton()->isSelectedTrait(), shown == WorkbenchRoute::settings);
        // The layer is told the route even when it is settings, which matches no pill and so
        // leaves them all narrow.
        EXPECT_EQ(input()->selected(), shown);
    }
}

TEST_F(WorkbenchFluidNavigationTest, AtRestOneCapsuleAndSixCirclesSitCentredInTheRow)
{
    // Without motion the pills jump to their final widths; otherwise the geometry below would be
    // read in the middle of an animation.
    harness.setAppReduceMotion(true);
    harness.showRoute(WorkbenchRoute::calendar);
    EXPECT_EQ(bar->pillGroup()->size(), QSize(358, 32));
    EXPECT_EQ(bar->pillGroup()->geometry().center().x(), bar->rect().center().x());
    // Start values outside the 358-point row, so the first pill replaces both.
    int left = 1000;
    int right = 0;
    for (const auto route : WorkbenchFluidNavigationMetrics::kPillRoutes) {
        const QRect frame = bar->pill(route)->geometry();
        EXPECT_EQ(frame.width(), route == WorkbenchRoute::calendar ? 78 : 32) << routeName(route);
        EXPECT_EQ(frame.height(), 32);
        left = std::min(left, frame.left());
        right = std::max(right, frame.right() + 1);
    }
    // One pill of 78, six of 32 and six gaps of 7 make 312, which leaves 23 points free on each
    // side.
    EXPECT_EQ(right - left, 312);
    EXPECT_EQ(left, (358 - 312) / 2);
    // `pillCentre` depends on this: its points are passed to the layer but computed for the pill
    // row.
    EXPECT_EQ(input()->geometry(), bar->pillGroup()->rect());
}

TEST_F(WorkbenchFluidNavigationTest, ContentKeepsThePageWidthAndSidePadding)
{
    struct Case
    {
        int barWidth;
        int left;
        int right;
    };
    // Content is at most 1360 points wide and centred: a bar of 1800 leaves (1800 - 1360) / 2 =
    // 220 at each side. At 1200 that width does not fit, so 24 points of padding remain on both
    // sides.
    const Case cases[] = {{1440, 40, 1400}, {1200, 24, 1176}, {1800, 220, 1580}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.barWidth);
        window.resize(row.barWidth, 58);
        bar->setGeometry(0, 0, row.barWidth, 58);
        EXPECT_EQ(bar->brand()->geometry().left(), row.left);
        EXPECT_EQ(bar->closeButton()->geometry().right() + 1, row.right);
        // Close is the outermost button, then the gear, then the appearance button, with 11 points
        // between neighbours.
        EXPECT_EQ(bar->settingsButton()->geometry().right() + 1 + 11, bar->closeButton()->geometry().left());
        EXPECT_EQ(bar->appearanceButton()->geometry().right() + 1 + 11, bar->settingsButton()->geometry().left());
        EXPECT_EQ(bar->pillGroup()->geometry().center().x(), bar->rect().center().x());
    }
}

TEST_F(WorkbenchFluidNavigationTest, LeavingTheRowCollapsesTheHoveredPillOnlyAfterTheDelay)
{
    input()->pointerEnteredAt(pillCentre(WorkbenchRoute::device));
    EXPECT_EQ(bar->hoveredRoute(), WorkbenchRoute::device);
    EXPECT_EQ(expandedPills(), (std::vector{WorkbenchRoute::overview, WorkbenchRoute::device}));

    // The fake pointer is far away, so the layer accepts this leave and passes on an empty hover,
    // which only starts the delay.
    input()->pointerLeft();
    EXPECT_TRUE(bar->hasPendingHoverClear());
    // The delay is 180 ms: at 179 the pill is still open, and one more millisecond closes it.
    // Overview stays expanded because it is selected.
    clock.advance(179ms);
    EXPECT_EQ(bar->hoveredRoute(), WorkbenchRoute::device);
    clock.advance(1ms);
    EXPECT_EQ(bar->hoveredRoute(), std::nullopt);
    EXPECT_EQ(expandedPills(), (std::vector{WorkbenchRoute::overview}));
}

TEST_F(WorkbenchFluidNavigationTest, AHoverWithinTheDelayCancelsTheCollapse)
{
    struct Case
    {
        const char *name;
        std::chrono::milliseconds outside;
        WorkbenchRoute reentered;
    };
    const Case cases[] = {
        {"back to the same pill at once", 0ms, WorkbenchRoute::device},
        {"across a gap to the next pill", 100ms, WorkbenchRoute::cleaning},
        {"just before the collapse", 179ms, WorkbenchRoute::vault},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Drops the hover left by the previous row, so each case starts from the same state.
        bar->clearInteraction();
        bar->hoverReported(WorkbenchRoute::device);
        bar->hoverReported(std::nullopt);
        clock.advance(row.outside);
        bar->hoverReported(row.reentered);
        EXPECT_FALSE(bar->hasPendingHoverClear());
        // Well past the 180 ms delay, to show that the collapse was cancelled and not merely
        // postponed.
        clock.advance(1s);
        EXPECT_EQ(bar->hoveredRoute(), row.reentered);
        EXPECT_TRUE(bar->isExpanded(row.reentered));
    }
}

TEST_F(WorkbenchFluidNavigationTest, KeyboardFocusExpandsAPillUntilHoverWins)
{
    window.activateWindow();
    // Qt delivers focus events only in an active window, so without this the pill would never
    // report its focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    bar->pill(WorkbenchRoute::network)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(bar->focusedRoute(), WorkbenchRoute::network);
    EXPECT_EQ(expandedPills(), (std::vector{WorkbenchRoute::overview, WorkbenchRoute::network}));

    // Hover replaces focus instead of adding to it: network closes although it still has the
    // keyboard focus, so no more than one pill is open beside the selected one.
    bar->hoverReported(WorkbenchRoute::ai);
    EXPECT_EQ(expandedPills(), (std::vector{WorkbenchRoute::overview, WorkbenchRoute::ai}));

    // Space on the focused pill goes through the model like a click.
    QTest::keyClick(bar->pill(WorkbenchRoute::network), Qt::Key_Space);
    EXPECT_EQ(model().route(), WorkbenchRoute::network);

    bar->pill(WorkbenchRoute::network)->clearFocus();
    EXPECT_EQ(bar->focusedRoute(), std::nullopt);
}

TEST_F(WorkbenchFluidNavigationTest, HidingTheWindowOrTheBarForgetsHoverAndPress)
{
    const std::function<void(WorkbenchFluidNavigationTest &)> hides[] = {
        [](WorkbenchFluidNavigationTest &test) { test.harness.setWindowVisible(false); },
        [](WorkbenchFluidNavigationTest &test) { test.bar->hide(); },
    };
    for (const auto &hide : hides) {
        // The previous round hid the bar or the window, and both must be back before new state is
        // built up.
        bar->show();
        harness.setWindowVisible(true);
        bar->hoverReported(WorkbenchRoute::device);
        bar->pressReported(WorkbenchRoute::device);
        // Leaves all three kinds of state at once: a hovered pill, a pressed pill and a pending
        // collapse. The clock is not advanced afterwards, so hiding itself must clear them.
        bar->hoverReported(std::nullopt);
        hide(*this);
        EXPECT_EQ(bar->hoveredRoute(), std::nullopt);
        EXPECT_EQ(bar->pressedRoute(), std::nullopt);
        EXPECT_FALSE(bar->hasPendingHoverClear());
        EXPECT_EQ(expandedPills(), (std::vector{WorkbenchRoute::overview}));
        EXPECT_EQ(bar->pill(WorkbenchRoute::device)->mousePressAmount(), 0.0);
    }
    // Showing the window again (a change to visible) clears nothing and adds nothing.
    harness.setWindowVisible(true);
    EXPECT_EQ(expandedPills(), (std::vector{WorkbenchRoute::overview}));
}

TEST_F(WorkbenchFluidNavigationTest, AMouseClickPressesDimsAndActivatesWhileADragCancels)
{
    // Lets the dimming reach its final value at once, so the opacities can be compared exactly.
    harness.setAppReduceMotion(true);
    const QPoint device = pillCentre(WorkbenchRoute::device);
    QTest::mousePress(input(), Qt::LeftButton, {}, device);
    EXPECT_EQ(bar->pressedRoute(), WorkbenchRoute::device);
    EXPECT_DOUBLE_EQ(bar->pill(WorkbenchRoute::device)->drawnOpacity(), 0.82);
    EXPECT_DOUBLE_EQ(bar->pill(WorkbenchRoute::overview)->drawnOpacity(), 1.0);
    // A release 3 points from the press is within the layer's tolerance of four and still counts
    // as a click.
    QTest::mouseRelease(input(), Qt::LeftButton, {}, device + QPoint(3, 0));
    EXPECT_EQ(bar->pressedRoute(), std::nullopt);
    EXPECT_DOUBLE_EQ(bar->pill(WorkbenchRoute::device)->drawnOpacity(), 1.0);
    EXPECT_EQ(model().route(), WorkbenchRoute::device);

    const QPoint vault = pillCentre(WorkbenchRoute::vault);
    QTest::mousePress(input(), Qt::LeftButton, {}, vault);
    // During a drag Qt sends moves with no changed button but with the left button held, and this
    // event is built the same way. At 5 points from the press it cancels, so the later release on
    // vault itself leaves the route on device.
    QMouseEvent drag(QEvent::MouseMove, QPointF(vault + QPoint(5, 0)),
                     input()->mapToGlobal(QPointF(vault + QPoint(5, 0))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(input(), &drag);
    EXPECT_EQ(bar->pressedRoute(), std::nullopt);
    QTest::mouseRelease(input(), Qt::LeftButton, {}, vault);
    EXPECT_EQ(model().route(), WorkbenchRoute::device);
}

TEST(WorkbenchFluidNavigationMotion, EitherMotionSwitchMakesExpansionAndPressImmediate)
{
    // Each row needs its own bar, since one switch lives in the model and the other in the
    // environment given to the window.
    for (const MotionCase &row : kMotionCases) {
        SCOPED_TRACE(row.name);
        ModelHarness harness;
        harness.setAppReduceMotion(row.application);
        WorkbenchEnvironmentValues values;
        values.systemReduceMotion = row.system;
        QWidget window;
        auto *bar = new WorkbenchFluidNavigation(*harness.model);
        host(window, bar, 1440, values);

        const bool reduced = row.system || row.application;
        EXPECT_EQ(bar->reducesMotion(), reduced);
        bar->hoverReported(WorkbenchRoute::calendar);
        bar->pressReported(WorkbenchRoute::calendar);
        // Moving the route from overview to device gives all three pills checked below a change:
        // calendar opens by hover, device by selection, and overview closes.
        harness.showRoute(WorkbenchRoute::device);
        for (const auto route : {WorkbenchRoute::calendar, WorkbenchRoute::device, WorkbenchRoute::overview}) {
            SCOPED_TRACE(routeName(route));
            WorkbenchFluidNavigationPill *pill = bar->pill(route);
            // No events are processed in between, so with motion the animations are still running
            // here; with reduced motion nothing animates and the values are final.
            EXPECT_EQ(pill->isAnimating(), !reduced);
            if (reduced) {
                EXPECT_DOUBLE_EQ(pill->expansion(), route == WorkbenchRoute::overview ? 0.0 : 1.0);
            }
        }
        // Exactly 1.0 is expected only when the press is applied at once; an animated press has
        // not arrived there yet.
        EXPECT_EQ(bar->pill(WorkbenchRoute::calendar)->mousePressAmount() == 1.0, reduced);
        bar->settingsButton()->click();
        EXPECT_EQ(bar->settingsButton()->isAnimating(), !reduced);
        EXPECT_EQ(bar->settingsButton()->selectedAmount() == 1.0, reduced);
    }
}

// A pill at rest is drawn from a picture it keeps. After each change of look, expansion or screen scale it shows
// exactly what a pill made in that state shows, so no change is left out of what the picture depends on.
TEST(WorkbenchFluidNavigationPillPicture, APillAtRestShowsWhatAFreshPillInItsStateShows)
{
    struct State
    {
        bool dark = false;
        bool expanded = false;
        qreal scale = 2;
    };
    // The look is applied to the host first, so the pill is created in it and owes nothing to an
    // earlier state. The host owns the pill. There is no layout, so the size is set by hand, after
    // the expansion that it depends on.
    const auto makePill = [](QWidget &host, const State &state) {
        WorkbenchEnvironmentValues values;
        values.appearance =
            state.dark ? ZazovoruVoda::DarireriAppearance::dark : ZazovoruVoda::DarireriAppearance::light;
        WorkbenchEnvironment::apply(&host, values);
        auto *pill = new WorkbenchFluidNavigationPill(WorkbenchRoute::calendar, true, &host);
        pill->setExpanded(state.expanded);
        pill->resize(pill->sizeHint());
        return pill;
    };
    // The image is sized in device pixels, so 32 points at scale 2 take 64 pixels. It starts
    // transparent, and only `DrawChildren` is passed, which leaves out the window background: the
    // comparison covers what the pill itself paints.
    const auto rendered = [](QWidget *pill, qreal scale) {
        QImage image(pill->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        pill->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // Each step changes exactly one of look, expansion and scale from the step before, so a
    // failing step names the change that the kept picture missed.
    const struct
    {
        const char *name;
        State state;
    } steps[] = {
        // A collapsed pill is drawn in the bar's own whites, the same in either look; an expanded one takes
        // the look's colours.
        {"light and expanded", {false, true, 2}},
        {"dark", {true, true, 2}},
        {"collapsed", {true, false, 2}},
        {"a 1x screen", {true, false, 1}},
        {"expanded on the 1x screen", {true, true, 1}},
        {"light again", {false, true, 1}},
    };
    QWidget host;
    WorkbenchFluidNavigationPill *pill = makePill(host, steps[0].state);
    // Null at first, so the first step differs from it without a special case.
    QImage previous;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        WorkbenchEnvironmentValues values;
        values.appearance =
            step.state.dark ? ZazovoruVoda::DarireriAppearance::dark : ZazovoruVoda::DarireriAppearance::light;
        WorkbenchEnvironment::apply(&host, values);
        pill->setExpanded(step.state.expanded);
        pill->resize(pill->sizeHint());
        // A pill in motion would show an in-between state that no fresh pill has.
        ASSERT_FALSE(pill->isAnimating());
        const QImage shown = rendered(pill, step.state.scale);

        QWidget freshHost;
        const QImage expected = rendered(makePill(freshHost, step.state), step.state.scale);
        EXPECT_EQ(shown, expected);
        // Proves that the step changes the image at all; if it did not, a stale picture would pass
        // the comparison above.
        EXPECT_NE(shown, previous);
        previous = shown;
    }
}

TEST_F(WorkbenchFluidNavigationTest, CloseCallsTheWindowClosureOnlyWhenOneIsInstalled)
{
    // With no closure installed the click must do nothing, so the count of 1 below comes from the
    // second click alone.
    bar->closeButton()->click();
    int closed = 0;
    model().closeWindow = [&closed] { ++closed; };
    bar->closeButton()->click();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(model().route(), WorkbenchRoute::overview);
    EXPECT_EQ(bar->closeButton()->accessibleName(), QStringLiteral("关闭窗口"));
    EXPECT_EQ(bar->closeButton()->accessibleDescription(), QStringLiteral("收起主窗口，后台继续运行"));
}

TEST_F(WorkbenchFluidNavigationTest, ControlsCarryTheirIdentifiersAndLabels)
{
    struct Case
    {
        QString identifier;
        QString label;
    };
    const Case cases[] = {
        {QStringLiteral("navigation-overview"), QStringLiteral("首页")},
        {QStringLiteral("navigation-device"), QStringLiteral("设备状态")},
        {QStringLiteral("navigation-cleaning"), QStringLiteral("空间清理")},
        {QStringLiteral("navigation-calendar"), QStringLiteral("日历与提醒")},
        {QStringLiteral("navigation-ai"), QStringLiteral("用量与额度")},
        {QStringLiteral("navigation-network"), QStringLiteral("网络监控")},
        {QStringLiteral("navigation-vault"), QStringLiteral("私密空间")},
        {QStringLiteral("navigation-settings"), QStringLiteral("设置")},
        {QStringLiteral("window-close"), QStringLiteral("关闭窗口")},
        {QStringLiteral("qz.home.appearance.toggle"), QStringLiteral("外观主题")},
        {QStringLiteral("workbench-top-navigation"), QStringLiteral("主导航")},
        {QStringLiteral("window-brand"),
         QStringLiteral("Quorvel ") + WorkbenchFluidNavigation::versionText(QCoreApplication::applicationVersion())},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.identifier.toStdString());
        // Searches all descendants but not the bar itself, so the identifier of the main
        // navigation has to sit on a widget inside it.
        const auto found = bar->findChildren<QWidget *>(row.identifier);
        // Exactly one match keeps identifiers unique, and stopping here protects `front()` from an
        // empty list.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.front()->accessibleName(), row.label);
    }
    for (const auto route : WorkbenchFluidNavigationMetrics::kPillRoutes)
        EXPECT_EQ(bar->pill(route)->toolTip(), WorkbenchFluidNavigationMetrics::title(route));
    EXPECT_NE(bar->findChild<QLabel *>(QStringLiteral("qz.home.version")), nullptr);
}

TEST(WorkbenchFluidNavigationVersion, VersionTextFallsBackToADash)
{
    EXPECT_EQ(WorkbenchFluidNavigation::versionText(QString()), QStringLiteral("v—"));
    EXPECT_EQ(WorkbenchFluidNavigation::versionText(QStringLiteral("1.4.2")), QStringLiteral("v1.4.2"));
    // The brand takes the finished version text, prefix included, and puts the product name before
    // it only in its accessible name.
    WorkbenchFluidNavigationBrand brand(QStringLiteral("v1.4.2"));
    EXPECT_EQ(brand.accessibleName(), QStringLiteral("Quorvel v1.4.2"));
    EXPECT_EQ(brand.versionLabel()->text(), QStringLiteral("v1.4.2"));
    EXPECT_EQ(brand.versionLabel()->objectName(), QStringLiteral("qz.home.version"));
}

TEST_F(WorkbenchFluidNavigationTest, ADisabledBarLetsClicksThroughAndReportsNoHover)
{
    bar->setEnabled(false);
    EXPECT_TRUE(input()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The point is in the layer's coordinates, which equal those of the pill group, and is mapped
    // from there to the window. `childAt` skips widgets that are transparent for mouse events, so
    // the pill is found while the bar is disabled and the layer once it is enabled again.
    EXPECT_EQ(window.childAt(bar->pillGroup()->mapTo(&window, pillCentre(WorkbenchRoute::device))),
              bar->pill(WorkbenchRoute::device));
    bar->setEnabled(true);
    EXPECT_FALSE(input()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(window.childAt(bar->pillGroup()->mapTo(&window, pillCentre(WorkbenchRoute::device))), input());
}

TEST_F(WorkbenchFluidNavigationTest, WithoutAnUpdateControllerThereIsNoUpdateEntry)
{
    EXPECT_EQ(bar->updateEntry(), nullptr);
    EXPECT_EQ(bar->findChild<WorkbenchFluidUpdateEntry *>(), nullptr);
}

namespace {

// Supplies the fake update controller that makes the bar create its update entry; the rest of the
// setup is inherited.
class WorkbenchFluidNavigationUpdatesTest : public WorkbenchFluidNavigationTest
{
public:
    WorkbenchFluidNavigationUpdatesTest() : WorkbenchFluidNavigationTest(&updates) {}
    FakeAppUpdates updates;
};

} // namespace

TEST_F(WorkbenchFluidNavigationUpdatesTest, TheEntryAppearsWithAReleaseAndSitsAfterTheBrand)
{
    WorkbenchFluidUpdateEntry *entry = bar->updateEntry();
    ASSERT_NE(entry, nullptr);
    // The entry exists from the start but stays hidden until there is a release to show.
    EXPECT_FALSE(entry->isVisible());

    updates.publish(AppUpdatePhase::readyToInstall, "1.4.0");
    // Qt posts layout requests instead of running them at once; delivering them here gives the
    // entry its place before its geometry is read.
    QCoreApplication::sendPostedEvents(bar, QEvent::LayoutRequest);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->text(), QStringLiteral("待安装"));
    EXPECT_EQ(entry->toolTip(), QStringLiteral("待安装 v1.4.0"));
    EXPECT_EQ(entry->accessibleName(), QStringLiteral("待安装 v1.4.0"));
    EXPECT_EQ(entry->objectName(), QStringLiteral("updates-sidebar-entry"));
    // The entry starts 12 points after the brand, with + 1 because `QRect::right()` lies one short
    // of the edge.
    EXPECT_EQ(entry->geometry().left(), bar->brand()->geometry().right() + 1 + 12);
    EXPECT_EQ(entry->height(), 26);

    entry->click();
    EXPECT_EQ(updates.calls, (std::vector<std::string>{"showUpdates"}));

    // Going back to idle without a version hides the entry again.
    updates.publish(AppUpdatePhase::idle, std::nullopt);
    EXPECT_FALSE(entry->isVisible());

    // The owner is gone: the entry is left out.
    updates.publish(AppUpdatePhase::available, "1.5.0");
    EXPECT_TRUE(entry->isVisible());
    model().forgetOwner();
    // Emitted by the test so that the bar looks at the model again now that the owner is gone. The
    // release is still published, so only the missing owner can hide the entry.
    Q_EMIT model().changed();
    EXPECT_FALSE(entry->isVisible());
}

} // namespace WorkbenchFluidNavigationTestCases
