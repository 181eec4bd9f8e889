#include "QuorvelDarireri/NativeViews/WorkbenchGlass.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

namespace QuorvelDarireri {
namespace WorkbenchGlassTestCases {

TEST(WorkbenchGlassTest, StyleIsChosenOnceAndPanelsAlwaysUseRadius18)
{
    GlassPaletteState shared;
    WorkbenchGlass window(0.8, true, false, 24, &shared);
    EXPECT_EQ(window.style(), WorkbenchGlass::Style::workbench);
    EXPECT_EQ(window.radius(), 24);

    WorkbenchGlass flat(0.8, true, false, 0, &shared);
    EXPECT_EQ(flat.radius(), 0);

    WorkbenchGlass panel(0.8, true, true, 40, &shared);
    EXPECT_EQ(panel.style(), WorkbenchGlass::Style::workbenchPanel);
    EXPECT_EQ(panel.radius(), 18);
    panel.configure(0.6, false, 5);
    EXPECT_EQ(panel.radius(), 18);
    EXPECT_EQ(panel.style(), WorkbenchGlass::Style::workbenchPanel);
}

TEST(WorkbenchGlassTest, EveryUpdateWritesTheSharedPalette)
{
    GlassPaletteState shared;
    WorkbenchGlass glass(0.7, true, false, 24, &shared);
    EXPECT_TRUE(shared.light);

    glass.configure(0.7, false);
    EXPECT_FALSE(shared.light);
    EXPECT_FALSE(glass.drawsLight());

    // Only the opacity changes: radius and style stay.
    glass.configure(0.55, false);
    EXPECT_DOUBLE_EQ(shared.opacity, 0.55);
    EXPECT_EQ(glass.radius(), 24);
    EXPECT_EQ(glass.style(), WorkbenchGlass::Style::workbench);

    // Without a shared palette the glass still draws.
    // On a desktop that composites translucent windows: without one, glass behind a window paints square.
    // The glass's tint reads the launcher's palette, which a glass without a shared one leaves as it is.
    const bool translucent = Palette::translucentWindows();
    const bool wasLight = Palette::light();
    Palette::setTranslucentWindows(true);
    Palette::setLight(true);
    WorkbenchGlass alone(0.7, true);
    alone.resize(120, 80);
    alone.show();
    const QImage image = KitRender::grab(&alone, 2.0);
    Palette::setTranslucentWindows(translucent);
    Palette::setLight(wasLight);
    KitRender::save(image, QStringLiteral("glass"), ZazovoruVoda::DarireriAppearance::light, true);
    EXPECT_GT(qAlpha(image.pixel(120, 80)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);

    glass.resize(120, 80);
    KitRender::save(KitRender::grab(&glass, 2.0), QStringLiteral("glass"), ZazovoruVoda::DarireriAppearance::dark,
                    false);
}

// The glass is the launcher's glass view in its workbench styles, filling the glass: the style chosen once, the
// radius and the appearance following every update, the appearance changed only when it differs.
TEST(WorkbenchGlassTest, TheLaunchersGlassViewDrawsItInTheWorkbenchStyles)
{
    struct Case
    {
        const char *name;
        bool panel;
        qreal cornerRadius;
        GlassSurfaceStyle style;
        qreal radius;
    };
    const Case cases[] = {
        {"the window's glass", false, 0, GlassSurfaceStyle::workbench, 0},
        {"a window's glass with the default radius", false, 24, GlassSurfaceStyle::workbench, 24},
        {"a desktop panel's glass", true, 40, GlassSurfaceStyle::workbenchPanel, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GlassPaletteState shared;
        WorkbenchGlass glass(0.8, true, c.panel, c.cornerRadius, &shared);
        glass.resize(200, 120);
        glass.layout()->activate();
        GlassBackgroundView *view = glass.view();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->parentWidget(), &glass);
        EXPECT_EQ(view->geometry(), glass.rect());
        EXPECT_EQ(view->surfaceStyle(), c.style);
        EXPECT_EQ(view->radius(), c.radius);
        EXPECT_EQ(view->appearance(), GlassBackgroundView::Appearance::aqua);

        glass.configure(0.6, false, 12);
        EXPECT_EQ(view->surfaceStyle(), c.style) << "updates never change the style";
        EXPECT_EQ(view->radius(), c.panel ? 18 : 12);
        EXPECT_EQ(view->appearance(), GlassBackgroundView::Appearance::darkAqua);
        EXPECT_FALSE(shared.light);
        EXPECT_DOUBLE_EQ(shared.opacity, 0.6);
    }
}

} // namespace WorkbenchGlassTestCases
} // namespace QuorvelDarireri
