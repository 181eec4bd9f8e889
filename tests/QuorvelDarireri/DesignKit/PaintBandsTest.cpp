/*
 * Paints the same operations in bands and in one go, and requires the two pictures to match pixel
 * for pixel. A table of cases pairs a painter transform and clip with a drawing function; each
 * case is painted over an identical generated ground, once directly and once through PaintBands,
 * and the differing pixels are counted. The remaining tests check that a banded draw hands the
 * painter back with its transform and clip intact, and that clearing outside a rounded rectangle
 * equals a single clear of the same path.
 */
#include "QuorvelDarireri/DesignKit/PaintBands.h"

#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PaintBandsTestCases {

using namespace QuorvelDarireri;

/// A ground of varying colour and alpha, so that a blend done differently shows in some channel.
QImage bandsGround(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        // Alpha stays between 120 and 255, since (x * y) % 136 is at most 135. At x = 10, y = 20
        // the colour is (70, 100, 30) with alpha 120 + 200 % 136 = 184. setPixel stores the value
        // as given in this format, so it has to be premultiplied first.
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba(x * 7 % 256, y * 5 % 256, (x + y) % 256, 120 + (x * y) % 136)));
    }
    return image;
}

// Builds a picture with a transparent margin, soft edges and overlapping translucent shapes. The
// ellipse also gets the painter's default black outline, as no pen is set.
QImage bandsIcon()
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(QRectF(8, 8, 84, 84), 20, 20);
    painter.fillPath(body, QColor(30, 200, 90, 230));
    painter.setBrush(QColor(250, 240, 20, 160));
    painter.drawEllipse(QRectF(20.5, 20.25, 50, 40));
    return image;
}

// One operation and the arguments PaintBands::draw takes for it. Bounds and cuts are in the
// coordinates that paint draws in, before the transform.
struct BandsCase
{
    std::string name;
    /// The painter's transform before the operation.
    QTransform transform;
    /// A clip of the painter's own the bands must keep.
    std::optional<QRect> clip;
    // Handed to PaintBands::draw unchanged: the cases use 2 for the thin lines, 3 for images and
    // fills, and 8 for the rims and the pill's border.
    int spansPerRow = 1;
    QRectF bounds;
    // Used for both the direct and the banded picture, so it must set the pen and brush it depends
    // on and draw the same thing on each call.
    std::function<void(QPainter &)> paint;
    /// Where the bands may be cut (logical y), for a stroke: across its straight sides only.
    std::optional<std::pair<double, double>> cuts = std::nullopt;
};

