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

/// A small borderless text button (11-point label, 3-point vertical padding) that underlines itself on hover with
/// a 1-point accent line at 0.55; dims to 0.65 while pressed. On the page backdrop the label is white.
struct WBQuietButtonStyle
{
    /// A link ("Claude 官方登录说明"): the label stays in the accent at rest as well, not only under the pointer.
    bool link = false;

    QFont labelFont(const WBButtonStyleContext &context) const;
    QColor labelColor(const ThemePalette &palette, const WBButtonStyleContext &context) const;
    /// The bottom line's colour (accent at 0.55 while hovered, clear otherwise).
    QColor underlineColor(const ThemePalette &palette, const WBButtonStyleContext &context) const;
    /// 0.4 disabled, else 0.65 while pressed, else 1.
    double opacity(const WBButtonStyleContext &context) const;

    QSizeF sizeFor(const WBButtonLabel &label, const WBButtonStyleContext &context) const;
    QPainterPath hitShape(const QRectF &rect) const;
    void paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label,
               const WBButtonStyleContext &context) const;
    bool animatesFeedback() const { return false; }
    bool drawsOwnFocusRing() const { return false; }

    friend bool operator==(const WBQuietButtonStyle &, const WBQuietButtonStyle &) = default;
};

} // namespace QuorvelDarireri
