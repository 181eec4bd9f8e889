/*
 * Paints a flat symbol button by hand and picks its look from the enabled state, Qt's down state
 * and its own hover flag. configure() stores what to draw, the event overrides keep the flag
 * current and ask for a repaint, and paintEvent() reads it all afresh through boxAlphas(),
 * symbolRect() and symbolColor(). The enter, leave, change, hide and mouse overrides call the base
 * class first, so pressing and clicking stay with ClickableButton.
 */
#include "QuorvelDarireri/DevicePage/DeviceCardActionButton.h"

#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

DeviceCardActionButton::DeviceCardActionButton(QWidget *parent) : ClickableButton(parent)
{
    setFlat(true);
    // Tab stops, never click stops: a keyboard user hides a card or picks its meter here, and a click on the
    // button leaves the focus where it was. The kit's ring follows the button's own rounded box.
    setFocusPolicy(Qt::TabFocus);
    // The same 7 rounds the box in paintEvent(); change both together, or ring and box part at the
    // corners.
    setProperty(WorkbenchFocusRing::radiusProperty, 7.0);
    setAttribute(Qt::WA_Hover, true);
}

void DeviceCardActionButton::configure(const QString &symbol, const ThemePalette &palette, double scale)
{
    m_symbol = symbol;
    m_palette = palette;
    m_displayScale = scale;
    update();
}

QRectF DeviceCardActionButton::symbolRect() const
{
    // On a 24 × 24 button at scale 1 the symbol spans 5 to 19 on both axes; the scale enlarges the
    // symbol, not the box.
    const double side = 14 * m_displayScale;
    const QRectF bounds = QRectF(rect());
    return QRectF(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
}

std::optional<std::pair<double, double>> DeviceCardActionButton::boxAlphas() const
{
    const bool enabled = isEnabled();
    // Pressed is tested before hovered: both usually hold during a press, and the stronger box
    // must win.
    if (enabled && isDown())
        return std::pair{0.25, 0.66};
    if (enabled && m_hovering)
        return std::pair{0.15, 0.44};
    return std::nullopt;
}

QColor DeviceCardActionButton::symbolColor() const
{
    const bool hot = isEnabled() && (m_hovering || isDown());
    QColor color = hot ? m_palette.ink() : m_palette.text();
    // Multiplies rather than replaces, so a palette colour with alpha 0.8 becomes 0.32 when
    // disabled.
    color.setAlphaF(color.alphaF() * (isEnabled() ? 1.0 : 0.4));
    return color;
}

void DeviceCardActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto alphas = boxAlphas()) {
        QPainterPath box;
        // The half-unit inset keeps the 1-wide stroke, which is centred on the path, inside the
        // widget.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        QColor fill = m_palette.accent();
        fill.setAlphaF(alphas->first);
        QColor stroke = m_palette.accent();
        stroke.setAlphaF(alphas->second);
        painter.fillPath(box, fill);
        painter.setPen(QPen(stroke, 1));
        painter.drawPath(box);
    }
    WorkbenchSymbol::paint(painter, symbolRect(), m_symbol, symbolColor());
}

void DeviceCardActionButton::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovering = isEnabled();
    update();
}

void DeviceCardActionButton::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void DeviceCardActionButton::changeEvent(QEvent *event)
{
    ClickableButton::changeEvent(event);
    // A button re-enabled under a resting pointer shows no hover until the pointer enters again.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_hovering = false;
        update();
    }
}

void DeviceCardActionButton::hideEvent(QHideEvent *event)
{
    ClickableButton::hideEvent(event);
    // Otherwise the button could be drawn hot when it is shown again with the pointer elsewhere.
    m_hovering = false;
    update();
}

void DeviceCardActionButton::mousePressEvent(QMouseEvent *event)
{
    ClickableButton::mousePressEvent(event);
    update();
}

void DeviceCardActionButton::mouseReleaseEvent(QMouseEvent *event)
{
    ClickableButton::mouseReleaseEvent(event);
    update();
}

} // namespace QuorvelDarireri
