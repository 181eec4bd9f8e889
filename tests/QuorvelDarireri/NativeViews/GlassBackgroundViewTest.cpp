/*
 * Checks a glass view made of three stacked layers, an effect, a tint and a border. Style,
 * blending, opacity, radius and shape are set on the view, and the tests read them back from the
 * layers or compare grabbed pixels with pictures painted by plain Qt calls. The layers share a
 * pixmap cache, so tests that count its hits or look up its keys clear it first, and those that
 * switch it off switch it on again. A flag in the scoped palette's state says whether windows can
 * be translucent; for a glass that covers its window it decides between opaque square painting and
 * see-through rounded painting.
 */
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/GlassBorder.h"
#include "QuorvelDarireri/NativeViews/GlassEffectView.h"
#include "QuorvelDarireri/NativeViews/GlassLayerPainting.h"
#include "QuorvelDarireri/NativeViews/GlassPixmapCache.h"
#include "QuorvelDarireri/NativeViews/GlassTint.h"
#include "QuorvelDarireri/NativeViews/SoftSurface.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace GlassBackgroundViewTestCases {

using namespace QuorvelDarireri;
using QuorvelDarireriTests::ScopedPalette;

// The opacity setting counts only for the darireri style blended behind the window, where it is
// clamped to 0..1: 1.7 becomes 1, -0.3 becomes 0, infinity 1 and not-a-number 0. Any other pairing
// in the table gives 1 whatever the setting, even for -1 or not-a-number, so style and mode have
// to be looked at before the number is.
TEST(GlassBackgroundViewTest, AlphaRule)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *name;
        GlassSurfaceStyle style;
        GlassBlendingMode mode;
        double opacity;
        double alpha;
    };
    const auto behind = GlassBlendingMode::behindWindow;
    const auto within = GlassBlendingMode::withinWindow;
    const Case cases[] = {
        {"backdrop default", GlassSurfaceStyle::darireri, behind, 0.62, 0.62},
        {"above one", GlassSurfaceStyle::darireri, behind, 1.7, 1},
        {"below zero", GlassSurfaceStyle::darireri, behind, -0.3, 0},
        {"not a number", GlassSurfaceStyle::darireri, behind, nan, 0},
        {"infinite", GlassSurfaceStyle::darireri, behind, inf, 1},
        {"exactly one", GlassSurfaceStyle::darireri, behind, 1, 1},
        {"exactly zero", GlassSurfaceStyle::darireri, behind, 0, 0},
        {"within the window", GlassSurfaceStyle::darireri, within, 0.2, 1},
        {"panel behind", GlassSurfaceStyle::panel, behind, 0.2, 1},
        {"workbench behind", GlassSurfaceStyle::workbench, behind, -1, 1},
        {"workbench panel behind", GlassSurfaceStyle::workbenchPanel, behind, nan, 1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(GlassBackgroundView::effectAlpha(row.style, row.mode, false, row.opacity), row.alpha);
        // The static rule has been checked on its own; now a live view given the same three values
        // must arrive at the same alpha in its effect layer.
        ScopedPalette palette;
        GlassBackgroundView glass(QRect(0, 0, 40, 40), nullptr);
        glass.setSurfaceStyle(row.style);
        glass.setBlendingMode(row.mode);
        glass.setEffectOpacity(row.opacity);
        EXPECT_DOUBLE_EQ(glass.effectView()->alpha(), row.alpha);
    }
}

TEST(GlassBackgroundViewTest, MaterialFollowsStyleAndBlending)
{
    ScopedPalette palette;
    GlassBackgroundView glass(QRect(0, 0, 40, 40), nullptr);
    // Fetched once and read after every change below, which works only while the view keeps the
    // same layer object and reconfigures it.
    GlassEffectView *effect = glass.effectView();
    EXPECT_EQ(effect->material(), GlassMaterial::underWindowBackground);
    EXPECT_DOUBLE_EQ(effect->alpha(), 0.62);
    glass.setBlendingMode(GlassBlendingMode::withinWindow);
    EXPECT_EQ(effect->material(), GlassMaterial::popover);
    EXPECT_DOUBLE_EQ(effect->alpha(), 1);
    glass.setBlendingMode(GlassBlendingMode::behindWindow);
    EXPECT_EQ(effect->material(), GlassMaterial::underWindowBackground);
    // The blending mode is still behindWindow here, so these two styles take their own material
    // instead of the one the mode gave the default style.
    for (const auto style : {GlassSurfaceStyle::workbench, GlassSurfaceStyle::workbenchPanel}) {
        glass.setSurfaceStyle(style);
        EXPECT_EQ(effect->material(), GlassMaterial::hudWindow);
        EXPECT_EQ(glass.tint()->surfaceStyle(), style);
    }
    glass.setSurfaceStyle(GlassSurfaceStyle::panel);
    EXPECT_EQ(effect->material(), GlassMaterial::popover);
    EXPECT_EQ(glass.effectView(), effect) << "the material is re-configured, never replaced";
    EXPECT_FALSE(glass.usesClearGlass());
}

