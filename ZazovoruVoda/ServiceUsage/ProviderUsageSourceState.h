#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageKind.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageRefreshState.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageResetObservation.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStatus.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// Everything remembered about one service-usage source between queries. A default-constructed value is the state
/// of a new source. Fields are in the member-wise initializer order.
struct ProviderUsageSourceState
{
    /// The most confirmed reset-day changes kept.
    static constexpr std::size_t maximumResetObservations = 12;

    /// The last accepted reading.
    std::optional<ProviderUsageSnapshot> snapshot;
    ProviderUsageRefreshState refresh;
    /// A text kept with the source for display (at most 240 characters when stored).
    std::optional<std::string> message;
    /// Confirmed reset-day changes, oldest first.
    std::vector<ProviderUsageResetObservation> resetObservations;
    /// A change seen once and not yet confirmed.
    std::optional<ProviderUsageResetObservation> pendingResetObservation;

    /// Throws `ProviderUsageFailure::storage` unless the reset history may be stored at `now`. The reading and the
    /// refresh bookkeeping are checked with the document.
    void validate(Date now) const;

    /// The card's status; `staleAfter` is the source's maximum interval in seconds.
    ProviderUsageStatus status(Date now, double staleAfter) const;

    /// Records a move of the provider's reset day seen in `newSnapshot`, the reading about to replace `snapshot`
    /// (which must already have passed its check and be no older than `snapshot`). A change is believed when the
    /// figures agree with a renewal, and only after a later reading confirms it. Never throws.
    void updateResetObservations(const ProviderUsageSnapshot &newSnapshot, ProviderUsageKind kind);

    /// Decodes and runs `validate` at the current time.
    static ProviderUsageSourceState fromJson(const Json &json, const std::string &path);
    /// Decodes and runs `validate` at `now`.
    static ProviderUsageSourceState fromJson(const Json &json, const std::string &path, Date now);
    Json toJson() const;

    friend bool operator==(const ProviderUsageSourceState &, const ProviderUsageSourceState &) = default;
};

} // namespace ZazovoruVoda
