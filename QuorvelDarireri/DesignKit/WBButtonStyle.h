#pragma once

#include "QuorvelDarireri/DesignKit/WBButtonStyleContext.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// The ordinary push button: a rounded box (radius 8) with a one-line centred label, standard, primary or
/// destructive, regular (32 high, 12-point label, 11 padding) or compact (28, 11, 8); sizes times the workbench
/// scale, radius, outline and focus ring never scaled. Pressing only deepens the feedback layer.
struct WBButtonStyle
{
    bool primary = false;
    bool destructive = false;
    bool compact = false;

    WBButtonStyle() = default;
    WBButtonStyle(bool primary, bool destructive = false, bool compact = false)
        : primary(primary), destructive(destructive), compact(compact)
    {
    }

    static constexpr double kCornerRadius = 8;

    /// primary and enabled: a disabled primary button is drawn as a muted standard one.
    bool active(const WBButtonStyleContext &context) const { return primary && context.enabled; }
    QColor tone(const ThemePalette &palette) const;
    QFont labelFont(const WBButtonStyleContext &context) const;
    double horizontalPadding(const WBButtonStyleContext &context) const;
    double height(const WBButtonStyleContext &context) const;
    QColor labelColor(const ThemePalette &palette, const WBButtonStyleContext &context) const;
    QColor backgroundColor(const ThemePalette &palette, const WBButtonStyleContext &context) const;
    /// The feedback layer's colour with its opacity as alpha.
    QColor feedbackColor(const ThemePalette &palette, const WBButtonStyleContext &context) const;
    QColor outlineColor(const ThemePalette &palette, const WBButtonStyleContext &context) const;
    double outlineWidth(const WBButtonStyleContext &context) const;
    double opacity(const WBButtonStyleContext &context) const;
    QColor focusRingColor(const ThemePalette &palette, const WBButtonStyleContext &context) const;

    QSizeF sizeFor(const WBButtonLabel &label, const WBButtonStyleContext &context) const;
    QPainterPath hitShape(const QRectF &rect) const;
    void paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label,
               const WBButtonStyleContext &context) const;
    bool animatesFeedback() const { return true; }
    bool drawsOwnFocusRing() const { return true; }

    friend bool operator==(const WBButtonStyle &, const WBButtonStyle &) = default;
};

} // namespace QuorvelDarireri
