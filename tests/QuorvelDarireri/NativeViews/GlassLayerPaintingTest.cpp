/*
 * Checks three pieces of the layer painting: copying a part of a layer within a repaint, finding
 * the opaque interior of an image, and splitting a layer into parts around that interior. For the
 * copy, a test widget is rendered twice onto equal images, once copying and once drawing in source
 * mode, and both results must agree pixel for pixel. Margins are compared with values worked out
 * by hand, and the split is checked by counting how often it covers each pixel. Repaint regions
 * are in points while layer parts are in device pixels, so ratio 2 cases exercise the conversion.
 */
#include "QuorvelDarireri/NativeViews/GlassLayerPainting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace GlassLayerPaintingTestCases {

namespace Painting = QuorvelDarireri::GlassLayerPainting;

/// Pixels that differ everywhere, partly see-through, so a row or column copied from the wrong place shows.
QImage patterned(const QSize &size, qreal ratio, int seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The loops address device pixels. With seed 11, pixel (0, 0) gets the colour (11, 11, 0) at
    // alpha 139; alpha stays within 128 to 255, so blending where replacing is meant leaves a
    // trace at the see-through pixels.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(
                x, y,
                QColor((x * 7 + seed) % 256, (y * 5 + seed) % 256, (x + y) % 256, 128 + (x * 3 + y + seed) % 128));
    // Set after the pixels are written; it changes none of them, just how many device pixels a
    // painter counts as one point.
    image.setDevicePixelRatio(ratio);
    return image;
}

/// A view that paints a part of its layer within each rectangle of the repaint, copied or drawn in
/// `CompositionMode_Source` as the reference.
class LayerView : public QWidget
{
public:
    LayerView(QPixmap layer, const QRect &part, bool copy) : m_layer(std::move(layer)), m_part(part), m_copy(copy)
    {
        // Reads the member, since the parameter has already been moved from. A 120 x 80 layer at
        // ratio 2 gives a view of 60 x 40 points.
        resize((m_layer.deviceIndependentSize()).toSize());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        // Both ways of painting run inside the same callback, so they get the same rectangles and
        // differ in nothing but how the pixels reach the target.
        Painting::drawWithinEachRectangle(painter, event->region(), rect(), [&](const QRect &within) {
            if (m_copy) {
                Painting::copyLayerPart(painter, m_layer, within, m_part);
            } else {
                // Source mode replaces the pixels beneath, alpha included, instead of blending
                // over them. That is the result a copy has to reproduce.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                Painting::drawLayerPart(painter, m_layer, within, m_part);
            }
        });
    }

private:
    QPixmap m_layer;
    QRect m_part;
    bool m_copy;
};

struct CopyCase
{
    const char *name;
    qreal ratio;
    QImage::Format targetFormat;
    /// Where the view is rendered into the target, in its points.
    QPoint offset;
    /// What is repainted, in the view's points (empty: all of it).
    QRegion region;
    /// The part of the layer painted, in its device pixels.
    QRect part;
};

// The layer is 60 x 40 points in every row. The part past the layer, (50, 30, 40, 40) at 1x,
// overlaps it in just the 10 x 10 pixels of the bottom right corner. The single device column at
// 2x runs from 0.5 to 1 point, an edge that whole points cannot express.
const CopyCase kCopyCases[] = {
    {"whole view at 1x", 1, QImage::Format_ARGB32_Premultiplied, {0, 0}, {}, QRect(0, 0, 60, 40)},
    {"a band of rows at 2x", 2, QImage::Format_ARGB32_Premultiplied, {0, 0}, {}, QRect(0, 13, 120, 48)},
    {"two rectangles of a repaint",
     2,
     QImage::Format_ARGB32_Premultiplied,
     {0, 0},
     QRegion(3, 2, 20, 9) + QRegion(30, 20, 25, 15),
     QRect(0, 4, 120, 72)},
    {"moved within the target and cut off by its edge",
     2,
     QImage::Format_ARGB32_Premultiplied,
     {30, -5},
     QRegion(0, 0, 60, 40),
     QRect(0, 0, 120, 80)},
    {"an image of another format takes the draw", 2, QImage::Format_RGB32, {5, 5}, {}, QRect(0, 10, 120, 60)},
    {"one device column, half a point wide", 2, QImage::Format_ARGB32_Premultiplied, {0, 0}, {}, QRect(1, 8, 1, 60)},
    {"an interior inset on every side, moved and repainted in two rectangles",
     2,
     QImage::Format_ARGB32_Premultiplied,
     {7, 3},
     QRegion(0, 0, 30, 25) + QRegion(35, 10, 20, 30),
     QRect(3, 9, 113, 62)},
    {"a part reaching past the layer", 1, QImage::Format_ARGB32_Premultiplied, {0, 0}, {}, QRect(50, 30, 40, 40)},
};

TEST(GlassLayerPainting, ACopiedPartIsThePixelsOfASourceDrawWithinTheRepaint)
{
    for (const CopyCase &row : kCopyCases) {
        SCOPED_TRACE(row.name);
        const QPixmap layer = QPixmap::fromImage(patterned(QSize(60, 40) * row.ratio, row.ratio, 11));
        const auto render = [&](bool copy) {
            // Both runs start from this same pattern, seeded differently from the layer, so
            // untouched pixels agree and painted ones stand out. The target measures 80 x 50
            // points: offset (7, 3) keeps the view inside, while (30, -5) cuts 10 points off its
            // right and 5 off its top.
            QImage target = patterned(QSize(80, 50) * row.ratio, row.ratio, 97).convertToFormat(row.targetFormat);
            target.setDevicePixelRatio(row.ratio);
            LayerView view(layer, row.part, copy);
            QPainter painter(&target);
            // Passing DrawChildren alone leaves out the window background, which would otherwise
            // cover the pattern before the view paints.
            view.render(&painter, row.offset, row.region, QWidget::DrawChildren);
            painter.end();
            return target;
        };
        const QImage copied = render(true);
        const QImage drawn = render(false);
        EXPECT_EQ(copied, drawn);
        // The case shows a copy at all: the part changed what was beneath.
        EXPECT_NE(drawn, patterned(QSize(80, 50) * row.ratio, row.ratio, 97).convertToFormat(row.targetFormat));
    }
}

