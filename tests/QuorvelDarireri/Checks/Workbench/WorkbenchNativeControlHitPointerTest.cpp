/*
 * Runs the native control checks as built, expecting no failed titles, and again with a fault
 * planted through a seam, expecting the check named for that fault to fail. The seams are one
 * shared object, so a test takes a guard first, then installs the Qt pointer where it needs one,
 * plants its fault and runs the checks last, looking results up by title. The other tests call the
 * kit's helpers directly with values worked out by hand, and the last one drives the real pointer
 * when an X display is set.
 */
#include "QuorvelDarireri/Checks/Harness/WorkbenchSystemPointer.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeControlHitChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchPointerInteractionFixture.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationInputView.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchNativeControlHitPointerTestCases {

using ZazovoruVoda::ButtonHoverCursor;

// Puts the seams back whatever a test planted.
class PointerSeamsGuard
{
public:
    // Copies the whole seams object by value, so the destructor can assign every field back at
    // once, even when a failed ASSERT leaves the test early.
    PointerSeamsGuard() : m_saved(PointerCheckSeams::current()) {}
    ~PointerSeamsGuard() { PointerCheckSeams::current() = m_saved; }

private:
    PointerCheckSeams m_saved;
};

// Without an X display under the offscreen platform, Qt's own cursor stands in for the real pointer and the shape
// of the window under it for the visible cursor.
void useQtPointer()
{
    // The reference writes straight into the shared seams, so the caller must already hold a
    // PointerSeamsGuard, or the replacements stay in place for later tests.
    PointerCheckSeams &seams = PointerCheckSeams::current();
    seams.arguments = QStringList{QStringLiteral("quorvel"), QStringLiteral("--pointer-check")};
    // The position is rounded to whole pixels, and events the move has posted are delivered before
    // the call returns, so a check can read hover state right after it.
    seams.movePointer = [](QPointF global) {
        QCursor::setPos(global.toPoint());
        QCoreApplication::processEvents();
    };
    seams.pointerLocation = [] { return std::optional<QPointF>(QPointF(QCursor::pos())); };
    seams.cursorShape = []() -> std::optional<Qt::CursorShape> {
        QWindow *window = QGuiApplication::topLevelAt(QCursor::pos());
        // Over no window there is no shape to report; an empty result keeps that apart from a
        // window that shows an arrow.
        if (window == nullptr)
            return std::nullopt;
        return window->cursor().shape();
    };
}

// Titles are the keys, so two results with the same title collapse into the later one, and count()
// on the map can tell only present from absent.
std::map<QString, bool> resultsByTitle(const std::vector<PointerCheckResult> &results)
{
    std::map<QString, bool> byTitle;
    for (const PointerCheckResult &result : results)
        byTitle[result.title] = result.passed;
    return byTitle;
}

// Returns titles rather than a flag, so that comparing with an empty vector prints the failing
// checks by name.
std::vector<std::string> failedTitles(const std::vector<PointerCheckResult> &results)
{
    std::vector<std::string> failed;
    for (const PointerCheckResult &result : results) {
        if (!result.passed)
            failed.push_back(result.title.toStdString());
    }
    return failed;
}

// Hidden windows may still exist after a run and are not counted; zero means that nothing is left
// on screen.
int visibleTopLevels()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += widget->isVisible() ? 1 : 0;
    return count;
}

// ----- navigation strip ------------------------------------------------------------------------------------------

TEST(WorkbenchNativeControlHitPointerTest, TheNavigationStripPassesItsTwelveChecks)
{
    PointerSeamsGuard guard;
    // The guard is taken but useQtPointer is not called: the strip checks have to reach their
    // verdicts without Qt standing in for the pointer.
    const auto results = WorkbenchNativeControlHitChecks::runNavigationStripChecks();
    ASSERT_EQ(results.size(), 12u);
    EXPECT_EQ(failedTitles(results), std::vector<std::string>());
    // Pins the order as well as the number of results, since the focus check has to come first.
    EXPECT_EQ(results.front().title.toStdString(), "navigation owns its fixed pointer surface without taking "
                                                   "keyboard focus from the underlying buttons");
}

