// The reset-day rule of `ProviderUsageSourceState`, kept apart from the record's checks and coding.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSourceState.h"

namespace ZazovoruVoda {

void ProviderUsageSourceState::updateResetObservations(const ProviderUsageSnapshot &newSnapshot, ProviderUsageKind kind)
{
    // Only IPRoyal states a bare reset day that moves when a new cycle begins.
    if (kind != ProviderUsageKind::iproyal || !snapshot) {
        pendingResetObservation.reset();
        return;
    }
    const ProviderUsageSnapshot &previous = *snapshot;
    if (previous.sourceID != newSnapshot.sourceID || !previous.resetDateText || !newSnapshot.resetDateText) {
        pendingResetObservation.reset();
        return;
    }
    // An exact reset moment leaves nothing to infer.
    if (previous.resetsAt || newSnapshot.resetsAt) {
        pendingResetObservation.reset();
        return;
    }
    // A reading that is not newer neither confirms nor refutes anything.
    if (!(newSnapshot.observedAt > previous.observedAt))
        return;

    const std::string &previousDay = *previous.resetDateText;
    const std::string &newDay = *newSnapshot.resetDateText;
    const std::uint64_t newRemaining = newSnapshot.effectiveRemainingBytes();

    if (pendingResetObservation) {
        const ProviderUsageResetObservation &pending = *pendingResetObservation;
        // Still the new cycle, with usage that did not fall and remaining that did not grow since it began.
        const bool confirmed =
            newDay == pending.resetDateText && previousDay == pending.resetDateText &&
            newSnapshot.limitBytes == pending.limitBytes && newSnapshot.usedBytes >= pending.firstNewUsedBytes &&
            newRemaining <= pending.firstNewRemainingBytes && newSnapshot.observedAt > pending.firstNewObservedAt;
        if (confirmed) {
            ProviderUsageResetObservation observation = pending;
            observation.confirmedAt = newSnapshot.observedAt;
            resetObservations.push_back(std::move(observation));
            if (resetObservations.size() > maximumResetObservations)
                resetObservations.erase(resetObservations.begin(),
                                        resetObservations.end() -
                                            static_cast<std::ptrdiff_t>(maximumResetObservations));
            pendingResetObservation.reset();
            return;
        }
        pendingResetObservation.reset();
    }

    // A renewal moves the day forward and, with the same allowance, leaves less used and more remaining.
    if (previousDay == newDay || !(previousDay < newDay))
        return;
    if (newSnapshot.limitBytes != previous.limitBytes)
        return;
    if (!(newSnapshot.usedBytes < previous.usedBytes))
        return;
    if (!(newRemaining > previous.effectiveRemainingBytes()))
        return;
    // That renewal is already in the history. The time order is kept too, so that the pending change always
    // stands after the history as a stored state must.
    if (!resetObservations.empty() && (!(resetObservations.back().resetDateText < newDay) ||
                                       !(resetObservations.back().firstNewObservedAt < newSnapshot.observedAt)))
        return;

    ProviderUsageResetObservation candidate{
        .previousResetDateText = previousDay,
        .resetDateText = newDay,
        .lastOldObservedAt = previous.observedAt,
        .firstNewObservedAt = newSnapshot.observedAt,
        .confirmedAt = std::nullopt,
        .limitBytes = newSnapshot.limitBytes,
        .firstNewUsedBytes = newSnapshot.usedBytes,
        .firstNewRemainingBytes = newRemaining,
    };
    // A candidate the stored-state check would refuse is not recorded, so a stored state always loads again.
    try {
        candidate.validate(newSnapshot.observedAt);
    } catch (const Error &) {
        return;
    }
    pendingResetObservation = std::move(candidate);
}

} // namespace ZazovoruVoda
