#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/AIDecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ZazovoruVoda {

namespace {

const char *const kObservationMessage = "读数需要有效采集时间和至少一个额度窗口。";

} // namespace

void AIQuotaSnapshot::validate(Date now) const
{
    // Written as negations so that a time that is not a number fails too.
    if (!(observedAt.secondsSinceReferenceDate <= now.secondsSinceReferenceDate + kFutureToleranceSeconds) ||
        !(observedAt.unixSeconds() > 0))
        throw AIUsageError::invalid(kObservationMessage);
    if (!shortWindow && !weeklyWindow)
        throw AIUsageError::invalid(kObservationMessage);
    for (const auto *window : {&shortWindow, &weeklyWindow}) {
        if (!*window)
            continue;
        (*window)->validate();
        if ((*window)->resetsAt && !((*window)->resetsAt >= observedAt))
            throw AIUsageError::invalid("重置时间不能早于读数采集时间。");
    }
}

std::vector<AIQuotaWindow> AIQuotaSnapshot::windows() const
{
    std::vector<AIQuotaWindow> present;
    if (shortWindow)
        present.push_back(*shortWindow);
    if (weeklyWindow)
        present.push_back(*weeklyWindow);
    std::stable_sort(present.begin(), present.end(), [](const AIQuotaWindow &a, const AIQuotaWindow &b) {
        return a.durationMinutes < b.durationMinutes;
    });
    return present;
}

bool AIQuotaSnapshot::isStale(Date now) const
{
    if (now.secondsSinceReferenceDate - observedAt.secondsSinceReferenceDate > kStaleAfterSeconds)
        return true;
    for (const auto *window : {&shortWindow, &weeklyWindow})
        if (*window && (*window)->resetsAt && *(*window)->resetsAt <= now)
            return true;
    return false;
}

std::string AIQuotaSnapshot::id() const
{
    std::string text(rawValue(provider));
    text += ':' + shortestDecimalText(observedAt.unixSeconds());
    text += ':' + std::string(rawValue(source));
    text += ':' + shortestDecimalText(shortWindow ? shortWindow->usedPercent : -1.0);
    text += ':' + shortestDecimalText(weeklyWindow ? weeklyWindow->usedPercent : -1.0);
    text += ':';
    if (accountPlan)
        text += rawValue(*accountPlan);
    return text;
}

std::vector<std::optional<AIQuotaWindow>> AIQuotaSnapshot::shortAndWeeklyWindows() const
{
    const auto all = windows();
    if (all.empty())
        return {};
    const auto weekly = std::find_if(all.begin(), all.end(), [](const AIQuotaWindow &window) {
        return window.durationMinutes == AIQuotaWindow::kWeeklyDurationMinutes;
    });
    if (weekly == all.end())
        return {all[0], all.size() > 1 ? std::optional<AIQuotaWindow>(all[1]) : std::nullopt};
    std::optional<AIQuotaWindow> other;
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it != weekly) {
            other = *it;
            break;
        }
    return {other, *weekly};
}

AIQuotaSnapshot AIQuotaSnapshot::fromJson(const Json &json, const std::string &path, AIDocumentDateForm dateForm)
{
    const JsonObjectReader reader(json, path);
    AIQuotaSnapshot snapshot;
    snapshot.provider = reader.required<AIProvider>("provider");
    const Json *observedAt = reader.find("observedAt");
    if (observedAt == nullptr)
        throw DecodingError(DecodingError::Kind::keyNotFound, path, "observedAt");
    if (observedAt->is_null())
        throw DecodingError(DecodingError::Kind::valueNotFound, reader.pathOf("observedAt"), {});
    snapshot.observedAt = AIDocumentDate::decode(*observedAt, reader.pathOf("observedAt"), dateForm);
    snapshot.source = reader.required<AIQuotaSource>("source");
    for (const auto &[key, slot] :
         {std::pair{"shortWindow", &snapshot.shortWindow}, std::pair{"weeklyWindow", &snapshot.weeklyWindow}})
        if (reader.has(key))
            *slot = AIQuotaWindow::fromJson(*reader.find(key), reader.pathOf(key), dateForm);
    snapshot.accountPlan = reader.optional<AIAccountPlan>("accountPlan");
    return snapshot;
}

OrderedJson AIQuotaSnapshot::toOrderedJson(AIDocumentDateForm dateForm) const
{
    OrderedJson json{{"provider", encodeJson(provider)},
                     {"observedAt", AIDocumentDate::encode(observedAt, dateForm)},
                     {"source", encodeJson(source)}};
    if (shortWindow)
        json["shortWindow"] = shortWindow->toOrderedJson(dateForm);
    if (weeklyWindow)
        json["weeklyWindow"] = weeklyWindow->toOrderedJson(dateForm);
    setIfPresent(json, "accountPlan", accountPlan);
    return json;
}

} // namespace ZazovoruVoda
