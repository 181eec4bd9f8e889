/*
 * Compares two ways of drawing a soft shadow, the cached nine-patch and the direct rings, and
 * counts the images the cache keeps. shadowImage() draws one case either way on the same ground,
 * and channelDifference() reduces the two pictures to a largest and a mean error, which are held
 * to limits. The cache test works on counts alone and starts from a cleared cache, because the
 * cache is shared by all callers in the process. Its later counts build on the earlier ones, so
 * its steps cannot be reordered.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchShadowNinePatch.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace QuorvelDarireri {
namespace WorkbenchShadowNinePatchTestCases {

using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DarireriTheme;

// One shadow to draw. The rectangle, radius, blur and offset are in logical units, and `ratio`
// says how many device pixels go to each of them.
struct ShadowCase
{
    const char *name;
    QRectF rect;
    qreal radius;
    QColor color;
    qreal blur;
    qreal yOffset;
    qreal ratio;
};

QImage shadowImage(const ShadowCase &c, bool cached, QColor ground, QSize size = {360, 240})
{
    // The image is made in device pixels and then told its ratio, so the painter still works in
    // logical units: 360 x 240 at ratio 2 is an image of 720 x 480.
    QImage image(size * c.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.ratio);
    image.fill(ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (cached)
        WorkbenchShadowNinePatch::paint(painter, c.rect, c.radius, c.color, c.blur, c.yOffset);
    else
        WorkbenchShadowNinePatch::paintRings(painter, c.rect, c.radius, c.color, c.blur, c.yOffset);
    return image;
}

// `largest` catches a single bad pixel, such as a seam between slices, and `mean` catches a slight
// shift spread over the whole picture.
struct Difference
{
    int largest = 0;
    double mean = 0;
};

// Both images must have the same size, as the loops run over the size of `a` only.
Difference channelDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int red = std::abs(qRed(p) - qRed(q));
            const int green = std::abs(qGreen(p) - qGreen(q));
            const int blue = std::abs(qBlue(p) - qBlue(q));
            const int alpha = std::abs(qAlpha(p) - qAlpha(q));
            largest = std::max({largest, red, green, blue, alpha});
            total += red + green + blue + alpha;
        }
    }
    // The sum holds four channels per pixel, so the mean is per channel: one pixel off by 4 in a
    // single channel adds as much as one off by 1 in all four.
    return {largest, total / (4.0 * a.width() * a.height())};
}

TEST(WorkbenchShadowNinePatchTest, CachedShadowsMatchTheRingsTheyReplace)
{
    const ThemePalette light(DarireriTheme::qingbiMist, true, DarireriAppearance::light);
    const ThemePalette dark(DarireriTheme::qingbiMist, false, DarireriAppearance::dark);
    const QColor dialog(0, 0, 0, 77);
    // The cases cover both shapes that can be sliced and shapes that cannot: a 30 x 24 rectangle
    // with radius 15 has no straight edge left to stretch. An origin of 20.5 at 2x still falls on
    // a whole pixel (41), while at ratio 1.5 the radius of 15 becomes 22.5 pixels.
    const ShadowCase cases[] = {
        {"card light at 2x", QRectF(20, 20, 220, 120), 15, light.shadow(), 4, 2, 2},
        {"card dark at 1x", QRectF(20, 20, 220, 120), 15, dark.shadow(), 4, 2, 1},
        {"panel dark at 2x", QRectF(30, 20, 200, 150), 14, dark.shadow(), 16, 8, 2},
        {"modal dialog at 2x", QRectF(50, 30, 240, 140), 14, dialog, 30, 16, 2},
        {"square corners", QRectF(40, 40, 160, 90), 0, dialog, 30, 16, 2},
        {"half-point origin at 2x", QRectF(20.5, 19.5, 220, 120), 15, dark.shadow(), 16, 8, 2},
        {"too small for a nine-patch", QRectF(40, 40, 30, 24), 15, dialog, 30, 16, 2},
        {"short dialog off the grid", QRectF(40.5, 39.5, 240, 20), 14, dialog, 30, 16, 2},
        {"fractional ratio", QRectF(20, 20, 220, 120), 15, dark.shadow(), 16, 8, 1.5},
    };
    for (const ShadowCase &c : cases) {
        SCOPED_TRACE(c.name);
        // On a clear ground the patch is the rings themselves, sliced and stretched.
        const Difference clear =
            channelDifference(shadowImage(c, false, Qt::transparent), shadowImage(c, true, Qt::transparent));
        EXPECT_LE(clear.largest, 1);
        // Over a colour the rings round to 8 bits once per ring where the patch rounds once: a shadow of 30 rings
        // drifts by a unit or two under the shade, a few at most: never visibly.
        const QColor ground(90, 140, 200);
        const Difference coloured = channelDifference(shadowImage(c, false, ground), shadowImage(c, true, ground));
        EXPECT_LE(coloured.largest, 8);
        EXPECT_LT(coloured.mean, 1.5);
    }
}

TEST(WorkbenchShadowNinePatchTest, OnePatchServesEverySizeOfALook)
{
    // Shadows drawn by earlier tests in the same process would otherwise be counted too.
    WorkbenchShadowNinePatch::clearCache();
    const QColor color(0, 0, 0, 31);
    for (const QSize size : {QSize(100, 80), QSize(300, 60), QSize(220, 400)}) {
        // The 80 extra pixels are 40 on each side, which at ratio 2 matches the 20 units of margin
        // before the rectangle.
        QImage image(size * 2 + QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        QPainter painter(&image);
        WorkbenchShadowNinePatch::paint(painter, QRectF(QPointF(20, 20), QSizeF(size)), 15, color, 16, 8);
    }
    EXPECT_EQ(WorkbenchShadowNinePatch::cachedImageCount(), 1);

    // Another colour (the dark appearance) or another pixel ratio is another look.
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // This image has ratio 1. The first call differs from the cached look in colour and ratio, the
    // second in ratio alone, so the count goes from 1 to 3.
    WorkbenchShadowNinePatch::paint(painter, QRectF(20, 20, 200, 200), 15, QColor(0, 0, 0, 122), 16, 8);
    WorkbenchShadowNinePatch::paint(painter, QRectF(20, 20, 200, 200), 15, color, 16, 8);
    EXPECT_EQ(WorkbenchShadowNinePatch::cachedImageCount(), 3);

    // A clear colour draws nothing and caches nothing.
    WorkbenchShadowNinePatch::paint(painter, QRectF(20, 20, 200, 200), 15, QColor(0, 0, 0, 0), 16, 8);
    EXPECT_EQ(WorkbenchShadowNinePatch::cachedImageCount(), 3);

    // A shape whose corners meet is kept whole, once per size, wherever it is drawn.
    WorkbenchShadowNinePatch::paint(painter, QRectF(20, 20, 200, 20), 15, color, 30, 16);
    WorkbenchShadowNinePatch::paint(painter, QRectF(60, 90, 200, 20), 15, color, 30, 16);
    EXPECT_EQ(WorkbenchShadowNinePatch::cachedImageCount(), 4);
    WorkbenchShadowNinePatch::paint(painter, QRectF(20, 20, 200, 24), 15, color, 30, 16);
    EXPECT_EQ(WorkbenchShadowNinePatch::cachedImageCount(), 5);
}

TEST(WorkbenchShadowNinePatchTest, ARotatedPainterFallsBackToTheRings)
{
    const ShadowCase c{"rotated", QRectF(60, 60, 160, 100), 15, QColor(0, 0, 0, 77), 16, 8, 1};
    const auto draw = [&](bool cached) {
        QImage image(360, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moving to the centre of the 360 x 300 image and back makes the turn go about that
        // centre, so the shape stays in the picture.
        painter.translate(180, 150);
        painter.rotate(10);
        painter.translate(-180, -150);
        if (cached)
            WorkbenchShadowNinePatch::paint(painter, c.rect, c.radius, c.color, c.blur, c.yOffset);
        else
            WorkbenchShadowNinePatch::paintRings(painter, c.rect, c.radius, c.color, c.blur, c.yOffset);
        return image;
    };
    // No tolerance here, unlike the comparison above: a patch resampled at 10 degrees would differ
    // somewhere, so equal pictures show that paint() took the ring path.
    EXPECT_EQ(draw(true), draw(false));
}

} // namespace WorkbenchShadowNinePatchTestCases
} // namespace QuorvelDarireri
