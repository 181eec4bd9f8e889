/*
 * Works out where a callout box and its arrow go for one chart mark, then lays out the content and
 * paints to match. The placement is a pure function of anchor, canvas and box size, with the
 * widget's own size as the canvas. No result is stored: layout and painting each ask placement()
 * again, so a change to any input needs placeContent() to move the content as well as a repaint.
 */
#include "QuorvelDarireri/DesignKit/WBChartCallout.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

constexpr double kGap = 10;
constexpr double kArrowHalfWidth = 6;
// Measured to the middle of the arrow's base, so the base itself begins 8 from the end of the
// box's edge.
constexpr double kArrowCornerClearance = 14;

} // namespace

WBChartCalloutPlacement WBChartCalloutPlacement::make(const QRectF &anchor, const QSizeF &canvas, const QSizeF &size)
{
    const double cw = canvas.width();
    const double ch = canvas.height();
    const double mx = anchor.center().x();
    const double my = anchor.top();
    // The height also leaves room for the gap, and both sizes stop at zero on a canvas too small
    // to hold anything.
    const double width = std::min(size.width(), std::max(cw, 0.0));
    const double height = std::min(size.height(), std::max(ch - kGap, 0.0));

    WBChartCalloutPlacement placement;
    placement.tip = QPointF(mx, my);

    const bool above = my >= height + kGap;
    const bool below = !above && ch >= my + kGap + height;
    if (above || below) {
        const double y = above ? my - height - kGap : my + kGap;
        const double x = std::min(std::max(mx - width / 2, 0.0), std::max(cw - width, 0.0));
        // For a mark at x 5 and a box 100 wide, the box is held at x 0 and the base centre at 14,
        // so the base runs from 8 to 20 and the arrow leans left to its tip.
        const double bx = std::min(x + width - kArrowCornerClearance, std::max(mx, x + kArrowCornerClearance));
        const double edge = above ? y + height : y;
        placement.frame = QRectF(x, y, width, height);
        placement.baseStart = QPointF(bx - kArrowHalfWidth, edge);
        placement.baseEnd = QPointF(bx + kArrowHalfWidth, edge);
        return placement;
    }

    double x = 0;
    double boxWidth = 0;
    double edgeX = 0;
    if (mx > cw / 2) {
        // Beside the mark the box narrows rather than cover it: with the mark at x 80 on a canvas
        // 150 wide, a width of 100 becomes 70 and the box spans 0 to 70. A mark exactly in the
        // middle takes the other branch, to the right.
        boxWidth = std::min(width, std::max(mx - kGap, 0.0));
        x = mx - kGap - boxWidth;
        edgeX = x + boxWidth;
    } else {
        boxWidth = std::min(width, std::max(cw - mx - kGap, 0.0));
        x = mx + kGap;
        edgeX = x;
    }
    const double y = std::min(std::max(ch - height, 0.0), std::max(my - height / 2, 0.0));
    const double by = std::min(y + height - kArrowCornerClearance, std::max(my, y + kArrowCornerClearance));
    placement.frame = QRectF(x, y, boxWidth, height);
    placement.baseStart = QPointF(edgeX, by - kArrowHalfWidth);
    placement.baseEnd = QPointF(edgeX, by + kArrowHalfWidth);
    return placement;
}

WBChartCallout::WBChartCallout(const QRectF &anchor, const QSizeF &size, QWidget *content, QWidget *parent)
    : QWidget(parent), m_anchor(anchor), m_size(size), m_content(content)
{
    // The chart beneath keeps its hover and clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (m_content != nullptr) {
        m_content->setParent(this);
        m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The size here is not yet the one the chart gives; resizeEvent places the content again when
    // it changes.
    placeContent();
}

void WBChartCallout::setAnchor(const QRectF &anchor)
{
    m_anchor = anchor;
    placeContent();
    update();
}

void WBChartCallout::setPreferredBoxSize(const QSizeF &size)
{
    m_size = size;
    placeContent();
    update();
}

WBChartCalloutPlacement WBChartCallout::placement() const
{
    return WBChartCalloutPlacement::make(m_anchor, QSizeF(size()), m_size);
}

void WBChartCallout::placeContent()
{
    if (m_content != nullptr) {
        // Rounds outwards to whole pixels, so a fractional frame never cuts the content short.
        m_content->setGeometry(placement().frame.toAlignedRect());
    }
}

void WBChartCallout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

bool WBChartCallout::event(QEvent *event)
{
    // A change of look moves nothing, so repainting is enough.
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        update();
    }
    return QWidget::event(event);
}

void WBChartCallout::paintEvent(QPaintEvent *)
{
    const WBChartCalloutPlacement place = placement();
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The arrow's gradient spans the whole canvas, not the triangle, so it continues the box's panel.
    QPainterPath arrow;
    arrow.moveTo(place.tip);
    arrow.lineTo(place.baseStart);
    arrow.lineTo(place.baseEnd);
    arrow.closeSubpath();
    painter.fillPath(arrow, palette.panelGradient(QRectF(rect())));

    // Left open at the base: a closed outline would draw a line between the arrow and its box.
    QPainterPath sides;
    sides.moveTo(place.baseStart);
    sides.lineTo(place.tip);
    sides.lineTo(place.baseEnd);
    painter.strokePath(sides, QPen(palette.glassHighlight(), 1));

    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, 8).paint(painter, place.frame, palette);

    // The dot goes last to lie over the arrow's point, without a pen so that no outline widens it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.accent());
    painter.drawEllipse(place.tip, 2.5, 2.5);
}

} // namespace QuorvelDarireri