TEST(GlassBackgroundViewTest, PaintedMaterialIsTranslucentOnlyWithACompositor)
{
    ScopedPalette palette;
    GlassBackgroundView glass(QRect(0, 0, 60, 40), nullptr);
    glass.setDrawsBorder(false);
    // With the border off and the tint hidden, the pixels read below are the material's alone.
    glass.tint()->hide();
    // Behind its window, covering it: opaque and square without a compositor.
    EXPECT_TRUE(glass.paintsOpaque());
    EXPECT_TRUE(glass.paintsSquareCorners());
    QImage image = QuorvelDarireriTests::grabView(&glass);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255) << "square corner";
    // Device pixel (60, 40) is point (30, 20) at two pixels to a point, the middle of the view and
    // far from any rounded corner.
    EXPECT_EQ(qAlpha(image.pixel(60, 40)), 255);

    // No call on the glass follows: it has to read the flag when asked and when painting, not keep
    // the value it was built with.
    palette.state().translucentWindows = true;
    EXPECT_FALSE(glass.paintsOpaque());
    image = QuorvelDarireriTests::grabView(&glass);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corner";
    // The expected alpha comes from the same colour function the layer uses. The check that it is
    // below 255 keeps the comparison meaningful, since an opaque material would match without
    // showing any translucency.
    const int expected =
        GlassEffectView::paintedColor(GlassMaterial::underWindowBackground, false, 0.62, false).alpha();
    EXPECT_EQ(qAlpha(image.pixel(60, 40)), expected);
    EXPECT_LT(expected, 255);

    glass.setEffectOpacity(-0.3);
    image = QuorvelDarireriTests::grabView(&glass);
    EXPECT_EQ(qAlpha(image.pixel(60, 40)), 0) << "alpha 0 paints nothing";
}

TEST(GlassBackgroundViewTest, AppearanceFollowsThePaletteOnlyWhenApplied)
{
    ScopedPalette palette(false);
    // The view takes its appearance from the palette when it is built. A later change of the
    // palette reaches it through applyDarireriAppearance, so whoever switches the palette has to
    // call that too.
    GlassBackgroundView glass(QRect(0, 0, 40, 40), nullptr);
    EXPECT_EQ(glass.appearance(), GlassBackgroundView::Appearance::darkAqua);
    EXPECT_FALSE(glass.effectView()->drawsLight());
    palette.state().light = true;
    EXPECT_EQ(glass.appearance(), GlassBackgroundView::Appearance::darkAqua) << "nothing observes the palette";
    glass.applyDarireriAppearance();
    EXPECT_EQ(glass.appearance(), GlassBackgroundView::Appearance::aqua);
    EXPECT_TRUE(glass.effectView()->drawsLight());

    // Removes the view's own appearance, so the next call starts from none and has to set one
    // rather than update one.
    glass.setAppearance(std::nullopt);
    glass.applyDarireriAppearance();
    EXPECT_EQ(glass.appearance(), GlassBackgroundView::Appearance::aqua) << "a view without one gets Aqua";
}

TEST(GlassBackgroundViewTest, RefreshingAllWindowsReachesNestedGlass)
{
    ScopedPalette palette(false);
    QWidget window;
    // This glass lies two levels down, inside a plain widget of a window, and the next one is a
    // window itself. Neither has been shown, so the refresh must find hidden windows and search
    // below their direct children. The window owns the inner widget, which owns the glass.
    auto *nested = new GlassBackgroundView(QRect(0, 0, 40, 40), new QWidget(&window));
    GlassBackgroundView alone(QRect(0, 0, 40, 40), nullptr);
    palette.state().light = true;
    GlassBackgroundView::refreshAllWindows();
    EXPECT_EQ(nested->appearance(), GlassBackgroundView::Appearance::aqua);
    EXPECT_EQ(alone.appearance(), GlassBackgroundView::Appearance::aqua);
}

