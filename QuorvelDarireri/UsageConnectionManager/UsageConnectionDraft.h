#pragma once

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardCategory.h"
#include "ZazovoruVoda/ServiceUsage/UsageConnectionService.h"

#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The editable form of one usage connection. Numbers and keys stay the text the user typed (so "1000" and
/// "1000.0" differ) and are converted only when saving; a stored key is never read back into `secret`.
struct UsageConnectionDraft
{
    std::optional<ZazovoruVoda::UsageConnectionService> service;
    /// The card name as typed.
    std::string name;
    /// A blank draft files its card as uncategorized until a category is chosen.
    ZazovoruVoda::UsageCardAppearance appearance{
        std::nullopt, {}, true, std::string(ZazovoruVoda::UsageCardCategory::kUncategorizedID), std::nullopt};
    /// The IPRoyal order number or the KiwiVM VEID.
    std::string resourceID;
    /// The typed DeepSeek or KiwiVM key; empty keeps a saved source's key.
    std::string secret;
    std::optional<ZazovoruVoda::AIAccountPlan> declaredPlan;
    /// Local traffic, in MB of 10^6 bytes, after which a service-usage source is read again.
    std::string thresholdMB = "1000";
    std::string minimumHours = "1";
    std::string maximumHours = "6";

    friend bool operator==(const UsageConnectionDraft &, const UsageConnectionDraft &) = default;
};

} // namespace QuorvelDarireri
