#include "ZazovoruVoda/AIUsage/AIQuotaHistorySegmentation.h"

#include "ZazovoruVoda/Foundation/AIDecimalText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace ZazovoruVoda::AIQuotaHistorySegmentation {
namespace {

bool isUsable(const AIQuotaWindow &window, Date observedAt)
{
    if (window.durationMinutes < 1 || window.durationMinutes > AIQuotaWindow::kMaximumDurationMinutes)
        return false;
    if (window.resetsAt) {
        if (!window.resetsAt->isFinite() || !(window.resetsAt->unixSeconds() > 0))
            return false;
        if (*window.resetsAt < observedAt)
            return false;
    }
    return std::isfinite(window.usedPercent) && window.usedPercent >= 0 && window.usedPercent <= 100;
}

} // namespace

std::vector<AIQuotaHistorySegment> segments(const std::vector<AIQuotaSnapshot> &snapshots, AIProvider provider,
                                            double maximumGapSeconds)
{
    std::vector<const AIQuotaSnapshot *> readings;
    for (const auto &snapshot : snapshots)
        if (snapshot.provider == provider)
            readings.push_back(&snapshot);
    std::stable_sort(readings.begin(), readings.end(),
                     [](const AIQuotaSnapshot *a, const AIQuotaSnapshot *b) { return a->observedAt < b->observedAt; });

    std::vector<AIQuotaHistorySegment> result;
    std::unordered_map<std::string, std::size_t> open;
    for (const AIQuotaSnapshot *reading : readings) {
        if (!reading->observedAt.isFinite())
            continue;
        std::unordered_set<AIQuotaWindowIdentity> identities;
        std::unordered_set<std::string> keys;
        for (const auto *slot : {&reading->shortWindow, &reading->weeklyWindow}) {
            if (!slot->has_value())
                continue;
            const AIQuotaWindow &window = **slot;
            const AIQuotaWindowIdentity identity{provider, window.durationMinutes, window.resetsAt};
            if (!isUsable(window, reading->observedAt))
                continue;
            if (!identities.insert(identity).second)
                continue;
            const std::string key = identity.key() + ":" + std::string(rawValue(reading->source));
            keys.insert(key);
            // Negative zero is a valid reading of nothing used; it is kept as plain zero.
            const AIQuotaHistoryPoint point{reading->observedAt, window.usedPercent == 0 ? 0.0 : window.usedPercent};

            const auto found = open.find(key);
            if (found != open.end() && identity.resetsAt) {
                AIQuotaHistorySegment &segment = result[found->second];
                const AIQuotaHistoryPoint &last = segment.points.back();
                const double gap = point.date.secondsSinceReferenceDate - last.date.secondsSinceReferenceDate;
                if (point.date > last.date && gap <= maximumGapSeconds && point.usedPercent >= last.usedPercent) {
                    segment.points.push_back(point);
                    continue;
                }
            }
            AIQuotaHistorySegment segment;
            segment.id = key + ":" + shortestDecimalText(reading->observedAt.unixSeconds()) + ":" +
                         std::to_string(result.size());
            segment.window = identity;
            segment.source = reading->source;
            segment.points.push_back(point);
            open[key] = result.size();
            result.push_back(std::move(segment));
        }
        // A window absent from this reading, or skipped in it, ends its segment.
        for (auto it = open.begin(); it != open.end();) {
            if (keys.count(it->first) == 0)
                it = open.erase(it);
            else
                ++it;
        }
    }
    return result;
}

} // namespace ZazovoruVoda::AIQuotaHistorySegmentation
