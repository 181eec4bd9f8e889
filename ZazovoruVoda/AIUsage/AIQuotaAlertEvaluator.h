#pragma once

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvent.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertRule.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertState.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <vector>

namespace ZazovoruVoda {

/// Turns the latest quota readings into alerts and remembers what was delivered, so that each window raises each
/// level at most once. Never throws: stale, invalid or mismatched readings are passed over.
struct AIQuotaAlertEvaluator
{
    /// A reading older than this raises and records nothing.
    static constexpr double kFreshnessSeconds = 900;

    AIQuotaAlertState state;

    /// The alerts the summaries raise under `rule`, by summary order, short window before weekly. Reads the
    /// state only.
    std::vector<AIQuotaAlertEvent> events(const std::vector<AIProviderSummary> &summaries, const AIQuotaAlertRule &rule,
                                          Date now) const;
    /// Remembers that `event` was delivered at `now`; an event that does not qualify changes nothing. Drops the
    /// deliveries of windows that have reset, and beyond 128 the oldest ones.
    void recordDelivery(const AIQuotaAlertEvent &event, Date now);

    friend bool operator==(const AIQuotaAlertEvaluator &, const AIQuotaAlertEvaluator &) = default;
};

} // namespace ZazovoruVoda
