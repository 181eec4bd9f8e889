/*
 * Paints the same thing twice and demands identical pixels: once whole, and once in bands or only
 * for the area being repainted. Most tests go through `painted`, which lays the same ground under
 * both pictures, so a difference can come only from the way of painting. The shadow test renders a
 * widget by region instead and compares cut-out rectangles. The pictures meet in
 * firstPixelDifference, where an empty string is the passing answer. There is no tolerance, so a
 * seam blended twice or a row left out fails the test.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchBandedFill.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShadowNinePatch.h"
#include "QuorvelDarireri/Support/PaintLayerTesting.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchBandedFillTestCases {

using QuorvelDarireriTests::firstPixelDifference;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DarireriTheme;

// The case tables keep pointers to these palettes, which therefore live at namespace scope and
// stay constant.
const ThemePalette kLight(DarireriTheme::qingbiMist, true, DarireriAppearance::light);
const ThemePalette kDark(DarireriTheme::qingbiMist, false, DarireriAppearance::dark);

/// An image of `size` points at `ratio` over a patterned ground (so that translucent fills show what they cover),
/// with `paint` run on it.
QImage painted(QSize size, qreal ratio, const std::function<void(QPainter &)> &paint)
{
    // The image is sized in device pixels while the painter works in points: 340 by 460 at 1.5
    // becomes 510 by 690 pixels. The ratio has to be set before the painter is opened on the
    // image.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // The ground depends on x and y alone, so two calls with the same size and ratio start from
    // equal pixels. Its alpha is 255, which lets the colours go into a premultiplied image
    // unchanged.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256, 255));
    QPainter painter(&image);
    // With antialiasing on, an edge that falls inside a pixel is blended, so a band cut off the
    // pixel grid would leave a visible line.
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

TEST(WorkbenchBandedFillTest, BandsPaintWhatOneFillPaints)
{
    // This gradient is fixed in the painter's coordinates, so a point has the same colour
    // whichever rectangle is being filled.
    QLinearGradient gradient(QPointF(10, 10), QPointF(300, 420));
    gradient.setColorAt(0, QColor(250, 250, 250, 230));
    gradient.setColorAt(0.7, QColor(240, 244, 246));
    gradient.setColorAt(1, QColor(200, 210, 220, 120));
    // In object mode the gradient stretches over the shape being filled. Filled band by band it
    // would run from red to blue in every band instead of once over the whole rectangle.
    QLinearGradient acrossTheRect(QPointF(0, 0), QPointF(0, 1));
    acrossTheRect.setCoordinateMode(QGradient::ObjectMode);
    acrossTheRect.setColorAt(0, QColor(255, 0, 0, 200));
    acrossTheRect.setColorAt(1, QColor(0, 0, 255, 200));
    struct Case
    {
        const char *name;
        QRectF rect;
        QBrush brush;
        qreal ratio;
        QPointF offset;
    };
    // The numbers decide where the edges land in device pixels. A height of 40.5 at 2x is 81 rows,
    // one more than the 80 rows of the single-band case. A left edge of 12.3 at 2x is 24.6,
    // between two pixels, while 12 and 20 at a ratio of 1.5 are 18 and 30, still whole.
    const Case cases[] = {
        {"translucent, 2x, many bands", QRectF(12, 20, 300, 400), QColor(0, 0, 0, 31), 2, {}},
        {"gradient, 2x", QRectF(12, 20, 300, 400), gradient, 2, {}},
        {"opaque, 1x", QRectF(0, 0, 320, 430), QColor(30, 30, 30), 1, {}},
        {"a last band of one row", QRectF(0, 0, 50, 40.5), QColor(10, 120, 200, 90), 2, {}},
        {"just one band", QRectF(5, 5, 100, 40), QColor(10, 120, 200, 90), 2, {}},
        {"translated painter", QRectF(12, 20, 200, 300), QColor(200, 0, 0, 77), 2, QPointF(7, 13)},
        {"off the device grid: painted whole", QRectF(12.3, 20.25, 200, 300.1), QColor(0, 90, 0, 120), 2, {}},
        {"a gradient laid over the rectangle", QRectF(12, 20, 300, 400), acrossTheRect, 2, {}},
        {"fractional ratio", QRectF(12, 20, 200, 300), QColor(0, 90, 0, 120), 1.5, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size(340, 460);
        // Both paintings get the same translation. An offset of 7 by 13 at 2x is 14 by 26 pixels,
        // so the edges stay on the grid.
        const auto setUp = [&c](QPainter &painter) { painter.translate(c.offset); };
        const QImage whole = painted(size, c.ratio, [&](QPainter &painter) {
            setUp(painter);
            painter.fillRect(c.rect, c.brush);
        });
        const QImage banded = painted(size, c.ratio, [&](QPainter &painter) {
            setUp(painter);
            WorkbenchBandedFill::fillRect(painter, c.rect, c.brush);
        });
        EXPECT_EQ(firstPixelDifference(whole, banded), "");
    }
}

// A turned rectangle has no edge along the device rows, so cuts across it would show as blended
// lines in a translucent fill. The turned shape reaches from about x 50 to 287 and y 40 to 350,
// all inside the 400 by 400 image.
TEST(WorkbenchBandedFillTest, ARotatedPainterFillsWhole)
{
    const QColor colour(0, 0, 200, 100);
    const auto rotated = [](QPainter &painter) {
        painter.translate(200, 40);
        painter.rotate(30);
    };
    const QImage whole = painted({400, 400}, 2, [&](QPainter &painter) {
        rotated(painter);
        painter.fillRect(QRectF(0, 0, 100, 300), colour);
    });
    const QImage banded = painted({400, 400}, 2, [&](QPainter &painter) {
        rotated(painter);
        WorkbenchBandedFill::fillRect(painter, QRectF(0, 0, 100, 300), colour);
    });
    EXPECT_EQ(firstPixelDifference(whole, banded), "");
}

TEST(WorkbenchBandedFillTest, UniformRowsStretchLikeTheWholeStrip)
{
    // A strip whose rows are alike and whose columns fade, as a shadow's side edge.
    QImage strip(24, 8, QImage::Format_ARGB32_Premultiplied);
    // Alpha grows from 0 in column 0 to 230 in column 23 and is the same in every row. setPixel
    // stores the value as given, so it has to be premultiplied first.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            strip.setPixel(x, y, qPremultiply(qRgba(6, 16, 20, x * 10)));
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // Dividing the width by the ratio puts the 24 columns on exactly 24 device pixels. Only
        // the height is stretched, at 2x from 8 rows to 840.
        const QRectF target(30, 10, 24 / ratio, 420);
        const QRectF source(0, 0, 24, 8);
        const QImage whole =
            painted({100, 440}, ratio, [&](QPainter &painter) { painter.drawImage(target, strip, source); });
        const QImage banded = painted({100, 440}, ratio, [&](QPainter &painter) {
            WorkbenchBandedFill::drawUniformRows(painter, target, strip, source);
        });
        EXPECT_EQ(firstPixelDifference(whole, banded), "");
    }
}

TEST(WorkbenchBandedFillTest, APictureDrawnOneToOneMatchesOneDraw)
{
    // A translucent picture at 2x whose pixels all differ, as a cached surface or a window's picture.
    QImage picture(QSize(300, 420), QImage::Format_ARGB32_Premultiplied);
    // Alpha differs from pixel to pixel, so a shift by one row or column changes the result.
    // Premultiplying keeps each colour channel within its alpha, as the format requires.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y,
                             qPremultiply(qRgba((x * 3) % 256, (y * 11) % 256, (x * y) % 256, (x + 2 * y) % 256)));
    picture.setDevicePixelRatio(2);
    struct Case
    {
        const char *name;
        qreal ratio;
        // The target is in points and the source in the picture's own pixels: 150 by 210 points at
        // 2x take the 300 by 420 pixels one to one.
        QRectF target;
        QRectF source;
        qreal opacity;
        QPainter::CompositionMode mode;
        QPointF offset;
        // An empty region means that no clip is set at all, not that everything is clipped away.
        QRegion clip;
        /// Smooth resampling asked for, as a picture taken at the window's ratio is drawn (a blurred cover).
        bool smooth = false;
    };
    const QRectF all(0, 0, 300, 420);
    // The rectangles overlap and merge into a stepped shape: from y 30 to 120 it spans x 20 to
    // 110, from there to 190 it spans x 20 to 190.
    const QRegion twoRects = QRegion(20, 30, 90, 160) + QRegion(60, 120, 130, 70);
    // One-to-one cases match source pixels to device pixels: 60 by 71.5 points at 2x are the 120
    // by 143 pixels of the source. The last two cannot: a left edge of 10.3 lands at 20.6, and 200
    // points spread 300 columns over 400 pixels.
    const Case cases[] = {
        {"2x, source over", 2, QRectF(10, 15, 150, 210), all, 1, QPainter::CompositionMode_SourceOver, {}, {}},
        {"2x, copied", 2, QRectF(10, 15, 150, 210), all, 1, QPainter::CompositionMode_Source, {}, {}},
        {"2x, faded", 2, QRectF(10, 15, 150, 210), all, 0.37, QPainter::CompositionMode_SourceOver, {}, {}},
        {"2x, copied faded", 2, QRectF(10, 15, 150, 210), all, 0.5, QPainter::CompositionMode_Source, {}, {}},
        {"rows and columns of the picture",
         2,
         QRectF(30.5, 40, 60, 71.5),
         QRectF(17, 33, 120, 143),
         1,
         QPainter::CompositionMode_SourceOver,
         {},
         {}},
        {"translated painter",
         2,
         QRectF(0, 0, 150, 210),
         all,
         1,
         QPainter::CompositionMode_SourceOver,
         QPointF(7.5, 13),
         {}},
        {"a clip of two rectangles",
         2,
         QRectF(10, 15, 150, 210),
         all,
         1,
         QPainter::CompositionMode_Source,
         {},
         twoRects},
        {"a rectangle clip, faded",
         2,
         QRectF(10, 15, 150, 210),
         all,
         0.8,
         QPainter::CompositionMode_SourceOver,
         {},
         QRegion(40, 50, 70, 90)},
        {"1x", 1, QRectF(10, 15, 300, 420), all, 1, QPainter::CompositionMode_SourceOver, {}, {}},
        {"2x, smooth", 2, QRectF(10, 15, 150, 210), all, 1, QPainter::CompositionMode_SourceOver, {}, {}, true},
        {"2x, smooth, translated and clipped", 2, QRectF(0, 0, 150, 210), all, 1, QPainter::CompositionMode_SourceOver,
         QPointF(7.5, 13), twoRects, true},
        {"off the device grid: drawn as before",
         2,
         QRectF(10.3, 15, 150, 210),
         all,
         1,
         QPainter::CompositionMode_SourceOver,
         {},
         {}},
        {"stretched: drawn as before",
         2,
         QRectF(10, 15, 200, 210),
         all,
         1,
         QPainter::CompositionMode_SourceOver,
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto setUp = [&c](QPainter &painter) {
            // The translation comes first, so the clip region is read in the moved coordinates and
            // shifts along with the picture.
            painter.translate(c.offset);
            if (!c.clip.isEmpty())
                painter.setClipRegion(c.clip);
            painter.setOpacity(c.opacity);
            painter.setCompositionMode(c.mode);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, c.smooth);
        };
        const QImage whole = painted({340, 460}, c.ratio, [&](QPainter &painter) {
            setUp(painter);
            painter.drawImage(c.target, picture, c.source);
        });
        const QImage banded = painted({340, 460}, c.ratio, [&](QPainter &painter) {
            setUp(painter);
            WorkbenchBandedFill::drawImage(painter, c.target, picture, c.source);
            // What the painter was set to is what the caller finds after.
            EXPECT_EQ(painter.opacity(), c.opacity);
            // Checked inside the callback, while the painter still exists; it is gone once
            // `painted` returns.
            EXPECT_EQ(painter.compositionMode(), c.mode);
            EXPECT_EQ(painter.transform(), QTransform::fromTranslate(c.offset.x(), c.offset.y()));
        });
        EXPECT_EQ(firstPixelDifference(whole, banded), "");
    }
}

TEST(WorkbenchBandedFillTest, APanelRepaintedInsideItsMiddleMatchesTheWholePanel)
{
    using Kind = WorkbenchMaterialSurface::Kind;
    struct Case
    {
        const char *name;
        Kind kind;
        const ThemePalette *palette;
        // The area to repaint, in the same coordinates as the shape; it may reach beyond the
        // shape's edges.
        QRectF exposed;
    };
    const QRectF shape(40, 30, 470, 536);
    // The shape spans x 40 to 510 and y 30 to 566. The first three areas lie well inside it, 18
    // points from either side for the list and the field. The others cross an edge: y 20 to 80
    // passes the top, x 30 to 90 with y 540 to 580 takes in the lower left corner, and x 500 to
    // 530 passes the right side.
    const Case cases[] = {
        {"panel, light, a list inside", Kind::panel, &kLight, QRectF(58, 210, 434, 200)},
        {"panel, dark, a field inside", Kind::panel, &kDark, QRectF(58, 160, 434, 32)},
        {"card, a tall area", Kind::card, &kLight, QRectF(80, 70, 300, 480)},
        {"panel, across the top edge", Kind::panel, &kLight, QRectF(58, 20, 434, 60)},
        {"panel, into a corner", Kind::panel, &kDark, QRectF(30, 540, 60, 40)},
        {"control, across its side", Kind::control, &kLight, QRectF(500, 100, 30, 200)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WorkbenchMaterialSurface surface(c.kind, 14);
        // A repaint clips to what it repaints; both paint under that clip.
        const auto clipped = [&c](QPainter &painter) { painter.setClipRect(c.exposed); };
        // Here the surface is not told which area is exposed, so the clip alone limits what shows.
        const QImage whole = painted({560, 620}, 2, [&](QPainter &painter) {
            clipped(painter);
            surface.paint(painter, shape, *c.palette);
        });
        const QImage part = painted({560, 620}, 2, [&](QPainter &painter) {
            clipped(painter);
            surface.paint(painter, shape, *c.palette, c.exposed);
        });
        EXPECT_EQ(firstPixelDifference(whole, part), "");
    }
}

/// A widget that paints a dialog's shadow, as the modal host does.
class ShadowWidget final : public QWidget
{
public:
    // Without a system background the shadows blend straight onto the grey that the test fills its
    // image with.
    ShadowWidget() { setAttribute(Qt::WA_NoSystemBackground); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Two translucent shadows of the same rectangle lie over each other, so an error in either
        // one shows in the sum.
        WorkbenchShadowNinePatch::paint(painter, QRectF(60, 40, 470, 536), 14, QColor(0, 0, 0, 77), 30, 16);
        WorkbenchShadowNinePatch::paint(painter, QRectF(60, 40, 470, 536), 14, kLight.shadow(), 16, 8);
    }
};

TEST(WorkbenchBandedFillTest, AShadowRepaintedInPartMatchesTheWholeShadowThere)
{
    ShadowWidget widget;
    widget.resize(600, 640);
    // An empty region makes QWidget::render paint the whole widget, which is how the reference
    // picture is taken. The image is filled beforehand because the flags leave out the window
    // background.
    const auto render = [&widget](const QRegion &region) {
        QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(QColor(236, 236, 236));
        QPainter painter(&image);
        widget.render(&painter, QPoint(), region, QWidget::DrawChildren);
        painter.end();
        return image;
    };
    const QImage whole = render(QRegion());
    // The first region is two rectangles with an 18-point gap between them. The next ones take in
    // the top left corner of the shadowed rectangle, its right edge at x 530, and the strip below
    // its bottom edge at y 576.
    const QRegion regions[] = {
        QRegion(78, 230, 434, 200) + QRegion(78, 180, 434, 32),
        QRegion(40, 20, 80, 80),
        QRegion(500, 300, 60, 40),
        QRegion(0, 580, 600, 60),
    };
    for (const QRegion &region : regions) {
        SCOPED_TRACE(region.boundingRect().y());
        const QImage part = render(region);
        // Rendering a region of a widget places its bounding rectangle at the target offset: compare that.
        const QRect bounds = region.boundingRect();
        // Rectangles are compared one by one because the gaps inside the bounds are not painted in
        // the partial picture.
        for (const QRect &rect : region) {
            const QImage expected = whole.copy(QRect(rect.topLeft() * 2, rect.size() * 2));
            // Copying works in image pixels, hence the factor 2. The rectangle at (78, 230) in
            // bounds starting at (78, 180) is read from (156, 460) in the whole picture and from
            // (0, 100) in the partial one.
            const QImage actual = part.copy(QRect((rect.topLeft() - bounds.topLeft()) * 2, rect.size() * 2));
            EXPECT_EQ(firstPixelDifference(expected, actual), "");
        }
    }
}

} // namespace WorkbenchBandedFillTestCases
} // namespace QuorvelDarireri
