/*
 * Drives the navigation row's transparent mouse layer without the rest of the bar, either by
 * calling its pointer methods with fractional points or by sending it real Qt mouse events. The
 * layer turns a point into a route from the selected and expanded pills, then reports through its
 * hover, press and activate callbacks. The fixture appends those reports to one list, so the tests
 * check their order as well as their content. Pointer position comes from a fake locator, never
 * from the real cursor.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationInputView.h"

#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace QuorvelDarireri;
using ZazovoruVoda::WorkbenchRoute;

namespace WorkbenchFluidNavigationInputViewTestCases {

namespace {

// An empty route becomes "none", so clearing a hover or press shows up in the list like any other
// report.
std::string inputRouteName(std::optional<WorkbenchRoute> route)
{
    return route ? std::string(ZazovoruVoda::rawValue(*route)) : std::string("none");
}

// The layer over a 358 by 32 row with the seven pill routes, every report written down in order.
class WorkbenchFluidNavigationInputViewTest : public testing::Test
{
public:
    void SetUp() override
    {
        // The locator's second function answers `&row` for any point, so only `pointer` decides
        // whether the pointer counts as being over the row.
        policy.setPointerLocator({[this] { return pointer; }, [this](const QPoint &) { return &row; }});
        row.resize(358, 32);
        // The row is the parent and deletes the layer; the raw pointer here does not own it.
        input = new WorkbenchFluidNavigationInputView(&row, &policy);
        input->setRoutes(
            {WorkbenchFluidNavigationMetrics::kPillRoutes.begin(), WorkbenchFluidNavigationMetrics::kPillRoutes.end()});
        input->onHover = [this](std::optional<WorkbenchRoute> route) {
            reports.push_back("hover " + inputRouteName(route));
        };
        input->onPress = [this](std::optional<WorkbenchRoute> route) {
            reports.push_back("press " + inputRouteName(route));
        };
        input->onActivate = [this](WorkbenchRoute route) { reports.push_back("activate " + inputRouteName(route)); };
    }

    // Declared before `row` so that it is destroyed after it: the layer was given this policy's
    // address and dies with the row.
    ButtonCursorPolicy policy;
    // Far outside the row, so a leave counts as real unless a test moves the pointer first.
    QPoint pointer{-5000, -5000};
    QWidget row;
    WorkbenchFluidNavigationInputView *input = nullptr;
    std::vector<std::string> reports;
};

} // namespace

TEST_F(WorkbenchFluidNavigationInputViewTest, EachPillOwnsItsFrameAndHalfOfEachGap)
{
    // Overview selected, nothing else expanded: 78 + 6 × 32 + 6 × 7 = 312 points from x 23 to 335.
    struct Case
    {
        const char *name;
        QPointF point;
        std::optional<WorkbenchRoute> route;
    };
    // Overview covers 23 to 101 and device starts at 108. The 7-point gap splits at 104.5, and
    // that midpoint still belongs to the left pill. Both outer edges, 23 and 335, are inside.
    const Case cases[] = {
        {"left of the row", {22.5, 16}, std::nullopt},
        {"row's left edge", {23, 16}, WorkbenchRoute::overview},
        {"2 points right of the first pill", {103, 16}, WorkbenchRoute::overview},
        {"half the gap", {104.5, 16}, WorkbenchRoute::overview},
        {"4 points right of the first pill", {105, 16}, WorkbenchRoute::device},
        {"height does not matter", {120, 0}, WorkbenchRoute::device},
        {"last pill to the row's end", {335, 16}, WorkbenchRoute::vault},
        {"right of the row", {335.5, 16}, std::nullopt},
        {"below the view", {120, 33}, std::nullopt},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(input->route(row.point), row.route) << inputRouteName(input->route(row.point));
    }

    input->setRoutes({});
    EXPECT_EQ(input->route({120, 16}), std::nullopt);
}

TEST_F(WorkbenchFluidNavigationInputViewTest, AnExpandedPillWidensTheRowAroundTheCentre)
{
    input->setSelected(WorkbenchRoute::calendar);
    input->setExpanded(WorkbenchRoute::device);
    // 78 + 78 + 5 × 32 + 42 = 358: the row fills the view.
    EXPECT_EQ(input->route({0, 16}), WorkbenchRoute::overview);
    // Device spans 39 to 117 and cleaning starts at 124, so their gap splits at 120.5: that point
    // is device and 121 is cleaning.
    EXPECT_EQ(input->route({40, 16}), WorkbenchRoute::device);
    EXPECT_EQ(input->route({120.5, 16}), WorkbenchRoute::device);
    EXPECT_EQ(input->route({121, 16}), WorkbenchRoute::cleaning);
    EXPECT_EQ(input->route({358, 16}), WorkbenchRoute::vault);
}

TEST_F(WorkbenchFluidNavigationInputViewTest, HoverReportsOnlyChangesAndClearsWhenLeavingTheRow)
{
    // The row ends at 335, so 350 and 352 both hit nothing and give a single "hover none" between
    // them. The moves from 40 to 60 likewise stay on overview and add no second report.
    input->pointerEnteredAt({40, 16});
    input->pointerMovedTo({60, 16});
    input->pointerMovedTo({120, 16});
    EXPECT_EQ(input->toolTip(), QStringLiteral("设备状态"));
    input->pointerMovedTo({350, 16});
    EXPECT_EQ(input->toolTip(), QString());
    input->pointerMovedTo({352, 16});
    input->pointerMovedTo({120, 16});
    input->pointerLeft();
    EXPECT_EQ(reports,
              (std::vector<std::string>{"hover overview", "hover device", "hover none", "hover device", "hover none"}));
    EXPECT_EQ(input->trackedPoint(), std::nullopt);
}

TEST_F(WorkbenchFluidNavigationInputViewTest, ALeaveWhileThePointerIsStillOverTheRowIsIgnored)
{
    row.show();
    input->pointerEnteredAt({120, 16});
    // Set after the enter and before the leave, because the leave is judged by where the locator
    // says the pointer is now.
    pointer = row.mapToGlobal(QPoint(120, 16));
    input->pointerLeft();
    EXPECT_EQ(input->trackedRoute(), WorkbenchRoute::device);
    EXPECT_EQ(reports, (std::vector<std::string>{"hover device"}));
}

TEST_F(WorkbenchFluidNavigationInputViewTest, TheIntentAnchorHoldsAHoverWhileTheRowChangesUnderAStillPointer)
{
    // Overview selected and device hovered fill the view: device spans x 85 to 163. The pointer rests at 160.
    input->setExpanded(WorkbenchRoute::device);
    input->pointerEnteredAt({160, 16});
    ASSERT_EQ(input->trackedRoute(), WorkbenchRoute::device);
    EXPECT_EQ(input->intentAnchor(), std::nullopt);
    // A click selects device: the row shrinks to 312 points and x 160 now lies in the cleaning pill.
    input->setSelected(WorkbenchRoute::device);
    ASSERT_EQ(input->route({160, 16}), WorkbenchRoute::cleaning);
    EXPECT_EQ(input->intentAnchor(), QPointF(160, 16));
    // The hold is measured from the anchor at 160: 3 points away still keeps device, while 155.5
    // is 4.5 points away and lets the layout decide again. Cleaning spans 147 to 179 by then.
    input->pointerMovedTo({157, 16});
    EXPECT_EQ(input->trackedRoute(), WorkbenchRoute::device);
    input->pointerMovedTo({155.5, 16});
    EXPECT_EQ(input->trackedRoute(), WorkbenchRoute::cleaning);
    EXPECT_EQ(input->intentAnchor(), std::nullopt);
    EXPECT_EQ(reports, (std::vector<std::string>{"hover device", "hover cleaning"}));
}

TEST_F(WorkbenchFluidNavigationInputViewTest, AStillClickPressesThePillShownAsHovered)
{
    input->setExpanded(WorkbenchRoute::device);
    input->pointerEnteredAt({160, 16});
    input->setSelected(WorkbenchRoute::device);
    reports.clear();
    // The layout moved under the pointer (x 160 is the cleaning pill now), but the pointer has not.
    input->mouseDownAt({160.5, 16});
    input->mouseUpAt({160.5, 16});
    EXPECT_EQ(reports, (std::vector<std::string>{"press device", "press none", "activate device"}));

    // Moved more than a point since the last hover step: the pill under the press counts.
    reports.clear();
    // This is 2 points from the hover at 160, so the press goes by the layout instead of the
    // remembered hover.
    input->mouseDownAt({162, 16});
    input->mouseUpAt({162, 16});
    EXPECT_EQ(reports, (std::vector<std::string>{"press cleaning", "press none", "activate cleaning"}));
}

TEST_F(WorkbenchFluidNavigationInputViewTest, MovesOfAQuarterPointOrLessAreDropped)
{
    // The two points lie either side of the 104.5 boundary but only 0.2 apart, so the move is
    // dropped and the tracked point stays put. The step to 105 is 0.6 from that point and counts.
    input->pointerEnteredAt({104.4, 16});
    input->pointerMovedTo({104.6, 16});
    EXPECT_EQ(input->trackedPoint(), QPointF(104.4, 16));
    input->pointerMovedTo({105, 16});
    EXPECT_EQ(reports, (std::vector<std::string>{"hover overview", "hover device"}));
}

TEST_F(WorkbenchFluidNavigationInputViewTest, AClickIsAPressAndAReleaseWithinFourPoints)
{
    // Device spans x 108 to 140 and owns the row up to 143.5.
    struct Case
    {
        const char *name;
        QPointF press;
        std::vector<QPointF> drags;
        QPointF release;
        std::vector<std::string> reports;
    };
    // The route is fixed at the press: 142 is device's half of the gap and 145 is cleaning's, yet
    // device is activated. Going 5 points away cancels for good, so coming back only repeats
    // "press none". Distance alone is not enough either: y 33 is 3 points from the press but below
    // the 32-point view.
    const Case cases[] = {
        {"still", {120, 16}, {}, {120, 16}, {"press device", "press none", "activate device"}},
        {"released 3 points away on the next pill",
         {142, 16},
         {},
         {145, 16},
         {"press device", "press none", "activate device"}},
        {"released 5 points away", {120, 16}, {}, {125, 16}, {"press device", "press none"}},
        {"dragged 5 points and back",
         {120, 16},
         {{125, 16}, {120, 16}},
         {120, 16},
         {"press device", "press none", "press none"}},
        {"released outside the view", {120, 30}, {}, {120, 33}, {"press device", "press none"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        reports.clear();
        input->mouseDownAt(row.press);
        for (const QPointF &drag : row.drags)
            input->mouseDraggedTo(drag);
        input->mouseUpAt(row.release);
        EXPECT_EQ(reports, row.reports);
    }
}

TEST_F(WorkbenchFluidNavigationInputViewTest, APressOutsideEveryPillPressesNothing)
{
    // The centred row starts at x 23, so 5 misses it; the release must not activate anything.
    input->mouseDownAt({5, 16});
    input->mouseUpAt({5, 16});
    EXPECT_EQ(reports, (std::vector<std::string>{"press none"}));
}

TEST_F(WorkbenchFluidNavigationInputViewTest, RealMouseEventsReachTheLayerFirst)
{
    QWidget pill(&row);
    pill.setGeometry(0, 0, 358, 32);
    // `pill` was created later and would be stacked above the layer, taking the clicks.
    input->raise();
    row.show();
    EXPECT_EQ(row.childAt(120, 16), input);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(120, 16));
    EXPECT_EQ(reports, (std::vector<std::string>{"press device", "press none", "activate device"}));
    EXPECT_FALSE(input->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Disabling also makes the layer transparent for mouse events, which `childAt` skips, so the
    // pill underneath is found.
    input->setEnabled(false);
    EXPECT_TRUE(input->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(row.childAt(120, 16), &pill);
}

} // namespace WorkbenchFluidNavigationInputViewTestCases
