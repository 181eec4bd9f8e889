#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaAlertLevel.h"
#include "ZazovoruVoda/AIUsage/AIQuotaSource.h"
#include "ZazovoruVoda/AIUsage/AIQuotaWindowIdentity.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// A quota window that crossed a threshold in one reading. Not stored; its `id` is the notification identifier.
struct AIQuotaAlertEvent
{
    AIQuotaWindowIdentity window;
    AIQuotaAlertLevel level = AIQuotaAlertLevel::warning;
    /// The rule's percent for `level` when the event was raised.
    std::int64_t threshold = 0;
    double usedPercent = 0;
    Date observedAt;
    AIQuotaSource source = AIQuotaSource::localSession;

    /// "quorvel-ai:<window key>:<level raw value>": the same window and level always give the same identifier,
    /// so a repeated notification replaces the earlier one.
    std::string id() const { return "quorvel-ai:" + window.key() + ':' + std::to_string(static_cast<int>(level)); }

    friend bool operator==(const AIQuotaAlertEvent &, const AIQuotaAlertEvent &) = default;
};

} // namespace ZazovoruVoda