/// A layer of `size` opaque everywhere but where `seeThrough` says.
QImage layerWith(const QSize &size, QImage::Format format, const std::function<bool(int x, int y)> &seeThrough)
{
    QImage image(size, format);
    // See-through means alpha 200 here. In a format without an alpha channel that value is lost
    // and the pixel counts as opaque, which is why the RGB32 case expects no margins.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, seeThrough(x, y) ? QColor(10, 20, 30, 200) : QColor(40, 50, 60));
    return image;
}

TEST(GlassLayerPainting, TheOpaqueInteriorIsWhereEveryPixelIsOpaque)
{
    struct Case
    {
        const char *name;
        QImage image;
        std::optional<Painting::OpaqueMargins> margins;
    };
    const QSize size(40, 30);
    const auto argb = QImage::Format_ARGB32_Premultiplied;
    // A rounded outline inset by one pixel: the outer columns and rows, and a corner of 4 x 4 pixels.
    const auto roundedInset = [](int x, int y) {
        const int fromLeft = std::min(x, 39 - x);
        const int fromTop = std::min(y, 29 - y);
        return fromLeft == 0 || fromTop == 0 || (fromLeft < 4 && fromTop < 4 && fromLeft + fromTop < 5);
    };
    // Margins are symmetric: see-through rows 26 to 29 leave out four rows at the top as well. The
    // rounded outline must give {4, 1}, though {1, 4} would also enclose nothing but opaque
    // pixels. With columns 0 and 1 opaque in row 15 alone, no interior is expected, even though
    // {0, 2} would enclose one.
    const Case cases[] = {
        {"opaque everywhere", layerWith(size, argb, [](int, int) { return false; }), Painting::OpaqueMargins{0, 0}},
        {"without an alpha channel", layerWith(size, QImage::Format_RGB32, [](int, int) { return true; }),
         Painting::OpaqueMargins{0, 0}},
        {"not premultiplied, rows at the top", layerWith(size, QImage::Format_ARGB32, [](int, int y) { return y < 3; }),
         Painting::OpaqueMargins{3, 0}},
        {"rows at the bottom only: as many at the top are left out too",
         layerWith(size, argb, [](int, int y) { return y >= 26; }), Painting::OpaqueMargins{4, 0}},
        {"a column at the right", layerWith(size, argb, [](int x, int) { return x == 39; }),
         Painting::OpaqueMargins{0, 1}},
        {"a rounded outline inset by a pixel", layerWith(size, argb, roundedInset), Painting::OpaqueMargins{4, 1}},
        {"a see-through pixel inside", layerWith(size, argb, [](int x, int y) { return x == 20 && y == 9; }),
         std::nullopt},
        {"see-through columns beside the middle row only",
         layerWith(size, argb, [](int x, int y) { return x < 2 && y != 15; }), std::nullopt},
        {"see-through everywhere", layerWith(size, argb, [](int, int) { return true; }), std::nullopt},
        {"another format",
         layerWith(size, argb, [](int, int) { return false; }).convertToFormat(QImage::Format_RGBA8888), std::nullopt},
        {"no image", QImage(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Painting::OpaqueMargins> margins = Painting::opaqueMarginsOf(c.image);
        // A mismatch ends the test here, so the comparisons below never read margins that one side
        // lacks.
        ASSERT_EQ(margins.has_value(), c.margins.has_value());
        if (margins) {
            EXPECT_EQ(margins->rows, c.margins->rows);
            EXPECT_EQ(margins->columns, c.margins->columns);
        }
    }
}

TEST(GlassLayerPainting, ThePartsAroundTheInteriorCoverTheLayerOnce)
{
    const QSize size(30, 20);
    // {9, 14} leaves an interior of 2 x 2 pixels in the 30 x 20 layer. A zero margin must produce
    // no part on that side rather than an empty one.
    const Painting::OpaqueMargins cases[] = {{0, 0}, {3, 1}, {0, 2}, {5, 0}, {9, 14}};
    for (const Painting::OpaqueMargins &margins : cases) {
        SCOPED_TRACE(std::to_string(margins.rows) + " rows, " + std::to_string(margins.columns) + " columns");
        std::vector<int> covered(std::size_t(size.width() * size.height()), 0);
        int interiors = 0;
        Painting::forEachPartAround(size, margins, [&](const QRect &part, bool interior) {
            // These assertions return from the callback alone, which still keeps a part outside
            // the layer from indexing past the end of the counters.
            ASSERT_FALSE(part.isEmpty());
            ASSERT_TRUE(QRect(QPoint(0, 0), size).contains(part));
            interiors += interior ? 1 : 0;
            if (interior) {
                EXPECT_EQ(
                    part,
                    QRect(QPoint(0, 0), size).adjusted(margins.columns, margins.rows, -margins.columns, -margins.rows));
            }
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    ++covered[std::size_t(y * size.width() + x)];
        });
        EXPECT_EQ(interiors, 1);
        // A gap would leave a 0 and an overlap a 2, so 600 counters equal to 1 prove that the
        // parts tile the layer.
        EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), std::ptrdiff_t(covered.size()));
    }
}

} // namespace GlassLayerPaintingTestCases
