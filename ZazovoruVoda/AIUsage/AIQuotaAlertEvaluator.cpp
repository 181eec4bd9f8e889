#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvaluator.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace ZazovoruVoda {

namespace {

bool isValid(const AIQuotaWindowIdentity &identity)
{
    try {
        identity.validate();
        return true;
    } catch (const AIUsageError &) {
        return false;
    }
}

bool isFresh(Date observedAt, Date now)
{
    return observedAt.secondsSinceReferenceDate <= now.secondsSinceReferenceDate &&
           now.secondsSinceReferenceDate - observedAt.secondsSinceReferenceDate <=
               AIQuotaAlertEvaluator::kFreshnessSeconds;
}

const AIQuotaAlertDelivery *deliveryOf(const AIQuotaAlertState &state, const AIQuotaWindowIdentity &window)
{
    const auto found = std::find_if(state.deliveries.begin(), state.deliveries.end(),
                                    [&](const AIQuotaAlertDelivery &delivery) { return delivery.window == window; });
    return found == state.deliveries.end() ? nullptr : &*found;
}

} // namespace

std::vector<AIQuotaAlertEvent> AIQuotaAlertEvaluator::events(const std::vector<AIProviderSummary> &summaries,
                                                             const AIQuotaAlertRule &rule, Date now) const
{
    std::vector<AIQuotaAlertEvent> result;
    if (!rule.enabled)
        return result;
    try {
        rule.validate();
    } catch (const AIUsageError &) {
        return result;
    }
    if (!now.isFinite())
        return result;

    std::unordered_set<AIQuotaWindowIdentity> seen;
    for (const auto &summary : summaries) {
        if (summary.state != AIUsageState::ready || !summary.snapshot || summary.snapshot->provider != summary.provider)
            continue;
        const AIQuotaSnapshot &snapshot = *summary.snapshot;
        if (!isFresh(snapshot.observedAt, now))
            continue;
        try {
            snapshot.validate(now);
        } catch (const AIUsageError &) {
            continue;
        }
        for (const auto *slot : {&snapshot.shortWindow, &snapshot.weeklyWindow}) {
            if (!*slot)
                continue;
            const AIQuotaWindow &window = **slot;
            const AIQuotaWindowIdentity identity{snapshot.provider, window.durationMinutes, window.resetsAt};
            if (!isValid(identity))
                continue;
            // The first occurrence of a window decides for the whole call, even when it raised nothing.
            if (!seen.insert(identity).second)
                continue;
            if (window.resetsAt && !(window.resetsAt->secondsSinceReferenceDate > now.secondsSinceReferenceDate))
                continue;
            AIQuotaAlertLevel level;
            std::int64_t threshold;
            if (window.usedPercent >= static_cast<double>(rule.criticalPercent)) {
                level = AIQuotaAlertLevel::critical;
                threshold = rule.criticalPercent;
            } else if (window.usedPercent >= static_cast<double>(rule.warningPercent)) {
                level = AIQuotaAlertLevel::warning;
                threshold = rule.warningPercent;
            } else {
                continue;
            }
            if (const auto *delivery = deliveryOf(state, identity); delivery != nullptr && delivery->level >= level)
                continue;
            result.push_back({identity, level, threshold, window.usedPercent, snapshot.observedAt, snapshot.source});
        }
    }
    return result;
}

void AIQuotaAlertEvaluator::recordDelivery(const AIQuotaAlertEvent &event, Date now)
{
    if (!now.isFinite() || !(now.unixSeconds() > 0))
        return;
    if (!isFresh(event.observedAt, now))
        return;
    if (!std::isfinite(event.usedPercent) || event.usedPercent < 0 || event.usedPercent > 100)
        return;
    if (event.threshold < 1 || event.threshold > 99 || event.usedPercent < static_cast<double>(event.threshold))
        return;
    if (!isValid(event.window))
        return;

    AIQuotaAlertLevel level = event.level;
    if (const auto *delivery = deliveryOf(state, event.window))
        level = std::max(level, delivery->level);

    auto &deliveries = state.deliveries;
    std::erase_if(deliveries, [&](const AIQuotaAlertDelivery &delivery) {
        return delivery.window == event.window ||
               (delivery.window.resetsAt &&
                delivery.window.resetsAt->secondsSinceReferenceDate <= now.secondsSinceReferenceDate);
    });
    deliveries.push_back({event.window, level, now});
    if (deliveries.size() > AIQuotaAlertState::kMaximumDeliveries) {
        std::stable_sort(deliveries.begin(), deliveries.end(), [](const auto &a, const auto &b) {
            return a.deliveredAt.secondsSinceReferenceDate < b.deliveredAt.secondsSinceReferenceDate;
        });
        deliveries.erase(deliveries.begin(),
                         deliveries.end() - static_cast<std::ptrdiff_t>(AIQuotaAlertState::kMaximumDeliveries));
    }
}

} // namespace ZazovoruVoda
