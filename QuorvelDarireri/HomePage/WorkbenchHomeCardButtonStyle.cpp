/*
 * Draws the home page's card buttons and runs their hover and press feedback. Pointer events set
 * two states, hovering and pressing; hovering drives an animation whose value, from 0 to 1, is
 * stored and triggers a repaint. Painting then stacks the optional card surface, the subclass's
 * face and a tint worked out from those states. One corner radius serves the surface, the tint and
 * the area that takes clicks, so what is drawn and what responds stay the same shape.
 */
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace QuorvelDarireri {

QColor WorkbenchHomeCardButtonStyle::tint(const ThemePalette &palette, bool pressed, qreal hoverAmount) const
{
    // The press is tested first, so it replaces the hover tint instead of adding to it.
    if (pressed) {
        QColor accent = palette.accent();
        accent.setAlphaF(accent.alphaF() * 0.075);
        return accent;
    }
    if (hoverAmount > 0) {
        // No highlight of its own: the shortcut look, the accent at 0.08.
        QColor colour = highlight;
        if (!colour.isValid()) {
            colour = palette.accent();
            colour.setAlphaF(colour.alphaF() * 0.08);
        }
        // In a dark look halfway through the fade the strength is 0.5 * 0.3 = 0.15, which takes a
        // highlight of alpha 56 to about 8; in a light look it would be 28.
        const qreal strength = std::min<qreal>(hoverAmount, 1) * (palette.light() ? 1.0 : 0.3);
        colour.setAlphaF(colour.alphaF() * strength);
        return colour;
    }
    return Qt::transparent;
}

void WorkbenchHomeCardButtonStyle::paintTint(QPainter &painter, const QRectF &rect, const ThemePalette &palette,
                                             bool pressed, qreal hoverAmount) const
{
    const QColor colour = tint(palette, pressed, hoverAmount);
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
    // Qt does not accept a pixel size of 0 or less, so tiny sizes are raised to 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

WorkbenchHomeCardButton::WorkbenchHomeCardButton(WorkbenchHomeCardButtonStyle style, bool drawsSurface, QWidget *parent)
    : ClickableButton(parent), m_style(style), m_drawsSurface(drawsSurface), m_hoverFade(this)
{
    setAttribute(Qt::WA_Hover);
    // The button is reached with Tab, and a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setProperty(WorkbenchFocusRing::radiusProperty, style.radius);
    m_hoverFade.setDuration(WorkbenchHomeCardButtonStyle::hoverFadeMilliseconds);
    m_hoverFade.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_hoverFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverAmount = value.toDouble();
        update();
    });
}

QColor WorkbenchHomeCardButton::currentTint() const
{
    // `isDown()` covers presses from the keyboard too; `m_pressing` covers a drag off the card.
    return m_style.tint(WorkbenchEnvironment::paletteOf(this), isDown() || m_pressing, m_hoverAmount);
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
    // The tint has to come after the face to lie over it.
    paintFace(painter, bounds, palette);
    m_style.paintTint(painter, bounds, palette, isDown() || m_pressing, m_hoverAmount);
}

void WorkbenchHomeCardButton::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    const qreal target = hovering ? 1.0 : 0.0;
    // The running fade is stopped and the new one starts from the amount reached, so leaving at
    // 0.4 fades from 0.4 to 0 without a jump. A hidden button takes its final amount at once.
    m_hoverFade.stop();
    // The desktop's Reduce Motion (not the program's own switch) stills the tint, as it does every button's feedback.
    if (WorkbenchEnvironment::of(this).systemReduceMotion || !isVisible()) {
        m_hoverAmount = target;
        update();
        return;
    }
    m_hoverFade.setStartValue(m_hoverAmount);
    m_hoverFade.setEndValue(target);
    m_hoverFade.start();
}

void WorkbenchHomeCardButton::enterEvent(QEnterEvent *event)
{
    setHovering(true);
    ClickableButton::enterEvent(event);
}

void WorkbenchHomeCardButton::leaveEvent(QEvent *event)
{
    setHovering(false);
    ClickableButton::leaveEvent(event);
}

void WorkbenchHomeCardButton::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first, because `isDown()` tells afterwards whether it took the press:
    // another mouse button or a cut-off corner leaves it false.
    ClickableButton::mousePressEvent(event);
    // The press tint stays until the button is let go, also while the pointer is dragged off the card (where Qt
    // no longer counts the button as down).
    if (isDown() && !m_pressing) {
        m_pressing = true;
        update();
    }
}

void WorkbenchHomeCardButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressing = m_pressing;
    // Cleared before the base class handles the release, which may emit `clicked`: a slot that
    // runs then finds the press already over.
    m_pressing = false;
    ClickableButton::mouseReleaseEvent(event);
    if (wasPressing)
        update();
}

bool WorkbenchHomeCardButton::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && HomeAccessibleRegion::showHelp(this, static_cast<QHelpEvent *>(event)))
        return true;
    return ClickableButton::event(event);
}

bool WorkbenchHomeCardButton::hitButton(const QPoint &position) const
{
    // The corners outside the curve take no clicks: with a radius of 15, the point (1, 1) lies
    // about 20 from the corner's centre and misses.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_style.radius, m_style.radius);
    return shape.contains(QPointF(position));
}

} // namespace QuorvelDarireri