TEST(GlassBackgroundViewTest, ACustomShapeGivesWayToTheWholeRectangleOnlyWhereNothingCanBeTransparent)
{
    // An arrow rising from the top edge: the band beside it lies outside the shape.
    QPainterPath arrow;
    // The body fills 10 to 60 in height and the triangle above it peaks at (50, 0), so the
    // bounding rectangle is the full 100 x 60 while a point such as (5, 5) is outside the shape.
    // That point tells the two outlines apart.
    arrow.addRect(0, 10, 100, 50);
    arrow.moveTo(40, 10);
    arrow.lineTo(50, 0);
    arrow.lineTo(60, 10);
    struct Case
    {
        const char *name;
        bool composites;
        bool coversItsWindow;
        bool paintsWholeRectangle;
    };
    const Case cases[] = {
        {"no compositor, the window's only glass", false, true, true},
        {"compositor, the window's only glass", true, true, false},
        {"no compositor, a glass inside a larger window", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedPalette palette;
        palette.state().translucentWindows = c.composites;
        QWidget window;
        // Whether the glass covers its window is settled by size alone: 100 x 60 is filled
        // exactly, 140 x 90 leaves a margin. With a margin the shape is kept even without a
        // compositor.
        window.resize(c.coversItsWindow ? QSize(100, 60) : QSize(140, 90));
        auto *glass = new GlassBackgroundView(QRect(0, 0, 100, 60), &window);
        glass->setCustomShape(arrow);
        EXPECT_EQ(glass->paintsSquareCorners(), c.paintsWholeRectangle);
        EXPECT_EQ(glass->paintedShape().has_value(), !c.paintsWholeRectangle);
        EXPECT_EQ(glass->outline().boundingRect(), QRectF(0, 0, 100, 60));
        EXPECT_EQ(glass->outline().contains(QPointF(5, 5)), c.paintsWholeRectangle);

        const QImage image = QuorvelDarireriTests::grabView(&window);
        // Device pixels at ratio 2.
        EXPECT_EQ(qAlpha(image.pixel(10, 10)), c.paintsWholeRectangle ? 255 : 0) << "the band beside the arrow";
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), c.paintsWholeRectangle ? 255 : 0) << "the corner";
        // This is point (50, 2), just under the arrow's tip, where the triangle is only 4 points
        // wide. It must be painted in every case, so a shape cut down to the body would be
        // noticed.
        EXPECT_GT(qAlpha(image.pixel(100, 4)), 0) << "the arrow";
        EXPECT_GT(qAlpha(image.pixel(100, 80)), 0) << "the body";
    }
}

