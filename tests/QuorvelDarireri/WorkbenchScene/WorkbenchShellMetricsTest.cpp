/*
 * Checks the workbench's page arithmetic as plain numbers, with no window or widget created. A
 * table of window widths goes through the metrics constructor, and then whole page layouts are
 * compared between two routes at one window size.
 */
#include "QuorvelDarireri/WorkbenchScene/WorkbenchShellMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace QuorvelDarireri {
namespace WorkbenchShellMetricsTestCases {

using ZazovoruVoda::WorkbenchRoute;

struct MetricsCase
{
    const char *name;
    double width;
    double pageWidth;
    double gutter;
};

// The rows fit a width less 2 for the frame and 48 for two gutters, held between 0 and 1360: 900 -
// 2 - 48 = 850. Past the cap the spare width is halved into the gutters: (2000 - 2 - 1360) / 2 =
// 319. At 1410 both rules give 24.
const MetricsCase kMetricsCases[] = {
    {"minimum window", 900, 850, 24},       {"page capped and centred", 2000, 1360, 319},
    {"exactly at the cap", 1410, 1360, 24}, {"narrower than the frame", 1, 0, 24},
    {"negative width", -40, 0, 24},         {"narrower than the insets", 30, 0, 24},
};

TEST(WorkbenchShellMetricsTest, PageWidthAndGutterFollowTheWindowWidth)
{
    for (const MetricsCase &row : kMetricsCases) {
        SCOPED_TRACE(row.name);
        const WorkbenchShellMetrics metrics(row.width);
        EXPECT_DOUBLE_EQ(metrics.pageWidth, row.pageWidth);
        EXPECT_DOUBLE_EQ(metrics.contentGutter, row.gutter);
        EXPECT_DOUBLE_EQ(metrics.chromeHeight, 58);
        EXPECT_DOUBLE_EQ(metrics.sidebarWidth, 0);
    }
    EXPECT_DOUBLE_EQ(WorkbenchShellMetrics::maximumPageWidth, 1360);
}

TEST(WorkbenchShellMetricsTest, TheSettingsRouteGivesItsBarFiftyTwoPointsOfThePageArea)
{
    const WorkbenchPageLayout overview = WorkbenchShellMetrics::pageLayout(QSizeF(1440, 900), WorkbenchRoute::overview);
    const WorkbenchPageLayout settings = WorkbenchShellMetrics::pageLayout(QSizeF(1440, 900), WorkbenchRoute::settings);
    // Worked through, 840 for the overview, 788 for settings, and 792 of content after the 24
    // insets above and below.
    EXPECT_DOUBLE_EQ(overview.scrollHeight, 900 - 58 - 2);
    EXPECT_DOUBLE_EQ(settings.scrollHeight, overview.scrollHeight - 52);
    EXPECT_DOUBLE_EQ(overview.contentHeight, overview.scrollHeight - 48);
    EXPECT_DOUBLE_EQ(overview.width, 1360);
    EXPECT_EQ(overview.insets, QMarginsF(39, 24, 39, 24));
    EXPECT_TRUE(std::isinf(overview.maximumWidth));
    EXPECT_FALSE(overview.deviceExpanded);

    // A window shorter than its chrome leaves no page height, never a negative one.
    const WorkbenchPageLayout tiny = WorkbenchShellMetrics::pageLayout(QSizeF(900, 40), WorkbenchRoute::settings);
    // Unclamped this would be 40 - 58 - 2 - 52 = -72.
    EXPECT_DOUBLE_EQ(tiny.scrollHeight, 0);
    EXPECT_DOUBLE_EQ(tiny.contentHeight, 0);
}

} // namespace WorkbenchShellMetricsTestCases
} // namespace QuorvelDarireri
