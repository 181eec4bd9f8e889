// Stand-in for the suite's frame (its run and shared view helpers) until the full suite joins; only the pointer
// part's needs are covered here.
#include "QuorvelDarireri/Checks/WorkbenchNativeControlHitChecks.h"
#include "QuorvelDarireri/Workbench/WBChoicePopup.h"

#include <QApplication>
#include <cmath>

namespace QuorvelDarireri {

// Parents come before their children: a view A with children B and C, where B holds D, gives A, B,
// D, C. Null entries are skipped.
QList<QWidget *> WorkbenchNativeControlHitChecks::flattenedViews(const QList<QWidget *> &views)
{
    QList<QWidget *> flattened;
    for (QWidget *view : views) {
        if (view == nullptr)
            continue;
        flattened.append(view);
        // Only direct children are fetched because the recursion handles deeper levels; a
        // recursive search here would list grandchildren repeatedly.
        flattened.append(flattenedViews(view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)));
    }
    return flattened;
}

bool WorkbenchNativeControlHitChecks::hasFiniteGeometry(const QWidget *control, const QWidget *root)
{
    if (control == nullptr || root == nullptr || control->window() != root->window() || !control->isVisibleTo(root))
        return false;
    // Mapping requires `root` to be an ancestor of the control, or the control itself.
    const QRectF mapped(QPointF(control->mapTo(root, QPoint(0, 0))), QSizeF(control->size()));
    if (!(mapped.width() > 0) || !(mapped.height() > 0))
        return false;
    if (!std::isfinite(mapped.x()) || !std::isfinite(mapped.y()))
        return false;
    // Partial overhang is accepted. In a root 400 wide, a control at x 380 passes with width 30
    // (centre 395) and fails with width 60 (centre 410).
    const QPointF centre = mapped.center();
    return centre.x() >= 0 && centre.y() >= 0 && centre.x() < root->width() && centre.y() < root->height();
}

QWidget *WorkbenchNativeControlHitChecks::choicePanelWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<WBChoicePopup *>(window) != nullptr)
            return window;
    }
    return nullptr;
}

CheckCounts WorkbenchNativeControlHitChecks::run()
{
    CheckCounts counts;
    for (const PointerCheckResult &result : runPointer())
        counts.record(result.passed, result.title);
    return counts;
}

} // namespace QuorvelDarireri
