#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <vector>

class QWidget;

namespace QuorvelDarireri {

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

    // ----- view helpers the parts share ------------------------------------------------------------------------

    /// A view and all its descendants, in pre-order.
    static QList<QWidget *> flattenedViews(const QList<QWidget *> &views);
    /// The control lies in its window with a positive, finite size and its centre inside `root`.
    static bool hasFiniteGeometry(const QWidget *control, const QWidget *root);
    /// The visible top-level pop-up holding a select's choices, or null.
    static QWidget *choicePanelWindow();
};

} // namespace QuorvelDarireri