std::vector<BandsCase> bandsCases()
{
    // The pen of 0.5 is one device pixel wide at a scale of 2 and about 1.5 at 3.09.
    const auto hairline = [](QPainter &painter) {
        QPainterPath path;
        path.addRoundedRect(QRectF(8.3, 8.3, 63.4, 63.4), 15.45, 15.45);
        painter.strokePath(path, QPen(QColor::fromRgbF(1, 1, 1, 0.06f), 0.5));
    };
    // The hairline's path with a pen of 1.0, which is one device pixel at a scale of 1.
    const auto pixelLine = [](QPainter &painter) {
        QPainterPath path;
        path.addRoundedRect(QRectF(8.3, 8.3, 63.4, 63.4), 15.45, 15.45);
        painter.strokePath(path, QPen(QColor::fromRgbF(1, 1, 1, 0.06f), 1.0));
    };
    const QImage icon = bandsIcon();
    // The icon is captured by value because the returned cases outlive this function. At 2x its
    // 100 pixels are spread over 50.4 * 2 = 100.8 device pixels from a fractional origin, so
    // smooth sampling really interpolates.
    const auto image = [icon](QPainter &painter) {
        painter.drawImage(QRectF(12.3, 11.7, 50.4, 50.4), icon, QRectF(icon.rect()));
    };
    const auto fill = [](QPainter &painter) {
        QPainterPath path;
        path.addRoundedRect(QRectF(7.5, 7.25, 65, 65), 16.25, 16.25);
        painter.fillPath(path, QColor(200, 100, 50, 200));
    };
    // The selected settings tab's chip: opaque, with continuous corners.
    const auto opaqueContinuous = [](QPainter &painter) {
        // Without this drawPath would also stroke the outline with the default pen, and the case
        // would no longer be a plain fill.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(242, 244, 247));
        painter.drawPath(WorkbenchShapes::continuousRoundedRect(QRectF(7.5, 20.25, 65, 36), 18));
    };
    // Strokes wider than a device pixel, whose outline Qt fills as a shape: a round button's rim in a gradient and
    // the navigation pill's border, each cut anywhere.
    const auto rim = [](QPainter &painter) {
        QLinearGradient gradient(QPointF(8, 8), QPointF(72, 72));
        gradient.setColorAt(0, QColor(255, 255, 255, 90));
        gradient.setColorAt(1, QColor(20, 60, 80, 40));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QBrush(gradient), 1.0));
        painter.drawEllipse(QRectF(8.5, 8.5, 63, 63));
    };
    const auto pillBorder = [](QPainter &painter) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, 79), 1.0));
        painter.drawPath(WorkbenchShapes::continuousRoundedBorder(QRectF(7.5, 20.25, 65, 36), 18, 1.0));
    };
    // The hairline's path spans 8.3 to 71.7, so this square holds it with its pen. The cut range
    // that follows works out as 24.75 to 55.25, one point inside the straight sides at either end.
    const QRectF face(7, 7, 66, 66);
    // The hairline's sides run straight down between its corners' 15.45 points.
    const std::pair<double, double> sides{8.3 + 15.45 + 1, 8.3 + 63.4 - 15.45 - 1};
    // A transform product applies its left side first, so the translations are in device pixels:
    // with scale 2 and translation (3, 5), the point (8.3, 8.3) lands on (19.6, 21.6). Rows that
    // end with the drawing function keep cuts at nullopt.
    return {
        {"hairline at 2x", QTransform::fromScale(2, 2), std::nullopt, 2, face, hairline, sides},
        {"hairline at 2x moved and clipped", QTransform::fromScale(2, 2) * QTransform::fromTranslate(3, 5),
         QRect(0, 20, 170, 101), 2, face, hairline, sides},
        {"one-pixel line at 1x", QTransform(), std::nullopt, 2, face, pixelLine, sides},
        {"hairline at 3x in the middle of a lift",
         QTransform::fromScale(3.09, 3.09) * QTransform::fromTranslate(-2, -5), std::nullopt, 2, face, hairline, sides},
        {"smooth image on a sub-pixel place at 2x", QTransform::fromScale(2, 2), std::nullopt, 3, face, image},
        {"smooth image at 2x clipped", QTransform::fromScale(2, 2), QRect(30, 0, 90, 120), 3, face, image},
        {"smooth image at 1.5x", QTransform::fromScale(1.5, 1.5), std::nullopt, 3, face, image},
        {"antialiased fill at 2x", QTransform::fromScale(2, 2), std::nullopt, 3, face, fill},
        {"opaque fill with continuous corners at 2x", QTransform::fromScale(2, 2), std::nullopt, 3, face,
         opaqueContinuous},
        {"opaque fill with continuous corners at 1.5x, moved",
         QTransform::fromScale(1.5, 1.5) * QTransform::fromTranslate(0.5, 3), std::nullopt, 3, face, opaqueContinuous},
        {"a round rim's gradient stroke at 2x, cut anywhere", QTransform::fromScale(2, 2), std::nullopt, 8, face, rim},
        {"a round rim's stroke at 1.5x, moved", QTransform::fromScale(1.5, 1.5) * QTransform::fromTranslate(0.5, 3),
         std::nullopt, 8, face, rim},
        {"a pill's border at 2x, cut anywhere", QTransform::fromScale(2, 2), std::nullopt, 8, face, pillBorder},
        {"rotated (drawn directly)", QTransform().rotate(10) * QTransform::fromTranslate(20, 0), std::nullopt, 3, face,
         fill},
    };
}

QImage bandsDraw(const BandsCase &test, bool banded)
{
    QImage image = bandsGround(QSize(180, 180));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Set before the transform, which makes the clip a rectangle of device pixels.
    if (test.clip)
        painter.setClipRect(*test.clip);
    painter.setTransform(test.transform);
    if (banded && test.cuts)
        PaintBands::draw(painter, test.bounds, test.spansPerRow, test.paint, test.cuts->first, test.cuts->second);
    else if (banded)
        PaintBands::draw(painter, test.bounds, test.spansPerRow, test.paint);
    else
        test.paint(painter);
    return image;
}

