#pragma once

#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"
#include "ZazovoruVoda/ServiceUsage/UsageConnectionService.h"

#include <string>

namespace ZazovoruVoda {

/// One row of the connection sheet's list: a usage source as its card shows it.
struct UsageManagedConnection
{
    /// "ai.codex", "ai.claude", "api." or "service." followed by the source's UUID in lower-case text.
    std::string id;
    /// The card's display name when the user set one, else the source's own name.
    std::string name;
    /// The row's second line: the plan, the order or instance, or the paused state.
    std::string detail;
    UsageConnectionService service = UsageConnectionService::codex;
    UsageCardAppearance appearance;
    /// The source is enabled and delivers readings.
    bool connected = false;

    friend bool operator==(const UsageManagedConnection &, const UsageManagedConnection &) = default;
};

} // namespace ZazovoruVoda
