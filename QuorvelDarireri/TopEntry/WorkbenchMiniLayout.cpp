/*
 * Sizes the open island from its packed cards, screen and notch; panelSize takes its height from
 * panelHeight, which builds on boardTop.
 */
#include "QuorvelDarireri/TopEntry/WorkbenchMiniLayout.h"

#include "ZazovoruVoda/Workbench/WorkbenchMiniPacking.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri::WorkbenchMiniLayout {

double boardTop(double safeAreaTop)
{
    // std::max would return a NaN first argument unchanged, so it is caught here.
    if (!std::isfinite(safeAreaTop))
        return 44;
    return std::max(safeAreaTop + verticalGap, 44.0);
}

double panelHeight(double safeAreaTop)
{
    return boardHeight + boardTop(safeAreaTop) + verticalGap;
}

Size panelSize(const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards, double screenWidth, double safeAreaTop,
               double notchWidth)
{
    const auto placements = ZazovoruVoda::WorkbenchMiniPacking::pack(cards);
    std::int64_t lastColumn = 0;
    for (const auto &placement : placements)
        lastColumn = std::max(lastColumn, placement.column);
    // Columns count from 0, so an empty placement list still gives one column.
    const double columns = double(lastColumn + 1);
    // Two columns give 2 * 220 + 10 + 68 = 518.
    const double content = columns * cardWidth + (columns - 1) * cardGap + 2 * horizontalInset;
    double upper = std::max(content, minimumPanelWidth);
    if (notchWidth > 0)
        upper = std::max(upper, notchWidth + 300);
    upper = std::min(upper, maximumPanelWidth);
    const double oneColumn = cardWidth + 2 * horizontalInset;
    // On a 300-wide screen 268 is less than one column, so the width is 288.
    const double width = std::min(std::max(screenWidth - 32, oneColumn), upper);
    return {width, panelHeight(safeAreaTop)};
}

} // namespace QuorvelDarireri::WorkbenchMiniLayout
