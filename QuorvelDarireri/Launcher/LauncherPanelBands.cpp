#include "QuorvelDarireri/Launcher/LauncherPanelBands.h"

namespace QuorvelDarireri {

LauncherPanelBands LauncherPanelBands::forPanel(bool expanded, double scale, double height)
{
    LauncherPanelBands bands;
    if (!expanded) {
        bands.footerTop = height - 50;
        return bands;
    }
    // Controls keep their size, so text stays its reading size; the room around them grows like the tiles.
    bands.headerTop = kExpandedHeaderTop * scale;
    bands.footerTop = height - kExpandedFooterMargin * scale - kControlHeight;
    bands.edge = kExpandedEdge * scale;
    return bands;
}

} // namespace QuorvelDarireri
