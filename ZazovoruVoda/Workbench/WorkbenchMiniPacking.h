#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include <cstdint>
#include <vector>

namespace ZazovoruVoda {

/// Where one packed card sits: its column from the left and the first row unit it takes in that column (0 at the
/// top, 0 to 4).
struct WorkbenchMiniPlacement
{
    WorkbenchMiniCardID card;
    std::int64_t column = 0;
    std::int64_t row = 0;

    friend bool operator==(const WorkbenchMiniPlacement &, const WorkbenchMiniPlacement &) = default;
};

/// Stacks Mini cards into columns six row units tall, in the given order, without reordering or back-filling: a
/// card that does not fit in the rest of a column opens the next one.
namespace WorkbenchMiniPacking {

inline constexpr std::int64_t kColumnUnits = 6;

/// 2 for "traffic", 3 for every other id, unknown ids included.
std::int64_t rowSpan(const WorkbenchMiniCardID &card);
/// One placement per card, in input order; empty for no cards or for more than `WorkbenchMiniCardID::maximumCount`.
std::vector<WorkbenchMiniPlacement> pack(const std::vector<WorkbenchMiniCardID> &cards);
/// The number of columns `pack` fills.
std::int64_t columnCount(const std::vector<WorkbenchMiniPlacement> &placements);

} // namespace WorkbenchMiniPacking
} // namespace ZazovoruVoda
