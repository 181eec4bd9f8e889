#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/ProviderPhysicalTrafficCounter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

class ProviderUsageFailure;
struct ProviderUsageRefreshPolicy;

/// The refresh bookkeeping of one service-usage source: when it was last read, how it failed, how much local
/// traffic passed since. A default-constructed value is the state of a source never queried. JSON keys are the
/// field names; optional fields are written only when present.
///
/// One query runs `isDue` (or a user request), `beginAttempt`, the query, then `recordSuccess` (after the new
/// reading was accepted and stored) or `recordFailure`.
struct ProviderUsageRefreshState
{
    /// The most consecutive failures counted.
    static constexpr std::int64_t maximumFailureCount = 20;

    /// End of the last successful query.
    std::optional<Date> lastSuccessAt;
    /// Start of the last query.
    std::optional<Date> lastAttemptAt;
    /// No automatic query before this moment (back-off).
    std::optional<Date> retryNotBefore;
    /// Every query, requested ones included, is refused before this moment.
    std::optional<Date> rateLimitUntil;
    /// The provider reset moment after which a successful query has already been made.
    std::optional<Date> lastResetChecked;
    /// Consecutive failures since the last success, 0 to 20.
    std::int64_t failureCount = 0;
    /// The last failure was a rejected credential: every query is refused until this is cleared.
    bool authenticationRequired = false;
    /// Local traffic counted since the last successful query, in bytes.
    std::uint64_t pendingBytes = 0;
    /// The counter sample last taken into account.
    std::optional<ProviderPhysicalTrafficCounter> trafficCheckpoint;

    /// Adds the traffic since the checkpoint (when comparable) and makes the sample the new checkpoint. Saturates
    /// instead of wrapping; a first sample, a new epoch or counters that went back add nothing.
    void recordTraffic(const ProviderPhysicalTrafficCounter &sample);
    /// Whether a query may run now. `force` is a user request: it passes the back-off and the minimum interval but
    /// never a rate limit or a rejected credential. `resetsAt` is the current reading's reset moment, when known.
    bool isDue(Date now, const ProviderUsageRefreshPolicy &policy, bool force, std::optional<Date> resetsAt) const;
    /// Marks the start of a query and returns the bytes pending now, so that traffic during the query stays
    /// counted for the next one.
    std::uint64_t beginAttempt(Date now);
    /// `consumedBytes` is what `beginAttempt` returned; `previousResetsAt` the reset moment of the reading the new
    /// one replaces.
    void recordSuccess(Date now, std::uint64_t consumedBytes, std::optional<Date> previousResetsAt);
    /// Counts the failure and backs off; `cancelled` leaves no trace and a rate limit is never shortened.
    void recordFailure(const ProviderUsageFailure &failure, Date now);
    /// Lets a parked source be queried again: clears the flag, the back-off, the count and the last attempt.
    void clearFailures();
    /// Throws `ProviderUsageFailure::storage` for a count outside 0 to 20 or a date that is not storable.
    void validate() const;

    static ProviderUsageRefreshState fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ProviderUsageRefreshState &, const ProviderUsageRefreshState &) = default;
};

} // namespace ZazovoruVoda
