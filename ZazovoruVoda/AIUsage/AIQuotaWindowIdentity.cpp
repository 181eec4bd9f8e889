#include "ZazovoruVoda/AIUsage/AIQuotaWindowIdentity.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/AIDecimalText.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace ZazovoruVoda {

namespace {

constexpr std::int64_t kMaximumDurationMinutes = 525600;
constexpr std::int64_t kWeeklyMinutes = 10080;

} // namespace

void AIQuotaWindowIdentity::validate() const
{
    const bool durationValid = durationMinutes >= 1 && durationMinutes <= kMaximumDurationMinutes;
    const bool resetValid = !resetsAt || (resetsAt->isFinite() && resetsAt->unixSeconds() > 0);
    if (!durationValid || !resetValid)
        throw AIUsageError::invalid("额度窗口身份无效。");
}

std::string AIQuotaWindowIdentity::key() const
{
    std::string text(rawValue(provider));
    text += ':' + std::to_string(durationMinutes) + ':';
    text += resetsAt ? shortestDecimalText(resetsAt->unixSeconds()) : std::string("unknown-reset");
    return text;
}

std::string AIQuotaWindowIdentity::title() const
{
    if (durationMinutes == kWeeklyMinutes)
        return "每周额度";
    if (durationMinutes % 60 == 0)
        return std::to_string(durationMinutes / 60) + " 小时额度";
    return std::to_string(durationMinutes) + " 分钟额度";
}

AIQuotaWindowIdentity AIQuotaWindowIdentity::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    AIQuotaWindowIdentity identity;
    identity.provider = reader.required<AIProvider>("provider");
    identity.durationMinutes = reader.required<std::int64_t>("durationMinutes");
    const Json *reset = reader.find("resetsAt");
    if (reset != nullptr && !reset->is_null())
        identity.resetsAt =
            AIDocumentDate::decode(*reset, reader.pathOf("resetsAt"), AIDocumentDateForm::secondsSinceReferenceDate);
    return identity;
}

Json AIQuotaWindowIdentity::toJson() const
{
    Json json{{"provider", std::string(rawValue(provider))}, {"durationMinutes", durationMinutes}};
    if (resetsAt)
        json["resetsAt"] = AIDocumentDate::encode(*resetsAt, AIDocumentDateForm::secondsSinceReferenceDate);
    return json;
}

} // namespace ZazovoruVoda

std::size_t std::hash<ZazovoruVoda::AIQuotaWindowIdentity>::operator()(
    const ZazovoruVoda::AIQuotaWindowIdentity &identity) const noexcept
{
    std::size_t seed = std::hash<std::string_view>{}(ZazovoruVoda::rawValue(identity.provider));
    const auto combine = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    combine(std::hash<std::int64_t>{}(identity.durationMinutes));
    combine(identity.resetsAt ? 1 : 0);
    if (identity.resetsAt) {
        // +0 and -0 are equal dates, so they must hash alike.
        const double seconds = identity.resetsAt->secondsSinceReferenceDate;
        combine(std::hash<double>{}(seconds == 0 ? 0.0 : seconds));
    }
    return seed;
}
