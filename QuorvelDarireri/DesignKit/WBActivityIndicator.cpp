/*
 * A timer advances a step counter and each step repaints the arc at a new angle. `follow` decides
 * whether the timer runs, and is called when the widget is shown or its environment changes;
 * hiding stops the timer but keeps the step.
 */
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QPainter>

namespace QuorvelDarireri {

WBActivityIndicator::WBActivityIndicator(int size, QWidget *parent) : QWidget(parent)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(kStepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps after 11, so a full turn takes 12 × 83 = 996 ms.
        m_step = (m_step + 1) % 12;
        update();
    });
}

bool WBActivityIndicator::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType())
        follow();
    return QWidget::event(event);
}

void WBActivityIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
}

void WBActivityIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void WBActivityIndicator::follow()
{
    if (isVisible() && !WorkbenchEnvironment::of(this).reducesMotion())
        m_timer.start();
    else
        m_timer.stop();
}

void WBActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QColor track = palette.text();
    track.setAlphaF(0.2f);
    const double inset = width() / 8.0;
    // At size 16 the inset is 2, which leaves room for the 2-pixel stroke.
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(track, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(palette.text(), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts in sixteenths of a degree, anticlockwise from three o'clock. Step 0 starts at the
    // top, step 3 at 0°, and the negative span sweeps clockwise.
    painter.drawArc(ring, (90 - m_step * 30) * 16, -90 * 16);
}

} // namespace QuorvelDarireri
