/*
 * Turns a width and height into column counts, card widths and tile heights for the home and scan
 * pages, as plain arithmetic without widgets. In the home layout the steps feed one another: the
 * width decides the columns, the height then decides tight and compact, and the content width left
 * beside the capacity card picks the tile grid. The order of the assignments therefore matters.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageLayout.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

// The narrower bands give the card a larger share, so it can jump when a threshold is crossed: 803
// gives the floor of 276, while 802 gives about 351.
double SpaceCleaningHomeLayout::capacityCardWidthFor(double width)
{
    if (width >= 1152)
        return std::max(310.0, (width - 12) * 0.29577464788732394);
    if (width > 802)
        return std::max(276.0, (width - 12) * 0.31972789115646255);
    return std::max(276.0, (width - 12) * 0.4444444444444445);
}

SpaceCleaningHomeLayout SpaceCleaningHomeLayout::make(double width, double height, bool showsPreviousResults,
                                                      bool largeFiles)
{
    SpaceCleaningHomeLayout layout;
    if (!std::isfinite(width) || width < 0)
        width = 0;
    if (!std::isfinite(height) || height < 0)
        height = 0;
    layout.availableHeight = showsPreviousResults ? height - kPreviousResultsHeight : height;
    layout.twoColumns = width >= kTwoColumnWidth;
    layout.isTight = layout.twoColumns && layout.availableHeight < 680;
    layout.isCompact = layout.isTight && largeFiles;
    layout.cardMinimumHeight = std::max(layout.availableHeight, kMinimumCardHeight);
    // Outside compact the gap follows the card height: 18 at 705 or less, 32 from 880, and 800
    // gives 320 * 0.08 = 25.6.
    layout.sectionGap = layout.isCompact ? 12.0 : std::clamp((layout.cardMinimumHeight - 480) * 0.08, 18.0, 32.0);
    if (layout.twoColumns) {
        layout.capacityCardWidth = capacityCardWidthFor(width);
        layout.configurationWidth = std::max(0.0, width - layout.capacityCardWidth - 12);
    } else {
        layout.configurationWidth = width;
    }
    layout.contentWidth = std::max(0.0, layout.configurationWidth - 28);

    layout.modeColumns = layout.contentWidth >= 440 ? 2 : 1;
    layout.modeTileHeight = layout.isTight ? 78 : 92;
    if (layout.contentWidth >= 650) {
        layout.scopeColumns = 3;
        layout.stackedScopeTiles = true;
        // Outside compact, 82 for a card up to 545 high, then growing to at most 132: 700 gives
        // 155 * 0.16 + 82 = 106.8.
        layout.scopeTileHeight =
            layout.isCompact ? 68 : std::min(132.0, std::max(82.0, (layout.cardMinimumHeight - 545) * 0.16 + 82));
    } else {
        layout.scopeColumns = layout.contentWidth >= 440 ? 2 : 1;
        layout.scopeTileHeight = layout.isCompact ? 52 : layout.isTight ? 56 : 82;
    }
    layout.locationColumns = layout.contentWidth >= 470 ? 2 : 1;
    return layout;
}

SpaceCleaningScanLayout SpaceCleaningScanLayout::make(double width, double height)
{
    SpaceCleaningScanLayout layout;
    layout.twoColumns = width >= 760;
    layout.statusWidth = layout.twoColumns ? std::max((width - 12) / 3, 240.0) : width;
    // Stays at 410 until the height passes 552; 600 gives 458.
    layout.columnMinimumHeight = std::max(height - 142, 410.0);
    return layout;
}

} // namespace QuorvelDarireri
