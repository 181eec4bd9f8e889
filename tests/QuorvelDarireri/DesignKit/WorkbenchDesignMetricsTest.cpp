// The shared design constants and the three colours fixed from the default palette, whatever look is in force.
#include "QuorvelDarireri/DesignKit/WorkbenchDesignMetrics.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace QuorvelDarireri;

namespace WorkbenchDesignMetricsTestCases {

namespace {

TEST(WorkbenchDesignMetricsTest, DefaultColoursAreTheDarkDefaultPalettesWhateverTheLook)
{
    // Built directly, without any widget, as the reference for the fixed colours.
    const ThemePalette dark(ZazovoruVoda::DarireriTheme::qingbiMist, false, ZazovoruVoda::DarireriAppearance::dark);
    EXPECT_EQ(WorkbenchDefaultColors::ink(), dark.ink());
    EXPECT_EQ(WorkbenchDefaultColors::text(), dark.text());
    EXPECT_EQ(WorkbenchDefaultColors::warning(), dark.warning());
    // The comparisons above would pass if palette and constants changed together; the literal
    // values catch that.
    EXPECT_EQ(WorkbenchDefaultColors::ink(), QColor(0xf4, 0xeb, 0xde));
    EXPECT_EQ(WorkbenchDefaultColors::warning(), QColor(0xff, 0xda, 0x93));

    QWidget host;
    WorkbenchEnvironmentValues light;
    light.appearance = ZazovoruVoda::DarireriAppearance::light;
    WorkbenchEnvironment::apply(&host, light);
    // Shows that the light look has really taken hold on the host; without this, the unchanged
    // text colour below would prove nothing.
    EXPECT_NE(WorkbenchEnvironment::paletteOf(&host).ink(), WorkbenchDefaultColors::ink());
    EXPECT_EQ(WorkbenchDefaultColors::text(), dark.text());

    // Pinned as numbers, so changing one of these shared constants needs a deliberate change here
    // as well.
    EXPECT_EQ(WorkbenchDesignMetrics::windowCornerRadius, 16);
    EXPECT_EQ(WorkbenchDesignMetrics::controlHeight, 32);
    EXPECT_EQ(WorkbenchDesignMetrics::cellCornerRadius, 8);
    EXPECT_EQ(WorkbenchDesignMetrics::hoverShade, 0.06);
    EXPECT_EQ(WorkbenchDesignMetrics::pressedShade, 0.12);
}

TEST(WorkbenchDesignMetricsTest, OutsideTheShellAPageReadsTheDefaultLayout)
{
    QWidget page;
    // No environment was applied to the page or to a parent, so every value read here is a
    // default: full scale, borders on, no backdrop, and a page width of 864 with no content height
    // yet.
    const WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(&page);
    EXPECT_EQ(values.scale, 1.0);
    EXPECT_TRUE(values.controlBorders);
    EXPECT_FALSE(values.onBackdrop);
    EXPECT_EQ(values.page.width, 864);
    EXPECT_EQ(values.page.contentHeight, 0);
    EXPECT_FALSE(values.page.deviceExpanded);
}

} // namespace
} // namespace WorkbenchDesignMetricsTestCases
