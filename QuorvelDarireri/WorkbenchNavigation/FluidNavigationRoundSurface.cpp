#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationRoundSurface.h"

#include "QuorvelDarireri/DesignKit/PaintBands.h"
#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <functional>
#include <initializer_list>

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
    // Each translucent part is handed by Qt to its thread pool at every paint: the bar's buttons draw them from
    // layers painted once per look and place, which give the very pixels of the direct draw. A part in opaque
    // colours alone (the selected button's face) rounds its edge otherwise in a layer: a fill of it is drawn in
    // bands of rows instead, few enough spans each for Qt to keep it on this thread (a whole disc of the bar is more
    // than it keeps), and a rim, whose curve a band would cut, directly.
    const QString place = QStringLiteral("round-surface|") + PaintLayerCache::rectKey(disc) + QLatin1Char('|');
    const auto drawPart = [&painter, &place](const QRectF &bounds, const QString &key,
                                             std::initializer_list<QColor> colours,
                                             const std::function<void(QPainter &)> &part, bool fill = true) {
        const bool translucent =
            std::any_of(colours.begin(), colours.end(), [](const QColor &colour) { return colour.alpha() < 255; });
        if (!translucent) {
            if (fill)
                PaintBands::draw(painter, bounds, 3, part);
            else
                part(painter);
            return;
        }
        QString fullKey = place + key;
        for (const QColor &colour : colours)
            fullKey += QLatin1Char('|') + PaintLayerCache::colourKey(colour);
        PaintLayerCache::draw(painter, bounds, fullKey, part);
    };

    if (look.glow.alpha() > 0) {
        const double outer = side / 2 + kRoundSurfaceGlowRadius;
        const QRectF glowBounds(disc.center() - QPointF(outer, outer), QSizeF(2 * outer, 2 * outer));
        drawPart(glowBounds, QStringLiteral("glow"), {look.glow}, [&disc, &look, side, outer](QPainter &layer) {
            QRadialGradient glow(disc.center(), outer);
            QColor clear = look.glow;
            clear.setAlpha(0);
            glow.setColorAt(0.0, look.glow);
            glow.setColorAt((side / 2) / outer, look.glow);
            glow.setColorAt(1.0, clear);
            layer.setPen(Qt::NoPen);
            layer.setBrush(glow);
            layer.drawEllipse(disc.center(), outer, outer);
        });
    }

    drawPart(disc, QStringLiteral("fill"), {look.fillStart, look.fillEnd}, [&disc, &look](QPainter &layer) {
        QLinearGradient fill(disc.topLeft(), disc.bottomRight());
        fill.setColorAt(0, look.fillStart);
        fill.setColorAt(1, look.fillEnd);
        layer.setPen(Qt::NoPen);
        layer.setBrush(fill);
        layer.drawEllipse(disc);
    });

    const auto stroke = [&disc, &look](QPainter &layer) {
        QLinearGradient gradient(disc.topLeft(), disc.bottomRight());
        gradient.setColorAt(0, look.strokeStart);
        gradient.setColorAt(1, look.strokeEnd);
        layer.setBrush(Qt::NoBrush);
        layer.setPen(QPen(QBrush(gradient), 1.0));
        layer.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    };
    if (PaintLayerCache::layersStroke(painter, QPen(QBrush(), 1.0)))
        drawPart(disc, QStringLiteral("rim"), {look.strokeStart, look.strokeEnd}, stroke, false);
    else
        stroke(painter);
    painter.restore();
}

} // namespace QuorvelDarireri
