/*
 * Moves the system pointer over a column of shared buttons and checks the cursor, the painted
 * background, the frame and the number of actions fired for each style. A second phase leaves the
 * pointer at rest on the top button while the cursor preference and the layout are refreshed. The
 * window, the process-wide cursor preference and the pointer position are shared by these steps,
 * so they are saved first and restored on both ways out. The drop-down and navigation strip checks
 * run at the end and their results are added to the same list.
 */
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeControlHitChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchPointerInteractionFixture.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>
#include <cmath>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::ButtonHoverCursor;

// One title serves both the failed and the successful mount, so the result keeps its name either
// way.
const QString kPointerHostTitle = QStringLiteral("real pointer regression host mounts all shared action and selection "
                                                 "button styles");

// These styles must look the same under the pointer; the remaining ones must visibly change their
// background.
bool pointerKeepsBackground(const QString &key)
{
    return key == QLatin1String("plain") || key == QLatin1String("quiet") || key == QLatin1String("disabled");
}

// The first of the regions sorted from the top, or none when fewer than `index + 1` are mounted.
ClickableCursorView *pointerButtonAt(QWidget *hosting, int index)
{
    // The views are collected and sorted on each call, so an index means the position from the top
    // at that moment. The caller pairs it with the style key of the same index, which holds as
    // long as the buttons stand in key order.
    QList<ClickableCursorView *> views = PointerCheckKit::clickableViews(hosting);
    PointerCheckKit::sortTopToBottom(views);
    return views.size() > index ? views.at(index) : nullptr;
}

// A click as the window system delivers one: the release waits at the end of the queue while the press is handled.
void pointerSendClick(QWidget *window, QPointF point)
{
    // A window without a native handle gets no click, and the count checked later stays as it was.
    QWindow *handle = window->windowHandle();
    if (handle == nullptr)
        return;
    const QPointF global = window->mapToGlobal(point);
    // Posted first and owned by the event queue from here on; the press below is sent at once from
    // the stack.
    QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonRelease, point, point, global,
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QMouseEvent down(QEvent::MouseButtonPress, point, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &down);
}

QString pointerBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Gives the native id of the top-level window under the pointer, or 0 when there is none of this
// application's. Printed beside the fixture's own id, it shows whether another window covers the
// button.
quint64 pointerTopWindowNumber()
{
    const std::optional<QPointF> location = PointerCheckKit::pointerLocation();
    const QWidget *top = QApplication::topLevelAt(location ? location->toPoint() : QCursor::pos());
    return top != nullptr ? quint64(top->winId()) : 0;
}

// Falls back to Qt's cursor position when the system pointer position cannot be read.
QString pointerLocationText()
{
    const std::optional<QPointF> location = PointerCheckKit::pointerLocation();
    return PointerCheckKit::point(location ? *location : QPointF(QCursor::pos()));
}

} // namespace

