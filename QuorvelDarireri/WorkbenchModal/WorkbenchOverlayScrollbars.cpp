/*
 * Draws a thin scroll indicator over the content and turns drags and clicks on it into values of
 * the source scroll bar, which stays the only holder of the position. Each value change flashes
 * the indicator to full opacity and, unless it is hovered or dragged, starts a single-shot rest
 * timer whose end begins the fade. Opacity also decides whether the widget is shown, so showing
 * and hiding go through setOpacity. Knob geometry is computed afresh from the source for painting
 * and for mouse handling, so both agree.
 */
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

WorkbenchOverlayScrollbars::WorkbenchOverlayScrollbars(Qt::Orientation orientation, QScrollBar *source, QWidget *parent)
    : QWidget(parent), m_orientation(orientation), m_source(source)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    m_rest.setSingleShot(true);
    m_rest.setInterval(kRestMs);
    connect(&m_rest, &QTimer::timeout, this, &WorkbenchOverlayScrollbars::fadeOut);
    m_fade.setDuration(kFadeMs);
    m_fade.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setOpacity(value.toDouble()); });
    if (source) {
        connect(source, &QScrollBar::valueChanged, this, &WorkbenchOverlayScrollbars::flash);
        // A range that collapses hides the indicator at once, without a fade. Otherwise a repaint
        // is needed even if the value stays put, because the knob's length and place depend on the
        // range.
        connect(source, &QScrollBar::rangeChanged, this, [this] {
            if (!scrollable())
                setOpacity(0);
            else if (m_staysWhileScrollable)
                flash();
            update();
        });
    }
}

bool WorkbenchOverlayScrollbars::scrollable() const
{
    return m_source && m_source->maximum() > m_source->minimum();
}

QColor WorkbenchOverlayScrollbars::knobColor(bool light)
{
    return light ? QColor(0, 0, 0, 115) : QColor(255, 255, 255, 128);
}

void WorkbenchOverlayScrollbars::flash()
{
    // A scroll view that hides its indicators disables them.
    if (!scrollable() || !isEnabled())
        return;
    // A running fade would overwrite the full opacity on its next step, so it stops first.
    m_fade.stop();
    setOpacity(1);
    if (!m_dragOffset && !m_hovering)
        m_rest.start();
}

void WorkbenchOverlayScrollbars::setStaysWhileScrollable(bool stays)
{
    m_staysWhileScrollable = stays;
    // Turning this off fades right away only when no rest period is running; a running one reaches
    // fadeOut by itself.
    if (stays)
        flash();
    else if (!m_rest.isActive() && !m_dragOffset && !m_hovering)
        fadeOut();
}

void WorkbenchOverlayScrollbars::fadeOut()
{
    // Checked again here because the timer may end after the indicator has come to be held or told
    // to stay.
    if (m_dragOffset || m_hovering || (m_staysWhileScrollable && scrollable()))
        return;
    if (WorkbenchEnvironment::of(this).reducesMotion()) {
        setOpacity(0);
        return;
    }
    m_fade.stop();
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(0.0);
    m_fade.start();
}

void WorkbenchOverlayScrollbars::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    // A gone scroller takes no clicks: what lies under the edge stays usable.
    setVisible(m_opacity > 0);
    update();
}

double WorkbenchOverlayScrollbars::length() const
{
    return m_orientation == Qt::Vertical ? height() : width();
}

double WorkbenchOverlayScrollbars::along(const QPointF &point) const
{
    return m_orientation == Qt::Vertical ? point.y() : point.x();
}

