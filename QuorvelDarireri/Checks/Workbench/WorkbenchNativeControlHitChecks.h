#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QSlider;
class QWidget;

namespace QuorvelDarireri {

struct NativeControlHitScenario;
class WBPopUpButton;

/// The native control-hit suite of the `--self-check` run: cursor regions, the real pointer over every shared
/// button style (with the anchored dropdown and the navigation strip), and production controls mounted in every
/// surrounding the pages give them. The nested parts return their results in order; the suite prints and counts them.
class WorkbenchNativeControlHitChecks
{
public:
    /// The whole suite: cursor regions, the pointer part, then the 40 hit-test isolation scenarios.
    static CheckCounts run();

    /// The cursor-region checks.
    static std::vector<PointerCheckResult> runCursorRegionChecks();
    /// The pointer part; also started alone by `--pointer-check` and `--interaction-feedback-check`.
    /// Ends with the anchored dropdown and the navigation strip checks.
    static std::vector<PointerCheckResult> runPointer();
    /// The anchored dropdown checks (called by the pointer part).
    static std::vector<PointerCheckResult> runAnchoredDropdownChecks();
    /// The navigation strip checks (called last by the pointer part). Synchronous.
    static std::vector<PointerCheckResult> runNavigationStripChecks();

    /// The hit-test isolation scenarios alone (the last part of `run`): three checks per scenario, a window line
    /// per scenario and the focus line at the end.
    static CheckCounts runIsolationScenarios();
    /// Lays the hosting view out until the labelled slider and pop-up button are mounted with a usable geometry
    /// (at most six 40 ms attempts); then answers whatever slider and pop-up button the tree holds, each maybe null.
    static std::pair<QSlider *, WBPopUpButton *> waitForIsolatedControls(QWidget *hostingView);

    // ----- view helpers the parts share ------------------------------------------------------------------------

    /// A view and all its descendants, in pre-order.
    static QList<QWidget *> flattenedViews(const QList<QWidget *> &views);
    /// The control lies in its window with a positive, finite size and its centre inside `root`.
    static bool hasFiniteGeometry(const QWidget *control, const QWidget *root);
    /// The visible top-level pop-up holding a select's choices, or null.
    static QWidget *choicePanelWindow();
    /// The first visible window owned by `window` (in its child order) whose frame is exactly the button's open
    /// list frame; null when the button's list is not open or no window matches.
    static QWidget *choicePanelWindow(const QWidget *window, const WBPopUpButton *button);

    /// The view a click at `pointInSuperview` (in the coordinates of the view's parent, or of the view itself when
    /// it is a window) reaches: the frontmost shown descendant under the point that takes mouse events, the view
    /// itself, or null.
    static QWidget *hitTest(QWidget *view, const QPointF &pointInSuperview);
    /// The two "DETAIL native-hit" lines of a control: where a click at its centre lands and how it travels
    /// through the parent chain up to `root`.
    static QStringList nativeHitDiagnosticLines(QWidget *control, const QString &name, QWidget *root,
                                                const NativeControlHitScenario &scenario);
    /// Prints those two lines.
    static void printNativeHitDiagnostics(QWidget *control, const QString &name, QWidget *root,
                                          const NativeControlHitScenario &scenario);

    /// Tests: a change applied to every scenario's hosting view right after it is built (a planted fault); an empty
    /// function removes it.
    static void setScenarioFixtureAdjustmentForTesting(std::function<void(QWidget *hostingView)> adjustment);
};

} // namespace QuorvelDarireri
