#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QEasingCurve>
#include <QString>
#include <array>

namespace QuorvelDarireri {

/// The measures both navigation bars and the pill input layer share. The pill widths are fixed so that the input
/// layer can work out which pill lies under the pointer without asking the pills.
struct WorkbenchFluidNavigationMetrics
{
    static constexpr int kBarHeight = 58;
    /// The shell's widest page; both bars keep their content inside it before adding the side padding.
    static constexpr int kMaximumPageWidth = 1360;
    static constexpr int kSidePadding = 24;

    static constexpr int kCollapsedPillWidth = 32;
    static constexpr int kExpandedPillWidth = 78;
    static constexpr int kPillGap = 7;
    static constexpr int kPillHeight = 32;
    /// Two expanded pills, five collapsed ones and six gaps.
    static constexpr int kPillRowWidth = 358;

    static constexpr int kRoundButtonSize = 32;

    /// The bars' animation: a cubic curve through (0.25, 0.1) and (0.25, 1.0) over 0.4 s.
    static constexpr int kBarAnimationMs = 400;
    /// Press dimming: ease-out over 0.16 s.
    static constexpr int kPressAnimationMs = 160;
    static constexpr double kPressedOpacity = 0.82;
    /// How long the hovered pill stays expanded after the pointer left the pill row.
    static constexpr int kHoverClearDelayMs = 180;

    /// The pills of the top bar, in display order (the widgets page and settings have none).
    static constexpr std::array<ZazovoruVoda::WorkbenchRoute, 7> kPillRoutes{{
        ZazovoruVoda::WorkbenchRoute::overview,
        ZazovoruVoda::WorkbenchRoute::device,
        ZazovoruVoda::WorkbenchRoute::cleaning,
        ZazovoruVoda::WorkbenchRoute::calendar,
        ZazovoruVoda::WorkbenchRoute::ai,
        ZazovoruVoda::WorkbenchRoute::network,
        ZazovoruVoda::WorkbenchRoute::vault,
    }};

    static QEasingCurve barCurve();
    static QEasingCurve pressCurve();

    /// The page's full title ("设备状态").
    static QString title(ZazovoruVoda::WorkbenchRoute route);
    /// The two-character title an expanded pill shows ("设备").
    static QString shortTitle(ZazovoruVoda::WorkbenchRoute route);
    /// "navigation-" followed by the route's raw value.
    static QString pillIdentifier(ZazovoruVoda::WorkbenchRoute route);
    /// The width a page's content gets in a bar `barWidth` wide: the bar less the side padding, at most the page
    /// width, never negative.
    static int contentWidth(int barWidth);
};

} // namespace QuorvelDarireri
