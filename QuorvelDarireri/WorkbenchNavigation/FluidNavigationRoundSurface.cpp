#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationRoundSurface.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

QColor roundSurfaceWhite(double alpha)
{
    QColor white(255, 255, 255);
    white.setAlphaF(float(alpha));
    return white;
}

QColor roundSurfaceMix(const QColor &from, const QColor &to, double amount)
{
    const double t = std::clamp(amount, 0.0, 1.0);
    const auto channel = [t](double a, double b) { return a + (b - a) * t; };
    QColor result;
    result.setRgbF(float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
                   float(channel(from.blueF(), to.blueF())), float(channel(from.alphaF(), to.alphaF())));
    return result;
}

// The glow is drawn below the disc: a ring fading outwards over the glow radius.
constexpr double kRoundSurfaceGlowRadius = 4.0;

} // namespace

FluidNavigationRoundSurface::Look FluidNavigationRoundSurface::look(const ThemePalette &palette, bool highlighted,
                                                                    bool selected)
{
    if (selected)
        return {palette.panelBackground(), palette.windowBackground(), roundSurfaceWhite(1.0), roundSurfaceWhite(0.85),
                roundSurfaceWhite(0.0)};
    if (highlighted)
        return {roundSurfaceWhite(0.15), roundSurfaceWhite(0.055), roundSurfaceWhite(0.47), roundSurfaceWhite(0.23),
                roundSurfaceWhite(0.055)};
    return {roundSurfaceWhite(0.045), roundSurfaceWhite(0.018), roundSurfaceWhite(0.35), roundSurfaceWhite(0.20),
            roundSurfaceWhite(0.0)};
}

FluidNavigationRoundSurface::Look FluidNavigationRoundSurface::blend(const Look &from, const Look &to, double amount)
{
    return {roundSurfaceMix(from.fillStart, to.fillStart, amount), roundSurfaceMix(from.fillEnd, to.fillEnd, amount),
            roundSurfaceMix(from.strokeStart, to.strokeStart, amount),
            roundSurfaceMix(from.strokeEnd, to.strokeEnd, amount), roundSurfaceMix(from.glow, to.glow, amount)};
}

FluidNavigationRoundSurface::Look FluidNavigationRoundSurface::look(const ThemePalette &palette, double highlightAmount,
                                                                    double selectedAmount)
{
    const Look resting = blend(look(palette, false, false), look(palette, true, false), highlightAmount);
    return blend(resting, look(palette, true, true), selectedAmount);
}

void FluidNavigationRoundSurface::paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette) const
{
    paint(painter, rect, look(palette, highlighted, selected));
}

void FluidNavigationRoundSurface::paint(QPainter &painter, const QRectF &rect, const Look &look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(rect.width(), rect.height());
    const QRectF disc(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);

    if (look.glow.alpha() > 0) {
        const double outer = side / 2 + kRoundSurfaceGlowRadius;
        QRadialGradient glow(disc.center(), outer);
        QColor clear = look.glow;
        clear.setAlpha(0);
        glow.setColorAt(0.0, look.glow);
        glow.setColorAt((side / 2) / outer, look.glow);
        glow.setColorAt(1.0, clear);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(disc.center(), outer, outer);
    }

    QLinearGradient fill(disc.topLeft(), disc.bottomRight());
    fill.setColorAt(0, look.fillStart);
    fill.setColorAt(1, look.fillEnd);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(disc);

    QLinearGradient stroke(disc.topLeft(), disc.bottomRight());
    stroke.setColorAt(0, look.strokeStart);
    stroke.setColorAt(1, look.strokeEnd);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(stroke), 1.0));
    painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

} // namespace QuorvelDarireri
