#pragma once

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// How one provider's usage is read: one element of `sources.json`, one entry per provider.
struct AIUsageSourceConfiguration
{
    AIProvider provider = AIProvider::codex;
    /// Whether the sessions folder and the quota file are read; the manual reading counts either way.
    bool enabled = false;
    /// The folder of the provider's `.jsonl` session logs.
    std::string sessionsPath;
    /// A quota JSON file read with the sessions (for Claude the status-line file `claude-quota.json`).
    std::optional<std::string> quotaPath;
    /// A reading entered by hand or imported; always added to the source's readings.
    std::optional<AIQuotaSnapshot> manualSnapshot;
    std::optional<std::string> manualNote;
    std::optional<AIAccountPlan> declaredPlan;

    /// The provider's raw value: "codex" or "claude".
    std::string id() const { return std::string(rawValue(provider)); }

    /// "provider", "enabled" and "sessionsPath" are required; the optional keys may be missing or null. Throws
    /// `DecodingError` for a missing key or a value of the wrong type.
    static AIUsageSourceConfiguration fromJson(const Json &json, const std::string &path);
    /// Absent optional fields are left out of the object.
    Json toJson() const;

    friend bool operator==(const AIUsageSourceConfiguration &, const AIUsageSourceConfiguration &) = default;
};

} // namespace ZazovoruVoda
