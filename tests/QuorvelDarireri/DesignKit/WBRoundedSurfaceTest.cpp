// The kit's rounded surface: where its fill and its line fall, which corners it rounds, and that its colours are
// the palette's of the look it is shown in.
#include "QuorvelDarireri/DesignKit/WBRoundedSurface.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace WBRoundedSurfaceTestCases {

using namespace QuorvelDarireri;

namespace {

WBRoundedSurface::ColorRole role(const QColor &color)
{
    return [color](const ThemePalette &) { return color; };
}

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
    EXPECT_NE(circular, continuous);
    // Both leave the far corner's pixel clear and fill the middle of an edge.
    for (const QImage *image : {&circular, &continuous}) {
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
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(surface);
        // The palette's colours may be translucent: the surface's middle is what the colour paints over nothing.
        QImage expected(image.size(), image.format());
        expected.fill(Qt::transparent);
        QPainter(&expected).fillRect(expected.rect(), palette.controlFill());
        const QRgb shown = image.pixel(60, 40);
        const QRgb wanted = expected.pixel(60, 40);
        EXPECT_EQ(qAlpha(shown), qAlpha(wanted));
        EXPECT_NEAR(qRed(shown), qRed(wanted), 1);
        EXPECT_NEAR(qGreen(shown), qGreen(wanted), 1);
        EXPECT_NEAR(qBlue(shown), qBlue(wanted), 1);
    }
}

} // namespace WBRoundedSurfaceTestCases
