/*
 * Polls a condition over a live widget until it holds or a time limit passes. The named waits put
 * a probe by identifier, or a plain size comparison, into a lambda and hand it to
 * waitForWindowCondition, which builds fresh passes for the window and calls waitForCondition.
 * That loop knows neither widgets nor a real clock: its effects go through the functions in
 * Passes.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeWaits.h"

#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace QuorvelDarireri::SpaceCleaningNativeWaits {

bool waitForCondition(const std::function<bool()> &condition, const Passes &passes)
{
    const auto deadline = passes.now() + passes.limit;
    for (;;) {
        passes.layOutAndDisplay();
        if (condition()) {
            // A condition that held once may be a passing state, so the second reading is the
            // answer; if it has turned false by then, the wait ends with false even with time
            // left.
            passes.sleep(passes.settle);
            passes.layOut();
            return condition();
        }
        passes.sleep(passes.poll);
        // The deadline is looked at only after a poll's sleep, so the first pass always runs.
        if (passes.now() >= deadline)
            return condition();
    }
}

Passes windowPasses(QWidget *window)
{
    Passes passes;
    passes.now = [] { return std::chrono::steady_clock::now(); };
    passes.sleep = [](std::chrono::milliseconds duration) { CheckWait::settle(duration); };
    // The window may be destroyed while a sleep runs the event loop; the guarded pointer is then
    // null and the repaint is skipped.
    QPointer<QWidget> guarded(window);
    passes.layOut = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };
    passes.layOutAndDisplay = [guarded] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (guarded)
            guarded->repaint();
    };
    bool valid = false;
    // An unset or non-numeric variable leaves `valid` false and the limit at its default. A scale
    // of 1.5 gives 3000 ms, 0.5 is ignored; poll and settle are not scaled.
    const double scale = qEnvironmentVariable("QUORVEL_CHECK_TIME_SCALE").toDouble(&valid);
    if (valid && scale > 1)
        passes.limit = std::chrono::milliseconds(std::llround(2000 * scale));
    return passes;
}

bool waitForWindowCondition(QWidget *window, const std::function<bool()> &condition)
{
    return waitForCondition(condition, windowPasses(window));
}

bool waitForIdentifier(QWidget *window, const QString &identifier, QWidget *root)
{
    return waitForWindowCondition(
        window, [&] { return SpaceCleaningNativeProbes::accessibilityFrame(identifier, root).has_value(); });
}

bool waitForAbsence(QWidget *window, const QString &identifier, QWidget *root)
{
    return waitForWindowCondition(
        window, [&] { return !SpaceCleaningNativeProbes::accessibilityFrame(identifier, root).has_value(); });
}

bool waitForEnabled(QWidget *window, const QString &identifier, QWidget *root)
{
    return waitForWindowCondition(
        window, [&] { return SpaceCleaningNativeProbes::isElementEnabled(identifier, root).value_or(false); });
}

bool waitForCleanupAvailability(QWidget *window, QWidget *root, bool selectionEmpty)
{
    return waitForWindowCondition(window, [&] {
        // An element that reports no state meets neither expectation, so the wait goes on even
        // when a disabled action is expected.
        const auto enabled =
            SpaceCleaningNativeProbes::isElementEnabled(QStringLiteral("space-cleaning-cleanup"), root);
        return enabled && *enabled == !selectionEmpty;
    });
}

bool waitForMethodTitle(QWidget *window, QWidget *root, const QString &title)
{
    return waitForWindowCondition(window,
                                  [&] { return SpaceCleaningNativeProbes::selectedMethodTitle(root) == title; });
}

bool waitForContentSize(QWidget *window, QWidget *root, QSize size)
{
    return waitForWindowCondition(window, [&] { return root && root->size() == size; });
}

} // namespace QuorvelDarireri::SpaceCleaningNativeWaits
