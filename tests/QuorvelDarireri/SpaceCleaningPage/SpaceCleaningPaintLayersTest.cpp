#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/Support/PaintLayerTesting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <functional>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace SpaceCleaningPaintLayersTestCases {

using QuorvelDarireriTests::firstPixelDifference;
using QuorvelDarireriTests::ScopedPaintLayers;

constexpr QSize kGround(240, 460);

/// A translucent ground whose pixels all differ, so that a blend rounded otherwise shows.
QImage ground()
{
    QImage image(kGround * 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba(x * 7 % 256, y * 5 % 256, (x * y) % 256, 90 + (x + y) % 160)));
    image.setDevicePixelRatio(2);
    return image;
}

QImage painted(double opacity, const std::function<void(QPainter &)> &paint)
{
    QImage image = ground();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(opacity);
    paint(painter);
    return image;
}

struct Case
{
    const char *name;
    /// Stroke width; none: a fill.
    double stroke;
    QColor colour;
    double opacity;
};

// A card tall enough for many bands, set off whole points, as the cleaning page's tiles and cards stand.
const QRectF kRect(3.5, 2.25, 180.5, 430);
constexpr double kRadius = 12;

TEST(SpaceCleaningPaintLayersTest, RoundedFillsAndRimsPaintQtsOwnPixelsWithAndWithoutLayers)
{
    const std::vector<Case> cases = {
        {"translucent fill", 0, QColor(40, 120, 220, 92), 1.0},
        {"translucent fill of a faded tile", 0, QColor(40, 120, 220, 200), 0.55},
        {"opaque fill in bands", 0, QColor(250, 250, 252), 1.0},
        {"opaque fill of a faded tile", 0, QColor(20, 30, 40), 0.55},
        {"translucent rim", 1, QColor(90, 90, 100, 178), 1.0},
        {"translucent focus rim", 2, QColor(40, 120, 220, 153), 1.0},
        {"opaque rim", 1, QColor(90, 90, 100), 1.0},
        {"translucent rim of a faded tile", 1, QColor(90, 90, 100, 178), 0.55},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // What Qt draws of the shape itself, as the page drew it before.
        const QImage direct = painted(c.opacity, [&](QPainter &painter) {
            QPainterPath path;
            if (c.stroke > 0) {
                path.addRoundedRect(kRect.adjusted(c.stroke / 2, c.stroke / 2, -c.stroke / 2, -c.stroke / 2), kRadius,
                                    kRadius);
                painter.setPen(QPen(c.colour, c.stroke));
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(path);
            } else {
                path.addRoundedRect(kRect, kRadius, kRadius);
                painter.fillPath(path, c.colour);
            }
        });
        const auto paint = [&](QPainter &painter) {
            if (c.stroke > 0)
                SpaceCleaningPaint::roundedStroke(painter, kRect, kRadius, c.colour, c.stroke);
            else
                SpaceCleaningPaint::roundedFill(painter, kRect, kRadius, c.colour);
        };
        for (const bool layers : {true, false}) {
            SCOPED_TRACE(layers ? "through layers" : "without layers");
            const ScopedPaintLayers scope(layers);
            // The first paint makes the layer, the second draws from it.
            EXPECT_EQ(firstPixelDifference(painted(c.opacity, paint), direct), "");
            EXPECT_EQ(firstPixelDifference(painted(c.opacity, paint), direct), "");
        }
    }
}

} // namespace SpaceCleaningPaintLayersTestCases
} // namespace QuorvelDarireri
