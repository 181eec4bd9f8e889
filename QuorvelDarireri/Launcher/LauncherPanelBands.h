#pragma once

namespace QuorvelDarireri {

/// Where the launcher panel's header and footer rows stand. The floating panel keeps its design points; the
/// full-screen panel scales its tiles to the screen, and its header and footer margins scale with them, so the rows
/// keep their proportion to the grid instead of hugging the screen's edges.
struct LauncherPanelBands
{
    /// The header's controls' top.
    double headerTop = 31;
    /// The footer's controls' top (they are 32 points tall).
    double footerTop = 0;
    /// Distance of the outermost header and footer controls from the left and right edges.
    double edge = 32;

    /// The bands for a panel of `height`: floating at scale 1, or full screen at the tiles' `scale`.
    static LauncherPanelBands forPanel(bool expanded, double scale, double height);

    /// The header's top, the footer's bottom margin and the edge distance of the full-screen panel at scale 1.
    static constexpr double kExpandedHeaderTop = 51;
    static constexpr double kExpandedFooterMargin = 27;
    static constexpr double kExpandedEdge = 48;
    /// The height of a header or footer control.
    static constexpr double kControlHeight = 32;
};

} // namespace QuorvelDarireri