// The plant function receives the view through the navigationFixture seam, and failingTitle has to
// match a check's title character for character because it is used as a map key.
struct StripFault
{
    const char *name;
    std::function<void(WorkbenchFluidNavigationInputView &)> plant;
    const char *failingTitle;
};

TEST(WorkbenchNativeControlHitPointerTest, APlantedStripFaultFailsTheCheckThatGuardsAgainstIt)
{
    // Each fault is paired with the one check expected to notice it. Other checks may fail as
    // well, since the loop looks at the paired title alone.
    const std::vector<StripFault> faults{
        {"no jitter guard", [](WorkbenchFluidNavigationInputView &view) { view.setIntentRadius(0); },
         "selecting a wide hovered capsule and recentering the strip cannot turn hand jitter into an adjacent route"},
        {"takes keyboard focus", [](WorkbenchFluidNavigationInputView &view) { view.setFocusPolicy(Qt::StrongFocus); },
         "navigation owns its fixed pointer surface without taking keyboard focus from the underlying buttons"},
    };
    for (const StripFault &fault : faults) {
        SCOPED_TRACE(fault.name);
        // Taken inside the loop body, so the seams are restored after each case and no fault is
        // still planted when the next one starts.
        PointerSeamsGuard guard;
        PointerCheckSeams::current().navigationFixture = fault.plant;
        const auto byTitle = resultsByTitle(WorkbenchNativeControlHitChecks::runNavigationStripChecks());
        // Asserted before at(), which throws on a missing key: a renamed check then shows up as a
        // count of 0 instead of an exception.
        ASSERT_EQ(byTitle.count(QString::fromUtf8(fault.failingTitle)), 1u);
        EXPECT_FALSE(byTitle.at(QString::fromUtf8(fault.failingTitle)));
    }
}

// ----- anchored dropdown -----------------------------------------------------------------------------------------

TEST(WorkbenchNativeControlHitPointerTest, TheAnchoredDropdownPassesAndADisabledTriggerFailsTheOpeningCheck)
{
    {
        // This run has its own scope so that its guard restores the seams before the second guard
        // saves them.
        PointerSeamsGuard guard;
        useQtPointer();
        const auto results = WorkbenchNativeControlHitChecks::runAnchoredDropdownChecks();
        ASSERT_EQ(results.size(), 7u);
        EXPECT_EQ(failedTitles(results), std::vector<std::string>());
    }
    PointerSeamsGuard guard;
    useQtPointer();
    // A disabled trigger takes no clicks, so the list cannot open. Mounting needs no click and
    // must still pass, which shows that the host was built and that the opening check caught the
    // fault.
    PointerCheckSeams::current().dropdownFixture = [](WBPopUpButton &trigger) { trigger.setEnabled(false); };
    const auto byTitle = resultsByTitle(WorkbenchNativeControlHitChecks::runAnchoredDropdownChecks());
    EXPECT_TRUE(byTitle.at(QStringLiteral("production anchored dropdown mounts in an isolated key-capable host")));
    EXPECT_FALSE(byTitle.at(QStringLiteral("dropdown background padding opens its list below the trigger without "
                                           "covering the selected value")));
    // The run has to close its windows even after a failed check, or they would lie under the
    // pointer in later tests.
    EXPECT_EQ(visibleTopLevels(), 0);
}

// ----- pointer part ----------------------------------------------------------------------------------------------

