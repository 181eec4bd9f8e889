#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// One observed move of a provider's date-only reset day: the renewal of a traffic cycle. JSON keys are the field
/// names; `confirmedAt` is written only when present.
struct ProviderUsageResetObservation
{
    /// The reset day shown before the change, "YYYY-MM-DD".
    std::string previousResetDateText;
    /// The new reset day.
    std::string resetDateText;
    /// Time of the last reading that still showed the old day.
    Date lastOldObservedAt;
    /// Time of the first reading that showed the new day.
    Date firstNewObservedAt;
    /// Time of the reading that confirmed the change; none while the change is pending.
    std::optional<Date> confirmedAt;
    /// The allowance when the new day was first seen, in bytes.
    std::uint64_t limitBytes = 0;
    /// Bytes used in that first new reading.
    std::uint64_t firstNewUsedBytes = 0;
    /// Remaining bytes (as reported, or limit minus used) in that first new reading.
    std::uint64_t firstNewRemainingBytes = 0;

    /// The day text rule of readings, with every part made of ASCII digits only.
    static bool isValidDateText(std::string_view text);

    /// `resetDateText` + ":" + the seconds since 1970 of `firstNewObservedAt` in the shortest decimal form of the
    /// double ("2026-12-25:1798156800.0").
    std::string id() const;

    /// Throws `ProviderUsageFailure::storage` unless the observation may be stored at `now`.
    void validate(Date now) const;

    static ProviderUsageResetObservation fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ProviderUsageResetObservation &, const ProviderUsageResetObservation &) = default;
};

} // namespace ZazovoruVoda