QRectF WorkbenchOverlayScrollbars::knobRect() const
{
    if (!scrollable())
        return {};
    const double range = double(m_source->maximum()) - m_source->minimum();
    const double page = std::max(1, m_source->pageStep());
    const double track = std::max(0.0, length() - 4);
    // The knob takes the share of the track that a page takes of the whole content. With a length
    // of 204, a range of 0 to 300 and a page of 100, the track is 200 and the knob 50, if the
    // minimum length allows; at value 150 it starts at 2 + 150 * 0.5 = 77. The early return above
    // keeps range above zero for the division.
    const double knobLength = std::clamp(track * page / (range + page), double(kMinimumKnobLength), track);
    const double position = 2 + (track - knobLength) * (m_source->value() - m_source->minimum()) / range;
    const double thickness = (m_hovering || m_dragOffset) ? kKnobThicknessHeld : kKnobThickness;
    const double across = (kThickness - thickness) / 2.0 + 0.5;
    if (m_orientation == Qt::Vertical)
        return QRectF(across, position, thickness, knobLength);
    return QRectF(position, across, knobLength, thickness);
}

void WorkbenchOverlayScrollbars::paintEvent(QPaintEvent *)
{
    const QRectF knob = knobRect();
    if (m_opacity <= 0 || knob.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    const bool light = WorkbenchEnvironment::paletteOf(this).light();
    if (m_hovering || m_dragOffset) {
        // While held, a faint track shows where the knob can go.
        QColor track = knobColor(light);
        track.setAlphaF(track.alphaF() * 0.18f);
        painter.setBrush(track);
        painter.drawRect(rect());
    }
    painter.setBrush(knobColor(light));
    const double radius = std::min(knob.width(), knob.height()) / 2;
    painter.drawRoundedRect(knob, radius, radius);
}

void WorkbenchOverlayScrollbars::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !scrollable()) {
        event->ignore();
        return;
    }
    const QRectF knob = knobRect();
    const double at = along(event->position());
    const double knobStart = m_orientation == Qt::Vertical ? knob.top() : knob.left();
    const double knobLength = m_orientation == Qt::Vertical ? knob.height() : knob.width();
    if (at >= knobStart && at <= knobStart + knobLength) {
        // Remembers where in the knob it was grabbed, so it does not jump to the pointer on the
        // first move. An offset of 0 still counts as a drag, since the tests ask whether a value
        // is set.
        m_dragOffset = at - knobStart;
    } else {
        // A click in the track pages towards it, as the desktop's scrollers do.
        m_source->setValue(m_source->value() + (at < knobStart ? -1 : 1) * m_source->pageStep());
    }
    m_rest.stop();
    setOpacity(1);
    event->accept();
}

void WorkbenchOverlayScrollbars::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragOffset || !scrollable())
        return;
    const QRectF knob = knobRect();
    const double knobLength = m_orientation == Qt::Vertical ? knob.height() : knob.width();
    const double track = std::max(0.0, length() - 4);
    const double travel = track - knobLength;
    // A knob that fills its track cannot move, and travel is a divisor below.
    if (travel <= 0)
        return;
    // Reverses the placement in knobRect. With travel 150 and range 0 to 300, a knob grabbed 10
    // from its start and a pointer at 87 give 87 - 10 - 2 = 75, hence value 150.
    const double start = std::clamp(along(event->position()) - *m_dragOffset - 2, 0.0, travel);
    const double range = double(m_source->maximum()) - m_source->minimum();
    m_source->setValue(m_source->minimum() + static_cast<int>(std::lround(start / travel * range)));
    event->accept();
}

void WorkbenchOverlayScrollbars::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragOffset.reset();
    update();
    if (!m_hovering)
        m_rest.start();
    event->accept();
}

void WorkbenchOverlayScrollbars::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    m_rest.stop();
    m_fade.stop();
    // Brings a half-faded indicator back to full strength under the pointer.
    if (m_opacity > 0)
        setOpacity(1);
}

void WorkbenchOverlayScrollbars::leaveEvent(QEvent *)
{
    m_hovering = false;
    update();
    if (!m_dragOffset)
        m_rest.start();
}

bool WorkbenchOverlayScrollbars::event(QEvent *event)
{
    // Colours are looked up while painting, so a repaint is enough to take up a changed
    // environment.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        update();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