TEST(GlassBackgroundViewTest, ShapeBorderAndCustomOutline)
{
    ScopedPalette palette;
    GlassBackgroundView glass(nullptr);
    glass.show();
    QPainterPath arrow;
    arrow.addRect(0, 10, 100, 50);
    arrow.moveTo(40, 10);
    arrow.lineTo(50, 0);
    arrow.lineTo(60, 10);
    glass.setCustomShape(arrow);
    EXPECT_FALSE(glass.shapeMask()) << "no mask on a view of zero size";
    EXPECT_EQ(glass.tint()->customShape(), arrow);
    // The shape was given before the view had a size; resizing must build the mask from the stored
    // shape without a second setCustomShape.
    glass.resize(100, 60);
    ASSERT_TRUE(glass.shapeMask());
    glass.setCustomShape(std::nullopt);
    EXPECT_FALSE(glass.shapeMask());
    EXPECT_FALSE(glass.edge()->customShape());

    // One call on the view must reach both painted layers. The geometries read afterwards come
    // from the earlier resize, which the layers have to follow so that they fill the view.
    glass.setRadius(20);
    EXPECT_EQ(glass.tint()->radius(), 20);
    EXPECT_EQ(glass.edge()->radius(), 20);
    EXPECT_EQ(glass.tint()->geometry(), QRect(0, 0, 100, 60));
    EXPECT_EQ(glass.effectView()->geometry(), QRect(0, 0, 100, 60));

    glass.setDrawsBorder(false);
    EXPECT_TRUE(glass.edge()->isHidden());
    EXPECT_FALSE(glass.tint()->isHidden());
    glass.setDrawsBorder(true);
    EXPECT_FALSE(glass.edge()->isHidden());

    // The glass is only a background: with this attribute set, Qt delivers mouse events as if the
    // widget were not there, so what lies beneath still gets the clicks.
    EXPECT_TRUE(glass.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(glass.tint()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(glass.edge()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Back to front: effect, tint, border.
    const QObjectList children = glass.children();
    // Qt paints sibling widgets in child order, so this order is also what keeps the border above
    // the tint. Raising a layer or creating them in another order would change the picture.
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children.at(0), glass.effectView());
    EXPECT_EQ(children.at(1), glass.tint());
    EXPECT_EQ(children.at(2), glass.edge());
}

TEST(GlassBackgroundViewTest, RepaintsComeFromTheCacheUntilSizeOrAppearanceChange)
{
    ScopedPalette palette;
    palette.state().translucentWindows = true;
    GlassPixmapCache::clear();
    GlassBackgroundView glass(QRect(0, 0, 120, 80), nullptr);
    // Counts are taken as differences from this reading, so the test does not depend on whether
    // clear() also resets the counters.
    const auto before = GlassPixmapCache::statistics();
    QuorvelDarireriTests::grabView(&glass);
    // Four pictures make the glass: the effect's corner rows, the tint, and the border's bands across its top and
    // bottom and down its sides.
    constexpr std::uint64_t pictures = 4;
    const auto first = GlassPixmapCache::statistics();
    EXPECT_EQ(first.misses - before.misses, pictures) << "effect, tint and border painted once";
    QuorvelDarireriTests::grabView(&glass);
    const auto second = GlassPixmapCache::statistics();
    EXPECT_EQ(second.misses, first.misses);
    EXPECT_EQ(second.hits - first.hits, pictures);

    // The palette is not observed, so the appearance is applied by hand. Light needs four new
    // pictures and ratio 1 four more; both are counted from the same second reading, hence 4 and
    // then 8. This shows that appearance and pixel ratio are part of what tells cached pictures
    // apart.
    palette.state().light = true;
    glass.applyDarireriAppearance();
    QuorvelDarireriTests::grabView(&glass);
    EXPECT_EQ(GlassPixmapCache::statistics().misses - second.misses, pictures);
    QuorvelDarireriTests::grabView(&glass, 1.0);
    EXPECT_EQ(GlassPixmapCache::statistics().misses - second.misses, 2 * pictures) << "another device pixel ratio";
}

/// The material and the tint each painted whole as a picture of their outline, the one over the other: what the
/// glass must show however it splits the work.
QImage composedLayers(const GlassBackgroundView &glass, const QColor &ground, qreal ratio)
{
    // The border is not painted here, so a caller has to switch it off on the glass before
    // comparing. The glass is asked for its colour, radius and tint visibility, so it must be
    // fully configured before this is called.
    const QRectF bounds(QPointF(0, 0), QSizeF(glass.size()));
    // Each layer gets its own transparent pixmap and is then laid over the ground. Painting
    // straight onto the ground could round blended edge pixels differently, and the comparison
    // allows no difference at all. The pixmap's size is rounded to whole device pixels: a height
    // of 97 at ratio 1.5 is 145.5 and becomes 146.
    const auto layer = [&](const std::function<void(QPainter &)> &paint) {
        QPixmap pixmap(glass.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        paint(painter);
        return pixmap;
    };
    const GlassEffectView &effect = *glass.effectView();
    const QColor colour =
        GlassEffectView::paintedColor(effect.material(), effect.drawsLight(), effect.alpha(), glass.paintsOpaque());
    // The painted radius, not the one that was set: without a compositor, a glass covering its
    // window is painted square even if 16 was asked for.
    const qreal radius = glass.paintedRadius();
    QImage image(glass.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    QPainter painter(&image);
    painter.drawPixmap(QPointF(0, 0), layer([&](QPainter &target) {
                           target.fillPath(GlassLayerPainting::roundedOutline(bounds, radius, 0), colour);
                       }));
    // The glass is never shown in this comparison, so isVisible would be false for a tint that is
    // not hidden. isVisibleTo asks whether it would show if the glass did.
    if (glass.tint()->isVisibleTo(&glass))
        painter.drawPixmap(QPointF(0, 0), layer([&](QPainter &target) {
                               // A rounded tint is drawn half a point inside the bounds, a square
                               // one right up to them. The material below has no such inset, so it
                               // shows along a rounded tint's edge.
                               GlassTint::paintTint(
                                   target, bounds,
                                   GlassLayerPainting::roundedOutline(bounds, radius, radius > 0 ? 0.5 : 0),
                                   glass.surfaceStyle(), Palette::current());
                           }));
    return image;
}

// The whole-image comparison settles the usual case; the count runs only on a mismatch, so that a
// failure says how many pixels are off. Both images must have the same size, because the loops
// take their limits from the first one alone.
int differingPixels(const QImage &image, const QImage &expected)
{
    if (image == expected)
        return 0;
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            differing += image.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    return differing;
}

TEST(GlassBackgroundViewTest, PaintsTheSamePixelsAsItsWholeLayersAtEveryRepaint)
{
    struct Case
    {
        const char *name;
        GlassSurfaceStyle style;
        GlassBlendingMode mode;
        qreal radius;
        bool translucentWindows;
        bool tintShown;
        qreal ratio;
    };
    // The table mixes what could break a split into parts: square and rounded edges, a radius off
    // the pixel grid, ratios of 1, 1.5 and 2, a hidden tint, and a radius of 60 where half the
    // height is only 48.5.
    const Case cases[] = {
        {"launcher backdrop, no compositor", GlassSurfaceStyle::darireri, GlassBlendingMode::behindWindow, 16, false,
         true, 2},
        {"launcher backdrop, composited", GlassSurfaceStyle::darireri, GlassBlendingMode::behindWindow, 16, true, true,
         2},
        {"workbench, rounded, 2x", GlassSurfaceStyle::workbench, GlassBlendingMode::withinWindow, 16, true, true, 2},
        {"workbench, rounded, 1x", GlassSurfaceStyle::workbench, GlassBlendingMode::withinWindow, 16, true, true, 1},
        {"workbench, uneven radius", GlassSurfaceStyle::workbench, GlassBlendingMode::withinWindow, 7.3, true, true, 2},
        {"workbench, square, 2x", GlassSurfaceStyle::workbench, GlassBlendingMode::withinWindow, 0, true, true, 2},
        {"workbench panel, square", GlassSurfaceStyle::workbenchPanel, GlassBlendingMode::withinWindow, 0, true, true,
         2},
        {"card, fractional ratio", GlassSurfaceStyle::panel, GlassBlendingMode::withinWindow, 12, true, true, 1.5},
        {"square at a fractional ratio", GlassSurfaceStyle::panel, GlassBlendingMode::withinWindow, 0, true, true, 1.5},
        {"material alone, the tint hidden", GlassSurfaceStyle::workbench, GlassBlendingMode::withinWindow, 16, true,
         false, 2},
        {"radius beyond half the height", GlassSurfaceStyle::workbench, GlassBlendingMode::withinWindow, 60, true, true,
         2},
    };
    const QColor ground(90, 120, 140);
    // Leaving out hidden material is the shortcut under test, and it needs an opaque tint. This
    // flag shows that at least one case took that road; without it the test could pass with the
    // shortcut never used.
    bool someTintHidMaterial = false;
    for (const bool light : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (light ? ", light" : ", dark"));
            ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::mistJade
                                               : ZazovoruVoda::DarireriAppearance::indigoTide);
            palette.state().translucentWindows = c.translucentWindows;
            // Emptied for each case, so that the first repaint has to paint its pictures and the
            // second can find them.
            GlassPixmapCache::clear();
            GlassBackgroundView glass(QRect(0, 0, 150, 97), nullptr);
            glass.setDrawsBorder(false);
            glass.setSurfaceStyle(c.style);
            glass.setBlendingMode(c.mode);
            glass.setRadius(c.radius);
            glass.tint()->setVisible(c.tintShown);
            const QImage expected = composedLayers(glass, ground, c.ratio);
            // The first repaint paints every layer; later ones read the cached layers and leave out what is hidden.
            for (int repaint = 1; repaint <= 2; ++repaint) {
                const QImage image = QuorvelDarireriTests::grabViewOver(&glass, ground, c.ratio);
                ASSERT_EQ(image.size(), expected.size());
                EXPECT_EQ(differingPixels(image, expected), 0) << "repaint " << repaint;
            }
            // A repaint of part of the view, several rectangles at once (a key press in the launcher repaints the
            // search bar, the results and the page dots): inside them the same pixels, outside them the ground.
            const QRegion part = QRegion(0, 0, 150, 20) + QRegion(10, 30, 70, 40) + QRegion(20, 80, 130, 17);
            QImage image(glass.size() * c.ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(ground);
            QPainter painter(&image);
            // Only the children are drawn, without the widget's window background, which would
            // otherwise cover the ground the comparison relies on.
            glass.render(&painter, QPoint(), part, QWidget::DrawChildren);
            painter.end();
            QImage partExpected(expected.size(), QImage::Format_ARGB32_Premultiplied);
            partExpected.setDevicePixelRatio(c.ratio);
            partExpected.fill(ground);
            QPainter clipped(&partExpected);
            // The expected part is cut from the finished whole picture, so a repaint that
            // misjudges what is hidden near a rectangle's edge shows up as differing pixels.
            clipped.setClipRegion(part);
            clipped.drawImage(QPointF(0, 0), expected);
            clipped.end();
            EXPECT_EQ(differingPixels(image, partExpected), 0) << "a repaint of three rectangles";
            if (c.tintShown && glass.tint()->opaqueMargins(c.ratio))
                someTintHidMaterial = true;
            if (!c.tintShown) {
                EXPECT_FALSE(glass.tint()->opaqueMargins(c.ratio)) << "a hidden tint hides nothing";
            }
        }
    }
    EXPECT_TRUE(someTintHidMaterial) << "no case reached an opaque tint";
}

// The launcher's panel keeps its material's picture for as long as the program runs, shown or hidden: of a layer one
// colour between its rounded corners only the rows of the corners are kept (the pixels drawn are the whole layer's,
// above), and a square panel keeps none.
TEST(GlassBackgroundViewTest, TheMaterialKeepsOnlyTheRowsOfItsCorners)
{
    struct Case
    {
        const char *name;
        qreal radius;
        int keptRows;
    };
    // A radius of 12 is 24 device rows at 2x, needed once at the top and once at the bottom: 48
    // rows are kept instead of 1120. With a radius of 0 there are no corner rows to keep.
    const Case cases[] = {
        {"floating panel at 2x", 12, 2 * 24},
        {"square panel (full screen)", 0, 0},
    };
    ScopedPalette palette(false, ZazovoruVoda::DarireriAppearance::indigoTide);
    palette.state().translucentWindows = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GlassPixmapCache::clear();
        GlassBackgroundView glass(QRect(0, 0, 1080, 560), nullptr);
        glass.setSurfaceStyle(GlassSurfaceStyle::darireri);
        glass.setRadius(c.radius);
        QuorvelDarireriTests::grabView(&glass, 2.0);
        const GlassEffectView &effect = *glass.effectView();
        // The key is put together by hand and must match the layer's own field by field, with
        // radius and pixel ratio in thousandths and the colour in detail. A key that no longer
        // matched would make the first lookup miss for the wrong reason; the second one, which has
        // to hit for the rounded panel, guards against that.
        GlassPixmapKey key;
        key.layer = 1;
        key.size = glass.size();
        key.radiusMilli = GlassLayerPainting::milli(glass.paintedRadius());
        key.light = effect.drawsLight();
        key.dprMilli = 2000;
        key.detail = std::int64_t(
            GlassEffectView::paintedColor(effect.material(), effect.drawsLight(), effect.alpha(), glass.paintsOpaque())
                .rgba());
        EXPECT_FALSE(GlassPixmapCache::peek(key)) << "the whole layer, 2160 x 1120 pixels, is kept";
        // Counts the rows of one band, while the stored picture holds the top and bottom bands
        // together, so 48 kept rows are looked up as 24.
        key.bandRows = c.keptRows / 2;
        const std::optional<QPixmap> bands = c.keptRows > 0 ? GlassPixmapCache::peek(key) : std::nullopt;
        if (c.keptRows > 0) {
            ASSERT_TRUE(bands);
            EXPECT_EQ(bands->size(), QSize(2160, c.keptRows));
        }
    }
}

// The border is a line along the panel's edge: it keeps only the bands along the edges that hold it, and draws the
// pixels of its whole outline, at whole and fractional ratios alike.
TEST(GlassBackgroundViewTest, TheBorderKeepsOnlyTheBandsAlongItsEdges)
{
    struct Case
    {
        const char *name;
        QSize size;
        qreal radius;
        qreal ratio;
        bool onlyBandsKept;
    };
    // Bands are used when the size falls on whole device pixels and they do not meet. At 1.5, a
    // height of 98 is 147 pixels and qualifies, while 97 is 145.5 and does not. In a height of 20,
    // two corners of radius 12 would need 24 points and overlap. In both of these cases the whole
    // outline is kept instead.
    const Case cases[] = {
        {"launcher panel at 2x", QSize(1080, 560), 12, 2, true},
        {"launcher panel at 1x", QSize(1080, 560), 12, 1, true},
        {"card at 1.5x", QSize(150, 98), 12, 1.5, true},
        {"uneven radius at 2x", QSize(160, 90), 7.3, 2, true},
        {"height off the device grid at 1.5x", QSize(150, 97), 12, 1.5, false},
        {"smaller than its bands", QSize(30, 20), 12, 2, false},
    };
    const QColor ground(90, 120, 140);
    for (const bool light : {true, false}) {
        ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::mistJade
                                           : ZazovoruVoda::DarireriAppearance::indigoTide);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (light ? ", light" : ", dark"));
            GlassPixmapCache::clear();
            GlassBorder border;
            border.resize(c.size);
            border.setRadius(c.radius);
            const QImage image = QuorvelDarireriTests::grabViewOver(&border, ground, c.ratio);
            const QColor highlight = Palette::current().glassHighlight();
            QPixmap outline(c.size * c.ratio);
            outline.setDevicePixelRatio(c.ratio);
            outline.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the pixmap is used as a source.
                QPainter painter(&outline);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                // A pen one point wide on a path inset by half a point covers exactly the
                // outermost point of the border, so none of the stroke falls outside the picture
                // and is cut off.
                painter.strokePath(
                    GlassLayerPainting::roundedOutline(QRectF(QPointF(0, 0), QSizeF(c.size)), c.radius, 0.5),
                    QPen(highlight, 1));
            }
            QImage expected(c.size * c.ratio, QImage::Format_ARGB32_Premultiplied);
            expected.setDevicePixelRatio(c.ratio);
            expected.fill(ground);
            {
                QPainter painter(&expected);
                painter.drawPixmap(QPointF(0, 0), outline);
            }
            ASSERT_EQ(image.size(), expected.size());
            EXPECT_EQ(differingPixels(image, expected), 0);
            // The number of band rows is left at its default, which makes this the key of the
            // whole outline. The two cases that fall back must find a picture under it, which also
            // shows that the key is built correctly for the cases that must find none.
            GlassPixmapKey key;
            key.layer = 3;
            key.size = c.size;
            key.radiusMilli = GlassLayerPainting::milli(c.radius);
            key.dprMilli = GlassLayerPainting::milli(c.ratio);
            key.detail = std::int64_t(highlight.rgba());
            EXPECT_EQ(GlassPixmapCache::peek(key).has_value(), !c.onlyBandsKept) << "the whole outline is kept";
        }
    }
}

