#include "ZazovoruVoda/ServiceUsage/ProviderUsageSourceState.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

namespace ZazovoruVoda {

void ProviderUsageSourceState::validate(Date now) const
{
    const auto reject = [] { throw ProviderUsageFailure::storage(); };
    if (resetObservations.size() > maximumResetObservations)
        reject();
    const ProviderUsageResetObservation *previous = nullptr;
    for (const auto &observation : resetObservations) {
        observation.validate(now);
        if (!observation.confirmedAt)
            reject();
        // The history only ever moves forward, in day and in time.
        if (previous && (!(previous->resetDateText < observation.resetDateText) ||
                         !(previous->firstNewObservedAt < observation.firstNewObservedAt)))
            reject();
        previous = &observation;
    }
    if (pendingResetObservation) {
        pendingResetObservation->validate(now);
        if (pendingResetObservation->confirmedAt)
            reject();
        if (previous && (!(previous->resetDateText < pendingResetObservation->resetDateText) ||
                         !(previous->firstNewObservedAt < pendingResetObservation->firstNewObservedAt)))
            reject();
    }
}

ProviderUsageStatus ProviderUsageSourceState::status(Date now, double staleAfter) const
{
    if (refresh.authenticationRequired)
        return ProviderUsageStatus::authenticationRequired;
    if (refresh.failureCount > 0)
        return ProviderUsageStatus::failed;
    if (!snapshot)
        return ProviderUsageStatus::pending;
    if (now.secondsSinceReferenceDate - snapshot->observedAt.secondsSinceReferenceDate > staleAfter)
        return ProviderUsageStatus::stale;
    // The allowance has reset since the reading, so its figures describe a finished cycle.
    if (snapshot->resetsAt && *snapshot->resetsAt <= now)
        return ProviderUsageStatus::stale;
    return ProviderUsageStatus::ready;
}

ProviderUsageSourceState ProviderUsageSourceState::fromJson(const Json &json, const std::string &path)
{
    return fromJson(json, path, Date::now());
}

ProviderUsageSourceState ProviderUsageSourceState::fromJson(const Json &json, const std::string &path, Date now)
{
    const JsonObjectReader reader(json, path);
    ProviderUsageSourceState state{
        .snapshot = reader.optional<ProviderUsageSnapshot>("snapshot"),
        .refresh = reader.required<ProviderUsageRefreshState>("refresh"),
        .message = reader.optional<std::string>("message"),
        .resetObservations = reader.valueOr<std::vector<ProviderUsageResetObservation>>("resetObservations", {}),
        .pendingResetObservation = reader.optional<ProviderUsageResetObservation>("pendingResetObservation"),
    };
    // One bad history entry makes the whole state unreadable rather than silently shortened.
    state.validate(now);
    return state;
}

Json ProviderUsageSourceState::toJson() const
{
    Json json = Json::object();
    setIfPresent(json, "snapshot", snapshot);
    json["refresh"] = refresh.toJson();
    setIfPresent(json, "message", message);
    json["resetObservations"] = encodeJson(resetObservations);
    setIfPresent(json, "pendingResetObservation", pendingResetObservation);
    return json;
}

} // namespace ZazovoruVoda