TEST(WorkbenchNativeControlHitPointerTest, ThePointerPartPassesEveryCheckAndPutsThePointerAndPreferenceBack)
{
    PointerSeamsGuard guard;
    useQtPointer();
    // The pointer goes back where it was for the tests after this one, whatever this one finds.
    struct PointerBack
    {
        QPoint at = QCursor::pos();
        ~PointerBack() { QCursor::setPos(at); }
    } pointerBack;
    // An odd position and the arrow preference tell restoring from resetting: a run that ended by
    // setting pointingHand, or left the pointer on the last control, would fail below.
    QCursor::setPos(QPoint(37, 41));
    ButtonCursorPolicy::shared().refreshAll(ButtonHoverCursor::arrow);
    const auto results = WorkbenchNativeControlHitChecks::runPointer();
    // 38 of the buttons, 7 of the dropdown, 12 of the strip.
    EXPECT_EQ(results.size(), 57u);
    EXPECT_EQ(failedTitles(results), std::vector<std::string>());
    EXPECT_EQ(ButtonCursorPolicy::shared().preference(), ButtonHoverCursor::arrow);
    EXPECT_EQ(QCursor::pos(), QPoint(37, 41));
    EXPECT_EQ(visibleTopLevels(), 0);
    // The guard does not cover the shared cursor policy, so the preference is set back by hand; a
    // later test expects pointingHand. The lines above use EXPECT, not ASSERT, so a failed one
    // still gets here.
    ButtonCursorPolicy::shared().refreshAll(ButtonHoverCursor::pointingHand);
}

// Works like StripFault, but plant gets the whole fixture root and picks its button by key.
struct PointerFault
{
    const char *name;
    std::function<void(PointerInteractionRoot &)> plant;
    const char *failingTitle;
};

TEST(WorkbenchNativeControlHitPointerTest, APlantedButtonFaultFailsTheCheckThatGuardsAgainstIt)
{
    const std::vector<PointerFault> faults{
        {"a press counted twice",
         [](PointerInteractionRoot &root) {
             auto *button = qobject_cast<QAbstractButton *>(root.button(QStringLiteral("plain")));
             // Every click reports itself a second time.
             auto repeating = std::make_shared<bool>(false);
             // Emitting clicked from its own slot calls this lambda again, and the flag ends that
             // recursion: one click gives the first signal and one nested signal, two in all. The
             // lambda shares ownership of the flag, so it lives as long as the connection.
             QObject::connect(button, &QAbstractButton::clicked, button, [button, repeating] {
                 if (*repeating)
                     return;
                 *repeating = true;
                 Q_EMIT button->clicked(false);
                 *repeating = false;
             });
         },
         "native click on plain button padding triggers exactly once"},
        {"a disabled button that is not disabled",
         [](PointerInteractionRoot &root) { root.button(QStringLiteral("disabled"))->setEnabled(true); },
         "disabled buttons retain a non-hand system cursor"},
        {"a button that grows on hover",
         [](PointerInteractionRoot &root) {
             QWidget *button = root.button(QStringLiteral("quiet"));
             // WA_Hover makes Qt send hover events to the widget; without it the filter below
             // could wait for a HoverEnter that never comes.
             button->setAttribute(Qt::WA_Hover);
             struct Grow : QObject
             {
                 using QObject::QObject;
                 // Returning false passes the event on, so the button still handles its hover as
                 // usual and the changed width is the single difference.
                 bool eventFilter(QObject *watched, QEvent *event) override
                 {
                     if (event->type() == QEvent::HoverEnter)
                         static_cast<QWidget *>(watched)->setFixedWidth(190);
                     return false;
                 }
             };
             // The button is the filter's parent and deletes it, so no other owner is needed.
             button->installEventFilter(new Grow(button));
         },
         "quiet hover preserves the control's frame and neighbors"},
    };
    for (const PointerFault &fault : faults) {
        SCOPED_TRACE(fault.name);
        PointerSeamsGuard guard;
        useQtPointer();
        // The reference to fault holds because runPointer finishes within this iteration. The cast
        // is unchecked, so the seam must be called with a PointerInteractionRoot.
        PointerCheckSeams::current().pointerFixture = [&fault](QWidget &root) {
            fault.plant(static_cast<PointerInteractionRoot &>(root));
        };
        const auto byTitle = resultsByTitle(WorkbenchNativeControlHitChecks::runPointer());
        ASSERT_EQ(byTitle.count(QString::fromUtf8(fault.failingTitle)), 1u);
        EXPECT_FALSE(byTitle.at(QString::fromUtf8(fault.failingTitle)));
    }
}

