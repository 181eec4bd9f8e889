#pragma once

#include "QuorvelDarireri/DesignKit/WBButtonStyleContext.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// The tinted hover and press fill and the selection outline laid over a control (not hit-testable, hidden from
/// accessibility). Hover changes animate over 0.18 s and press changes over 0.12 s, none under Reduce Motion; the
/// button widget runs the animations and hands their progress in through the context.
struct WBInteractionOverlay
{
    QColor tint;
    double cornerRadius = 8;
    bool selected = false;
    bool showsBorder = true;

    /// The fill opacity: 0.14 pressed, 0.08 hovered, 0 otherwise.
    double fillOpacity(const WBButtonStyleContext &context) const;
    /// The outline opacity: 0.3 when selected with borders on, else 0.
    double outlineOpacity() const { return showsBorder && selected ? 0.3 : 0.0; }
    void paint(QPainter &painter, const QRectF &rect, const WBButtonStyleContext &context) const;
};

/// The icon button's feedback: an overlay in the accent with radius 7, never selected, borders from the environment.
struct WBIconFeedbackSurface
{
    static WBInteractionOverlay overlay(const ThemePalette &palette, const WBButtonStyleContext &context);
    static void paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette,
                      const WBButtonStyleContext &context);
};

/// The keyboard focus ring: a 2-point outline inside the edge, full opacity while focused, never animated.
struct WBKeyboardFocusRing
{
    double radius = 8;
    QColor color;

    void paint(QPainter &painter, const QRectF &rect, bool focused) const;
};

} // namespace QuorvelDarireri
