#pragma once

#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QPointF>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The mouse layer over the top bar's pill row. The pills change width as they expand, so the layer works out the
/// pill under the pointer from the fixed widths itself and reports hover, press and activation to the bar; the
/// pills underneath keep keyboard focus and accessibility. Hover is damped with an intent anchor: after the layout
/// changed under a resting pointer, the hovered pill changes only once the pointer travels more than 4 points. A
/// click is a press and a release within 4 points. Over the row it shows the hover cursor and the route's title as
/// a tool tip. Hidden from accessibility; a disabled bar lets clicks through to what lies below.
class WorkbenchFluidNavigationInputView final : public ClickableCursorView
{
    Q_OBJECT

public:
    using RouteReport = std::function<void(std::optional<ZazovoruVoda::WorkbenchRoute>)>;
    using ActivateReport = std::function<void(ZazovoruVoda::WorkbenchRoute)>;

    /// Covers `host` (the pill row) completely and lies above its other children.
    explicit WorkbenchFluidNavigationInputView(QWidget *host, ButtonCursorPolicy *policy = nullptr);

    static constexpr double kIntentRadius = 4.0;
    static constexpr double kClickSlop = 4.0;
    /// Moves this small are dropped before any lookup.
    static constexpr double kMoveThreshold = 0.25;
    /// A press without movement takes the pill shown as hovered when it lies this close to the tracked point.
    static constexpr double kStillPressDistance = 1.0;

    /// How far the pointer may travel from the intent anchor while the hover stays put (`kIntentRadius`; the
    /// pointer checks set 0 to show that their jitter check notices a strip without the guard).
    double intentRadius() const { return m_intentRadius; }
    void setIntentRadius(double radius) { m_intentRadius = radius; }

    const std::vector<ZazovoruVoda::WorkbenchRoute> &routes() const { return m_routes; }
    void setRoutes(std::vector<ZazovoruVoda::WorkbenchRoute> routes);
    ZazovoruVoda::WorkbenchRoute selected() const { return m_selected; }
    void setSelected(ZazovoruVoda::WorkbenchRoute selected);
    std::optional<ZazovoruVoda::WorkbenchRoute> expanded() const { return m_expanded; }
    void setExpanded(std::optional<ZazovoruVoda::WorkbenchRoute> expanded);

    RouteReport onHover;
    RouteReport onPress;
    ActivateReport onActivate;

    /// The pill under a point of the view, or none.
    std::optional<ZazovoruVoda::WorkbenchRoute> route(QPointF point) const;
    /// One hover step at a point of the view.
    void updateHover(QPointF point);

    std::optional<ZazovoruVoda::WorkbenchRoute> trackedRoute() const { return m_trackedRoute; }
    std::optional<QPointF> trackedPoint() const { return m_trackedPoint; }
    std::optional<QPointF> intentAnchor() const { return m_intentAnchor; }
    std::optional<std::pair<ZazovoruVoda::WorkbenchRoute, QPointF>> pressed() const { return m_pressed; }
    /// The width a route's pill has now: expanded when selected or the extra expanded route.
    double width(ZazovoruVoda::WorkbenchRoute route) const;

    void setEnabled(bool enabled) override;

    // The pointer entry points (what the window's events call).
    void pointerEnteredAt(QPointF point);
    void pointerMovedTo(QPointF point);
    void pointerLeft();
    void mouseDownAt(QPointF point);
    void mouseDraggedTo(QPointF point);
    void mouseUpAt(QPointF point);

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refreshHitTesting();
    void anchorIntent();
    void report(const RouteReport &callback, std::optional<ZazovoruVoda::WorkbenchRoute> route) const;

    std::vector<ZazovoruVoda::WorkbenchRoute> m_routes;
    double m_intentRadius = kIntentRadius;
    ZazovoruVoda::WorkbenchRoute m_selected = ZazovoruVoda::WorkbenchRoute::overview;
    std::optional<ZazovoruVoda::WorkbenchRoute> m_expanded;
    std::optional<ZazovoruVoda::WorkbenchRoute> m_trackedRoute;
    std::optional<QPointF> m_trackedPoint;
    std::optional<QPointF> m_intentAnchor;
    std::optional<std::pair<ZazovoruVoda::WorkbenchRoute, QPointF>> m_pressed;
};

} // namespace QuorvelDarireri