TEST(WorkbenchNativeControlHitPointerTest, AFixtureWithoutEightRegionsGivesOneFailureAndRestoresEverything)
{
    PointerSeamsGuard guard;
    useQtPointer();
    QCursor::setPos(QPoint(23, 29));
    // Deleting one of the eight fixture buttons leaves the root short of what the mounting check
    // expects. The destructor also takes the button out of its parent, so the root keeps no
    // dangling child.
    PointerCheckSeams::current().pointerFixture = [](QWidget &root) {
        delete static_cast<PointerInteractionRoot &>(root).button(QStringLiteral("icon"));
    };
    const auto results = WorkbenchNativeControlHitChecks::runPointer();
    // A single result means that the run stopped at the mounting check, before the other results
    // that bring a full run to 57. The expectations below show that this early end still cleans
    // up.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results.front().passed);
    EXPECT_EQ(results.front().title,
              QStringLiteral("real pointer regression host mounts all shared action and selection button styles"));
    EXPECT_EQ(ButtonCursorPolicy::shared().preference(), ButtonHoverCursor::pointingHand);
    EXPECT_EQ(QCursor::pos(), QPoint(23, 29));
    EXPECT_EQ(visibleTopLevels(), 0);
}

// ----- the kit -----------------------------------------------------------------------------------------------------

TEST(WorkbenchNativeControlHitPointerTest, TheSampleStripLiesInsideTheControlsLeftPadding)
{
    struct Case
    {
        QRectF control;
        QRectF strip;
    };
    // In these cases the strip starts 3 to the right of and 4 below the control's corner and is 8
    // shorter, so a height of 36 gives 28. The width is 3 for a control 30 wide and stays at 5 for
    // both 100 and 180. Neither side drops below 1: a height of 8 gives 1, not 0.
    const std::vector<Case> cases{
        {{10, 20, 30, 36}, {13, 24, 3, 28}},
        {{0, 0, 100, 36}, {3, 4, 5, 28}},
        {{0, 0, 180, 8}, {3, 4, 5, 1}},
        {{0, 0, 5, 40}, {3, 4, 1, 32}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PointerCheckKit::sampleStrip(c.control), c.strip);
}

TEST(WorkbenchNativeControlHitPointerTest, ABackdropIsSampledOnlyWhereTheControlLiesInsideItsContainer)
{
    QWidget container;
    container.resize(200, 100);
    container.setAutoFillBackground(true);
    QWidget inside(&container);
    inside.setGeometry(10, 10, 60, 36);
    QWidget outside(&container);
    // An x of 300 lies beyond the container's width of 200, so there is no backdrop behind this
    // control to sample.
    outside.setGeometry(300, 10, 60, 36);
    const auto snapshot = PointerCheckKit::captureBackground(&inside, &container);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->samples, 4);
    // The snapshot covers the sample strip, not the whole control: 36 less 8 is 28 rows.
    EXPECT_EQ(snapshot->height, 28);
    EXPECT_EQ(std::size_t(snapshot->rowBytes) * std::size_t(snapshot->height), snapshot->bytes.size());
    EXPECT_FALSE(PointerCheckKit::captureBackground(&outside, &container).has_value());
}

