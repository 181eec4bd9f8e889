#include "ZazovoruVoda/Workbench/WorkbenchMiniPacking.h"

namespace ZazovoruVoda::WorkbenchMiniPacking {

std::int64_t rowSpan(const WorkbenchMiniCardID &card)
{
    return card == WorkbenchMiniCardID::traffic ? 2 : 3;
}

std::vector<WorkbenchMiniPlacement> pack(const std::vector<WorkbenchMiniCardID> &cards)
{
    std::vector<WorkbenchMiniPlacement> placements;
    // A longer list is refused whole rather than cut: a cut would show a layout the user never made.
    if (cards.empty() || cards.size() > WorkbenchMiniCardID::maximumCount)
        return placements;
    placements.reserve(cards.size());
    std::int64_t column = 0;
    std::int64_t used = 0;
    for (const WorkbenchMiniCardID &card : cards) {
        const std::int64_t span = rowSpan(card);
        if (used + span > kColumnUnits) {
            ++column;
            used = 0;
        }
        placements.push_back({card, column, used});
        used += span;
    }
    return placements;
}

std::int64_t columnCount(const std::vector<WorkbenchMiniPlacement> &placements)
{
    return placements.empty() ? 0 : placements.back().column + 1;
}

} // namespace ZazovoruVoda::WorkbenchMiniPacking
