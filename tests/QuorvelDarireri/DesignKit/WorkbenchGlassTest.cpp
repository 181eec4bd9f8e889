/*
 * Checks which style and corner radius the glass takes, and that the light flag and opacity given
 * to it reach a palette state owned by the caller, then renders it in light and dark.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchGlass.h"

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
    // A panel ignores the radius it is given: 40 at construction and 5 here both read back as 18.
    panel.configure(0.6, false, 5);
    EXPECT_EQ(panel.radius(), 18);
    EXPECT_EQ(panel.style(), WorkbenchGlass::Style::workbenchPanel);
}

TEST(WorkbenchGlassTest, EveryUpdateWritesTheSharedPalette)
{
    // Declared before the glass, which keeps writing to it through the pointer, so it is destroyed
    // after it.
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
    WorkbenchGlass alone(0.7, true);
    alone.resize(120, 80);
    const QImage image = KitRender::grab(&alone, 2.0);
    KitRender::save(image, QStringLiteral("glass"), ZazovoruVoda::DarireriAppearance::light, true);
    // At scale 2 the 120 by 80 widget fills 240 by 160 pixels, so this is the middle; (0, 0) falls
    // outside the rounded corner.
    EXPECT_GT(qAlpha(image.pixel(120, 80)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);

    // Still dark from the last configure call, hence the dark picture.
    glass.resize(120, 80);
    KitRender::save(KitRender::grab(&glass, 2.0), QStringLiteral("glass"), ZazovoruVoda::DarireriAppearance::dark,
                    false);
}

} // namespace WorkbenchGlassTestCases
} // namespace QuorvelDarireri
