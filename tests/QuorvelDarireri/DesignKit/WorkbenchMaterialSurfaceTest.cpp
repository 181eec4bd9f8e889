/*
 * Checks how a material surface picks its look and fill from its kind, tint and palette, and that
 * painting it through the shared picture cache gives what painting its layers directly gives. The
 * cache is static and outlives a single test, so the tests that count its pictures or bytes empty
 * it first. Most of the cache tests paint with paintedSurface, then read the picture count or
 * bytes, or compare images with largestDifference. Others follow how pictures leave the cache:
 * through a change of the shown look, a clock reading or the byte budget. The last test puts
 * surfaces of all kinds into widgets and renders them in each appearance.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"

#include "QuorvelDarireri/DesignKit/PaintedLooks.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace QuorvelDarireri {
namespace WorkbenchMaterialSurfaceTestCases {

using Kind = WorkbenchMaterialSurface::Kind;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DarireriTheme;

// The flag in the middle goes with the appearance, true for a light one and false for a dark one.
// Both palettes live at namespace scope, so the case tables below can hold pointers to them.
const ThemePalette kLight(DarireriTheme::qingbiMist, true, DarireriAppearance::light);
const ThemePalette kDark(DarireriTheme::qingbiMist, false, DarireriAppearance::dark);

TEST(WorkbenchMaterialSurfaceTest, KindsTakeTheirBackdropEdgeAndShadow)
{
    struct Case
    {
        const char *name;
        Kind kind;
        bool backdrop;
        bool edge;
        bool sheen;
        // The blur and the offset keep the values 4 and 2 for kinds that show no shadow; whether
        // there is one is told by the shadow colour's alpha.
        qreal blur;
        qreal yOffset;
        bool shadow;
    };
    const Case cases[] = {
        {"card", Kind::card, true, true, true, 4, 2, true},
        {"panel", Kind::panel, true, true, true, 16, 8, true},
        {"chrome", Kind::chrome, false, false, false, 4, 2, false},
        {"sidebar", Kind::sidebar, false, false, false, 4, 2, false},
        {"shell", Kind::shell, false, false, false, 4, 2, false},
        {"control", Kind::control, false, false, false, 4, 2, false},
        {"selected", Kind::selected, true, true, false, 4, 2, false},
        {"note", Kind::note, true, true, false, 4, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WorkbenchMaterialSurface surface(c.kind);
        const auto look = surface.look(kLight);
        EXPECT_EQ(look.backdrop, c.backdrop);
        // A kind without an edge reports an invalid QColor, so code that draws the edge can ask
        // isValid instead of looking at the kind.
        EXPECT_EQ(look.edge.isValid(), c.edge);
        EXPECT_EQ(look.sheen, c.sheen);
        EXPECT_EQ(look.shadowColor.alpha() > 0, c.shadow);
        EXPECT_DOUBLE_EQ(look.shadowBlurRadius, c.blur);
        EXPECT_DOUBLE_EQ(look.shadowYOffset, c.yOffset);
    }
    // Light to dark: backdrop 0.35 → 0.14, card edge white 0.69 → 0.23, card shadow alpha 0.04 → 0.12.
    const WorkbenchMaterialSurface card;
    EXPECT_DOUBLE_EQ(card.look(kLight).backdropOpacity, 0.35);
    EXPECT_DOUBLE_EQ(card.look(kDark).backdropOpacity, 0.14);
    // QColor stores alpha in 16 bits, so 0.69 reads back as about 0.689998, which is within 1e-4.
    // The tolerance is still tight enough to notice an alpha rounded to 8 bits: 176 / 255 is
    // 0.6902, off by 0.0002.
    EXPECT_NEAR(card.look(kLight).edge.alphaF(), 0.69, 1e-4);
    EXPECT_NEAR(card.look(kDark).edge.alphaF(), 0.23, 1e-4);
    EXPECT_NEAR(card.look(kLight).shadowColor.alphaF(), 0.04, 1e-4);
    EXPECT_NEAR(card.look(kDark).shadowColor.alphaF(), 0.12, 1e-4);
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::note).look(kLight).edge, kLight.noteBorder());
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::selected).look(kDark).edge, kDark.selectedBorder());
    // The surface was made without arguments, so this and the next check pin the defaults: a card
    // of radius 15, not behind the window.
    EXPECT_EQ(card.radius(), 15);
    EXPECT_FALSE(card.behindWindow());
}

TEST(WorkbenchMaterialSurfaceTest, TintReplacesTheFillOfCardsAndPanelsOnly)
{
    const QColor tint(200, 40, 40);
    const QRectF rect(0, 0, 100, 50);
    // The tinted fill is one flat colour, in place of the gradient an untinted card has.
    const QBrush lightCard = WorkbenchMaterialSurface(Kind::card, 15, false, tint).fill(kLight, rect);
    EXPECT_EQ(lightCard.style(), Qt::SolidPattern);
    EXPECT_NEAR(lightCard.color().alphaF(), 0.87, 1e-3);
    // QColor::rgb leaves the alpha out and reports it as opaque, so this compares the colour
    // channels alone; the fill's own alpha was checked just above.
    EXPECT_EQ(lightCard.color().rgb(), tint.rgb());
    EXPECT_NEAR(WorkbenchMaterialSurface(Kind::panel, 15, false, tint).fill(kDark, rect).color().alphaF(), 0.72, 1e-3);

    EXPECT_EQ(WorkbenchMaterialSurface(Kind::card).fill(kLight, rect).style(), Qt::LinearGradientPattern);
    // These kinds are given the tint too and have to ignore it: the selected row keeps its
    // gradient and the control its palette colour.
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::selected, 8, false, tint).fill(kLight, rect).style(),
              Qt::LinearGradientPattern);
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::control, 8, false, tint).fill(kLight, rect).color(), kLight.controlFill());
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::chrome).fill(kDark, rect).color(), kDark.chromeFill());
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::sidebar).fill(kDark, rect).color(), kDark.windowBackground());
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::note).fill(kDark, rect).color(), kDark.noteFill());
    // NoBrush rather than a transparent colour: a shell has no fill at all.
    EXPECT_EQ(WorkbenchMaterialSurface(Kind::shell).fill(kDark, rect).style(), Qt::NoBrush);
}

// Painted on a transparent ground at one pixel per point, so a pixel's alpha tells whether the
// surface put anything there.
QImage paintSurface(const WorkbenchMaterialSurface &surface, const ThemePalette &palette, QSize size = {120, 60})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    surface.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), palette);
    return image;
}

TEST(WorkbenchMaterialSurfaceTest, ShellDrawsNothingAndRadiusZeroFillsTheCorners)
{
    const QImage shell = paintSurface(WorkbenchMaterialSurface(Kind::shell), kLight);
    // All 120 x 60 pixels are read, so a faint edge or shadow at the rim would be noticed as well
    // as a fill.
    for (int y = 0; y < shell.height(); ++y) {
        for (int x = 0; x < shell.width(); ++x)
            ASSERT_EQ(qAlpha(shell.pixel(x, y)), 0);
    }

    const QImage rounded = paintSurface(WorkbenchMaterialSurface(Kind::control, 15), kLight);
    // The corner arc of radius 15 has its centre at (15, 15). The nearest point of pixel (0, 0) is
    // 14 times the square root of 2 away, about 19.8, so the pixel lies wholly outside the arc. A
    // control suits this check because it has no shadow to tint the corner.
    EXPECT_EQ(qAlpha(rounded.pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(rounded.pixel(60, 30)), 0);

    const QImage square = paintSurface(WorkbenchMaterialSurface(Kind::control, 0), kLight);
    EXPECT_GT(qAlpha(square.pixel(0, 0)), 0);
    // The last pixel of the 120 x 60 image, in the corner opposite the first.
    EXPECT_GT(qAlpha(square.pixel(119, 59)), 0);
}

/// The surface painted over an opaque ground into an image of `pixels` at `ratio`, through `paint` (the cache) or
/// layer by layer.
QImage paintedSurface(const WorkbenchMaterialSurface &surface, const QRectF &rect, const ThemePalette &palette,
                      qreal ratio, bool direct, const QTransform &world = QTransform(),
                      const std::optional<QRectF> &exposed = std::nullopt)
{
    // The canvas is 360 x 240 points, 720 x 480 pixels at ratio 2.
    QImage image(QSize(360, 240) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // An opaque ground lets the blending itself be compared: the surface's translucent layers have
    // to mix with what is already there, whichever way they are painted.
    image.fill(QColor(40, 90, 120));
    QPainter painter(&image);
    painter.setTransform(world);
    // Direct painting comes first in the choice, so an exposed area given along with it has no
    // effect.
    if (direct)
        surface.paintDirect(painter, rect, palette);
    else if (exposed)
        surface.paint(painter, rect, palette, *exposed);
    else
        surface.paint(painter, rect, palette);
    painter.end();
    return image;
}

/// The largest difference of any channel of any pixel (the images are alike in size).
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Both images have 32 bits to a pixel, so a row can be read as an array of QRgb. The
        // colours are premultiplied, but over the opaque ground the alpha stays 255 and the stored
        // channels are the plain ones.
        const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(
                {largest, std::abs(qRed(left[x]) - qRed(right[x])), std::abs(qGreen(left[x]) - qGreen(right[x])),
                 std::abs(qBlue(left[x]) - qBlue(right[x])), std::abs(qAlpha(left[x]) - qAlpha(right[x]))});
    }
    return largest;
}

TEST(WorkbenchMaterialSurfaceTest, CachedPictureGivesTheLayersPixels)
{
    struct Case
    {
        const char *name;
        WorkbenchMaterialSurface surface;
        QRectF rect;
        qreal ratio;
        const ThemePalette *palette;
    };
    // The rects try the pixel grid. At ratio 2 the card on half points starts at pixel (41, 33),
    // on the grid, but its height of 180.25 makes 360.5 pixels and ends between two. The card at
    // ratio 1 starts at 12.3 and 9.7, off the grid from the outset.
    const Case cases[] = {
        {"card on whole points at 2x, light", WorkbenchMaterialSurface(Kind::card, 15), QRectF(20, 16, 300, 180), 2,
         &kLight},
        {"card on whole points at 2x, dark", WorkbenchMaterialSurface(Kind::card, 15), QRectF(20, 16, 300, 180), 2,
         &kDark},
        {"card on half points at 2x", WorkbenchMaterialSurface(Kind::card, 15), QRectF(20.5, 16.5, 299.5, 180.25), 2,
         &kLight},
        {"card between pixels at 1x", WorkbenchMaterialSurface(Kind::card, 10), QRectF(12.3, 9.7, 200.4, 120.6), 1,
         &kDark},
        {"panel with its wide shadow", WorkbenchMaterialSurface(Kind::panel, 16), QRectF(30, 20, 280, 160), 2, &kLight},
        {"tinted card", WorkbenchMaterialSurface(Kind::card, 15, false, QColor(200, 60, 60)), QRectF(20, 16, 300, 180),
         2, &kDark},
        {"selected row", WorkbenchMaterialSurface(Kind::selected, 8), QRectF(10, 10, 320, 36), 2, &kLight},
        {"note", WorkbenchMaterialSurface(Kind::note, 12), QRectF(10, 10, 200, 100), 2, &kDark},
        {"control", WorkbenchMaterialSurface(Kind::control, 7), QRectF(10.25, 10.25, 120, 28), 2, &kLight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, or the count of 1 below would include the pictures of the cases
        // before.
        WorkbenchMaterialSurface::clearCache();
        const QImage direct = paintedSurface(c.surface, c.rect, *c.palette, c.ratio, true);
        const QImage first = paintedSurface(c.surface, c.rect, *c.palette, c.ratio, false);
        EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 1);
        const QImage again = paintedSurface(c.surface, c.rect, *c.palette, c.ratio, false);
        EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 1) << "the second paint reuses the picture";
        // Blending the layers into a picture first rounds once more than blending them onto the ground, and a
        // surface off the pixel grid is placed to within a 64th of a pixel.
        EXPECT_LE(largestDifference(direct, first), 4);
        // No tolerance here: a repeated paint has to give the same pixels as the first, however
        // many times a surface is shown.
        EXPECT_EQ(largestDifference(first, again), 0);
    }
}

TEST(WorkbenchMaterialSurfaceTest, CacheTakesANewPictureForANewLookOrSizeOnly)
{
    WorkbenchMaterialSurface::clearCache();
    const WorkbenchMaterialSurface card(Kind::card, 15);
    const QRectF rect(20, 16, 300, 180);
    paintedSurface(card, rect, kLight, 2, false);
    // At ratio 2 the shift of 3 and 5 points is 6 and 10 pixels. The surface therefore sits on the
    // grid as before and the place it is painted at does not call for a new picture.
    paintedSurface(card, rect.translated(3, 5), kLight, 2, false);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 1) << "moving by whole pixels keeps the picture";
    paintedSurface(card, rect, kDark, 2, false);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 2) << "another appearance";
    paintedSurface(card, rect.adjusted(0, 0, 0, 40), kDark, 2, false);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 3) << "another size";
    // The light look at this size is in the cache already, but for ratio 2; a picture made for one
    // ratio is not scaled to serve another.
    paintedSurface(card, rect, kLight, 1, false);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 4) << "another pixel ratio";
}

// A switch back to the look left keeps both looks' pictures; once a third look shows, the pictures last copied in the
// look before the one left go with their bytes (all their sizes and ratios), those of the look left stay, and a
// surface of a look given up painted again is painted as before.
TEST(WorkbenchMaterialSurfaceTest, ALookGivenUpLetsGoOfThePicturesLastCopiedInIt)
{
    const ThemePalette indigo(DarireriTheme::qingbiMist, false, DarireriAppearance::indigoTide);
    const ThemePalette peach(DarireriTheme::qingbiMist, true, DarireriAppearance::peachDune);
    WorkbenchMaterialSurface::clearCache();
    const WorkbenchMaterialSurface card(Kind::card, 15);
    const QRectF rect(20, 16, 300, 180);
    // The look is announced before anything is painted in it, because a picture is counted to the
    // look on show when it was last copied.
    PaintedLooks::show(kLight);
    const QImage before = paintedSurface(card, rect, kLight, 2, false);
    // One light picture's bytes, used further down to tell which picture is left, which a count
    // alone cannot.
    const qint64 lightBytes = WorkbenchMaterialSurface::cachedPictureBytes();
    PaintedLooks::show(kDark);
    paintedSurface(card, rect, kDark, 2, false);
    paintedSurface(card, rect.adjusted(0, 0, 0, 40), kDark, 1, false);
    // One light picture and two dark ones, the latter differing in size and ratio, so that giving
    // up the dark look has to remove more than one.
    ASSERT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 3);

    PaintedLooks::show(kLight);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 3) << "back to the look left, both looks' stay";
    // The looks shown so far are light, dark, light, and now indigo. Light is the one just left
    // and stays; dark is the one before it and goes.
    PaintedLooks::show(indigo);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 1) << "the dark look's two pictures go";
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureBytes(), lightBytes) << "the light look's, left last, stays";

    PaintedLooks::show(peach);
    // Now indigo is the look just left, and nothing was painted in it. Light is one further back,
    // so its picture goes and the cache is empty.
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 0);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureBytes(), 0) << "the bytes counted go with the pictures";
    // The light palette can still be painted while peach is the look on show; the picture is
    // simply made again, with the same pixels and bytes.
    const QImage after = paintedSurface(card, rect, kLight, 2, false);
    EXPECT_EQ(largestDifference(before, after), 0);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureBytes(), lightBytes);
    WorkbenchMaterialSurface::clearCache();
}

// The desktop's own look, light or dark, is the look it stands for: showing it after that look gives nothing up.
TEST(WorkbenchMaterialSurfaceTest, TheDesktopsLookIsTheLookItStandsFor)
{
    const ThemePalette indigo(DarireriTheme::qingbiMist, false, DarireriAppearance::indigoTide);
    const WorkbenchMaterialSurface card(Kind::card, 15);
    const QRectF rect(20, 16, 300, 180);
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "a light desktop" : "a dark desktop");
        WorkbenchMaterialSurface::clearCache();
        const ThemePalette &shown = light ? kLight : kDark;
        PaintedLooks::show(shown);
        paintedSurface(card, rect, shown, 2, false);
        // The flag matches the palette shown before it. Were this taken for a look of its own, the
        // look painted in would be one further back when indigo comes, its picture would go, and
        // the count below would be 0.
        PaintedLooks::show(ThemePalette(DarireriTheme::qingbiMist, light, DarireriAppearance::system));
        PaintedLooks::show(indigo);
        EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 1) << "its look was the one left";
    }
    WorkbenchMaterialSurface::clearCache();
}

// The pictures not painted since a reading of the cache's clock go with their bytes; one painted since stays, and
// a surface whose picture went is painted as before into a new one.
TEST(WorkbenchMaterialSurfaceTest, PicturesNotPaintedSinceAClockReadingGo)
{
    WorkbenchMaterialSurface::clearCache();
    const WorkbenchMaterialSurface card(Kind::card, 15);
    const QRectF left(20, 16, 300, 180);
    // A different size from the left rect, so the two surfaces cannot share a picture.
    const QRectF right(20, 16, 260, 220);
    const QImage before = paintedSurface(card, left, kDark, 2, false);
    const qint64 leftBytes = WorkbenchMaterialSurface::cachedPictureBytes();
    // Read between the two paints: the first picture was last used before this reading and the
    // second after it.
    const quint64 leaving = WorkbenchMaterialSurface::cacheClock();
    paintedSurface(card, right, kDark, 2, false);
    // Found by subtraction, so the check after the forgetting shows which of the two pictures
    // stayed.
    const qint64 rightBytes = WorkbenchMaterialSurface::cachedPictureBytes() - leftBytes;
    ASSERT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 2);

    WorkbenchMaterialSurface::forgetPicturesUnusedSince(leaving);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 1) << "the picture painted since stays";
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureBytes(), rightBytes);

    // A picture copied again after the reading is as new as one made after it.
    const quint64 again = WorkbenchMaterialSurface::cacheClock();
    // The right picture is still in the cache and is copied from it; the left one was dropped and
    // is made anew by the next paint. Both uses fall after the reading.
    paintedSurface(card, right, kDark, 2, false);
    const QImage after = paintedSurface(card, left, kDark, 2, false);
    EXPECT_EQ(largestDifference(before, after), 0);
    WorkbenchMaterialSurface::forgetPicturesUnusedSince(again);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 2) << "both were painted since";

    // The reading is taken at the moment of the call, so nothing has been painted since and the
    // whole cache goes.
    WorkbenchMaterialSurface::forgetPicturesUnusedSince(WorkbenchMaterialSurface::cacheClock());
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 0);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureBytes(), 0);
}

TEST(WorkbenchMaterialSurfaceTest, PaintersThatDoMoreThanScaleAndLargeSurfacesPaintTheLayers)
{
    WorkbenchMaterialSurface::clearCache();
    const WorkbenchMaterialSurface card(Kind::card, 15);
    const QRectF rect(60, 40, 200, 120);
    QTransform turned;
    // Turns by 7 degrees about (180, 120), the middle of the canvas: the calls apply to a point in
    // reverse, moving the centre to the origin, rotating, then moving it back.
    turned.translate(180, 120).rotate(7).translate(-180, -120);
    const QImage direct = paintedSurface(card, rect, kLight, 2, true, turned);
    const QImage painted = paintedSurface(card, rect, kLight, 2, false, turned);
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 0);
    // Equal to the last bit, where a cached picture is allowed a difference of up to 4, because
    // both images come from painting the layers.
    EXPECT_EQ(largestDifference(direct, painted), 0);

    // Beyond the largest picture the cache keeps, the surface is painted as it always was.
    QImage huge(2100, 2100, QImage::Format_ARGB32_Premultiplied);
    huge.fill(Qt::transparent);
    QPainter painter(&huge);
    // No exposed area is given, and no picture is kept in any form. With one given, a surface this
    // large is kept in bands, as a later test shows.
    card.paint(painter, QRectF(0, 0, 2080, 2080), kDark);
    painter.end();
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), 0);
    // An empty cache would also result from painting nothing, so a pixel well inside the surface
    // is checked too.
    EXPECT_NE(huge.pixelColor(1000, 1000).alpha(), 0);
}

TEST(WorkbenchMaterialSurfaceTest, CacheStaysWithinItsBudget)
{
    WorkbenchMaterialSurface::clearCache();
    const WorkbenchMaterialSurface card(Kind::card, 15);
    QImage image(1500, 1500, QImage::Format_ARGB32_Premultiplied);
    // Each picture of about 9 MB; nine of them would hold twice the budget.
    for (int step = 0; step < 9; ++step) {
        // A painter for each step, ended before the counters are read. The image is never cleared,
        // as its pixels are not looked at.
        QPainter painter(&image);
        // The width grows by one pixel a step, from 1400 to 1408, so no step can reuse the picture
        // of another.
        card.paint(painter, QRectF(4, 4, 1400 + step, 1400), kLight);
        painter.end();
        // Checked after each paint rather than at the end, so the total may not pass the budget
        // even for one step.
        EXPECT_LE(WorkbenchMaterialSurface::cachedPictureBytes(), WorkbenchMaterialSurface::kCacheBudgetBytes) << step;
        EXPECT_GE(WorkbenchMaterialSurface::cachedPictureCount(), 1) << "the newest stays";
    }
    WorkbenchMaterialSurface::clearCache();
    EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureBytes(), 0);
}

TEST(WorkbenchMaterialSurfaceTest, ExposedRowsOfACachedSurfaceAreCopiedAlone)
{
    WorkbenchMaterialSurface::clearCache();
    const WorkbenchMaterialSurface card(Kind::card, 15);
    const QRectF rect(20, 16, 300, 180);
    // Painted whole first, so the partial paints below find the surface's picture in the cache and
    // have pixels to be compared with.
    const QImage whole = paintedSurface(card, rect, kDark, 2, false);
    struct Case
    {
        const char *name;
        QRectF exposed;
    };
    const Case cases[] = {
        {"rows in the flat middle", QRectF(80, 90, 120, 20)},
        {"a band across a corner and the edge", QRectF(0, 10, 100, 30)},
        {"between pixels", QRectF(50.25, 60.75, 40.5, 10.5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage part = paintedSurface(card, rect, kDark, 2, false, QTransform(), c.exposed);
        // The exposed area in pixels, grown outwards to whole ones. The case between pixels
        // becomes 81 x 21 pixels at (100.5, 121.5), and the aligned rect 82 x 22 at (100, 121).
        const QRect inside = QRectF(c.exposed.topLeft() * 2, c.exposed.size() * 2).toAlignedRect();
        // One pixel to either side of the aligned rect's border is left unchecked, since a pixel
        // there may be partly covered when the area ends between pixels.
        const QRect touched = inside.adjusted(-1, -1, 1, 1);
        const QColor ground(40, 90, 120);
        for (int y = 0; y < part.height(); y += 3)
            for (int x = 0; x < part.width(); x += 3) {
                const QPoint at(x, y);
                if (inside.adjusted(1, 1, -1, -1).contains(at)) {
                    ASSERT_EQ(part.pixel(at), whole.pixel(at)) << x << "," << y;
                } else if (!touched.contains(at)) {
                    // Much of this lies inside the card as well, so a paint that ignored the
                    // exposed area would fail here.
                    ASSERT_EQ(part.pixelColor(at), ground) << x << "," << y;
                }
            }
    }
}

TEST(WorkbenchMaterialSurfaceTest, ASurfaceBeyondTheLargestPictureIsKeptInBandsOfWhatIsRepainted)
{
    // A card longer than a window: 2082 x 4010 pixels at 2x, twice the largest whole picture.
    const WorkbenchMaterialSurface card(Kind::card, 15);
    // At ratio 2 the left edge falls on pixel 21, but the top at 16.5, between two pixel rows.
    const QRectF rect(10.5, 8.25, 1040, 2000);
    const QSize canvas(1060, 2020);
    const qreal ratio = 2;
    const QColor ground(40, 90, 120);
    // With an exposed area the card goes through the cache, without one layer by layer. The shift
    // moves the card and the area together, as scrolling does.
    const auto painted = [&](const std::optional<QRectF> &exposed, const QPointF &shift = QPointF()) {
        QImage image(canvas * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(ground);
        QPainter painter(&image);
        if (exposed)
            card.paint(painter, rect.translated(shift), kDark, exposed->translated(shift));
        else
            card.paintDirect(painter, rect.translated(shift), kDark);
        painter.end();
        return image;
    };
    WorkbenchMaterialSurface::clearCache();
    const QImage direct = painted(std::nullopt);
    // Counted in pixel rows, so the first case divides it by the ratio to get points.
    const int bandRows = WorkbenchMaterialSurface::kCacheBandRows;
    struct Case
    {
        const char *name;
        QRectF exposed;
    };
    const Case cases[] = {
        {"rows across the first band's end", QRectF(0, bandRows / ratio - 20, 1060, 40)},
        {"most of a window's height in the middle", QRectF(0, 600, 1060, 700)},
        {"the bottom corners, in the last band", QRectF(0, 1960, 1060, 60)},
        {"between pixels", QRectF(300.25, 700.75, 200.5, 300.5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the bands counted below are those this one repaint asked
        // for.
        WorkbenchMaterialSurface::clearCache();
        const QImage part = painted(c.exposed);
        const QRect inside = QRectF(c.exposed.topLeft() * ratio, c.exposed.size() * ratio).toAlignedRect();
        const QRect touched = inside.adjusted(-1, -1, 1, 1);
        int largest = 0;
        for (int y = 0; y < part.height(); y += 2)
            for (int x = 0; x < part.width(); x += 3) {
                const QPoint at(x, y);
                if (inside.adjusted(1, 1, -1, -1).contains(at)) {
                    const QRgb a = part.pixel(at);
                    const QRgb b = direct.pixel(at);
                    largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                } else if (!touched.contains(at)) {
                    ASSERT_EQ(part.pixelColor(at), ground) << x << "," << y;
                }
            }
        // As a whole picture does: one more rounding than the layers blended onto the ground.
        EXPECT_LE(largest, 4);
        // Only the bands the repaint touched are kept, and well under what the whole surface would take.
        const int firstRow = int(std::floor((c.exposed.top() - rect.top()) * ratio));
        const int lastRow = int(std::ceil((c.exposed.bottom() - rect.top()) * ratio));
        // The added 2 allows for a span that begins and ends inside bands: even a few rows can
        // touch two of them.
        EXPECT_LE(WorkbenchMaterialSurface::cachedPictureCount(), (lastRow - firstRow) / bandRows + 2);
        // About 4 points of room are added to each dimension, which makes 2088 x 4008 pixels of 4
        // bytes, some 33 MB; the bands have to stay below half of that.
        const qint64 wholeBytes =
            qint64(std::ceil((rect.width() + 4) * ratio)) * qint64(std::ceil((rect.height() + 4) * ratio)) * 4;
        EXPECT_LT(WorkbenchMaterialSurface::cachedPictureBytes(), wholeBytes / 2);
        // Scrolled by whole pixels, the same rows of the surface come from the same bands, row for row.
        const int kept = WorkbenchMaterialSurface::cachedPictureCount();
        // 30 points up are 60 pixels at ratio 2, hence the 60 in the comparison below. A shift by
        // part of a pixel would place the rows differently on the grid.
        const QImage scrolled = painted(c.exposed, QPointF(0, -30));
        // An unchanged count shows that the scrolled paint found the bands it needed and added
        // none.
        EXPECT_EQ(WorkbenchMaterialSurface::cachedPictureCount(), kept);
        for (int y = inside.top() + 1; y < inside.bottom(); y += 7)
            for (int x = inside.left() + 1; x < inside.right(); x += 11)
                ASSERT_EQ(scrolled.pixel(x, y - 60), part.pixel(x, y)) << x << "," << y;
    }
    WorkbenchMaterialSurface::clearCache();
}

TEST(WorkbenchMaterialSurfaceTest, WidgetFollowsItsEnvironmentAndLetsClicksThrough)
{
    for (const KitRender::AppearanceCase &c : KitRender::kAppearanceCases) {
        QWidget host;
        // Room for three columns of 130 and a margin of 10, so 400 x 150.
        host.resize(3 * 130 + 10, 150);
        const Kind kinds[] = {Kind::card,    Kind::panel,    Kind::chrome, Kind::sidebar,
                              Kind::control, Kind::selected, Kind::note,   Kind::shell};
        int index = 0;
        for (const Kind kind : kinds) {
            // The host is the parent and deletes the surfaces when it goes out of scope at the end
            // of each appearance.
            auto *surface = new WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface(kind), &host);
            surface->setShadowRoom(true);
            // Three to a row: the surface with index 4 sits in column 1 of row 1, at (140, 55).
            // The last, index 7, ends at y = 140, within the host's 150.
            surface->setGeometry(10 + (index % 3) * 130, 10 + (index / 3) * 45, 120, 40);
            // With this attribute Qt passes mouse events to the widget beneath, so a surface laid
            // behind or over controls does not take their clicks.
            EXPECT_TRUE(surface->testAttribute(Qt::WA_TransparentForMouseEvents));
            ++index;
        }
        KitRender::renderAndSave(&host, QStringLiteral("material-surfaces"), c.appearance, c.systemLight);
    }
}

} // namespace WorkbenchMaterialSurfaceTestCases
} // namespace QuorvelDarireri