std::vector<PointerCheckResult> WorkbenchNativeControlHitChecks::runPointer()
{
    std::vector<PointerCheckResult> results;
    auto record = [&results](bool passed, const QString &title) { results.push_back({passed, title}); };

    ButtonCursorPolicy &policy = ButtonCursorPolicy::shared();
    // The policy object is shared, so the user's preference has to be put back after the checks
    // change it.
    const ButtonHoverCursor savedPreference = policy.preference();
    QWidget *previousKey = QApplication::activeWindow();
    QWidget *previousMain = previousKey;
    const std::optional<QPointF> savedPointer = PointerCheckKit::pointerLocation();

    PointerInteractionState state;
    auto *window = new NativeUIFixtureWindow(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // tearDown deletes the window itself, so closing must not do so first.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setGeometry(260, 180, 460, 560);
    // Without tracking, a widget receives move events only while a button is held.
    window->setMouseTracking(true);
    auto *hosting = new PointerInteractionRoot(&state, window);
    hosting->setGeometry(0, 0, 460, 560);
    auto *windowLayout = new QVBoxLayout(window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(hosting);
    // An optional hook receives the mounted root before the window is presented, so whatever it
    // changes is in place for the whole run.
    if (const auto &seam = PointerCheckSeams::current().pointerFixture)
        seam(*hosting);

    NativeUIFixturePresentation options;
    options.arguments = PointerCheckSeams::presentationArguments();
    // Ready means exactly eight clickable regions; a missing or an extra one keeps the host from
    // counting as mounted.
    const bool ready = presentNativeUIFixture(
        window, [hosting] { return PointerCheckKit::clickableViews(hosting).size() == 8; }, options);
    // Shared by the early return and the normal end. The root is a child of the window and goes
    // with it.
    auto tearDown = [&] {
        policy.refreshAll(savedPreference);
        PointerCheckKit::closeFixtureWindow(window, previousMain, previousKey, savedPointer);
        delete window;
    };
    // Nothing below can run without the buttons, so this single failure also leaves out the
    // drop-down and strip checks.
    if (!ready) {
        record(false, kPointerHostTitle);
        tearDown();
        return results;
    }
    record(true, kPointerHostTitle);
    const QPointF margin(12, 12);
    // The images the desktop shows for the two cursors, read over the fixture's own margin.
    PointerCheckKit::learnCursorImages(window, margin);
    // Forces the hand whatever the saved preference is; with a saved arrow the hover checks would
    // fail for the wrong reason.
    policy.refreshAll(ButtonHoverCursor::pointingHand);

    const QStringList &keys = PointerInteractionRoot::styleKeys();
    for (int index = 0; index < keys.size(); ++index) {
        const QString &key = keys.at(index);
        // Parks the pointer in the margin so that the frame and the snapshot below show the button
        // without hover.
        PointerCheckKit::postSystemMouseMove(window, margin);
        ClickableCursorView *button = pointerButtonAt(hosting, index);
        if (button == nullptr) {
            record(false, key + QStringLiteral(" remains mounted before hover"));
            // A missing button fails under its own key and the loop goes on to the next style.
            continue;
        }
        const QRectF before = PointerCheckKit::windowRect(button);
        const auto beforeSnapshot = PointerCheckKit::captureBackground(button, hosting);

        // Touches down 3 inside the left edge, on the padding, to show that the whole button
        // reacts and not just its label.
        PointerCheckKit::postSystemMouseMove(window, QPointF(before.left() + 3, before.center().y()));
        if (key == QLatin1String("disabled"))
            record(!PointerCheckKit::systemCursorMatches(Qt::PointingHandCursor),
                   QStringLiteral("disabled buttons retain a non-hand system cursor"));
        else
            // Read at once: the move above already gave the pointer its 0.12 s.
            record(PointerCheckKit::systemCursorMatches(Qt::PointingHandCursor),
                   QStringLiteral("OS pointer over ") + key +
                       QStringLiteral(" button padding displays the pointing hand"));

        // Looked up again, since the hover may have replaced or removed the view found before.
        ClickableCursorView *hovered = pointerButtonAt(hosting, index);
        if (hovered == nullptr) {
            record(false, key + QStringLiteral(" remains mounted during hover"));
            continue;
        }
        const QRectF during = PointerCheckKit::windowRect(hovered);
        const auto hoverSnapshot = PointerCheckKit::captureBackground(hovered, hosting);
        // Empty when the snapshots could not be compared, and then both branches below record a
        // failure.
        const std::optional<double> difference = PointerCheckKit::meanByteDifference(beforeSnapshot, hoverSnapshot);
        // The two limits leave a gap: a mean difference of 0.3 passes as unchanged and 2.0 as
        // changed, while 1.0 passes as neither.
        if (pointerKeepsBackground(key))
            record(difference && *difference < 0.5,
                   QStringLiteral("OS hover over ") + key +
                       QStringLiteral(" preserves its background without adding a generic box"));
        else
            record(difference && *difference >= 1.5,
                   QStringLiteral("OS hover over ") + key +
                       QStringLiteral(" changes its rendered background outside the glyphs"));
        // Size and position may each drift by less than half a point. A button that grew on hover
        // would push its neighbours.
        record(std::abs(during.width() - before.width()) < 0.5 && std::abs(during.height() - before.height()) < 0.5 &&
                   std::abs(during.left() - before.left()) < 0.5 && std::abs(during.top() - before.top()) < 0.5,
               key + QStringLiteral(" hover preserves the control's frame and neighbors"));
        // Prints -1 for a comparison that could not be made, which a real mean difference cannot
        // be.
        printCheckDetail(QStringLiteral("pointer hover background name=") + key +
                         QStringLiteral(" meanByteDifference=") +
                         PointerCheckKit::number(difference ? *difference : -1.0));
        PointerCheckKit::writeHoverScreenshot(hosting, key);

        const int countBefore = state.count(key);
        const QPointF clickPoint(during.left() + 3, during.center().y());
        pointerSendClick(window, clickPoint);
        // Waits up to 15 times 0.015 s, about 0.23 s, and stops as soon as the count moves. For
        // the disabled button, whose count should not move, the full time passes.
        for (int poll = 0; poll < 15 && state.count(key) == countBefore; ++poll)
            PointerCheckKit::wait(0.015);
        const int countAfter = state.count(key);
        printCheckDetail(QStringLiteral("pointer native press name=") + key + QStringLiteral(" before=") +
                         QString::number(countBefore) + QStringLiteral(" after=") + QString::number(countAfter) +
                         QStringLiteral(" rect=") + PointerCheckKit::rect(during) + QStringLiteral(" point=") +
                         PointerCheckKit::point(clickPoint));
        // The disabled button must leave the count alone; for the others, from 2 the count must
        // reach exactly 3, so a double trigger fails too.
        if (key == QLatin1String("disabled"))
            record(countAfter == countBefore, QStringLiteral("native click on ") + key +
                                                  QStringLiteral(" button padding ") +
                                                  QStringLiteral("does not trigger disabled action"));
        else
            record(countAfter == countBefore + 1, QStringLiteral("native click on ") + key +
                                                      QStringLiteral(" button padding ") +
                                                      QStringLiteral("triggers exactly once"));
    }

    // A pointer that rests on the top button while the preference and the layout change.
    const QList<ClickableCursorView *> resting = PointerCheckKit::clickableViews(hosting);
    if (!resting.isEmpty()) {
        ClickableCursorView *stationary = resting.first();
        // Finds the view with the smallest centre y by comparison, as this list has not been
        // sorted here.
        for (ClickableCursorView *view : resting) {
            if (PointerCheckKit::windowRect(view).center().y() < PointerCheckKit::windowRect(stationary).center().y())
                stationary = view;
        }
        const QRectF target = PointerCheckKit::windowRect(stationary);
        PointerCheckKit::postSystemMouseMove(window, target.center());
        // The pointer is not moved between these refreshes, so a cursor that changes only on a
        // move event would fail both checks.
        policy.refreshAll(ButtonHoverCursor::arrow);
        PointerCheckKit::wait(0.07);
        record(PointerCheckKit::systemCursorMatches(Qt::ArrowCursor),
               QStringLiteral("saved arrow preference changes the visible cursor without requiring pointer movement"));
        policy.refreshAll(ButtonHoverCursor::pointingHand);
        PointerCheckKit::wait(0.07);
        record(PointerCheckKit::systemCursorMatches(Qt::PointingHandCursor),
               QStringLiteral("restoring default hand updates the visible hovered button immediately"));

        // Collected for the printed detail alone: if the cursor is wrong, it shows which windows
        // were visible at the time.
        QStringList windows;
        for (QWidget *topLevel : QApplication::topLevelWidgets()) {
            if (topLevel->isVisible())
                windows.append(QLatin1Char('"') + PointerCheckKit::windowSummary(topLevel) + QLatin1Char('"'));
        }
        printCheckDetail(QStringLiteral("stationary pointer: inside=") + pointerBool(stationary->containsMouse()) +
                         QStringLiteral(" target=") + QString::number(quint64(window->winId())) +
                         QStringLiteral(" top=") + QString::number(pointerTopWindowNumber()) +
                         QStringLiteral(" screen=") + pointerLocationText() + QStringLiteral(" local=") +
                         PointerCheckKit::point(window->mapFromGlobal(QCursor::pos())) +
                         QStringLiteral(" targetRect=") + PointerCheckKit::rect(target) + QStringLiteral(" windows=[") +
                         windows.join(QStringLiteral(", ")) + QLatin1Char(']'));

        // Refreshed once before the baseline is taken, so the loop is compared with an area that
        // has already been through an update.
        stationary->updateTrackingAreas();
        const auto baseline = PointerCheckKit::cursorTrackingAreas(stationary);
        bool allHand = true;
        // Takes 24 samples of 0.025 s each, about 0.6 s in total. One sample without the hand is
        // enough to fail, and each mismatch is printed with its sample number.
        for (int sample = 0; sample < 24; ++sample) {
            stationary->updateTrackingAreas();
            stationary->resetCursorRects();
            if (hosting->layout() != nullptr)
                hosting->layout()->activate();
            PointerCheckKit::wait(0.025);
            const bool hand = PointerCheckKit::systemCursorMatches(Qt::PointingHandCursor);
            allHand = allHand && hand;
            if (!hand)
                printCheckDetail(
                    QStringLiteral("stationary cursor mismatch sample=") + QString::number(sample) +
                    QStringLiteral(" arrow=") + pointerBool(PointerCheckKit::systemCursorMatches(Qt::ArrowCursor)) +
                    QStringLiteral(" inside=") + pointerBool(stationary->containsMouse()) + QStringLiteral(" top=") +
                    QString::number(pointerTopWindowNumber()) + QStringLiteral(" target=") +
                    QString::number(quint64(window->winId())) + QStringLiteral(" pointer=") + pointerLocationText() +
                    QStringLiteral(" ownedTrackingCount=") +
                    QString::number(PointerCheckKit::cursorTrackingAreas(stationary).size()));
        }
        record(allHand, QStringLiteral("a stationary system hand survives repeated layout and cursor refresh"));
        // There must be one area before the loop and the same one after it; a count alone would
        // miss an area that was swapped for a new one.
        record(baseline.size() == 1 && PointerCheckKit::cursorTrackingAreas(stationary) == baseline,
               QStringLiteral("repeated layout preserves the owned pointer tracking area independently of AppKit "
                              "tooltip/cursor areas"));
    }

    // Back in the margin the cursor may be anything but the hand.
    PointerCheckKit::postSystemMouseMove(window, margin);
    record(!PointerCheckKit::systemCursorMatches(Qt::PointingHandCursor),
           QStringLiteral("leaving a button clears the hand instead of retaining a stale cursor"));
    // Put back before the nested checks, because the drop-down run reads the pointer position
    // again and restores that one.
    if (savedPointer)
        PointerCheckKit::postGlobalMouseMove(*savedPointer);
    PointerCheckKit::wait(0.1);

    // The pointer fixture stays open during both nested runs, which create windows of their own;
    // results are moved over in order, so they follow the pointer results.
    for (PointerCheckResult &result : runAnchoredDropdownChecks())
        results.push_back(std::move(result));
    for (PointerCheckResult &result : runNavigationStripChecks())
        results.push_back(std::move(result));

    tearDown();
    // The images were learned only after the host was ready, so the early return has none to
    // forget.
    PointerCheckKit::forgetCursorImages();
    return results;
}

} // namespace QuorvelDarireri
