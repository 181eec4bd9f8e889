/*
 * Tests a set of checks that place a slider and a select in forty window layouts and ask which
 * widget a press at each control would reach. The tests start with the parts, namely the scenario
 * table, the text formatting, the view walk, the geometry rule and the hit search, and end with
 * complete runs whose stdout is captured and counted. Small widget trees are built on the stack
 * and shown first wherever visibility or delivered geometry matters. The tests start no event loop
 * themselves, so posted layout and delete events are sent by hand where a later line depends on
 * them. The cursor preference and the scenario adjustment outlive a single test, so a test that
 * changes one puts it back.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeControlHitChecks.h"

#include "QuorvelDarireri/Checks/Workbench/NativeControlHitRoot.h"
#include "QuorvelDarireri/Checks/Workbench/NativeControlHitScenario.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"

#include "Support/TestPaths.h"
#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <set>

namespace QuorvelDarireri {
namespace WorkbenchNativeControlHitChecksTestCases {

namespace {

// A widget with a child that takes the whole of it (the way a control draws through a part of itself).
class ControlWithPart : public QWidget
{
public:
    // The part is a Qt child of the control, so it is deleted with it and needs no cleanup in the
    // tests.
    explicit ControlWithPart(QWidget *parent) : QWidget(parent) { part = new QWidget(this); }
    QWidget *part;

protected:
    // Qt holds back the resize event of a hidden widget until it is shown, so the part covers the
    // control only after the window's show(). A hit test made before that would not find the part
    // across the whole control.
    void resizeEvent(QResizeEvent *) override { part->setGeometry(rect()); }
};

using QuorvelDarireriTests::countLinesStartingWith;

} // namespace

// The first 32 scenarios count through four settings with the shift changing fastest, then the
// decoration, the drag and the scroll. Four decorations with two shifts make 8, so drag turns on
// at number 9, and scroll at number 17 after 16. Scenarios 33 to 40 keep the last of these
// combinations and count through fixed, disabledFalse and axHiddenFalse, with axHiddenFalse
// changing fastest.
TEST(NativeControlHitScenarioTest, TheFortyScenariosComeInTheirOrderWithTheirLabels)
{
    const std::vector<NativeControlHitScenario> scenarios = NativeControlHitScenario::all();
    ASSERT_EQ(scenarios.size(), 40U);
    struct Case
    {
        // Counted from one, so scenario 33 is read from index 32.
        std::size_t number;
        const char *label;
    };
    const Case cases[] = {
        {1, "scroll=0,drag=0,decor=bare,shift=0.0,row=simple,fixed=0,disabledFalse=0,axHiddenFalse=0"},
        {2, "scroll=0,drag=0,decor=bare,shift=0.5,row=simple,fixed=0,disabledFalse=0,axHiddenFalse=0"},
        {3, "scroll=0,drag=0,decor=material,shift=0.0,row=simple,fixed=0,disabledFalse=0,axHiddenFalse=0"},
        {9, "scroll=0,drag=1,decor=bare,shift=0.0,row=simple,fixed=0,disabledFalse=0,axHiddenFalse=0"},
        {17, "scroll=1,drag=0,decor=bare,shift=0.0,row=simple,fixed=0,disabledFalse=0,axHiddenFalse=0"},
        {32, "scroll=1,drag=1,decor=materialAndProbe,shift=0.5,row=simple,fixed=0,disabledFalse=0,axHiddenFalse=0"},
        {33, "scroll=1,drag=1,decor=materialAndProbe,shift=0.5,row=production,fixed=0,disabledFalse=0,axHiddenFalse=0"},
        {34, "scroll=1,drag=1,decor=materialAndProbe,shift=0.5,row=production,fixed=0,disabledFalse=0,axHiddenFalse=1"},
        {35, "scroll=1,drag=1,decor=materialAndProbe,shift=0.5,row=production,fixed=0,disabledFalse=1,axHiddenFalse=0"},
        {40, "scroll=1,drag=1,decor=materialAndProbe,shift=0.5,row=production,fixed=1,disabledFalse=1,axHiddenFalse=1"},
    };
    for (const Case &row : cases)
        EXPECT_EQ(scenarios[row.number - 1].label().toStdString(), row.label) << "scenario " << row.number;

    // Labels must be distinct because the printed check lines carry the label to tell scenarios
    // apart. Two equal labels would collapse in the set and leave fewer than 40.
    std::set<QString> labels;
    for (std::size_t index = 0; index < scenarios.size(); ++index) {
        labels.insert(scenarios[index].label());
        // Only the last eight hold the settings rows, and a fixed column never appears without them.
        EXPECT_EQ(scenarios[index].productionTrailing, index >= 32) << index;
        // Checked in one direction only: the settings rows also appear without a fixed column, as
        // in scenario 33.
        if (scenarios[index].fixedTrailing) {
            EXPECT_TRUE(scenarios[index].productionTrailing);
        }
    }
    EXPECT_EQ(labels.size(), 40U);
}

TEST(NativeControlHitScenarioTest, DecorationsAreNamedByTheirCaseNamesOnly)
{
    // Name and lookup must be inverses for each decoration. The lookup is exact in letter case, so
    // "Material" finds nothing although "material" is a name in the scenario labels, and an empty
    // name gives no value rather than a default.
    for (const NativeControlHitDecoration decoration : allNativeControlHitDecorations())
        EXPECT_EQ(nativeControlHitDecorationNamed(nativeControlHitDecorationName(decoration)), decoration);
    EXPECT_EQ(nativeControlHitDecorationNamed(QStringLiteral("Material")), std::nullopt);
    EXPECT_EQ(nativeControlHitDecorationNamed(QString()), std::nullopt);
}

TEST(NativeControlHitTextTest, NumbersAlwaysCarryAFractionalPart)
{
    EXPECT_EQ(NativeControlHitText::number(12).toStdString(), "12.0");
    EXPECT_EQ(NativeControlHitText::number(12.5).toStdString(), "12.5");
    // 0.7 has no exact binary form, so this pins the short text rather than a long run of digits.
    // Rectangles are written as x, y, width and height, not as two corners.
    EXPECT_EQ(NativeControlHitText::number(0.7).toStdString(), "0.7");
    EXPECT_EQ(NativeControlHitText::rect(QRectF(0, 1.5, 80, 32)).toStdString(), "(0.0, 1.5, 80.0, 32.0)");
    EXPECT_EQ(NativeControlHitText::point(QPointF(-3, 4)).toStdString(), "(-3.0, 4.0)");
}

TEST(NativeControlHitRootTest, TheSettingsRowsFixtureRendersBothControlsOnTheCard)
{
    // The last scenario is number 40, with the settings rows, the fixed column and both extra
    // flags on.
    const NativeControlHitScenario scenario = NativeControlHitScenario::all().back();
    // Declared before the window so that it is destroyed after it: the root is handed a pointer to
    // this state and lives in the window's widget tree.
    NativeControlHitState state;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *root = new NativeControlHitRoot(&state, scenario);
    layout->addWidget(new NativeControlHitHostingView(root, scenario.movable));
    window.resize(1120, 758);
    window.show();
    // Layout requests are posted events. Sending them now settles the positions before the
    // geometry is read, as no event loop runs in between.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_NE(root->slider(), nullptr);
    ASSERT_NE(root->select(), nullptr);
    EXPECT_TRUE(WorkbenchNativeControlHitChecks::hasFiniteGeometry(root->slider(), root));
    EXPECT_TRUE(WorkbenchNativeControlHitChecks::hasFiniteGeometry(root->select()->button(), root));
    // The trailing controls sit at the card's trailing side, right of their labels.
    EXPECT_GT(root->select()->mapTo(root, QPoint(0, 0)).x(), 600);

    // Twice the window's size in pixels with a ratio of 2 gives 2240 by 1516 pixels, while
    // painting still uses the window's own 1120 by 758 coordinates.
    QImage image(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds uninitialised pixels, so the fill gives a defined background wherever the
    // window paints nothing.
    image.fill(QColor(0x20, 0x24, 0x2c));
    window.render(&image);
    // QImage::save does not create folders, so the target folder has to exist first.
    QDir().mkpath(QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory()));
    EXPECT_TRUE(image.save(QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory()) +
                           QStringLiteral("/native-control-hit-root-production-dark.png")));
}

TEST(WorkbenchNativeControlHitChecksTest, FlattenedViewsArePreOrder)
{
    EXPECT_TRUE(WorkbenchNativeControlHitChecks::flattenedViews({}).isEmpty());
    QWidget root;
    auto *first = new QWidget(&root);
    auto *inner = new QWidget(first);
    auto *second = new QWidget(&root);
    // A window owned by a view is not part of its tree.
    auto *owned = new QWidget(&root, Qt::Tool);
    (void)owned;
    const QList<QWidget *> expected{&root, first, inner, second};
    EXPECT_EQ(WorkbenchNativeControlHitChecks::flattenedViews({&root}), expected);
    // Several starting views are walked one after the other, each with its whole subtree before
    // the next, and their common parent is not added.
    EXPECT_EQ(WorkbenchNativeControlHitChecks::flattenedViews({first, second}),
              (QList<QWidget *>{first, inner, second}));
}

TEST(WorkbenchNativeControlHitChecksTest, GeometryIsUsableOnlyInsideTheRootAndTheSameWindow)
{
    // The usable cases need a visible control whose centre lies inside the root, with the maximum
    // edges excluded. The root is 200 by 100: a control at x 180 with width 40 has its centre at
    // 180 + 20 = 200, which is already outside, while x 179 gives 199 and passes. Likewise y 90
    // with height 20 puts the centre at 100, on the excluded edge.
    QWidget window;
    window.resize(400, 300);
    auto *root = new QWidget(&window);
    root->setGeometry(10, 10, 200, 100);
    auto *control = new QWidget(root);
    QWidget otherWindow;
    auto *stranger = new QWidget(&otherWindow);
    stranger->setGeometry(0, 0, 20, 20);
    window.show();
    otherWindow.show();

    struct Case
    {
        const char *name;
        QRect geometry;
        bool hidden;
        bool usable;
    };
    const Case cases[] = {
        {"inside", QRect(20, 20, 40, 20), false, true},
        {"moved by a pixel", QRect(1, 1, 40, 20), false, true},
        {"centre on the maximum x edge", QRect(180, 20, 40, 20), false, false},
        {"centre on the maximum y edge", QRect(20, 90, 40, 20), false, false},
        {"centre just inside the maximum x edge", QRect(179, 20, 40, 20), false, true},
        {"no width", QRect(20, 20, 0, 20), false, false},
        {"no height", QRect(20, 20, 40, 0), false, false},
        {"hidden", QRect(20, 20, 40, 20), true, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        control->setGeometry(row.geometry);
        control->setVisible(!row.hidden);
        EXPECT_EQ(WorkbenchNativeControlHitChecks::hasFiniteGeometry(control, root), row.usable);
    }
    // Inside a hidden ancestor.
    control->setGeometry(20, 20, 40, 20);
    control->show();
    auto *holder = new QWidget(root);
    holder->setGeometry(0, 0, 200, 100);
    control->setParent(holder);
    // setParent hides a widget, so the control is shown again here. After that only the holder is
    // hidden explicitly, and the check has to notice that the control is not visible because of
    // its ancestor.
    control->show();
    holder->hide();
    EXPECT_FALSE(WorkbenchNativeControlHitChecks::hasFiniteGeometry(control, root));
    // The stranger is visible and has a size, so belonging to another window is what makes it
    // unusable here.
    EXPECT_FALSE(WorkbenchNativeControlHitChecks::hasFiniteGeometry(stranger, root));
}

TEST(WorkbenchNativeControlHitChecksTest, HitsSkipWidgetsThatLetPressesThrough)
{
    QWidget window;
    window.resize(300, 200);
    auto *control = new ControlWithPart(&window);
    control->setGeometry(50, 50, 100, 40);
    // Created after the control, so it is stacked above it and covers the whole window.
    auto *cover = new QWidget(&window);
    cover->setGeometry(0, 0, 300, 200);
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    window.show();

    // The cover lies in front but lets presses through: the press reaches the control's part.
    EXPECT_EQ(WorkbenchNativeControlHitChecks::hitTest(&window, QPointF(100, 70)), control->part);
    EXPECT_EQ(WorkbenchNativeControlHitChecks::hitTest(&window, QPointF(10, 10)), &window);
    // The point is not in the control's own coordinates: (10, 10) would lie inside its 100 by 40
    // area, but in the window the control starts at (50, 50), so nothing is hit.
    EXPECT_EQ(WorkbenchNativeControlHitChecks::hitTest(control, QPointF(10, 10)), nullptr);
    // Maximum edges lie outside.
    EXPECT_EQ(WorkbenchNativeControlHitChecks::hitTest(control, QPointF(150, 70)), nullptr);
}

TEST(WorkbenchNativeControlHitChecksTest, DiagnosticsCountAPartOfTheControlAsReachingIt)
{
    QWidget window;
    window.resize(300, 200);
    auto *root = new QWidget(&window);
    root->setGeometry(0, 0, 300, 200);
    auto *control = new ControlWithPart(root);
    control->setGeometry(50, 50, 100, 40);
    window.show();

    // The point tested is the control's centre in the root: 50 + 100 / 2 = 100 and 50 + 40 / 2 =
    // 70. The backing point is that point times the device pixel ratio, so a ratio of 2 would give
    // (200.0, 140.0).
    const QStringList lines = WorkbenchNativeControlHitChecks::nativeHitDiagnosticLines(
        control, QStringLiteral("slider"), root, NativeControlHitScenario());
    // The part answers every level: the control counts as reached ("+"), but the root's hit is no ancestor of it.
    ASSERT_EQ(lines.size(), 2);
    const std::string hit = lines[0].toStdString();
    EXPECT_EQ(hit, "DETAIL native-hit [scroll=0,drag=0,decor=bare,shift=0.0,row=simple,fixed=0,disabledFalse=0,"
                   "axHiddenFalse=0] slider rootPoint=(100.0, 70.0) backingPoint=(" +
                       NativeControlHitText::number(100 * root->devicePixelRatioF()).toStdString() + ", " +
                       NativeControlHitText::number(70 * root->devicePixelRatioF()).toStdString() +
                       ") windowRect=(50.0, 50.0, 100.0, 40.0) enabled=true direct=QWidget root=QWidget "
                       "ancestor=false firstBreak=none integer3x3=+++/+++/+++ (+control,a=ancestor,x=other,0=nil)");
    // The chain climbs from the control to the root and stops there, leaving the window out. Each
    // p is in the coordinates of that level's parent, which is why the control shows (100.0, 70.0)
    // and not (50.0, 20.0). The control is named QWidget because ControlWithPart declares no
    // Q_OBJECT, so Qt knows it by its base class name.
    EXPECT_EQ(lines[1].toStdString(),
              "DETAIL native-hit-chain [scroll=0,drag=0,decor=bare,shift=0.0,row=simple,fixed=0,disabledFalse=0,"
              "axHiddenFalse=0] slider QWidget{f=(50.0, 50.0, 100.0, 40.0),b=(0.0, 0.0, 100.0, 40.0),"
              "flip=true,p=(100.0, 70.0),h=QWidget} / QWidget{f=(0.0, 0.0, 300.0, 200.0),b=(0.0, 0.0, 300.0, "
              "200.0),flip=true,p=(100.0, 70.0),h=QWidget}");
}

TEST(WorkbenchNativeControlHitChecksTest, DiagnosticsNameTheFirstLevelThatLosesTheControl)
{
    QWidget window;
    window.resize(300, 200);
    auto *root = new QWidget(&window);
    root->setGeometry(0, 0, 300, 200);
    auto *holder = new QWidget(root);
    holder->setGeometry(0, 0, 300, 200);
    auto *control = new QWidget(holder);
    control->setGeometry(50, 50, 100, 40);
    // A sibling in front of the holder swallows the press at the root level.
    auto *blocker = new QWidget(root);
    blocker->setGeometry(0, 0, 300, 200);
    window.show();

    std::string line = WorkbenchNativeControlHitChecks::nativeHitDiagnosticLines(control, QStringLiteral("popup"), root,
                                                                                 NativeControlHitScenario())[0]
                           .toStdString();
    // The control and the holder still reach the control, and the root is the first level whose
    // hit is something else, namely the blocker. The blocker is neither the control nor an
    // ancestor of it, so all nine sample points read x.
    EXPECT_NE(line.find("direct=QWidget root=QWidget ancestor=false firstBreak=QWidget integer3x3=xxx/xxx/xxx"),
              std::string::npos)
        << line;

    // A control that never takes a press breaks nowhere: no level ever reached it.
    blocker->hide();
    control->setAttribute(Qt::WA_TransparentForMouseEvents);
    line = WorkbenchNativeControlHitChecks::nativeHitDiagnosticLines(control, QStringLiteral("popup"), root,
                                                                     NativeControlHitScenario())[0]
               .toStdString();
    // With the blocker hidden and the control letting presses through, the hit falls to the holder
    // behind it. The holder is an ancestor of the control, so all nine points read a.
    EXPECT_NE(line.find("direct=nil root=QWidget ancestor=true firstBreak=none integer3x3=aaa/aaa/aaa"),
              std::string::npos)
        << line;
}

TEST(WorkbenchNativeControlHitChecksTest, TheChoicePanelIsTheVisibleOwnedWindowWithTheButtonsListFrame)
{
    QWidget window;
    window.resize(400, 300);
    auto *button = new WBPopUpButton(&window);
    button->addItem(QStringLiteral("First"));
    button->addItem(QStringLiteral("Second"));
    button->setGeometry(20, 20, 160, 32);
    window.show();
    EXPECT_EQ(WorkbenchNativeControlHitChecks::choicePanelWindow(&window, button), nullptr);

    // A visible owned window whose frame differs from the list's by a pixel is not the list.
    auto *decoy = new QWidget(&window, Qt::Tool | Qt::FramelessWindowHint);
    // The list is opened before the decoy is placed, because the decoy's position is taken from
    // the open list's frame. The adjustment moves both x edges by one, so the decoy keeps the
    // list's size and is off by position alone.
    button->openChoices();
    ASSERT_TRUE(button->choicePanelFrame().has_value());
    decoy->setGeometry(button->choicePanelFrame()->adjusted(1, 0, 1, 0));
    decoy->show();
    EXPECT_EQ(WorkbenchNativeControlHitChecks::choicePanelWindow(&window, button),
              static_cast<QWidget *>(button->choicePanel()));
    EXPECT_EQ(WorkbenchNativeControlHitChecks::choicePanelWindow(), static_cast<QWidget *>(button->choicePanel()));
    button->choicePanel()->dismiss();
    // Carries out any deletion that was queued with deleteLater, which would otherwise wait for an
    // event loop. The decoy is still visible at this point, so the null result below also shows
    // that it is not taken in the list's place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WorkbenchNativeControlHitChecks::choicePanelWindow(&window, button), nullptr);
}

TEST(WorkbenchNativeControlHitChecksTest, CursorRegionChecksPassAndLeaveThePreferenceAsFound)
{
    ButtonCursorPolicy &policy = ButtonCursorPolicy::shared();
    const auto original = policy.preference();
    // Run from both preferences: a run that ended by setting one fixed value would pass from that
    // value and fail from the other.
    for (const auto found : {ZazovoruVoda::ButtonHoverCursor::arrow, ZazovoruVoda::ButtonHoverCursor::pointingHand}) {
        policy.refreshAll(found);
        const std::vector<PointerCheckResult> results = WorkbenchNativeControlHitChecks::runCursorRegionChecks();
        const char *titles[] = {
            "enabled native buttons register the pointing hand",
            "disabled native buttons have no pointing-hand region",
            "arrow preference applies to native buttons",
            "native button cursor remains inside bounds when visibleRect is larger",
            "native popup cursor remains inside bounds when visibleRect is larger",
            "SwiftUI cursor region remains inside bounds when visibleRect is larger",
            "fully clipped controls register no cursor rectangle",
            "plain and styled controls receive cursor regions; disabled state is inherited",
            "cursor regions have real bounds and never intercept clicks or text input",
        };
        // An assertion and not an expectation, because the loop below uses the result index to
        // read the titles array.
        ASSERT_EQ(results.size(), std::size(titles));
        for (std::size_t index = 0; index < results.size(); ++index) {
            EXPECT_EQ(results[index].title.toStdString(), titles[index]);
            EXPECT_TRUE(results[index].passed) << titles[index];
        }
        EXPECT_EQ(policy.preference(), found);
    }
    policy.refreshAll(original);
}

TEST(WorkbenchNativeControlHitChecksTest, IsolationScenariosMountBothControlsEverywhere)
{
    const QWidget *keyBefore = QApplication::activeWindow();
    const std::size_t windowsBefore = QApplication::topLevelWidgets().size();
    testing::internal::CaptureStdout();
    const CheckCounts counts = WorkbenchNativeControlHitChecks::runIsolationScenarios();
    const std::string output = testing::internal::GetCapturedStdout();
    // Forty scenarios with three checks each make 120. The hit and chain lines come to 80 each,
    // two per scenario for its two controls, and the window lines to one per scenario. The bracket
    // in the prefix keeps the chain and window lines out of the plain hit count.
    EXPECT_EQ(counts.checks, 120);
    EXPECT_EQ(counts.failures, 0) << output;
    EXPECT_EQ(countLinesStartingWith(output, "PASS "), 120);
    EXPECT_EQ(countLinesStartingWith(output, "DETAIL native-hit ["), 80);
    EXPECT_EQ(countLinesStartingWith(output, "DETAIL native-hit-chain ["), 80);
    EXPECT_EQ(countLinesStartingWith(output, "DETAIL native-hit-window ["), 40);
    EXPECT_EQ(countLinesStartingWith(output, "DETAIL native-hit-focus "), 1);
    EXPECT_NE(output.find("sameKeyWindow=true"), std::string::npos);
    // Every press at a control's centre lands on the control.
    EXPECT_EQ(output.find("integer3x3=+++/+++/+++"), output.find("integer3x3="));
    EXPECT_EQ(output.find(" ancestor=false"), std::string::npos);
    // (The offscreen platform makes every shown window active, so the window lines' key flag is not judged here.)
    EXPECT_EQ(QApplication::activeWindow(), keyBefore);
    // Windows released with deleteLater stay in the list of top-level widgets until this runs, and
    // would make the count below too high.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

TEST(WorkbenchNativeControlHitChecksTest, AControlWithoutSizeFailsItsGeometryCheck)
{
    const QString firstLabel = NativeControlHitScenario::all().front().label();
    // Planted in the first scenario only: its slider keeps its place in the row but has no width.
    WorkbenchNativeControlHitChecks::setScenarioFixtureAdjustmentForTesting([firstLabel](QWidget *hosting) {
        auto *root = hosting->findChild<NativeControlHitRoot *>();
        if (root != nullptr && root->scenario().label() == firstLabel)
            root->slider()->setFixedSize(0, 32);
    });
    testing::internal::CaptureStdout();
    const CheckCounts counts = WorkbenchNativeControlHitChecks::runIsolationScenarios();
    const std::string output = testing::internal::GetCapturedStdout();
    // The adjustment stays set between runs, so leaving it in place would also take the slider's
    // width in a later run of the scenarios.
    WorkbenchNativeControlHitChecks::setScenarioFixtureAdjustmentForTesting({});
    EXPECT_EQ(counts.checks, 120);
    // A zero width costs just the slider's geometry check. The mount check of the same scenario
    // still passes, since the slider exists, and the total stays at 120 because a failure does not
    // cut the run short.
    EXPECT_EQ(counts.failures, 1);
    EXPECT_NE(output.find("FAIL isolated native slider geometry is finite [" + firstLabel.toStdString() + "]"),
              std::string::npos);
    EXPECT_NE(output.find("PASS isolated native controls mount [" + firstLabel.toStdString() + "]"), std::string::npos);
}

} // namespace WorkbenchNativeControlHitChecksTestCases
} // namespace QuorvelDarireri
