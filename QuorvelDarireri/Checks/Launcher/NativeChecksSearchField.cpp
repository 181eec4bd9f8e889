/*
 * Feeds synthetic key and scroll events to the search field and the paging surfaces and counts
 * what comes out through their callbacks. The scroll events carry timestamps of their own, so
 * gestures, momentum and wheel bursts are judged without waiting in real time. Counters are not
 * reset between the checks that use them, so an expected value includes what earlier events added.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Launcher/HorizontalNavigationGesture.h"
#include "QuorvelDarireri/Launcher/HorizontalPagingSurface.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

#include <memory>
#include <vector>

namespace QuorvelDarireri {

namespace {

namespace Drivers = NativeCheckDrivers;

/// The search field must leave Return, the arrows and Escape to the input method while a composition is open,
/// and offer each exactly once when none is.
void searchFieldInputMethodChecks(NativeChecksRun &run)
{
    SearchTextView view;
    view.setGeometry(0, 0, 300, 30);
    view.applyStyle();
    // Shared with the recorder in view.command, so the counts can be read here while the view adds
    // to them.
    const auto counts = std::make_shared<Drivers::CommandCounts>();
    view.command = Drivers::commandRecorder(counts);

    Drivers::markText(view);
    run.record(view.hasMarkedText(), QStringLiteral("native input begins marked composition"));
    Drivers::sendKeyPress(view, Qt::Key_Return);
    run.record(counts->returnCount == 0, QStringLiteral("marked Return cannot launch"));
    // Composition is opened anew before each key, since the previous key may have closed it. An
    // arrow that arrived unmarked would say nothing about the input method.
    Drivers::markText(view);
    Drivers::sendKeyPress(view, Qt::Key_Down);
    run.record(counts->arrowCount == 0, QStringLiteral("marked arrow belongs to IME"));
    Drivers::markText(view);
    Drivers::sendKeyPress(view, Qt::Key_Escape);
    run.record(counts->escapeCount == 0, QStringLiteral("marked Escape cannot navigate"));
    view.unmarkText();
    Drivers::sendKeyPress(view, Qt::Key_Return);
    // A count of exactly 1 covers both halves: the marked Return added nothing, and this one was
    // passed on once.
    run.record(counts->returnCount == 1, QStringLiteral("unmarked Return dispatches once"));
    Drivers::sendKeyPress(view, Qt::Key_Escape);
    run.record(counts->escapeCount == 1, QStringLiteral("unmarked Escape dispatches once"));
}

/// One page per horizontal gesture, none for vertical ones, rate-limited wheel bursts, and one gesture carried
/// across a replaced surface. The events go through the surfaces' own wheel handling.
void searchFieldPagingChecks(NativeChecksRun &run)
{
    const auto steps = std::make_shared<std::vector<int>>();
    HorizontalPagingSurface first(nullptr, Drivers::pageRecorder(steps), QRect());
    Drivers::sendScroll(first, Drivers::kScrollPhaseBegan, Drivers::kScrollPhaseNone, true, -18, 1, 1.0);
    run.record(steps->empty(), QStringLiteral("small horizontal gesture cannot accidentally turn a page"));

    // The sideways total goes from -18 to -38 and then to -118. A single -40 is enough for a turn
    // further down, yet the page may turn only once here, and the momentum of -80 must not add
    // another.
    Drivers::sendScroll(first, Drivers::kScrollPhaseChanged, Drivers::kScrollPhaseNone, true, -20, 1, 1.05);
    Drivers::sendScroll(first, Drivers::kScrollPhaseChanged, Drivers::kScrollPhaseNone, true, -80, 0, 1.1);
    Drivers::sendScroll(first, Drivers::kScrollPhaseEnded, Drivers::kScrollPhaseNone, true, 0, 0, 1.2);
    Drivers::sendScroll(first, Drivers::kScrollPhaseNone, Drivers::kScrollPhaseBegan, true, -80, 0, 1.3);
    run.record(*steps == std::vector<int>{1},
               QStringLiteral("one horizontal gesture and its momentum turn exactly one page"));

    // Movement to the other side gives -1. The new Began phase opens a new gesture, so the turn
    // already spent on the last one doesn't block it.
    Drivers::sendScroll(first, Drivers::kScrollPhaseBegan, Drivers::kScrollPhaseNone, true, 40, 0, 2.0);
    Drivers::sendScroll(first, Drivers::kScrollPhaseEnded, Drivers::kScrollPhaseNone, true, 0, 0, 2.1);
    run.record(*steps == std::vector<int>({1, -1}), QStringLiteral("a new reverse gesture returns one page"));

    // With 50 vertical against 1 horizontal the gesture counts as vertical. The false result says
    // that the surface did not take the event.
    const bool verticalConsumed =
        Drivers::sendScroll(first, Drivers::kScrollPhaseBegan, Drivers::kScrollPhaseNone, true, 1, 50, 3.0);
    run.record(!verticalConsumed && *steps == std::vector<int>({1, -1}),
               QStringLiteral("vertical gestures do not turn horizontal pages"));

    int wheelTurns = 0;
    HorizontalPagingSurface wheel(
        nullptr, [&wheelTurns](int) { ++wheelTurns; }, QRect());
    // Seven steps of -1 without a phase: four within 0.15 s, a gap of 0.65 s, then three within
    // 0.1 s. Two turns in total mean that steps add up and that a burst doesn't turn a page per
    // step.
    for (const double timestamp : {4.0, 4.05, 4.1, 4.15, 4.8, 4.85, 4.9})
        Drivers::sendScroll(wheel, Drivers::kScrollPhaseNone, Drivers::kScrollPhaseNone, false, -1, 0, timestamp);
    run.record(wheelTurns == 2, QStringLiteral("phase-less wheel bursts are accumulated and rate-limited"));

    // Declared before the two surfaces that get its address, so it is destroyed after them.
    HorizontalNavigationGesture shared;
    int sharedTurns = 0;
    const auto countTurn = [&sharedTurns](int) { ++sharedTurns; };
    HorizontalPagingSurface replaced(&shared, countTurn, QRect());
    HorizontalPagingSurface replacing(&shared, countTurn, QRect());
    Drivers::sendScroll(replaced, Drivers::kScrollPhaseBegan, Drivers::kScrollPhaseNone, true, -40, 0, 6.0);
    // The -40 before went to the old surface and is enough for a turn by itself, as the last check
    // shows. If the new surface started from a state of its own, this -90 would turn a second
    // page.
    Drivers::sendScroll(replacing, Drivers::kScrollPhaseChanged, Drivers::kScrollPhaseNone, true, -90, 0, 6.1);
    Drivers::sendScroll(replacing, Drivers::kScrollPhaseEnded, Drivers::kScrollPhaseNone, true, 0, 0, 6.2);
    Drivers::sendScroll(replacing, Drivers::kScrollPhaseNone, Drivers::kScrollPhaseBegan, true, -80, 0, 6.3);
    run.record(sharedTurns == 1,
               QStringLiteral("gesture state survives a view replacement without an extra page transition"));
    Drivers::sendScroll(replacing, Drivers::kScrollPhaseBegan, Drivers::kScrollPhaseNone, true, -40, 0, 7.0);
    run.record(sharedTurns == 2, QStringLiteral("a new gesture can navigate after cross-view switching"));
}

} // namespace

void NativeCheckGroups::searchFieldAndPaging(NativeChecksRun &run)
{
    searchFieldInputMethodChecks(run);
    searchFieldPagingChecks(run);
}

} // namespace QuorvelDarireri
