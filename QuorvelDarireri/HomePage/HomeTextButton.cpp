/*
 * Paints an optional rounded highlight and then lets the stored painter draw the label over it, in
 * the palette in force at each repaint. Hover events and `setPainter()` just change state and
 * schedule an update, so drawing stays in `paintEvent()`.
 */
#include "QuorvelDarireri/HomePage/HomeTextButton.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/HomePage/HomePainting.h"

#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

HomeTextButton::HomeTextButton(Painter painter, bool highlights, QWidget *parent)
    : ClickableButton(parent), m_painter(std::move(painter)), m_highlights(highlights)
{
    setAttribute(Qt::WA_Hover);
}

void HomeTextButton::setPainter(Painter painter)
{
    m_painter = std::move(painter);
    update();
}

void HomeTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // A disabled button gets no highlight even under the pointer; while it is both pressed and
    // hovered, the pressed 0.14 wins over 0.08.
    if (m_highlights && isEnabled() && (isDown() || m_hovering)) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 7, 7);
        painter.fillPath(shape, HomePainting::withAlpha(palette.accent(), isDown() ? 0.14 : 0.08));
    }
    // An empty `std::function` would throw when called, so a button without a painter shows at
    // most its highlight.
    if (m_painter)
        m_painter(painter, QRectF(rect()), palette, isEnabled());
}

void HomeTextButton::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    ClickableButton::enterEvent(event);
}

void HomeTextButton::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    ClickableButton::leaveEvent(event);
}

HomeTextButton::Painter HomeTextButton::plusSymbol(double size)
{
    // `size` is captured by value because the painter outlives this call.
    return [size](QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool enabled) {
        HomePainting::symbol(painter, QRectF(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size),
                             QStringLiteral("plus"),
                             enabled ? palette.text() : HomePainting::withAlpha(palette.text(), 0.4));
    };
}

} // namespace QuorvelDarireri
