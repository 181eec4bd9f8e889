/*
 * Replays a click at the centre of a control through a hand-written hit test and turns the outcome
 * into two DETAIL lines of text. One window point is taken from the control and converted again
 * for each view that is asked, so the control, its parents and the root are judged on the same
 * spot. The first line sums up the direct hit, the root hit, where the parent chain loses the
 * control and a 3 by 3 grid of nearby points; the second line spells out the chain. The control
 * and the root must share a window, because the point is read in both.
 */
#include "QuorvelDarireri/Checks/Workbench/NativeControlHitScenario.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeControlHitChecks.h"

#include <QWidget>
#include <cmath>
#include <cstdio>

namespace QuorvelDarireri {

namespace {

// The usual containment rule: minimum edges inside, maximum edges outside.
bool nativeHitContains(const QRectF &rect, const QPointF &point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

QString nativeHitClassName(const QWidget *view)
{
    if (view == nullptr)
        return QStringLiteral("nil");
    // className() carries the namespaces, so "A::B::Name" is cut after the last separator to
    // "Name"; a name without one is kept whole.
    const QString name = QString::fromLatin1(view->metaObject()->className());
    const qsizetype separator = name.lastIndexOf(QStringLiteral("::"));
    return separator < 0 ? name : name.mid(separator + 2);
}

// `point` in the window's coordinates, in the coordinates of the view's parent (the window point itself for a
// window).
QPointF nativeHitLocalPoint(const QWidget *view, const QPointF &windowPoint)
{
    const QWidget *parent = view->isWindow() ? nullptr : view->parentWidget();
    if (parent == nullptr)
        return windowPoint;
    return parent->mapFrom(view->window(), windowPoint);
}

// The hit view is the control or lies inside it.
bool nativeHitReaches(const QWidget *hit, const QWidget *control)
{
    // A child of the control counts as success, since the control may be built from inner widgets
    // that take the press.
    return hit != nullptr && (hit == control || control->isAncestorOf(hit));
}

} // namespace

// Takes the point in the coordinates of the view's parent and returns the deepest front-most view
// under it, or null when the view is hidden, passes the mouse through or does not contain the
// point.
QWidget *WorkbenchNativeControlHitChecks::hitTest(QWidget *view, const QPointF &pointInSuperview)
{
    // Widgets that let mouse events through (hover regions, clear strips) never answer, whatever lies inside them.
    if (view == nullptr || !view->isVisible() || view->testAttribute(Qt::WA_TransparentForMouseEvents))
        return nullptr;
    // A child at (20, 20) turns the point (50, 30) into (30, 10); a window has no parent offset to
    // subtract.
    const QPointF local = view->isWindow() ? pointInSuperview : pointInSuperview - QPointF(view->pos());
    // This comes before the children are asked, so a child that sticks out of its parent cannot be
    // hit in the part outside. QRectF is used because its right edge is left plus width, while
    // that of QRect is one less.
    if (!nativeHitContains(QRectF(view->rect()), local))
        return nullptr;
    // Children are stacked in list order: the last one is in front.
    const QObjectList &children = view->children();
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        // The child list also holds objects that are not widgets, such as layouts, and child
        // windows, whose position is not relative to this view.
        auto *widget = qobject_cast<QWidget *>(*child);
        if (widget == nullptr || widget->isWindow())
            continue;
        if (QWidget *hit = hitTest(widget, local))
            return hit;
    }
    return view;
}

QStringList WorkbenchNativeControlHitChecks::nativeHitDiagnosticLines(QWidget *control, const QString &name,
                                                                      QWidget *root,
                                                                      const NativeControlHitScenario &scenario)
{
    using namespace NativeControlHitText;
    QWidget *window = control->window();
    // The QRectF centre keeps halves: a control 181 wide gives 90.5, which a QRect centre would
    // round to a whole number.
    const QPointF windowPoint = control->mapTo(window, QRectF(control->rect()).center());
    const QPointF rootPoint = root->mapFrom(root->window(), windowPoint);
    const auto hitOf = [&](QWidget *view) { return hitTest(view, nativeHitLocalPoint(view, windowPoint)); };

    QWidget *const direct = hitOf(control);
    QWidget *const rootHit = hitOf(root);

    bool reached = false;
    // Stays "none" until a view fails to reach the control after a view further in has reached it.
    QString firstBreak = QStringLiteral("none");
    QStringList chain;
    for (QWidget *view = control; view != nullptr;) {
        QWidget *const hit = hitOf(view);
        // The walk runs outwards from the control. If the control and its parent reach it but the
        // grandparent does not, the grandparent is the first break; a control that fails from the
        // start is not itself counted as one.
        if (nativeHitReaches(hit, control)) {
            reached = true;
        } else if (reached) {
            if (firstBreak == QStringLiteral("none"))
                firstBreak = nativeHitClassName(view);
            reached = false;
        }
        chain << nativeHitClassName(view) + QStringLiteral("{f=") + rect(QRectF(view->geometry())) +
                     QStringLiteral(",b=") + rect(QRectF(view->rect())) + QStringLiteral(",flip=") + boolean(true) +
                     QStringLiteral(",p=") + point(nativeHitLocalPoint(view, windowPoint)) + QStringLiteral(",h=") +
                     nativeHitClassName(hit) + QStringLiteral("}");
        // The window check ends the walk when the root is not among the control's parents.
        if (view == root || view->isWindow())
            break;
        view = view->parentWidget();
    }

    QStringList grid;
    // The grid is centred on the whole point at or below the root point: (90.5, 16) samples
    // columns 89 to 91 and rows 15 to 17.
    const double floorX = std::floor(rootPoint.x());
    const double floorY = std::floor(rootPoint.y());
    for (const int dy : {-1, 0, 1}) {
        QString cells;
        for (const int dx : {-1, 0, 1}) {
            // Grid points are in root coordinates, while the hit test wants those of the root's
            // parent, hence the detour through the window.
            const QPointF inWindow = root->mapTo(root->window(), QPointF(floorX + dx, floorY + dy));
            QWidget *const hit = hitTest(root, nativeHitLocalPoint(root, inWindow));
            if (hit == nullptr)
                cells += QLatin1Char('0');
            else if (nativeHitReaches(hit, control))
                cells += QLatin1Char('+');
            else if (hit->isAncestorOf(control))
                cells += QLatin1Char('a');
            else
                cells += QLatin1Char('x');
        }
        // Rows join from top to bottom, so in "000/+++/+++" the first group lies one point above
        // the centre row.
        grid << cells;
    }

    const bool ancestor = rootHit != nullptr && (rootHit == control || rootHit->isAncestorOf(control));
    const QPointF backingPoint = rootPoint * root->devicePixelRatioF();
    const QRectF windowRect(control->mapTo(window, QPointF(0, 0)), QSizeF(control->size()));
    const QString label = scenario.label();
    return {QStringLiteral("DETAIL native-hit [") + label + QStringLiteral("] ") + name +
                QStringLiteral(" rootPoint=") + point(rootPoint) + QStringLiteral(" backingPoint=") +
                point(backingPoint) + QStringLiteral(" windowRect=") + rect(windowRect) + QStringLiteral(" enabled=") +
                boolean(control->isEnabled()) + QStringLiteral(" direct=") + nativeHitClassName(direct) +
                QStringLiteral(" root=") + nativeHitClassName(rootHit) + QStringLiteral(" ancestor=") +
                boolean(ancestor) + QStringLiteral(" firstBreak=") + firstBreak + QStringLiteral(" integer3x3=") +
                grid.join(QLatin1Char('/')) + QStringLiteral(" (+control,a=ancestor,x=other,0=nil)"),
            QStringLiteral("DETAIL native-hit-chain [") + label + QStringLiteral("] ") + name + QStringLiteral(" ") +
                chain.join(QStringLiteral(" / "))};
}

void WorkbenchNativeControlHitChecks::printNativeHitDiagnostics(QWidget *control, const QString &name, QWidget *root,
                                                                const NativeControlHitScenario &scenario)
{
    for (const QString &line : nativeHitDiagnosticLines(control, name, root, scenario)) {
        // The byte count is that of the UTF-8 form, which can exceed the number of characters in
        // the line.
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

} // namespace QuorvelDarireri
