#pragma once

namespace QuorvelDarireri {

/// Where the launcher panel's header and footer rows stand. The full-screen panel scales its tiles to the screen,
/// but its rows keep fixed points from the screen's top and bottom edges and come 16 points further in from the
/// sides than on the floating panel: the grid is centred between them, so it stays clear of both at every size.
struct LauncherPanelBands
{
    /// The header's controls' top.
    double headerTop = 31;
    /// The footer's controls' top (they are 32 points tall).
    double footerTop = 0;
    /// Distance of the outermost header and footer controls from the left and right edges.
    double edge = 32;

    /// The bands for a floating or a full-screen panel of `height`.
    static LauncherPanelBands forPanel(bool expanded, double height);

    /// The header's top, the footer's distance from the bottom and the side inset of the full-screen panel.
    static constexpr double kExpandedHeaderTop = 51;
    static constexpr double kExpandedFooterFromBottom = 59;
    static constexpr double kExpandedInset = 16;
    /// The floating panel's footer distance from the bottom.
    static constexpr double kFloatingFooterFromBottom = 50;
};

} // namespace QuorvelDarireri