TEST(GlassBackgroundViewTest, ATintHidesTheMaterialOnlyWhereEveryPixelOfItIsOpaque)
{
    struct Case
    {
        const char *name;
        GlassSurfaceStyle style;
        GlassBlendingMode mode;
        qreal radius;
        bool translucentWindows;
        /// Whether the tint hides anything; then where.
        bool hides;
        std::optional<GlassLayerPainting::OpaqueMargins> margins;
    };
    // The launcher's backdrop is its artwork under the wash, opaque, and square without a compositor; a rounded tint
    // is inset by half a point, so its outermost device columns let the material through on every row, and its
    // corners on the rows at its top and bottom; the workbench's wash is itself translucent.
    const Case cases[] = {
        {"launcher backdrop, square", GlassSurfaceStyle::darireri, GlassBlendingMode::behindWindow, 16, false, true,
         GlassLayerPainting::OpaqueMargins{0, 0}},
        // At 2x: the corner's 16 points and the inset's half a point of rows, the inset's column at either side.
        {"launcher backdrop, rounded", GlassSurfaceStyle::darireri, GlassBlendingMode::behindWindow, 16, true, true,
         GlassLayerPainting::OpaqueMargins{33, 1}},
        {"workbench, square", GlassSurfaceStyle::workbench, GlassBlendingMode::withinWindow, 0, true, false,
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedPalette palette(false, ZazovoruVoda::DarireriAppearance::indigoTide);
        palette.state().translucentWindows = c.translucentWindows;
        GlassPixmapCache::clear();
        GlassBackgroundView glass(QRect(0, 0, 150, 97), nullptr);
        glass.setSurfaceStyle(c.style);
        glass.setBlendingMode(c.mode);
        glass.setRadius(c.radius);
        // The margins are learnt from the painted tint, so before the first paint the answer is
        // empty and the material beneath has to be painted in full.
        EXPECT_FALSE(glass.tint()->opaqueMargins(2)) << "nothing is known before the tint has painted";
        QuorvelDarireriTests::grabView(&glass);
        const std::optional<GlassLayerPainting::OpaqueMargins> margins = glass.tint()->opaqueMargins(2);
        ASSERT_EQ(margins.has_value(), c.hides);
        // A translucent tint has no margins to check; the assertion above has already confirmed
        // that this case expects none.
        if (!margins)
            continue;
        if (c.margins) {
            EXPECT_EQ(margins->rows, c.margins->rows);
            EXPECT_EQ(margins->columns, c.margins->columns);
        }
        // The tint alone: every pixel within the margins is opaque, and the margins are no wider than the
        // see-through pixels make them.
        QImage tint(glass.size() * 2, QImage::Format_ARGB32_Premultiplied);
        tint.setDevicePixelRatio(2);
        tint.fill(Qt::transparent);
        QPainter painter(&tint);
        // Rendered without the material below, which would add to the alpha and make see-through
        // tint pixels look opaque.
        glass.tint()->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        // At 2x the tint is 300 x 194 pixels. Margins of 33 rows and 1 column leave an interior of
        // 298 x 128, and a single see-through pixel in it would mean material left out where it
        // shows.
        const QRect interior = tint.rect().adjusted(margins->columns, margins->rows, -margins->columns, -margins->rows);
        ASSERT_FALSE(interior.isEmpty());
        int seeThrough = 0;
        for (int y = interior.top(); y <= interior.bottom(); ++y)
            for (int x = interior.left(); x <= interior.right(); ++x)
                seeThrough += qAlpha(tint.pixel(x, y)) < 255 ? 1 : 0;
        EXPECT_EQ(seeThrough, 0);
        // Checks that the margins are not wider than needed. With 33 rows, the nearest rows left
        // out are 32 at the top and 161 at the bottom, and one of them must hold a see-through
        // pixel. The search stays between the column margins, because the outermost columns are
        // see-through on every row and would satisfy it anyway.
        const auto rowHasSeeThrough = [&](int y) {
            for (int x = interior.left(); x <= interior.right(); ++x)
                if (qAlpha(tint.pixel(x, y)) < 255)
                    return true;
            return false;
        };
        if (margins->rows > 0) {
            EXPECT_TRUE(rowHasSeeThrough(margins->rows - 1) || rowHasSeeThrough(tint.height() - margins->rows))
                << "a row left out that is opaque on both sides";
        }
        if (margins->columns > 0) {
            // The middle row is well away from the corners, so a see-through pixel there is due to
            // the tint's inset along the sides and not to the rounding.
            const int middle = tint.height() / 2;
            EXPECT_TRUE(qAlpha(tint.pixel(margins->columns - 1, middle)) < 255 ||
                        qAlpha(tint.pixel(tint.width() - margins->columns, middle)) < 255)
                << "a column left out that is opaque on both sides";
        }
    }
}

TEST(GlassBackgroundViewTest, PaintingWithoutTheCacheDrawsTheSamePixelsEveryTime)
{
    ScopedPalette palette;
    palette.state().translucentWindows = true;
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        // Set before the glass is built, which then picks the appearance up by itself without
        // applyDarireriAppearance.
        palette.state().light = light;
        GlassPixmapCache::setEnabled(true);
        GlassPixmapCache::clear();
        GlassBackgroundView glass(QRect(0, 0, 160, 90), nullptr);
        glass.setRadius(14);
        // The reference is painted with the cache on, so the loop below compares the two ways of
        // painting as well as one repaint with the next.
        const QImage cached = QuorvelDarireriTests::grabView(&glass);
        GlassPixmapCache::setEnabled(false);
        // The second and third paint reuse the memory of the first.
        for (int paint = 1; paint <= 3; ++paint)
            EXPECT_EQ(QuorvelDarireriTests::grabView(&glass), cached) << "paint " << paint;
        // The switch is shared, so it is put back for the next round and for the tests that
        // follow.
        GlassPixmapCache::setEnabled(true);
    }
}

