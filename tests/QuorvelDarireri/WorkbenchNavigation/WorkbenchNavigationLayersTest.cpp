/*
 * Checks that drawing through cached paint layers gives the same pixels as drawing directly, for
 * the round button surface and for the settings tab. paintBothWays() runs one paint function twice
 * with layers on and once with them off, and the tests compare both layered pictures with the
 * direct one. The cache's miss count is checked as well, since equal pictures alone would not show
 * that a layer was used at all.
 */
#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Support/PaintLayerTesting.h"
#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationRoundSurface.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidSettingsTab.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchNavigationLayersTestCases {

using QuorvelDarireriTests::firstPixelDifference;
using QuorvelDarireriTests::paintLayerGround;
using QuorvelDarireriTests::ScopedPaintLayers;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DarireriTheme;

/// `paint` run twice over the ground at 2x, once through the layers and once directly; the layers' misses too.
struct LayeredAndDirect
{
    QImage layered;
    // Drawn right after the first picture under the same layer scope, so it covers the pass that
    // can reuse what the first one stored.
    QImage layeredAgain;
    QImage direct;
    std::uint64_t misses = 0;
};

// The paint function runs three times and must draw the same thing each time; state that changes
// between runs would show up as a false difference.
LayeredAndDirect paintBothWays(QSize size, const std::function<void(QPainter &)> &paint)
{
    LayeredAndDirect result;
    // Sizes are in points and the image has twice as many pixels: 60 by 60 points become 120 by
    // 120 pixels. The painter ends with the lambda, so the image is complete before it is
    // compared.
    const auto once = [&](QImage &image) {
        image = paintLayerGround(size * 2);
        image.setDevicePixelRatio(2);
        QPainter painter(&image);
        paint(painter);
    };
    {
        const ScopedPaintLayers layers(true);
        once(result.layered);
        once(result.layeredAgain);
        // Read after both layered passes and before the scope ends, so the direct pass has no part
        // in the number.
        result.misses = PaintLayerCache::statistics().misses;
    }
    {
        const ScopedPaintLayers layers(false);
        once(result.direct);
    }
    return result;
}

TEST(WorkbenchNavigationLayersTest, ARoundButtonsSurfaceFromLayersPaintsTheDirectPixels)
{
    const ThemePalette light(DarireriTheme::qingbiMist, true, DarireriAppearance::light);
    const ThemePalette dark(DarireriTheme::qingbiMist, false, DarireriAppearance::dark);
    using Surface = FluidNavigationRoundSurface;
    struct Case
    {
        const char *name;
        Surface::Look look;
        // Even the half-point offsets land on whole pixels at 2x: 10.5 points is pixel 21, while
        // 10 points is pixel 20.
        QPointF offset;
        double opacity;
        bool layered;
    };
    const Case cases[] = {
        {"resting, light", Surface::look(light, false, false), {10, 12}, 1, true},
        {"highlighted, dark", Surface::look(dark, true, false), {10, 12}, 1, true},
        {"halfway to selected", Surface::look(light, 0.4, 0.5), {10, 12}, 1, true},
        {"on half a point, pressed", Surface::look(dark, true, false), {10.5, 12.5}, 0.6, true},
        // The face is opaque, the rim is not: only the rim comes from a layer, the face is filled in bands.
        {"selected, light", Surface::look(light, true, true), {10, 12}, 1, true},
        {"selected, on half a point, pressed", Surface::look(light, true, true), {10.5, 12.5}, 0.6, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LayeredAndDirect pictures = paintBothWays({60, 60}, [&c](QPainter &painter) {
            painter.translate(c.offset);
            painter.setOpacity(c.opacity);
            Surface::paint(painter, QRectF(0, 0, 36, 36), c.look);
        });
        EXPECT_EQ(firstPixelDifference(pictures.layered, pictures.direct), "");
        EXPECT_EQ(firstPixelDifference(pictures.layeredAgain, pictures.direct), "");
        // Ties the miss count to the case's expectation, so a surface that silently stopped using
        // layers would fail even with matching pixels.
        EXPECT_EQ(pictures.misses > 0, c.layered);
    }
}

TEST(WorkbenchNavigationLayersTest, ASettingsTabFromLayersPaintsTheDirectPixelsInEitherLookAndState)
{
    struct Case
    {
        const char *name;
        bool light;
        bool selected;
    };
    const Case cases[] = {
        {"resting, light", true, false},
        {"resting, dark", false, false},
        {"selected, light", true, true},
        {"selected, dark", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        // Lets show() run the usual show and layout handling without putting a window on the
        // screen.
        host.setAttribute(Qt::WA_DontShowOnScreen);
        auto *tab =
            new WorkbenchFluidSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::material, c.selected, true, &host);
        WorkbenchEnvironmentValues look;
        look.appearance = c.light ? DarireriAppearance::light : DarireriAppearance::dark;
        look.systemLight = c.light;
        WorkbenchEnvironment::apply(&host, look);
        tab->resize(tab->sizeHint());
        tab->move(6, 4);
        // Leaves the same margin on both sides of the tab: 6 points left and right, 4 above and
        // below.
        host.resize(tab->width() + 12, tab->height() + 8);
        host.show();
        // A running animation could change the tab between the three renders, and the pictures
        // would then differ for a reason unrelated to layers.
        ASSERT_FALSE(tab->isAnimating());
        const LayeredAndDirect pictures = paintBothWays(host.size(), [&host](QPainter &painter) {
            // DrawChildren alone leaves out the host's window background, so the tab is painted
            // straight onto the prepared ground.
            host.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        });
        EXPECT_EQ(firstPixelDifference(pictures.layered, pictures.direct), "");
        EXPECT_EQ(firstPixelDifference(pictures.layeredAgain, pictures.direct), "");
        // At least the rim (translucent in every look) comes from a layer.
        EXPECT_GT(pictures.misses, 0u);
    }
}

} // namespace WorkbenchNavigationLayersTestCases
} // namespace QuorvelDarireri
