/*
 * Runs the control-hit suite and mounts a slider and a pop-up button in a fresh, fully transparent
 * window for each isolation scenario. Each scenario builds its window, lets
 * waitForIsolatedControls find the two controls, checks their geometry, prints diagnostics and
 * tears everything down before the next begins. Results gather in CheckCounts, while the DETAIL
 * lines go to standard output without affecting the counts. The view helpers here also serve the
 * suite's other parts, and the optional fixture adjustment is the one piece of state that outlasts
 * a run.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeControlHitChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Workbench/NativeControlHitRoot.h"
#include "QuorvelDarireri/Checks/Workbench/NativeControlHitScenario.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <memory>

namespace QuorvelDarireri {

namespace {

constexpr std::chrono::milliseconds kNativeControlHitAttemptWait{40};
// With the 40 ms wait above, controls that do not appear cost about 6 × 40 = 240 ms per scenario
// before the fallback search.
constexpr int kNativeControlHitAttempts = 6;

// Returns a reference to a function-local static, so the setter assigns through it and the
// scenario loop reads the same object. It starts out empty, which means no adjustment.
std::function<void(QWidget *)> &nativeControlHitAdjustment()
{
    static std::function<void(QWidget *)> adjustment;
    return adjustment;
}

void nativeControlHitWriteLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line so that output already written is not lost in the buffer if a later
    // scenario ends the process.
    std::fflush(stdout);
}

// The nested parts return their results; the suite prints them in the recorder's form and counts them itself.
void nativeControlHitRecordAll(const std::vector<PointerCheckResult> &results, CheckCounts &counts)
{
    for (const PointerCheckResult &result : results)
        recordCheckResult(result.passed, result.title, counts.checks, counts.failures);
}

// Runs the pending layout of the view's whole subtree now.
void nativeControlHitLayOut(QWidget *view)
{
    // The null receiver delivers pending layout requests for all objects, not just this view, so
    // other widgets may be laid out here too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget *> views{view};
    views += view->findChildren<QWidget *>();
    for (QWidget *widget : views) {
        // Widgets without a layout are skipped; activating the others applies any invalidated
        // layout at once instead of on a later event loop pass.
        if (widget->layout() != nullptr)
            widget->layout()->activate();
    }
}

QList<QWidget *> nativeControlHitSubviews(const QWidget *view)
{
    QList<QWidget *> subviews;
    for (QObject *child : view->children()) {
        // The child list also holds layouts and other objects that are not widgets; the cast turns
        // those into null.
        auto *widget = qobject_cast<QWidget *>(child);
        // Windows owned by a view (pop-up lists, tool windows) are not part of its view tree.
        if (widget != nullptr && !widget->isWindow())
            subviews << widget;
    }
    return subviews;
}

// The window an isolation scenario mounts its root in: never seen (transparent), never given the pointer or the
// keyboard, never activated.
std::unique_ptr<QWidget> nativeControlHitWindow(const NativeControlHitScenario &scenario)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                         Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    window->setWindowTitle(QStringLiteral("Isolated native control diagnostic"));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TranslucentBackground);
    // The caller's unique_ptr owns the window, so Qt must not delete it on close() as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowOpacity(0);
    window->setProperty("movableByWindowBackground", scenario.movable);
    window->resize(1120, 758);
    return window;
}

} // namespace

CheckCounts WorkbenchNativeControlHitChecks::run()
{
    CheckCounts counts;
    nativeControlHitRecordAll(runCursorRegionChecks(), counts);
    nativeControlHitRecordAll(runPointer(), counts);
    // The isolation scenarios record into their own CheckCounts, which is added here; the two
    // parts above return plain results that still have to be recorded.
    counts += runIsolationScenarios();
    return counts;
}

CheckCounts WorkbenchNativeControlHitChecks::runIsolationScenarios()
{
    CheckCounts counts;
    // Activation state and active window are sampled before the first scenario window appears, so
    // the closing focus line can show whether the run disturbed them. They are printed, not
    // counted as checks.
    const bool activeBefore = QGuiApplication::applicationState() == Qt::ApplicationActive;
    const QWidget *const keyBefore = QApplication::activeWindow();

    for (const NativeControlHitScenario &scenario : NativeControlHitScenario::all()) {
        const QString label = scenario.label();
        // The root keeps a pointer to this state, so it is declared before the window and outlives
        // both the window and the hosting view.
        NativeControlHitState state;
        std::unique_ptr<QWidget> window = nativeControlHitWindow(scenario);
        auto *root = new NativeControlHitRoot(&state, scenario);
        auto *hosting = new NativeControlHitHostingView(root, scenario.movable, window.get());
        auto *content = new QVBoxLayout(window.get());
        content->setContentsMargins(0, 0, 0, 0);
        content->addWidget(hosting);
        // Applied before the window is shown, so the first layout and all geometry checks already
        // see the change.
        if (nativeControlHitAdjustment())
            nativeControlHitAdjustment()(hosting);
        window->show();

        const auto [slider, popUp] = waitForIsolatedControls(hosting);
        // A scenario adds three checks when both controls are found, two when one is found and
        // only this one when neither is. The geometry checks are skipped for a null control, so
        // the total drops along with the failure.
        recordCheckResult(slider != nullptr && popUp != nullptr,
                          QStringLiteral("isolated native controls mount [") + label + QStringLiteral("]"),
                          counts.checks, counts.failures);
        if (slider != nullptr) {
            recordCheckResult(hasFiniteGeometry(slider, hosting),
                              QStringLiteral("isolated native slider geometry is finite [") + label +
                                  QStringLiteral("]"),
                              counts.checks, counts.failures);
            printNativeHitDiagnostics(slider, QStringLiteral("slider"), hosting, scenario);
        }
        if (popUp != nullptr) {
            recordCheckResult(hasFiniteGeometry(popUp, hosting),
                              QStringLiteral("isolated native popup geometry is finite [") + label +
                                  QStringLiteral("]"),
                              counts.checks, counts.failures);
            printNativeHitDiagnostics(popUp, QStringLiteral("popup"), hosting, scenario);
        }

        using namespace NativeControlHitText;
        // The slider value and the selection come from the scenario's state rather than from the
        // widgets, so they show what reached the bound data.
        nativeControlHitWriteLine(QStringLiteral("DETAIL native-hit-window [") + label + QStringLiteral("] key=") +
                                  boolean(QApplication::activeWindow() == window.get()) + QStringLiteral(" active=") +
                                  boolean(QGuiApplication::applicationState() == Qt::ApplicationActive) +
                                  QStringLiteral(" scale=") + number(window->devicePixelRatioF()) +
                                  QStringLiteral(" viewport=") + rect(QRectF(hosting->rect())) +
                                  QStringLiteral(" value=") + number(state.value()) + QStringLiteral(" selected=") +
                                  QString::number(state.selection()));

        // Out of sight, emptied, closed: nothing of the scenario reaches the next one.
        window->hide();
        // Deleting the hosting view takes it out of the window's layout and child list, so
        // resetting the window later does not delete it a second time.
        delete hosting;
        window->close();
        window.reset();
    }

    const bool activeAfter = QGuiApplication::applicationState() == Qt::ApplicationActive;
    const bool sameKeyWindow = QApplication::activeWindow() == keyBefore;
    nativeControlHitWriteLine(QStringLiteral("DETAIL native-hit-focus activeBefore=") +
                              NativeControlHitText::boolean(activeBefore) + QStringLiteral(" activeAfter=") +
                              NativeControlHitText::boolean(activeAfter) + QStringLiteral(" sameKeyWindow=") +
                              NativeControlHitText::boolean(sameKeyWindow));
    return counts;
}

// Each attempt lays out the tree, searches by accessible name and accepts the pair only when both
// have a usable geometry. The caller repeats the geometry checks, because the fallback can return
// controls that do not pass them.
std::pair<QSlider *, WBPopUpButton *> WorkbenchNativeControlHitChecks::waitForIsolatedControls(QWidget *hostingView)
{
    for (int attempt = 0; attempt < kNativeControlHitAttempts; ++attempt) {
        nativeControlHitLayOut(hostingView);
        QSlider *slider = nullptr;
        WBPopUpButton *popUp = nullptr;
        for (QWidget *view : flattenedViews(nativeControlHitSubviews(hostingView))) {
            // The name is matched before the type, so a view with the right name but another class
            // leaves the pointer null and the search goes on.
            if (slider == nullptr && view->accessibleName() == QStringLiteral("Isolated diagnostic slider"))
                slider = qobject_cast<QSlider *>(view);
            if (popUp == nullptr && view->accessibleName() == QStringLiteral("Isolated diagnostic popup"))
                popUp = qobject_cast<WBPopUpButton *>(view);
        }
        if (slider != nullptr && popUp != nullptr && hasFiniteGeometry(slider, hostingView) &&
            hasFiniteGeometry(popUp, hostingView)) {
            // One more wait and layout after success lets late changes land before the caller
            // measures; the geometry is not tested again here.
            CheckWait::settle(kNativeControlHitAttemptWait);
            nativeControlHitLayOut(hostingView);
            return {slider, popUp};
        }
        CheckWait::settle(kNativeControlHitAttemptWait);
    }
    // Late or relabelled controls still get their geometry checks and diagnostics.
    QSlider *slider = nullptr;
    WBPopUpButton *popUp = nullptr;
    // This search goes by type alone and takes the first match in pre-order, whatever its name or
    // geometry.
    for (QWidget *view : flattenedViews(nativeControlHitSubviews(hostingView))) {
        if (slider == nullptr)
            slider = qobject_cast<QSlider *>(view);
        if (popUp == nullptr)
            popUp = qobject_cast<WBPopUpButton *>(view);
    }
    return {slider, popUp};
}

// Recurses through the child lists, skipping null entries. For a view A with children B and C,
// followed by a sibling D, the result is A, B, C, D. Windows owned by a view are left out along
// with their contents.
QList<QWidget *> WorkbenchNativeControlHitChecks::flattenedViews(const QList<QWidget *> &views)
{
    QList<QWidget *> flattened;
    for (QWidget *view : views) {
        if (view == nullptr)
            continue;
        flattened << view;
        flattened += flattenedViews(nativeControlHitSubviews(view));
    }
    return flattened;
}

bool WorkbenchNativeControlHitChecks::hasFiniteGeometry(const QWidget *control, const QWidget *root)
{
    if (control == nullptr || root == nullptr)
        return false;
    // The mapping below goes through a common window, so controls in different windows have no
    // comparable position.
    if (control->window() != root->window())
        return false;
    // Maps the control's top-left corner up to the window and from there down into root's
    // coordinates. This also works when root is not an ancestor of the control.
    const QPointF origin = root->mapFrom(root->window(), control->mapTo(control->window(), QPointF(0, 0)));
    const QRectF inRoot(origin, QSizeF(control->size()));
    // Hidden itself or inside a hidden ancestor (the window's own state aside).
    if (!control->isWindow() && !control->isVisibleTo(control->window()))
        return false;
    if (!(inRoot.width() > 0) || !(inRoot.height() > 0))
        return false;
    if (!std::isfinite(inRoot.x()) || !std::isfinite(inRoot.y()) || !std::isfinite(inRoot.width()) ||
        !std::isfinite(inRoot.height()))
        return false;
    // Only the centre has to lie inside root, so a partly clipped control can pass. In a root 1120
    // wide, a control 200 wide at x = 1000 has its centre at 1100 and passes, though it ends at
    // 1200; at x = 1020 the centre is 1120 and fails, because the right and bottom edges are
    // exclusive.
    const QPointF centre = inRoot.center();
    const QRectF bounds(root->rect());
    return centre.x() >= bounds.left() && centre.x() < bounds.right() && centre.y() >= bounds.top() &&
           centre.y() < bounds.bottom();
}

// Takes the first visible choice popup in the application without tying it to a button; use the
// overload below when more than one list may be open.
QWidget *WorkbenchNativeControlHitChecks::choicePanelWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<WBChoicePopup *>(window) != nullptr)
            return window;
    }
    return nullptr;
}

QWidget *WorkbenchNativeControlHitChecks::choicePanelWindow(const QWidget *window, const WBPopUpButton *button)
{
    if (window == nullptr || button == nullptr)
        return nullptr;
    const std::optional<QRect> frame = button->choicePanelFrame();
    if (!frame)
        return nullptr;
    for (QObject *child : window->children()) {
        auto *owned = qobject_cast<QWidget *>(child);
        // Compares whole frames in screen coordinates, so a panel that is off by a single pixel
        // does not match. Only direct children of the window are considered.
        if (owned != nullptr && owned->isWindow() && owned->isVisible() && owned->frameGeometry() == *frame)
            return owned;
    }
    return nullptr;
}

void WorkbenchNativeControlHitChecks::setScenarioFixtureAdjustmentForTesting(
    std::function<void(QWidget *hostingView)> adjustment)
{
    // The adjustment stays in place for all later scenario runs until it is replaced or cleared
    // with an empty function.
    nativeControlHitAdjustment() = std::move(adjustment);
}

} // namespace QuorvelDarireri
