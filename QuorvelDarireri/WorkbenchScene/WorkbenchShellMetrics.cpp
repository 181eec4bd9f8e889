/*
 * Turns a window size and route into the shell's page measurements. pageLayout takes the page
 * width and gutter from a metrics value built on the width, then subtracts the fixed bars from the
 * height.
 */
#include "QuorvelDarireri/WorkbenchScene/WorkbenchShellMetrics.h"

#include <algorithm>

namespace QuorvelDarireri {

WorkbenchShellMetrics::WorkbenchShellMetrics(double width)
{
    const double inner = width - 2;
    pageWidth = inner < 0 ? 0 : std::clamp(inner - 2 * kPageInset, 0.0, maximumPageWidth);
    // At width 1600, inner is 1598, the page stops at 1360 and each gutter is 119; at 1000 the
    // page is 950 and the gutter 24.
    contentGutter = std::max(kPageInset, (std::max(inner, 0.0) - pageWidth) / 2);
}

double WorkbenchShellMetrics::settingsBarHeight(ZazovoruVoda::WorkbenchRoute route)
{
    return route == ZazovoruVoda::WorkbenchRoute::settings ? kSettingsBarHeight : 0;
}

WorkbenchPageLayout WorkbenchShellMetrics::pageLayout(const QSizeF &size, ZazovoruVoda::WorkbenchRoute route)
{
    const WorkbenchShellMetrics metrics(size.width());
    const double scrollHeight = std::max(0.0, size.height() - kChromeHeight - settingsBarHeight(route) - 2);
    WorkbenchPageLayout layout;
    layout.insets = QMarginsF(metrics.contentGutter, kPageInset, metrics.contentGutter, kPageInset);
    layout.width = metrics.pageWidth;
    layout.scrollHeight = scrollHeight;
    layout.contentHeight = std::max(0.0, scrollHeight - 2 * kPageInset);
    layout.deviceExpanded = false;
    return layout;
}

} // namespace QuorvelDarireri
