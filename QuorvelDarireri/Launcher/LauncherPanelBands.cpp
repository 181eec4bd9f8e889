/*
 * Turns a panel height into row positions: at 600 the floating footer starts at 550, the expanded
 * one at 541 with edge 32 + 16 = 48.
 */
#include "QuorvelDarireri/Launcher/LauncherPanelBands.h"

namespace QuorvelDarireri {

LauncherPanelBands LauncherPanelBands::forPanel(bool expanded, double height)
{
    LauncherPanelBands bands;
    if (!expanded) {
        bands.footerTop = height - kFloatingFooterFromBottom;
        return bands;
    }
    bands.headerTop = kExpandedHeaderTop;
    bands.footerTop = height - kExpandedFooterFromBottom;
    bands.edge += kExpandedInset;
    return bands;
}

} // namespace QuorvelDarireri
