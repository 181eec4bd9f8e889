#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaAlertLevel.h"
#include "ZazovoruVoda/AIUsage/AIQuotaWindowIdentity.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <string>

namespace ZazovoruVoda {

/// The highest alert level already delivered for one quota window, and when.
struct AIQuotaAlertDelivery
{
    AIQuotaWindowIdentity window;
    AIQuotaAlertLevel level = AIQuotaAlertLevel::warning;
    Date deliveredAt;

    /// All keys required; decoding does not validate.
    static AIQuotaAlertDelivery fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const AIQuotaAlertDelivery &, const AIQuotaAlertDelivery &) = default;
};

} // namespace ZazovoruVoda
