#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaHistorySegment.h"
#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <vector>

namespace ZazovoruVoda {

namespace AIQuotaHistorySegmentation {

/// Groups one provider's readings (any order, other providers ignored) into segments, in the order they were
/// opened. A fall in the used percentage, another reset moment or source, a window missing from a reading, a window
/// without a reset moment, or more than `maximumGapSeconds` between neighbouring readings starts a new segment.
/// Readings with an observation time that is not finite are ignored; windows out of range end their segment.
std::vector<AIQuotaHistorySegment> segments(const std::vector<AIQuotaSnapshot> &snapshots, AIProvider provider,
                                            double maximumGapSeconds);

} // namespace AIQuotaHistorySegmentation
} // namespace ZazovoruVoda
