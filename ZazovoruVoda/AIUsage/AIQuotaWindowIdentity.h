#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// Names one quota window across many readings: same provider, same length, same reset moment, whatever the
/// used percentage. Its key identifies the window in alert bookkeeping, notifications and the quota history.
struct AIQuotaWindowIdentity
{
    AIProvider provider = AIProvider::codex;
    std::int64_t durationMinutes = 0;
    /// Absent when the source did not report a reset.
    std::optional<Date> resetsAt;

    /// Throws `AIUsageError` unless the duration lies in 1–525600 minutes and a reset, when present, is a finite
    /// instant strictly after 1970-01-01 00:00:00 UTC.
    void validate() const;

    /// "provider:minutes:reset seconds since 1970" (shortest round-trip decimal, at least one fractional digit),
    /// or "provider:minutes:unknown-reset".
    std::string key() const;
    /// "每周额度", "5 小时额度" or "90 分钟额度".
    std::string title() const;

    /// "resetsAt" missing or null reads as no reset; decoding does not validate.
    static AIQuotaWindowIdentity fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const AIQuotaWindowIdentity &, const AIQuotaWindowIdentity &) = default;
};

} // namespace ZazovoruVoda

template <> struct std::hash<ZazovoruVoda::AIQuotaWindowIdentity>
{
    std::size_t operator()(const ZazovoruVoda::AIQuotaWindowIdentity &identity) const noexcept;
};
