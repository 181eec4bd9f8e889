#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// The disc behind a round navigation button: a diagonal gradient fill inside a diagonal gradient outline, with a
/// faint white glow while highlighted. Selected wins over highlighted. Decorative.
struct FluidNavigationRoundSurface
{
    bool highlighted = false;
    bool selected = false;

    /// The colours of one state; blended while the state changes.
    struct Look
    {
        QColor fillStart;
        QColor fillEnd;
        QColor strokeStart;
        QColor strokeEnd;
        QColor glow;
    };

    static Look look(const ThemePalette &palette, bool highlighted, bool selected);
    /// `from` moved towards `to` by `amount` (0...1), channel by channel.
    static Look blend(const Look &from, const Look &to, double amount);
    /// The look on the way: highlight and selection amounts from 0 to 1.
    static Look look(const ThemePalette &palette, double highlightAmount, double selectedAmount);

    void paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette) const;
    static void paint(QPainter &painter, const QRectF &rect, const Look &look);
};

} // namespace QuorvelDarireri
