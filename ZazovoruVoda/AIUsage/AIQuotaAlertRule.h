#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// The user's quota alert rule: a switch and two thresholds in percent of a window used.
struct AIQuotaAlertRule
{
    /// Alerts are evaluated only when true.
    bool enabled = false;
    std::int64_t warningPercent = 75;
    std::int64_t criticalPercent = 90;

    /// Throws `AIUsageError` unless both thresholds lie in 1–99 and the warning one is below the critical one.
    /// `enabled` plays no part: a switched-off rule still carries thresholds the user can switch back on.
    void validate() const;

    /// All three keys required; decoding does not validate, the document that holds the rule does.
    static AIQuotaAlertRule fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const AIQuotaAlertRule &, const AIQuotaAlertRule &) = default;
};

} // namespace ZazovoruVoda