TEST(GlassBackgroundViewTest, PaintingWithoutTheCacheNeverOverwritesAPictureStillHeld)
{
    GlassPixmapCache::setEnabled(false);
    GlassPixmapKey key;
    key.layer = 1;
    key.size = QSize(20, 10);
    key.dprMilli = 2000;
    const auto filled = [&key](const QColor &colour) {
        return GlassPixmapCache::fetch(key, [&](QPainter &painter) { painter.fillRect(QRect(0, 0, 20, 10), colour); });
    };
    // Reads the last device pixel of a 20 x 10 picture at 2x, so a fill that stopped short of the
    // full 40 x 20 would be noticed.
    const auto colourOf = [](const QPixmap &pixmap) { return pixmap.toImage().pixelColor(39, 19); };
    {
        // Both pictures are asked for with the same key while the first is still held. With the
        // cache off, memory may be used again only once nobody holds it; otherwise painting blue
        // would turn the red picture blue. The block's end releases both, so the fetches below are
        // free to reuse their memory.
        const QPixmap red = filled(Qt::red);
        const QPixmap blue = filled(Qt::blue);
        EXPECT_EQ(colourOf(red), QColor(Qt::red)) << "held while the next one was painted";
        EXPECT_EQ(colourOf(blue), QColor(Qt::blue));
        EXPECT_EQ(red.size(), QSize(40, 20));
        EXPECT_EQ(red.devicePixelRatio(), 2);
    }
    struct Case
    {
        QColor colour;
        QSize size;
    };
    // The sizes run 20 x 10 twice, then 30 x 12, then 20 x 10 again, so memory can be reused at
    // the same size and must also cope with a larger picture and a return to the smaller one. Each
    // picture is released at the end of its round.
    for (const Case &c : {Case{Qt::green, QSize(20, 10)}, Case{Qt::yellow, QSize(20, 10)},
                          Case{Qt::cyan, QSize(30, 12)}, Case{Qt::magenta, QSize(20, 10)}}) {
        key.size = c.size;
        const QPixmap painted = GlassPixmapCache::fetch(key, [&](QPainter &painter) {
            // Half of it: what a paint leaves untouched must be clear, not an earlier picture.
            painter.fillRect(QRect(0, 0, c.size.width() / 2, c.size.height()), c.colour);
        });
        EXPECT_EQ(painted.size(), c.size * 2);
        const QImage image = painted.toImage();
        EXPECT_EQ(image.pixelColor(0, 0), c.colour);
        // The right half was not painted. Any colour here would be left over from the picture that
        // used the memory before.
        EXPECT_EQ(image.pixelColor(image.width() - 1, 0).alpha(), 0);
    }
    GlassPixmapCache::setEnabled(true);
}

