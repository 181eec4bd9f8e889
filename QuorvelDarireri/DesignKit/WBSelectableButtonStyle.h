#pragma once

#include "QuorvelDarireri/DesignKit/WBButtonStyleContext.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <optional>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// A toggle-like button: selected (with `drawsSelection`) it shows a tint fill at 0.16 and the overlay's outline;
/// hover and press feedback from the interaction overlay in the same tint. `showsBorder` is its own parameter,
/// not the environment's borders flag. The label keeps its own font and colour.
struct WBSelectableButtonStyle
{
    bool selected = false;
    double cornerRadius = 8;
    bool drawsSelection = true;
    std::optional<QColor> tint;
    bool showsBorder = true;
    /// Where the label sits; a leading label (a menu row's) stands `leadingPadding` in from the left edge.
    Qt::Alignment labelAlignment = Qt::AlignCenter;
    double leadingPadding = 8;

    /// `tint`, or the palette's accent.
    QColor effectiveTint(const ThemePalette &palette) const;
    /// The selection fill (tint at 0.16 when selected and drawing selection, clear otherwise).
    QColor fillColor(const ThemePalette &palette) const;
    double opacity(const WBButtonStyleContext &context) const { return context.enabled ? 1.0 : 0.4; }
    QFont labelFont(const WBButtonLabel &label, const WBButtonStyleContext &context) const;
    QColor labelColor(const WBButtonLabel &label, const ThemePalette &palette) const;

    QSizeF sizeFor(const WBButtonLabel &label, const WBButtonStyleContext &context) const;
    QPainterPath hitShape(const QRectF &rect) const;
    void paint(QPainter &painter, const QRectF &rect, const WBButtonLabel &label,
               const WBButtonStyleContext &context) const;
    bool animatesFeedback() const { return true; }
    bool drawsOwnFocusRing() const { return false; }

    friend bool operator==(const WBSelectableButtonStyle &, const WBSelectableButtonStyle &) = default;
};

} // namespace QuorvelDarireri
