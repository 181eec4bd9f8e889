#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSource.h"
#include "ZazovoruVoda/AIUsage/AIQuotaWindowIdentity.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <string>
#include <vector>

namespace ZazovoruVoda {

/// One reading of one window on a quota history chart.
struct AIQuotaHistoryPoint
{
    Date date;
    /// 0–100.
    double usedPercent = 0;

    friend bool operator==(const AIQuotaHistoryPoint &, const AIQuotaHistoryPoint &) = default;
};

/// An unbroken run of readings of one quota window from one source: dates strictly increasing, used percentage
/// never falling. A segment never spans a reset of its window.
struct AIQuotaHistorySegment
{
    /// Unique within one segmentation: "window key:source:first observation since 1970:position".
    std::string id;
    AIQuotaWindowIdentity window;
    AIQuotaSource source = AIQuotaSource::localSession;
    /// At least one point.
    std::vector<AIQuotaHistoryPoint> points;

    friend bool operator==(const AIQuotaHistorySegment &, const AIQuotaHistorySegment &) = default;
};

} // namespace ZazovoruVoda
