/*
 * Checks that painting through cached layers gives exactly the pixels of painting directly. The
 * cache is reached through static functions, so its switch, contents and counters are shared by
 * the tests, and a scope guard sets the switch and empties the cache before each comparison.
 * Single operations are painted once directly and twice through the cache, and the counters tell
 * whether a layer was made, reused or bypassed. The rules for which strokes and fills qualify are
 * asked separately, and whole tiles are then rendered both ways in light and dark.
 */
#include "QuorvelDarireri/NativeViews/PaintLayerCache.h"

#include "QuorvelDarireri/NativeViews/AngledGradient.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace PaintLayerCacheTestCases {

using namespace QuorvelDarireri;

/// A ground of every colour and alpha, so that any difference of rounding in a blend shows.
QImage paintLayerGround(QSize size)
{
    // The format stores colours multiplied by alpha, so each pixel is converted before it is
    // written. Alpha runs from 90 to 249, so no pixel is fully clear or fully opaque and each
    // blend has to mix with what lies below.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba(x * 7 % 256, y * 5 % 256, (x * y) % 256, 90 + (x + y) % 160)));
    return image;
}

/// Enables or disables the layers for one scope and starts from an empty cache.
class ScopedLayers
{
public:
    // The old switch value is read in the initialiser, before the body overwrites it. The
    // destructor puts back the switch only; layers made during the scope stay in the cache until
    // the next clear.
    explicit ScopedLayers(bool enabled) : m_previous(PaintLayerCache::isEnabled())
    {
        PaintLayerCache::setEnabled(enabled);
        PaintLayerCache::clear();
    }
    ~ScopedLayers() { PaintLayerCache::setEnabled(m_previous); }

private:
    bool m_previous;
};

