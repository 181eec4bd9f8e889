#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"

#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

QColor WorkbenchHomeCardButtonStyle::tint(const ThemePalette &palette, bool pressed, bool hovering) const
{
    if (pressed) {
        QColor accent = palette.accent();
        accent.setAlphaF(accent.alphaF() * 0.075);
        return accent;
    }
    if (hovering) {
        // No highlight of its own: the shortcut look, the accent at 0.08.
        QColor colour = highlight;
        if (!colour.isValid()) {
            colour = palette.accent();
            colour.setAlphaF(colour.alphaF() * 0.08);
        }
        if (!palette.light())
            colour.setAlphaF(colour.alphaF() * 0.3);
        return colour;
    }
    return Qt::transparent;
}

void WorkbenchHomeCardButtonStyle::paintTint(QPainter &painter, const QRectF &rect, const ThemePalette &palette,
                                             bool pressed, bool hovering) const
{
    const QColor colour = tint(palette, pressed, hovering);
    if (colour.alpha() == 0)
        return;
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, colour);
}

QFont homeFont(qreal size, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({WorkbenchFonts::chineseFamily()});
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

WorkbenchHomeCardButton::WorkbenchHomeCardButton(WorkbenchHomeCardButtonStyle style, bool drawsSurface, QWidget *parent)
    : ClickableButton(parent), m_style(style), m_drawsSurface(drawsSurface)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

void WorkbenchHomeCardButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QRectF bounds = rect();
    if (m_drawsSurface)
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, m_style.radius, false, std::nullopt)
            .paint(painter, bounds, palette);
    paintFace(painter, bounds, palette);
    m_style.paintTint(painter, bounds, palette, isDown(), m_hovering);
}

void WorkbenchHomeCardButton::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    ClickableButton::enterEvent(event);
}

void WorkbenchHomeCardButton::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    ClickableButton::leaveEvent(event);
}

bool WorkbenchHomeCardButton::hitButton(const QPoint &position) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_style.radius, m_style.radius);
    return shape.contains(QPointF(position));
}

} // namespace QuorvelDarireri
