/*
 * Feeds made-up enter, move, press and release events to the navigation strip and checks which
 * routes it reports. The fixture's callbacks record each report and also feed it back as the
 * expanded or selected route, so the capsules shift between events as they do in use. Events are
 * sent synchronously, which lets each check read the recorder straight after the step. The twelve
 * steps share one strip, and several rely on the state left by the step before; a reset marks the
 * places where a fresh start is needed.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeControlHitChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchPointerInteractionFixture.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationInputView.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <memory>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::WorkbenchRoute;

// What the strip reported through its three callbacks.
struct NavigationStripRecorder
{
    // Holds the latest report; empty means that the pointer is over no route.
    std::optional<WorkbenchRoute> hovered;
    // Counts every hover report, those with no route included, so repeated reports of one route
    // show up.
    int hoverCount = 0;
    std::vector<WorkbenchRoute> activations;
    // An empty entry is a report that no route is pressed any more.
    std::vector<std::optional<WorkbenchRoute>> presses;
};

// The strip in a window that is never shown, so the real pointer is never over it; events are handed to the
// strip's own handlers.
class NavigationStripFixture
{
public:
    NavigationStripFixture()
    {
        window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window->setGeometry(0, 0, 420, 90);
        content = new QWidget(window.get());
        content->setGeometry(0, 0, 420, 90);
        auto *row = new QWidget(content);
        // The row is offset inside the content, so x values passed to the helpers are the strip's
        // own: x 0 of the row is x 31 of the window.
        row->setGeometry(31, 24, 358, 32);
        view = new WorkbenchFluidNavigationInputView(row);
        view->setRoutes({WorkbenchRoute::overview, WorkbenchRoute::device, WorkbenchRoute::cleaning,
                         WorkbenchRoute::calendar, WorkbenchRoute::ai, WorkbenchRoute::network, WorkbenchRoute::vault});
        // Unhidden (the window itself stays unshown) so that hit-testing sees the views.
        content->show();
        row->show();
        view->show();
        // Passing the route back as the expanded one widens its label and can move the neighbours,
        // which is the condition the jitter checks need.
        view->onHover = [this](std::optional<WorkbenchRoute> route) {
            recorder.hovered = route;
            ++recorder.hoverCount;
            view->setExpanded(route);
        };
        view->onPress = [this](std::optional<WorkbenchRoute> route) { recorder.presses.push_back(route); };
        // Selecting the activated route can shift the strip again, so the next click meets a
        // different layout.
        view->onActivate = [this](WorkbenchRoute route) {
            recorder.activations.push_back(route);
            view->setSelected(route);
        };
    }

    // The callbacks capture this fixture and are cleared first, so nothing reported during
    // destruction reaches it. Deleting the content takes the row and the strip with it, before the
    // window itself goes.
    ~NavigationStripFixture()
    {
        view->onHover = nullptr;
        view->onPress = nullptr;
        view->onActivate = nullptr;
        delete content;
        window->close();
    }

    // Also passed as the global position, since the unshown window was placed at (0, 0).
    QPointF windowPoint(QPointF local) const { return QPointF(view->mapTo(window.get(), QPoint(0, 0))) + local; }

    // The helpers that take just an x use y 16, half the height of the 32 high row.
    void enter(double x)
    {
        const QPointF local(x, 16);
        QEnterEvent event(local, windowPoint(local), windowPoint(local));
        QCoreApplication::sendEvent(view, &event);
    }
    void exit()
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(view, &event);
    }
    // sendEvent returns after the strip has handled the event, so the recorder is already up to
    // date.
    void mouse(QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, local, windowPoint(local), windowPoint(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    void move(double x) { mouse(QEvent::MouseMove, QPointF(x, 16), Qt::NoButton, Qt::NoButton); }
    void down(QPointF point) { mouse(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton); }
    // A move names no button of its own; the held left button in the last argument is what makes
    // it a drag.
    void drag(double x) { mouse(QEvent::MouseMove, QPointF(x, 16), Qt::NoButton, Qt::LeftButton); }
    void up(QPointF point) { mouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton); }
    void click(double x)
    {
        down(QPointF(x, 16));
        up(QPointF(x, 16));
    }
    void moveAndClick(double x)
    {
        move(x);
        click(x);
    }
    // Leaving comes first because its hover report raises the count, which is then zeroed last.
    // The callbacks stay connected.
    void reset()
    {
        // The leave reports none, which clears the hovered and the expanded route.
        exit();
        view->setSelected(WorkbenchRoute::overview);
        view->setExpanded(std::nullopt);
        recorder.activations.clear();
        recorder.presses.clear();
        recorder.hoverCount = 0;
    }
    // The strip's own hit test: itself inside its bounds unless it lets the mouse through or is hidden.
    QWidget *hitTest(QPointF contentPoint) const
    {
        const QPointF local = contentPoint - QPointF(view->mapTo(content, QPoint(0, 0)));
        // isHidden() is used because isVisible() is false for everything in a window that is never
        // shown.
        if (view->isHidden() || view->testAttribute(Qt::WA_TransparentForMouseEvents) ||
            !QRectF(view->rect()).contains(local))
            return nullptr;
        return view;
    }

    std::unique_ptr<QWidget> window;
    QWidget *content = nullptr;
    WorkbenchFluidNavigationInputView *view = nullptr;
    NavigationStripRecorder recorder;
};

const std::vector<WorkbenchRoute> kNavigationLightMovement{WorkbenchRoute::device};
// The same route twice: one activation for each of the two clicks, with nothing from a neighbour.
const std::vector<WorkbenchRoute> kNavigationWideCapsule{WorkbenchRoute::network, WorkbenchRoute::network};
const std::vector<WorkbenchRoute> kNavigationCrossing{WorkbenchRoute::cleaning, WorkbenchRoute::device};

} // namespace

std::vector<PointerCheckResult> WorkbenchNativeControlHitChecks::runNavigationStripChecks()
{
    std::vector<PointerCheckResult> results;
    auto record = [&results](bool passed, const char *title) {
        results.push_back(PointerCheckResult{passed, QString::fromUtf8(title)});
    };
    NavigationStripFixture strip;
    if (const auto &seam = PointerCheckSeams::current().navigationFixture)
        seam(*strip.view);
    // A reference to the live recorder, so each check sees what the latest events added.
    NavigationStripRecorder &seen = strip.recorder;
    WorkbenchFluidNavigationInputView *view = strip.view;

    // 1. The strip is the hit target over its row and leaves keyboard focus to the buttons below it.
    const QPointF checkPoint = QPointF(view->mapTo(strip.content, QPoint(0, 0))) + QPointF(124, 16);
    record(strip.content->childAt(checkPoint.toPoint()) == view && view->focusPolicy() == Qt::NoFocus,
           "navigation owns its fixed pointer surface without taking keyboard focus from the underlying buttons");

    // 2. Layout and cursor refreshes under a resting pointer.
    view->updateTrackingAreas();
    // Taken after one refresh, to be compared with the areas left by the twelve rounds below.
    const auto baseline = PointerCheckKit::cursorTrackingAreas(view);
    strip.enter(124);
    for (int round = 0; round < 12; ++round) {
        view->updateTrackingAreas();
        view->resetCursorRects();
        view->applyCursor();
        strip.move(124);
    }
    // One enter and twelve moves at the same x must add up to a single hover report.
    record(seen.hovered == WorkbenchRoute::device && seen.hoverCount == 1 && baseline.size() == 1 &&
               PointerCheckKit::cursorTrackingAreas(view) == baseline,
           "stationary hover keeps one route and one tracking region through repeated layout/cursor refresh");

    // 3. A light movement while the hovered label widens.
    strip.move(124.5);
    strip.click(124.5);
    // The press list must read device, then empty: pressed on the way down and let go on the way
    // up.
    record(seen.hovered == WorkbenchRoute::device && seen.activations == kNavigationLightMovement &&
               seen.presses == std::vector<std::optional<WorkbenchRoute>>{WorkbenchRoute::device, std::nullopt},
           "light movement while a label expands clicks the entered navigation route exactly once");

    // 4. Selecting the wide capsule recentres the strip under a trembling hand.
    strip.reset();
    // The second click comes half a point further, after the first one has selected the route and
    // may have moved the capsules; both must give network.
    strip.enter(280);
    strip.moveAndClick(315);
    strip.moveAndClick(315.5);
    record(seen.hovered == WorkbenchRoute::network && seen.activations == kNavigationWideCapsule,
           "selecting a wide hovered capsule and recentering the strip cannot turn hand jitter into an adjacent "
           "route");

    // 5. A deliberate move leaves the guard.
    strip.moveAndClick(323);
    // No reset here: 323 is 7.5 past the last click, a distance that must count as a real move.
    // Only the last activation is compared, as the earlier ones are still in the list.
    record(seen.hovered == WorkbenchRoute::vault && !seen.activations.empty() &&
               seen.activations.back() == WorkbenchRoute::vault,
           "deliberate movement across the neighboring capsule leaves the jitter guard and selects that route");

    // 6. Leaving.
    strip.exit();
    // Expansion is cleared through the hover callback, which passes the empty route on.
    record(!seen.hovered && !view->expanded() && view->toolTip().isEmpty(),
           "leaving the navigation resets hover, expansion and tooltip intent");

    // 7. Coming back after a reset.
    view->setSelected(WorkbenchRoute::overview);
    strip.enter(163);
    strip.click(163);
    record(seen.hovered == WorkbenchRoute::cleaning && !seen.activations.empty() &&
               seen.activations.back() == WorkbenchRoute::cleaning,
           "reentering after a reset resolves the new route rather than reusing a stale target");

    // 8. Crossing capsules that move while they are crossed.
    strip.reset();
    // Rightwards to 184 and back to 78. The whole list is compared, so an extra activation on the
    // way would fail as well.
    strip.enter(124);
    strip.moveAndClick(184);
    strip.moveAndClick(78);
    record(seen.activations == kNavigationCrossing,
           "crossing moving navigation capsules in both directions activates their actual destination");

    // 9. The margins of the fixed-width strip.
    strip.reset();
    // Both points lie inside the 358 wide row, near its two ends but beside the capsules.
    strip.moveAndClick(6);
    strip.moveAndClick(350);
    record(seen.activations.empty() && !seen.hovered,
           "empty margins in the fixed-width strip cannot activate its first or last navigation item");

    // 10. A drag cancels the press.
    strip.reset();
    strip.move(280);
    strip.down(QPointF(280, 16));
    strip.drag(300);
    strip.up(QPointF(300, 16));
    // The size is tested before the third entry is read; that last report must be empty, so no
    // pressed look remains.
    record(seen.activations.empty() && seen.presses.size() == 3 && !seen.presses[2],
           "dragging across the strip cancels the pending navigation click and pressed appearance");

    // 11. A release below the strip.
    strip.down(QPointF(280, 16));
    // A y of -3 lies outside the strip, whose top edge is 0. With no reset in between, an
    // activation left over from the drag would fail this check too.
    strip.up(QPointF(280, -3));
    record(seen.activations.empty(), "releasing outside the strip does not activate a captured navigation route");

    // 12. A disabled strip lets the pointer through.
    view->setEnabled(false);
    // Uses the same point that hit the strip in the first check, so the difference comes from
    // disabling it.
    record(strip.hitTest(checkPoint) == nullptr,
           "a disabled navigation input surface does not intercept pointer events");
    return results;
}

} // namespace QuorvelDarireri