TEST(WorkbenchNativeControlHitPointerTest, TheMeanByteDifferenceComparesOnlyEqualShapes)
{
    // Two pixels of four samples use 8 bytes of a row; with 4 bytes of padding a row takes 12, and
    // two rows fill the 24 bytes.
    BackgroundSnapshot a;
    a.width = 2;
    a.height = 2;
    a.samples = 4;
    a.rowBytes = 12; // four bytes of row padding that never count
    a.bytes.assign(24, 10);
    BackgroundSnapshot b = a;
    // All 16 pixel bytes differ by 3, so the mean is 48 / 16 = 3.0. The padding byte at offset 10
    // differs by 245 in both rows; counting the padding would give 538 / 24, about 22.4.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 8; ++column)
            b.bytes[std::size_t(row * 12 + column)] = 13;
        b.bytes[std::size_t(row * 12 + 10)] = 255;
    }
    EXPECT_EQ(PointerCheckKit::meanByteDifference(a, a), 0.0);
    EXPECT_EQ(PointerCheckKit::meanByteDifference(a, b), 3.0);
    // The buffer keeps its 24 bytes and only the width changes, so the shapes must be compared,
    // not just the buffer sizes.
    BackgroundSnapshot narrower = a;
    narrower.width = 1;
    EXPECT_FALSE(PointerCheckKit::meanByteDifference(a, narrower).has_value());
    EXPECT_FALSE(PointerCheckKit::meanByteDifference(a, std::nullopt).has_value());
    // With no bytes there is nothing to average. Even a comparison with itself gives no value,
    // since 0.0 would read as an unchanged backdrop.
    BackgroundSnapshot empty;
    EXPECT_FALSE(PointerCheckKit::meanByteDifference(empty, empty).has_value());
}

