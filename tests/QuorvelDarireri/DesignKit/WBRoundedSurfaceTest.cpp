// The kit's rounded surface: where its fill and its line fall, which corners it rounds, and that its colours are
// the palette's of the look it is shown in.
#include "QuorvelDarireri/DesignKit/WBRoundedSurface.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/PaintLayerTesting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <string>

namespace WBRoundedSurfaceTestCases {

using namespace QuorvelDarireri;

namespace {

// Wraps a fixed colour as a palette role. The lambda ignores the palette it is handed, so the
// expected pixel is the same whatever look the surface is in.
WBRoundedSurface::ColorRole role(const QColor &color)
{
    return [color](const ThemePalette &) { return color; };
}

// Draws the style alone, under default environment values, at two device pixels per point: a 60 ×
// 40 surface gives a 120 × 80 picture. Every picture leaves in one format, so two of them can be
// compared whole with ==.
QImage render(const WBRoundedSurface::Style &style, QSize size = {60, 40})
{
    WBRoundedSurface surface(style);
    WorkbenchEnvironment::apply(&surface, {});
    surface.resize(size);
    return KitRender::grab(&surface, 2.0).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(WBRoundedSurfaceTest, FillAndLineFallWhereTheStyleSays)
{
    const QColor red(220, 0, 0);
    const QColor blue(0, 0, 220);
    struct Case
    {
        const char *name;
        WBRoundedSurface::Style style;
        // Device pixels at ratio 2 of a 60 × 40 surface.
        QPoint probe;
        QColor expected;
    };
    // Pixel (0, 40) is the left edge at half height, away from the rounded corners. A line one
    // point wide covers pixels 0 and 1 there, so (4, 40), two points in, already shows the fill.
    const Case cases[] = {
        {"without a line the fill reaches the edge", {8, role(red), {}}, {0, 40}, red},
        {"the line lies on the outermost point", {8, role(red), role(blue)}, {0, 40}, blue},
        {"inside the line is the fill", {8, role(red), role(blue)}, {4, 40}, red},
        {"the centre is the fill", {15, role(red), role(blue)}, {60, 40}, red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = render(c.style);
        EXPECT_EQ(image.pixelColor(c.probe).rgb(), c.expected.rgb());
        EXPECT_EQ(image.pixelColor(c.probe).alpha(), 255);
        // Rounded: the very corner stays clear.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
}

TEST(WBRoundedSurfaceTest, ContinuousCornersAreNotCircularOnes)
{
    const QColor red(220, 0, 0);
    const QImage circular = render({8, role(red), {}});
    const QImage continuous = render({8, role(red), {}, true});
    // The fourth style member is all that differs between the two pictures, so a difference can
    // only come from the corner's shape.
    EXPECT_NE(circular, continuous);
    // Both leave the far corner's pixel clear and fill the middle of an edge.
    for (const QImage *image : {&circular, &continuous}) {
        // In a 120 × 80 picture (119, 79) is the last pixel of the bottom right corner, and (60,
        // 0) lies midway along the top edge.
        EXPECT_EQ(image->pixelColor(119, 79).alpha(), 0);
        EXPECT_EQ(image->pixelColor(60, 0).rgb(), red.rgb());
    }
}

TEST(WBRoundedSurfaceTest, ColoursComeFromThePaletteOfTheLookShown)
{
    for (const KitRender::AppearanceCase &c : KitRender::kAppearanceCases) {
        SCOPED_TRACE(KitRender::appearanceName(c.appearance, c.systemLight).toStdString());
        QWidget host;
        auto *surface = new WBRoundedSurface({8, &ThemePalette::controlFill, &ThemePalette::border}, &host);
        host.resize(60, 40);
        surface->resize(60, 40);
        const QImage image =
            KitRender::renderAndSave(&host, QStringLiteral("rounded-surface"), c.appearance, c.systemLight);
        // The look is handed only to the render call above, so the palette is asked for after it;
        // read earlier, it could belong to another look.
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(surface);
        // The palette's colours may be translucent: the surface's middle is what the colour paints over nothing.
        QImage expected(image.size(), image.format());
        expected.fill(Qt::transparent);
        // The painter is a temporary that ends with this statement, so the picture is finished
        // before its pixel is read below.
        QPainter(&expected).fillRect(expected.rect(), palette.controlFill());
        const QRgb shown = image.pixel(60, 40);
        const QRgb wanted = expected.pixel(60, 40);
        // Alpha has to match exactly, while the colour channels may be one step apart: a
        // translucent colour can round when it is stored premultiplied and read back.
        EXPECT_EQ(qAlpha(shown), qAlpha(wanted));
        EXPECT_NEAR(qRed(shown), qRed(wanted), 1);
        EXPECT_NEAR(qGreen(shown), qGreen(wanted), 1);
        EXPECT_NEAR(qBlue(shown), qBlue(wanted), 1);
    }
}

/// A ground of varying colour and alpha, so that a blend done otherwise shows in some channel.
QImage surfaceGround(QSize size, qreal ratio)
{
    // The size is in device pixels, not points. Alpha runs from 120 to 255 (120 plus a remainder
    // below 136), so the ground is never fully clear, and each colour is premultiplied by hand
    // because setPixel stores the value as it is given.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba(x * 7 % 256, y * 5 % 256, (x + y) % 256, 120 + (x * y) % 136)));
    }
    // The ratio is set last and alters no pixel; it only makes a painter opened on the picture
    // work in points.
    image.setDevicePixelRatio(ratio);
    return image;
}

TEST(WBRoundedSurfaceTest, DrawsTheVeryPixelsOfOnePathFillAndStroke)
{
    // Large surfaces are drawn in parts (corners from the path, straight sides in bands); every pixel must be the one
    // drawing the whole path once gives, on a ground that shows any other blend.
    struct Case
    {
        const char *name;
        WBRoundedSurface::Style style;
        QSize size;
        qreal ratio;
        QPoint offset;
    };
    const WBRoundedSurface::ColorRole panel = &ThemePalette::panelBackground;
    const WBRoundedSurface::ColorRole separator = &ThemePalette::separator;
    const WBRoundedSurface::ColorRole opaque = role(QColor(30, 120, 200));
    // The sizes run from a large page card down to 60 × 40, so both large and small surfaces are
    // compared with the whole path. The radius of 300 on a height of 400 is more than the 200 that
    // half the height allows.
    const Case cases[] = {
        {"a page card at 2x", {15, panel, separator}, {1100, 820}, 2, {0, 0}},
        {"a page card at 2x placed inside the picture", {15, panel, separator}, {700, 500}, 2, {13, 7}},
        {"a page card at 1x", {15, panel, separator}, {1100, 820}, 1, {3, 2}},
        {"a fill alone at 2x", {8, panel, {}}, {400, 330}, 2, {0, 5}},
        {"a fill alone at 1x", {8, panel, {}}, {400, 330}, 1, {0, 0}},
        {"an opaque fill under a line at 2x", {12, opaque, separator}, {300, 260}, 2, {1, 1}},
        {"continuous corners at 2x", {20, panel, separator, true}, {500, 420}, 2, {0, 0}},
        {"a line alone at 2x", {15, {}, separator}, {260, 400}, 2, {0, 0}},
        {"a radius larger than half the height at 2x", {300, panel, separator}, {800, 400}, 2, {0, 0}},
        {"a short surface at 2x", {8, panel, separator}, {600, 60}, 2, {0, 0}},
        {"a small surface at 2x", {8, panel, separator}, {60, 40}, 2, {0, 0}},
    };
    // Two looks are picked by position, the first and the fourth, so the table of looks must keep
    // at least four entries.
    for (const KitRender::AppearanceCase &look : {KitRender::kAppearanceCases[0], KitRender::kAppearanceCases[3]}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " +
                         KitRender::appearanceName(look.appearance, look.systemLight).toStdString());
            QWidget host;
            auto *surface = new WBRoundedSurface(c.style, &host);
            // Four spare points beyond the surface leave a strip of bare ground in the picture,
            // where paint spilled past the edge shows as a difference.
            host.resize(c.size + QSize(c.offset.x(), c.offset.y()) + QSize(4, 4));
            surface->setGeometry(QRect(c.offset, c.size));
            KitRender::applyEnvironment(&host, look.appearance, look.systemLight);
            const ThemePalette palette = WorkbenchEnvironment::paletteOf(surface);

            // The first case makes a host of 1104 × 824 points, hence 2208 × 1648 pixels at ratio
            // 2.
            const QSize pixels = (QSizeF(host.size()) * c.ratio).toSize();
            QImage drawn = surfaceGround(pixels, c.ratio);
            {
                QPainter painter(&drawn);
                // Passing DrawChildren alone leaves out the window background, which would
                // otherwise cover the ground and hide how the colours blend with it.
                surface->render(&painter, c.offset, QRegion(), QWidget::DrawChildren);
            }
            QImage expected = surfaceGround(pixels, c.ratio);
            {
                QPainter painter(&expected);
                painter.translate(c.offset);
                painter.setRenderHint(QPainter::Antialiasing, true);
                // A pen one point wide is centred on its path, so the path moves in by half a
                // point to lay the line's outer edge on the surface's edge. Without a line the
                // fill uses the full bounds.
                const QRectF bounds = c.style.line ? QRectF(QPointF(), QSizeF(c.size)).adjusted(0.5, 0.5, -0.5, -0.5)
                                                   : QRectF(QPointF(), QSizeF(c.size));
                QPainterPath path;
                if (c.style.continuousCorners)
                    path = WorkbenchShapes::continuousRoundedRect(bounds, c.style.radius);
                else
                    path.addRoundedRect(bounds, c.style.radius, c.style.radius);
                // An empty role means that part is not drawn. The fill goes first because a
                // translucent line blends with what lies under it, so the other order would give
                // other pixels.
                if (c.style.fill)
                    painter.fillPath(path, c.style.fill(palette));
                if (c.style.line) {
                    painter.setPen(QPen(c.style.line(palette), 1));
                    painter.drawPath(path);
                }
            }
            // Guards the comparison below: two pictures that both stayed bare ground would match
            // as well.
            EXPECT_NE(expected, surfaceGround(pixels, c.ratio)) << "the surface drew nothing";
            EXPECT_EQ(QuorvelDarireriTests::firstPixelDifference(drawn, expected), "");
        }
    }
}

} // namespace WBRoundedSurfaceTestCases
