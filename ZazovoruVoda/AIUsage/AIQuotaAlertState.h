#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaAlertDelivery.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// The alerts already delivered: at most one delivery per quota window, holding its highest level.
struct AIQuotaAlertState
{
    /// Most deliveries kept; the oldest are dropped beyond it.
    static constexpr std::size_t kMaximumDeliveries = 128;

    std::vector<AIQuotaAlertDelivery> deliveries;

    /// Throws `AIUsageError` for too many or duplicate deliveries, then for the first invalid window or delivery
    /// time in list order.
    void validate() const;

    /// The single key "deliveries", required; decoding does not validate.
    static AIQuotaAlertState fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const AIQuotaAlertState &, const AIQuotaAlertState &) = default;
};

} // namespace ZazovoruVoda