TEST(PaintBands, DrawsTheVeryPixelsOfTheDirectDraw)
{
    for (const BandsCase &test : bandsCases()) {
        SCOPED_TRACE(test.name);
        const QImage direct = bandsDraw(test, false);
        const QImage banded = bandsDraw(test, true);
        // Two untouched grounds would also be equal, so the comparison counts only if the direct
        // draw changed something.
        EXPECT_NE(direct, bandsGround(direct.size())) << "the operation drew nothing";
        int differing = 0;
        for (int y = 0; y < direct.height(); ++y) {
            for (int x = 0; x < direct.width(); ++x)
                differing += direct.pixel(x, y) != banded.pixel(x, y) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(PaintBands, LeavesThePainterAsItWas)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Set before the scaling, so it covers device pixels 10 to 59. Read back under the scale of 2
    // it is (5, 5, 25, 25).
    painter.setClipRect(QRect(10, 10, 50, 50));
    painter.scale(2, 2);
    PaintBands::draw(painter, QRectF(0, 0, 40, 40), 1,
                     [](QPainter &target) { target.fillRect(QRectF(0, 0, 40, 40), Qt::red); });
    EXPECT_EQ(painter.transform(), QTransform::fromScale(2, 2));
    EXPECT_EQ(painter.clipBoundingRect(), QRectF(5, 5, 25, 25));
    painter.end();
    // The fill alone would reach device pixel 79. The red ends at 59 because the caller's clip
    // also holds inside the bands, and the pixels on either side of both borders show it.
    EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::transparent));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(59, 59), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::transparent));
}

TEST(PaintBands, ClearsTheCutCornersOfARoundedRectangleWithTheVeryPixelsOfOneClear)
{
    struct Case
    {
        const char *name;
        // Applied as a painter scale; bounds and radius are in points before it.
        qreal ratio;
        QRectF bounds;
        double radius;
    };
    const Case cases[] = {
        {"a window's corners at 2x", 2, QRectF(0, 0, 300, 200), 12},
        {"moved off whole points at 2x", 2, QRectF(3.5, 5, 240, 180), 10},
        {"at 1x", 1, QRectF(0, 0, 300, 200), 12},
        {"at 1.5x", 1.5, QRectF(1, 2, 260, 190), 12},
        {"too short for two strips: one clear", 2, QRectF(0, 0, 300, 26), 12},
        {"no radius: nothing", 2, QRectF(0, 0, 300, 200), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves 4 points beyond the right and bottom edges so that clearing past the bounds would
        // show. At 1.5x the right edge 261 gives (261 + 4) * 1.5 = 397.5, rounded up to 398
        // pixels.
        const QSize pixels(int(std::ceil((c.bounds.right() + 4) * c.ratio)),
                           int(std::ceil((c.bounds.bottom() + 4) * c.ratio)));
        const auto painted = [&](bool banded) {
            QImage image = bandsGround(pixels);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(c.ratio, c.ratio);
            if (banded) {
                PaintBands::clearOutsideRoundedRect(painter, c.bounds, c.radius);
            } else if (c.radius > 0) {
                // The reference is the rectangle minus its rounded form, cleared in one fill. With
                // a radius of 0 neither branch draws here, so the reference is the bare ground.
                QPainterPath outside;
                outside.addRect(c.bounds);
                QPainterPath inside;
                inside.addRoundedRect(c.bounds, c.radius, c.radius);
                painter.setCompositionMode(QPainter::CompositionMode_Clear);
                painter.fillPath(outside.subtracted(inside), Qt::transparent);
            }
            // What the painter was set to is what the caller finds after.
            if (banded) {
                EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
                EXPECT_FALSE(painter.hasClipping());
            }
            return image;
        };
        const QImage whole = painted(false);
        const QImage banded = painted(true);
        // With no radius the reference equals the ground by construction, so this check applies to
        // the other cases only.
        if (c.radius > 0) {
            EXPECT_NE(whole, bandsGround(pixels)) << "the corners were cleared";
        }
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differing += whole.pixel(x, y) != banded.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}

} // namespace PaintBandsTestCases