TEST(WorkbenchNativeControlHitPointerTest, NumbersPointsAndRectanglesPrintInTheirShortestExactForm)
{
    // Whole numbers keep one decimal, so 0 prints as 0.0, while 0.1 prints without the further
    // digits of its binary value.
    EXPECT_EQ(PointerCheckKit::number(0), QStringLiteral("0.0"));
    EXPECT_EQ(PointerCheckKit::number(-1), QStringLiteral("-1.0"));
    EXPECT_EQ(PointerCheckKit::number(3.25), QStringLiteral("3.25"));
    EXPECT_EQ(PointerCheckKit::number(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(PointerCheckKit::point({12, 0.5}), QStringLiteral("(12.0, 0.5)"));
    EXPECT_EQ(PointerCheckKit::rect({0, 0, 320, 220}), QStringLiteral("(0.0, 0.0, 320.0, 220.0)"));
}

TEST(WorkbenchNativeControlHitPointerTest, TheFixtureButtonsAreIdentifiedByKeyAndHeardByTheirLabels)
{
    // Declared before the root, which is given its address, so that it is destroyed after it.
    PointerInteractionState state;
    PointerInteractionRoot root(&state);
    const struct
    {
        const char *key;
        // The accessible name need not match the key: the button with the key icon is heard as
        // plus.
        const char *heard;
    } buttons[] = {{"plain", "Plain"}, {"regular", "Regular"}, {"primary", "Primary"},   {"destructive", "Destructive"},
                   {"quiet", "Quiet"}, {"icon", "plus"},       {"selected", "Selected"}, {"disabled", "Disabled"}};
    for (const auto &button : buttons) {
        const QString key = QString::fromLatin1(button.key);
        QWidget *view = root.button(key);
        ASSERT_NE(view, nullptr) << button.key;
        EXPECT_EQ(view->objectName(), QStringLiteral("pointer-") + key);
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(view);
        ASSERT_NE(element, nullptr) << button.key;
        EXPECT_EQ(element->text(QAccessible::Name), QString::fromUtf8(button.heard)) << button.key;
    }
}

TEST(WorkbenchNativeControlHitPointerTest, RegionsSortFromTheTopAndKeepTheirOrderOnEqualMiddles)
{
    // The window is declared before its child widgets, so they are destroyed first and detach
    // themselves; in the other order the window would try to delete objects on the stack.
    QWidget window;
    window.resize(300, 300);
    QWidget low(&window);
    low.setGeometry(0, 200, 50, 20);
    QWidget highLeft(&window);
    highLeft.setGeometry(0, 10, 50, 20);
    QWidget highRight(&window);
    highRight.setGeometry(100, 10, 50, 20);
    auto *lowRegion = new ClickableCursorView(&low);
    auto *leftRegion = new ClickableCursorView(&highLeft);
    auto *rightRegion = new ClickableCursorView(&highRight);
    // The middles lie at 210 for low and at 20 for both high widgets. The sort has to be stable:
    // left stands before right in the input and must stay there.
    QList<ClickableCursorView *> regions{lowRegion, leftRegion, rightRegion};
    PointerCheckKit::sortTopToBottom(regions);
    EXPECT_EQ(regions, (QList<ClickableCursorView *>{leftRegion, rightRegion, lowRegion}));
    EXPECT_EQ(PointerCheckKit::clickableViews(&window).size(), 3);
}

TEST(WorkbenchNativeControlHitPointerTest, HoverScreenshotsAreWrittenOnlyIntoAConfiguredFolder)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    QWidget view;
    view.resize(40, 30);
    // Neither hover nor nested exists yet, so the writer has to create the whole path.
    const QString target = QString::fromStdString((folder.path() / "hover" / "nested").string());
    const QByteArray saved = qgetenv("QUORVEL_HOVER_VISUAL_DIR");
    qunsetenv("QUORVEL_HOVER_VISUAL_DIR");
    PointerCheckKit::writeHoverScreenshot(&view, QStringLiteral("plain"));
    EXPECT_FALSE(QDir(target).exists());

    qputenv("QUORVEL_HOVER_VISUAL_DIR", target.toLocal8Bit());
    PointerCheckKit::writeHoverScreenshot(&view, QStringLiteral("plain"));
    // Loading the file as an image shows that it decodes, which its mere existence would not.
    const QImage written(QDir(target).filePath(QStringLiteral("shared-hover-plain.png")));
    EXPECT_FALSE(written.isNull());

    // A folder that cannot be made (a file stands in its way) is passed over without a file.
    QFile blocker(QString::fromStdString((folder.path() / "blocker").string()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("QUORVEL_HOVER_VISUAL_DIR", (blocker.fileName() + QStringLiteral("/inside")).toLocal8Bit());
    PointerCheckKit::writeHoverScreenshot(&view, QStringLiteral("plain"));
    EXPECT_FALSE(QFile::exists(blocker.fileName() + QStringLiteral("/inside/shared-hover-plain.png")));

    // A null array means that the variable was not set, while an empty one means that it was set
    // to nothing; isEmpty would merge the two.
    if (saved.isNull())
        qunsetenv("QUORVEL_HOVER_VISUAL_DIR");
    else
        qputenv("QUORVEL_HOVER_VISUAL_DIR", saved);
}

TEST(WorkbenchNativeControlHitPointerTest, TheRealPointerMovesByXTestAndIsReadBack)
{
    // Without a display there is no X server to move a pointer on, so the test is skipped rather
    // than failed.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display: run through scripts/with-desktop-session.sh";
    const auto saved = WorkbenchSystemPointer::location();
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(WorkbenchSystemPointer::move(37, 41));
    EXPECT_EQ(WorkbenchSystemPointer::location(), std::make_pair(37, 41));
    const auto cursor = WorkbenchSystemPointer::cursorImage();
    ASSERT_TRUE(cursor.has_value());
    EXPECT_GT(cursor->width, 0);
    // The vector holds one element per pixel, not per byte: a cursor of 24 by 24 would need 576.
    EXPECT_EQ(cursor->pixels.size(), std::size_t(cursor->width) * std::size_t(cursor->height));
    // The pointer belongs to the whole session, so it goes back to the saved position, and reading
    // it again confirms that it arrived.
    WorkbenchSystemPointer::move(saved->first, saved->second);
    EXPECT_EQ(WorkbenchSystemPointer::location(), saved);
}

} // namespace WorkbenchNativeControlHitPointerTestCases
} // namespace QuorvelDarireri
