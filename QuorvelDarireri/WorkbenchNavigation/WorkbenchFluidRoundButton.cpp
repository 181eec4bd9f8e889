/*
 * Turns the button's state into three animated amounts (highlight, selection and symbol fade) and
 * paints the disc and its symbol from them. Setters and interaction changes record the new state
 * first and then give the transitions new targets; their callbacks call update(), and paintEvent
 * reads whatever values they have reached. While motion is reduced or the button is not visible, a
 * change goes to its end value at once, so no fade is left to play when the button appears.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidRoundButton.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationRoundSurface.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"

#include <QPainter>

namespace QuorvelDarireri {

namespace {

constexpr double kRoundButtonSymbolSize = 15.0;

// Mixes the chrome ink towards the accent channel by channel, alpha included. At rest the ink has
// alpha 0.88 and at full highlight 1.0; half selected with an opaque accent, a resting symbol gets
// 0.88 + (1.0 - 0.88) * 0.5 = 0.94. Nothing is clamped here, so both amounts have to lie between 0
// and 1.
QColor roundButtonSymbolColor(const ThemePalette &palette, double highlight, double selected)
{
    // The symbol stands on the artwork through the button's faint face: the chrome's ink, white on the deep
    // pictures, dark on the pale ones.
    QColor white = WorkbenchFluidAssets::chromeInk(palette);
    white.setAlphaF(float(0.88 + 0.12 * highlight));
    const QColor accent = palette.accent();
    QColor result;
    result.setRgbF(float(white.redF() + (accent.redF() - white.redF()) * selected),
                   float(white.greenF() + (accent.greenF() - white.greenF()) * selected),
                   float(white.blueF() + (accent.blueF() - white.blueF()) * selected),
                   float(white.alphaF() + (accent.alphaF() - white.alphaF()) * selected));
    return result;
}

} // namespace

WorkbenchFluidRoundButton::WorkbenchFluidRoundButton(const QString &symbol, const QString &title, bool selected,
                                                     bool suppressMotion, QWidget *parent)
    : FluidNavigationButton(FluidNavigationButtonStyle{suppressMotion, true}, parent), m_symbol(symbol),
      m_selected(selected), m_highlight(WorkbenchFluidNavigationMetrics::barCurve(),
                                        WorkbenchFluidNavigationMetrics::kBarAnimationMs, [this] { update(); }),
      m_selection(WorkbenchFluidNavigationMetrics::barCurve(), WorkbenchFluidNavigationMetrics::kBarAnimationMs,
                  [this] { update(); }),
      m_symbolFade(WorkbenchFluidNavigationMetrics::barCurve(), WorkbenchFluidNavigationMetrics::kBarAnimationMs,
                   [this] { update(); })
{
    // The fixed size keeps the widget equal to the circle that hitButton tests.
    setFixedSize(sizeHint());
    // The artwork shows through the button's faint face: its keyboard ring is drawn in the chrome's ink.
    setProperty(WorkbenchFocusRing::onArtworkProperty, true);
    setTitle(title);
    setSelectedTrait(selected);
    // There is no earlier symbol to fade from, so the first paint has to show this one in full.
    m_symbolFade.setTarget(1.0, true);
    followState(true);
}

void WorkbenchFluidRoundButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    // The old symbol is saved before it is overwritten. The fade is then put back to 0 at once and
    // sent to 1, so even a change in the middle of a fade starts a full new one, from the latest
    // symbol; the one before that is dropped.
    m_previousSymbol = m_symbol;
    m_symbol = symbol;
    m_symbolFade.setTarget(0.0, true);
    m_symbolFade.setTarget(1.0, reducesMotion() || !isVisible());
}

void WorkbenchFluidRoundButton::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    setToolTip(title);
}

void WorkbenchFluidRoundButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // Stored before followState, which reads it for both the highlight and the selection target.
    m_selected = selected;
    setSelectedTrait(selected);
    followState(reducesMotion() || !isVisible());
}

void WorkbenchFluidRoundButton::setSuppressMotion(bool suppress)
{
    // The style is copied, changed in one field and handed back, so its other settings survive.
    FluidNavigationButtonStyle style = buttonStyle();
    style.suppressMotion = suppress;
    setButtonStyle(style);
}

bool WorkbenchFluidRoundButton::isAnimating() const
{
    return m_highlight.isRunning() || m_selection.isRunning() || m_symbolFade.isRunning() || isPressAnimating();
}

QSize WorkbenchFluidRoundButton::sizeHint() const
{
    return {WorkbenchFluidNavigationMetrics::kRoundButtonSize, WorkbenchFluidNavigationMetrics::kRoundButtonSize};
}

void WorkbenchFluidRoundButton::interactionChanged()
{
    followState(reducesMotion() || !isVisible());
}

// Highlight also counts hover and focus, so deselecting a button that is still hovered moves only
// the selection back to 0.
void WorkbenchFluidRoundButton::followState(bool immediate)
{
    m_highlight.setTarget(highlighted() ? 1.0 : 0.0, immediate);
    m_selection.setTarget(m_selected ? 1.0 : 0.0, immediate);
    update();
}

// Accepts clicks inside the circle only, not in the corners of the square widget. The half pixel
// tests the pixel's centre: with a side of 32, pixel (0, 15) is at (-15.5, -0.5) from the centre,
// 240.5 against 256, and hits; pixel (0, 0) gives 480.5 and misses.
bool WorkbenchFluidRoundButton::hitButton(const QPoint &position) const
{
    const QPointF centre = QRectF(rect()).center();
    const QPointF offset = QPointF(position) + QPointF(0.5, 0.5) - centre;
    const double radius = WorkbenchFluidNavigationMetrics::kRoundButtonSize / 2.0;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void WorkbenchFluidRoundButton::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // A frame of a highlight, selection or symbol fade: its symbol colour and opacity are never asked for again.
    const PaintLayerCache::DirectScope frame(isAnimating());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(pressOpacity());
    const QRectF bounds(rect());
    FluidNavigationRoundSurface::paint(
        painter, bounds, FluidNavigationRoundSurface::look(palette, m_highlight.value(), m_selection.value()));

    const QColor color = roundButtonSymbolColor(palette, m_highlight.value(), m_selection.value());
    const QRectF symbolRect(bounds.center().x() - kRoundButtonSymbolSize / 2,
                            bounds.center().y() - kRoundButtonSymbolSize / 2, kRoundButtonSymbolSize,
                            kRoundButtonSymbolSize);
    // setOpacity replaces the earlier value, so the press dimming is multiplied in again for both
    // symbols. At a fade of 0.25 without a press the old symbol is drawn at 0.75 and the new one
    // over it at 0.25; at 1 the old one is skipped.
    const double fade = m_symbolFade.value();
    if (fade < 1.0 && !m_previousSymbol.isEmpty()) {
        painter.setOpacity(pressOpacity() * (1.0 - fade));
        WorkbenchSymbol::paint(painter, symbolRect, m_previousSymbol, color);
    }
    painter.setOpacity(pressOpacity() * fade);
    WorkbenchSymbol::paint(painter, symbolRect, m_symbol, color);
}

} // namespace QuorvelDarireri
