/*
 * Draws a vertical scroll bar of fixed width and handles its mouse input, on top of the range,
 * page step and value kept by the Qt base class. The knob's geometry is derived from those values
 * whenever it is needed, for painting as for hit testing. A press on the knob starts a drag, whose
 * moves are turned back into values until the release, while a press on the track pages instead.
 */
#include "QuorvelDarireri/NativeViews/DarireriScroller.h"

#include "QuorvelDarireri/DesignKit/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace QuorvelDarireri {

DarireriScroller::DarireriScroller(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    // Track and knob are translucent, so Qt must repaint what lies behind them first; otherwise
    // successive paints would build up.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFixedWidth(kWidth);
}

QRectF DarireriScroller::knobRect() const
{
    const qreal h = height();
    const double range = double(maximum()) - double(minimum());
    if (range <= 0 || h <= 0)
        return {};
    const double page = std::max(1, pageStep());
    // The knob takes the page's share of the whole content. With height 200, range 0 to 300 and
    // page 100 it is 50 long, and value 150 puts its top at 75.
    const qreal length = h * page / (range + page);
    const qreal top = (h - length) * (double(value()) - minimum()) / range;
    return QRectF(0, top, width(), length);
}

QRectF DarireriScroller::drawnKnobRect(const QRectF &bounds, const QRectF &knob)
{
    if (!(knob.height() > 0))
        return {};
    // Only the painted knob is raised to at least 14 high; dragging and paging work from knobRect.
    return QRectF(bounds.center().x() - 5, knob.top(), 10, std::max<qreal>(knob.height(), 14));
}

QRectF DarireriScroller::trackRect(const QRectF &bounds)
{
    return QRectF(bounds.center().x() - 5, 0, 10, bounds.height());
}

void DarireriScroller::drawKnobSlot(QPainter &painter, const QRectF &) const
{
    QPainterPath track;
    track.addRoundedRect(trackRect(QRectF(rect())), 5, 5);
    painter.fillPath(track, QColor::fromRgbF(0, 0, 0, Palette::light() ? 0.12f : 0.68f));
}

void DarireriScroller::drawKnob(QPainter &painter) const
{
    const QRectF knob = drawnKnobRect(QRectF(rect()), knobRect());
    if (knob.isEmpty())
        return;
    QPainterPath path;
    path.addRoundedRect(knob, 5, 5);
    painter.fillPath(path, Palette::light() ? QColor::fromRgbF(0, 0, 0, 0.45f) : QColor::fromRgbF(1, 1, 1, 0.43f));
}

void DarireriScroller::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawKnobSlot(painter, QRectF(rect()));
    drawKnob(painter);
}

int DarireriScroller::valueForKnobTop(qreal top) const
{
    const QRectF knob = knobRect();
    const qreal travel = height() - knob.height();
    if (travel <= 0)
        return minimum();
    // Inverse of knobRect: with height 200 and a knob of 50, a top of 75 is half the travel of
    // 150, giving 150 in a range of 0 to 300. Clamping holds drags beyond the ends at the minimum
    // or maximum.
    const double fraction = std::clamp(top / travel, 0.0, 1.0);
    return minimum() + int(std::lround(fraction * (double(maximum()) - minimum())));
}

void DarireriScroller::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const QRectF knob = knobRect();
    const qreal y = event->position().y();
    if (knob.isEmpty())
        return;
    if (y >= knob.top() && y <= knob.bottom()) {
        // Remembering where the knob was grabbed keeps that point under the pointer, so it does
        // not jump on the first move.
        m_dragOffset = y - knob.top();
        setSliderDown(true);
        return;
    }
    // A press on the track pages towards it.
    triggerAction(y < knob.top() ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
}

void DarireriScroller::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragOffset) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderPosition(valueForKnobTop(event->position().y() - *m_dragOffset));
}

void DarireriScroller::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_dragOffset) {
        m_dragOffset.reset();
        // Qt treats the slider as held until this call, so it pairs with the one made on the
        // press.
        setSliderDown(false);
    }
}

} // namespace QuorvelDarireri
