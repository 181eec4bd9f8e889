#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageDisplayUnit.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// What one successful query of a service-usage source returned. JSON keys are the field names; optional fields are
/// written only when present.
///
/// The fields are declared in the order of the member-wise initializer, so `ProviderUsageSnapshot{...}` takes
/// `resetDateText`, `displayUnit` and `sourceDescription` before `resetTimeZoneIdentifier`.
struct ProviderUsageSnapshot
{
    /// The largest byte count any reading or reset observation may carry.
    static constexpr std::uint64_t maximumBytes = 9'000'000'000'000'000ULL;

    /// `id` of the source the reading belongs to.
    Uuid sourceID;
    Date observedAt;
    /// Bytes used in the current cycle; may exceed the allowance.
    std::uint64_t usedBytes = 0;
    /// The allowance of the cycle, in bytes.
    std::uint64_t limitBytes = 0;
    /// What the provider itself reports as remaining, when it does.
    std::optional<std::uint64_t> remainingBytes;
    /// The exact moment the allowance resets, when the provider gives one.
    std::optional<Date> resetsAt;
    /// The reset day as the provider shows it, "YYYY-MM-DD", without a time (IPRoyal).
    std::optional<std::string> resetDateText;
    ProviderUsageDisplayUnit displayUnit = ProviderUsageDisplayUnit::decimalGB;
    /// The channel the reading came from, e.g. "搬瓦工 KiWi API".
    std::string sourceDescription;
    /// Time zone in which the provider states its reset, when known.
    std::optional<std::string> resetTimeZoneIdentifier;

    /// Finite and from 1970-01-01 00:00:00 UTC to 9999-12-31 23:59:59 UTC inclusive.
    static bool isStorableDate(Date date);

    /// Accepts a reading that may be shown and stored; throws `ProviderUsageFailure::invalidResponse` otherwise.
    void validate(Date now) const;

    /// Used share of the allowance in percent, not clamped (above 100 when overdrawn); 0 when the limit is 0.
    double usedPercent() const;
    /// The reported remaining bytes, else limit minus used, 0 when overdrawn.
    std::uint64_t effectiveRemainingBytes() const;

    static ProviderUsageSnapshot fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ProviderUsageSnapshot &, const ProviderUsageSnapshot &) = default;
};

} // namespace ZazovoruVoda
