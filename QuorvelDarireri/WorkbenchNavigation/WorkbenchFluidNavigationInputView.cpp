#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationInputView.h"

#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <cmath>

namespace QuorvelDarireri {

namespace {

double inputViewDistance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

WorkbenchFluidNavigationInputView::WorkbenchFluidNavigationInputView(QWidget *host, ButtonCursorPolicy *policy)
    : ClickableCursorView(host, policy)
{
    setObjectName(QStringLiteral("workbench-top-navigation-input"));
    setMouseTracking(true);
    // The base region sits below its host's children and lets clicks through; this layer lies on top of the pills
    // and takes the mouse itself.
    raise();
    refreshHitTesting();
}

void WorkbenchFluidNavigationInputView::setRoutes(std::vector<ZazovoruVoda::WorkbenchRoute> routes)
{
    m_routes = std::move(routes);
}

void WorkbenchFluidNavigationInputView::setSelected(ZazovoruVoda::WorkbenchRoute selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    anchorIntent();
}

void WorkbenchFluidNavigationInputView::setExpanded(std::optional<ZazovoruVoda::WorkbenchRoute> expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    anchorIntent();
}

void WorkbenchFluidNavigationInputView::anchorIntent()
{
    // The pill row changes its geometry under a pointer that has not moved; hold the hover where it is until the
    // pointer travels away from this spot.
    if (m_trackedRoute)
        m_intentAnchor = m_trackedPoint;
}

double WorkbenchFluidNavigationInputView::width(ZazovoruVoda::WorkbenchRoute route) const
{
    if (route == m_selected || route == m_expanded)
        return WorkbenchFluidNavigationMetrics::kExpandedPillWidth;
    return WorkbenchFluidNavigationMetrics::kCollapsedPillWidth;
}

std::optional<ZazovoruVoda::WorkbenchRoute> WorkbenchFluidNavigationInputView::route(QPointF point) const
{
    const QRectF bounds(rect());
    if (m_routes.empty() || !bounds.contains(point))
        return std::nullopt;
    const double gap = WorkbenchFluidNavigationMetrics::kPillGap;
    double total = gap * double(m_routes.size() - 1);
    for (const auto route : m_routes)
        total += width(route);
    double x0 = bounds.center().x() - total / 2;
    const double end = x0 + total;
    if (point.x() < x0 || point.x() > end)
        return std::nullopt;
    // Each pill owns its own frame and half of the gap on either side.
    for (const auto route : m_routes) {
        const double pillWidth = width(route);
        if (point.x() <= x0 + pillWidth + gap / 2)
            return route;
        x0 += pillWidth + gap;
    }
    return m_routes.back();
}

void WorkbenchFluidNavigationInputView::report(const RouteReport &callback,
                                               std::optional<ZazovoruVoda::WorkbenchRoute> route) const
{
    if (callback)
        callback(route);
}

void WorkbenchFluidNavigationInputView::updateHover(QPointF point)
{
    m_trackedPoint = point;
    if (m_trackedRoute && m_intentAnchor && inputViewDistance(point, *m_intentAnchor) <= m_intentRadius)
        return;
    m_intentAnchor.reset();
    const auto found = route(point);
    if (!found) {
        if (!m_trackedRoute)
            return;
        m_trackedRoute.reset();
        setToolTip(QString());
        report(onHover, std::nullopt);
        return;
    }
    if (found == m_trackedRoute)
        return;
    m_trackedRoute = found;
    setToolTip(WorkbenchFluidNavigationMetrics::title(*found));
    report(onHover, found);
}

void WorkbenchFluidNavigationInputView::pointerEnteredAt(QPointF point)
{
    updateHover(point);
}

void WorkbenchFluidNavigationInputView::pointerMovedTo(QPointF point)
{
    if (m_trackedPoint && inputViewDistance(point, *m_trackedPoint) <= kMoveThreshold)
        return;
    updateHover(point);
}

void WorkbenchFluidNavigationInputView::pointerLeft()
{
    // A leave that arrives while the pointer is in fact still over the row (a pop-up tool tip, a child window) is
    // not a leave.
    if (containsMouse())
        return;
    m_trackedRoute.reset();
    m_trackedPoint.reset();
    m_intentAnchor.reset();
    setToolTip(QString());
    report(onHover, std::nullopt);
}

void WorkbenchFluidNavigationInputView::mouseDownAt(QPointF point)
{
    m_pressed.reset();
    std::optional<ZazovoruVoda::WorkbenchRoute> chosen;
    if (!m_trackedPoint)
        chosen = route(point);
    else if (inputViewDistance(point, *m_trackedPoint) <= kStillPressDistance)
        chosen = m_trackedRoute; // the pill shown as hovered, even if the layout moved since
    else
        chosen = route(point);
    if (!chosen)
        return;
    m_pressed = std::make_pair(*chosen, point);
    report(onPress, chosen);
}

void WorkbenchFluidNavigationInputView::mouseDraggedTo(QPointF point)
{
    if (m_pressed && inputViewDistance(point, m_pressed->second) > kClickSlop) {
        m_pressed.reset();
        report(onPress, std::nullopt);
    }
}

void WorkbenchFluidNavigationInputView::mouseUpAt(QPointF point)
{
    const auto pressed = m_pressed;
    m_pressed.reset();
    report(onPress, std::nullopt);
    if (!pressed)
        return;
    if (QRectF(rect()).contains(point) && inputViewDistance(point, pressed->second) <= kClickSlop && onActivate)
        onActivate(pressed->first);
}

void WorkbenchFluidNavigationInputView::setEnabled(bool enabled)
{
    ClickableCursorView::setEnabled(enabled);
    refreshHitTesting();
}

void WorkbenchFluidNavigationInputView::refreshHitTesting()
{
    // Disabled (by the shell during modals and the quit flow), the layer stops taking the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents, !(enabled() && isEnabled()));
}

bool WorkbenchFluidNavigationInputView::event(QEvent *event)
{
    const bool handled = ClickableCursorView::event(event);
    if (event->type() == QEvent::EnabledChange)
        refreshHitTesting();
    return handled;
}

void WorkbenchFluidNavigationInputView::enterEvent(QEnterEvent *event)
{
    ClickableCursorView::pointerEntered();
    pointerEnteredAt(event->position());
}

void WorkbenchFluidNavigationInputView::leaveEvent(QEvent *)
{
    ClickableCursorView::pointerExited();
    pointerLeft();
}

void WorkbenchFluidNavigationInputView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (event->buttons() & Qt::LeftButton) {
        mouseDraggedTo(event->position());
        return;
    }
    ClickableCursorView::pointerMoved();
    pointerMovedTo(event->position());
}

void WorkbenchFluidNavigationInputView::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so a press on the pills never reaches a window-dragging area behind the bar.
    event->accept();
    if (event->button() == Qt::LeftButton)
        mouseDownAt(event->position());
}

void WorkbenchFluidNavigationInputView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        mouseUpAt(event->position());
}

} // namespace QuorvelDarireri