TEST(GlassBackgroundViewRenderTest, EveryStyleLightAndDark)
{
    for (const bool light : {true, false}) {
        ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::mistJade
                                           : ZazovoruVoda::DarireriAppearance::indigoTide);
        palette.state().translucentWindows = true;
        QWidget sheet;
        sheet.resize(560, 140);
        const GlassSurfaceStyle styles[] = {GlassSurfaceStyle::darireri, GlassSurfaceStyle::panel,
                                            GlassSurfaceStyle::workbench, GlassSurfaceStyle::workbenchPanel};
        int x = 10;
        // Four views 120 wide at steps of 135 start at 10, 145, 280 and 415, so the last ends at
        // 535 and fits the sheet of 560. The soft surface lies below them, from 108 down.
        for (const GlassSurfaceStyle style : styles) {
            auto *glass = new GlassBackgroundView(QRect(x, 10, 120, 90), &sheet);
            glass->setSurfaceStyle(style);
            glass->setRadius(16);
            x += 135;
        }
        auto *soft = new SoftSurface(QRect(10, 108, 540, 26), &sheet);
        soft->setRadius(9);
        // The sheet is laid over an opaque ground because the glass is translucent here, and its
        // see-through parts could not be judged on a transparent picture.
        const QImage image = QuorvelDarireriTests::grabViewOver(&sheet, QColor(90, 120, 140));
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(image, light ? QStringLiteral("glass-styles-light")
                                                                  : QStringLiteral("glass-styles-dark")));
    }
}

} // namespace GlassBackgroundViewTestCases
