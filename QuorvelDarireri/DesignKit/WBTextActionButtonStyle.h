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

/// A link-like action that keeps its label's own font and colour and underlines itself on hover like the quiet
/// style (opacity 0.4 disabled, 0.65 pressed).
struct WBTextActionButtonStyle
{
    QFont labelFont(const WBButtonLabel &label, const WBButtonStyleContext &context) const;
    QColor labelColor(const WBButtonLabel &label, const ThemePalette &palette) const;
    QColor underlineColor(const ThemePalette &palette, const WBButtonStyleContext &context) const;
    double opacity(const WBButtonStyleContext &context) const;

    QSizeF sizeFor(const WBButtonLabel &label, const WBButtonStyleContext &context) const;
    QPainterPath hitShape(const QRectF &rect) const;
    void paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label,
               const WBButtonStyleContext &context) const;
    bool animatesFeedback() const { return false; }
    bool drawsOwnFocusRing() const { return false; }

    friend bool operator==(const WBTextActionButtonStyle &, const WBTextActionButtonStyle &) = default;
};

} // namespace QuorvelDarireri
