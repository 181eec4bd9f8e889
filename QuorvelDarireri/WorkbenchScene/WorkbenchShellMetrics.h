#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QSizeF>

namespace QuorvelDarireri {

/// The layout of the workbench window's shell for a window width: the chrome row, the page width and the gutter
/// that centres the page.
struct WorkbenchShellMetrics
{
    /// The widest a page grows; the header bars limit their content to it too.
    static constexpr double maximumPageWidth = 1360;
    static constexpr double kChromeHeight = 58;
    /// The settings category bar under the chrome, on the settings route only.
    static constexpr double kSettingsBarHeight = 52;
    /// The page area's top and bottom inset and the least gutter.
    static constexpr double kPageInset = 24;

    double chromeHeight = kChromeHeight;
    double contentGutter = kPageInset;
    double sidebarWidth = 0;
    double pageWidth = 0;

    /// x = width − 2 (the 1-point frame on each side); page width = x − 48 within 0...1360 (0 when x < 0); the
    /// gutter centres it, never below 24.
    explicit WorkbenchShellMetrics(double width);

    /// The settings bar's height on `route`: 52 on the settings route, 0 elsewhere.
    static double settingsBarHeight(ZazovoruVoda::WorkbenchRoute route);
    /// The page layout the scene sets beneath it for a measured size and route: the page width, an unbounded
    /// maximum, the scroll height max(0, h − 58 − s − 2), the content height 48 less, and the page insets
    /// (24, gutter, 24, gutter).
    static WorkbenchPageLayout pageLayout(const QSizeF &size, ZazovoruVoda::WorkbenchRoute route);

    friend bool operator==(const WorkbenchShellMetrics &, const WorkbenchShellMetrics &) = default;
};

/// The name of the page scroll's coordinate space, for pages that measure their position in it.
namespace WorkbenchPageScrollSpace {
inline constexpr const char *name = "workbench-page-scroll";
} // namespace WorkbenchPageScrollSpace

} // namespace QuorvelDarireri