TEST(PaintLayerCacheTest, ALayeredOperationPaintsTheDirectPixelsAndIsPaintedOnce)
{
    const QRectF face(7.5, 7.5, 65, 65);
    QPainterPath rounded;
    rounded.addRoundedRect(face, 16.25, 16.25);
    const QColor from = QColor::fromRgbF(1, 1, 1, 0.075f);
    const QColor to = QColor::fromRgbF(0, 0, 0, 0.3f);
    const QPen rim(QColor::fromRgbF(0, 0, 0, 0.24f), 1.2);
    struct Case
    {
        const char *name;
        double ratio;
        QPointF offset;
        double scale;
        std::function<void(QPainter &)> paint;
        bool layered;
    };
    // In the third case the half pixel offset puts the face's left edge on a whole pixel (140.5 +
    // 7.5 = 148) and its top between two (10 + 7.5 = 17.5).
    const std::vector<Case> cases = {
        {"gradient fill at 2x",
         2,
         {68, 49},
         1,
         [&](QPainter &p) { p.fillPath(rounded, angledGradient(face, 70, from, to)); },
         true},
        {"stroke at 2x", 2, {140, 88}, 1, [&](QPainter &p) { p.strokePath(rounded, rim); }, true},
        {"fill at 1x on half a pixel", 1, {140.5, 10}, 1, [&](QPainter &p) { p.fillPath(rounded, from); }, true},
        // A tile in the middle of its hover lift: a scale that moves coordinates off the rasteriser's grid.
        {"lifted", 2, {68, 49}, 1.0123, [&](QPainter &p) { p.fillPath(rounded, from); }, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Made anew for each case. All cases draw under the same key, so emptying the cache is
        // what makes the first layered draw of each one a miss.
        const ScopedLayers layers(true);
        const QImage ground = paintLayerGround(QSize(240, 200) * item.ratio);
        const auto paintInto = [&](QImage &image, bool throughLayer) {
            // Set before the painter opens on the image, because the painter takes its scale from
            // the ratio when it begins. After that, offsets and the face are given in points.
            image.setDevicePixelRatio(item.ratio);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(item.offset);
            painter.scale(item.scale, item.scale);
            if (throughLayer)
                PaintLayerCache::draw(painter, face, QStringLiteral("case"), item.paint);
            else
                item.paint(painter);
        };
        QImage direct = ground;
        paintInto(direct, false);
        // The counters keep running across cases and tests, so only differences are compared. A
        // layered case must add one miss and then one hit; the scaled case must add two direct
        // paints and neither of the others.
        const PaintLayerCache::Statistics before = PaintLayerCache::statistics();
        QImage layered = ground;
        paintInto(layered, true);
        EXPECT_EQ(layered, direct);
        QImage again = ground;
        paintInto(again, true);
        EXPECT_EQ(again, direct);
        const PaintLayerCache::Statistics after = PaintLayerCache::statistics();
        EXPECT_EQ(after.misses - before.misses, item.layered ? 1u : 0u);
        EXPECT_EQ(after.hits - before.hits, item.layered ? 1u : 0u);
        EXPECT_EQ(after.direct - before.direct, item.layered ? 0u : 2u);
    }
}

TEST(PaintLayerCacheTest, OnlyTranslucentSinglePassOperationsMayBeLayered)
{
    QImage image(QSize(10, 10), QImage::Format_ARGB32_Premultiplied);
    // With two device pixels per point, a pen of width 1.0 covers two pixels and is accepted,
    // while 0.5 covers one and is refused. The painter is here only to supply that scale.
    image.setDevicePixelRatio(2);
    QPainter painter(&image);
    const QColor translucent = QColor::fromRgbF(1, 1, 1, 0.5f);
    const QColor opaque = QColor::fromRgbF(1, 1, 1, 1);
    // A cosmetic pen keeps its width whatever the scale, so this one is translucent and two pixels
    // wide and still must be refused for being cosmetic.
    QPen cosmetic(translucent, 2);
    cosmetic.setCosmetic(true);
    struct Case
    {
        const char *name;
        QPen pen;
        bool layered;
    };
    const std::vector<Case> strokes = {
        {"translucent, two device pixels", QPen(translucent, 1.0), true},
        {"translucent, one device pixel (Qt's line stroker)", QPen(translucent, 0.5), false},
        {"opaque", QPen(opaque, 1.0), false},
        {"cosmetic", cosmetic, false},
    };
    for (const Case &item : strokes)
        EXPECT_EQ(PaintLayerCache::layersStroke(painter, item.pen), item.layered) << item.name;
    EXPECT_TRUE(PaintLayerCache::layersFill({translucent, translucent}));
    // A single opaque colour is enough to rule out the whole fill, even next to a translucent one.
    EXPECT_FALSE(PaintLayerCache::layersFill({translucent, opaque}));
}

TEST(PaintLayerCacheTest, TilesRenderTheSameWithAndWithoutLayers)
{
    ZazovoruVoda::LaunchTarget gone;
    gone.kind = ZazovoruVoda::TargetKind::app;
    gone.name = "旧编辑器";
    // A path that does not exist, so the tiles bound to it draw their missing state as well.
    gone.location = "/nonexistent/quorvel-gone.desktop";
    const ZazovoruVoda::SearchEntry entry(gone, std::nullopt, std::nullopt, {});
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        const QuorvelDarireriTests::ScopedPalette palette(light);
        const auto render = [&](bool layersOn) {
            // Lives only inside the lambda, so each render starts with an empty cache and leaves
            // the switch as it found it.
            const ScopedLayers layers(layersOn);
            QWidget sheet;
            sheet.resize(420, 260);
            new KeyTile("A", ZazovoruVoda::DisplayMode::full, std::nullopt, false, QRect(16, 16, 80, 98), &sheet);
            new KeyTile("B", ZazovoruVoda::DisplayMode::full, std::nullopt, true, QRect(112, 16, 80, 98), &sheet);
            new KeyTile("C", ZazovoruVoda::DisplayMode::key, ZazovoruVoda::KeyBinding(gone, ""), false,
                        QRect(208, 16, 80, 80), &sheet);
            new KeyTile("D", ZazovoruVoda::DisplayMode::full, ZazovoruVoda::KeyBinding(gone, ""), true,
                        QRect(304, 16, 96, 118), &sheet);
            new ResultTile(entry, true, QStringLiteral("1"), QRect(16, 130, 138, 126), &sheet);
            QImage image = QuorvelDarireriTests::grabViewOver(&sheet, QColor(40, 70, 110));
            // Twice: the second paint comes from the kept layers.
            if (layersOn)
                image = QuorvelDarireriTests::grabViewOver(&sheet, QColor(40, 70, 110));
            return image;
        };
        const QImage direct = render(false);
        // Read after the direct render, so the rise in hits can come only from the layered one.
        // Without that check, equal images could also mean that no layer was used at all.
        const PaintLayerCache::Statistics before = PaintLayerCache::statistics();
        const QImage layered = render(true);
        EXPECT_GT(PaintLayerCache::statistics().hits, before.hits);
        EXPECT_EQ(layered, direct);
    }
}

} // namespace PaintLayerCacheTestCases
