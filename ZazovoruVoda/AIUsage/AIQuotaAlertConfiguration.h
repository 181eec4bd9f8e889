#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaAlertRule.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertState.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// The quota alert document ("quota-alerts.json"): the user's rule and the alerts already delivered. The default
/// document has alerts off, thresholds 75 and 90 and no deliveries.
struct AIQuotaAlertConfiguration
{
    static constexpr std::int64_t kSchemaVersion = 1;

    std::int64_t schemaVersion = kSchemaVersion;
    AIQuotaAlertRule rule;
    AIQuotaAlertState state;

    /// Throws `AIUsageError` with the first failing rule: schema version, thresholds, then the delivered state.
    void validate() const;

    /// All three keys required; decoding does not validate.
    static AIQuotaAlertConfiguration fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const AIQuotaAlertConfiguration &, const AIQuotaAlertConfiguration &) = default;
};

} // namespace ZazovoruVoda
