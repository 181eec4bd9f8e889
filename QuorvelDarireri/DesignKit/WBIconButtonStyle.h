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

/// A square button (side `size` times the scale) around a symbol, with the icon feedback surface (radius 7). On the
/// page backdrop it draws in white (winning over `danger`).
struct WBIconButtonStyle
{
    double size = 26;
    bool danger = false;

    WBIconButtonStyle() = default;
    explicit WBIconButtonStyle(double size, bool danger = false) : size(size), danger(danger) {}

    static constexpr double kCornerRadius = 7;

    QFont labelFont(const WBButtonStyleContext &context) const;
    QColor labelColor(const ThemePalette &palette, const WBButtonStyleContext &context) const;
    double opacity(const WBButtonStyleContext &context) const { return context.enabled ? 1.0 : 0.4; }

    QSizeF sizeFor(const WBButtonLabel &label, const WBButtonStyleContext &context) const;
    QPainterPath hitShape(const QRectF &rect) const;
    void paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label,
               const WBButtonStyleContext &context) const;
    bool animatesFeedback() const { return true; }
    bool drawsOwnFocusRing() const { return false; }

    friend bool operator==(const WBIconButtonStyle &, const WBIconButtonStyle &) = default;
};

} // namespace QuorvelDarireri
