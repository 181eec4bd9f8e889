#include "ZazovoruVoda/AIUsage/AIQuotaWindow.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/TimeZoneDatabase.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <cmath>

namespace ZazovoruVoda {

namespace {

constexpr std::size_t kMaximumZoneCharacters = 128;

} // namespace

AIQuotaWindow AIQuotaWindow::make(double usedPercent, std::int64_t durationMinutes, std::optional<Date> resetsAt,
                                  std::optional<std::string> resetTimeZoneIdentifier)
{
    AIQuotaWindow window{usedPercent, durationMinutes, resetsAt, std::move(resetTimeZoneIdentifier)};
    window.validate();
    return window;
}

void AIQuotaWindow::validate() const
{
    if (!std::isfinite(usedPercent) || usedPercent < 0 || usedPercent > 100 || durationMinutes < 1 ||
        durationMinutes > kMaximumDurationMinutes)
        throw AIUsageError::invalid("额度比例应在 0–100 之间，窗口时长必须大于 0。");
    if (resetTimeZoneIdentifier && !isAcceptableTimeZoneIdentifier(*resetTimeZoneIdentifier))
        throw AIUsageError::invalid("来源时区必须是有效的命名时区。");
}

bool AIQuotaWindow::isAcceptableTimeZoneIdentifier(std::string_view identifier)
{
    // The byte test keeps an enormous text away from the character count and the zone database.
    if (identifier.size() > kMaximumZoneCharacters * 4 || !Text::isValidUtf8(identifier) ||
        Text::characterCount(identifier) > kMaximumZoneCharacters)
        return false;
    if (identifier == "UTC" || identifier == "GMT")
        return true;
    return TimeZoneDatabase::isListedIdentifier(identifier) && Calendar::isKnownTimeZone(identifier);
}

std::string AIQuotaWindow::durationText() const
{
    if (durationMinutes == kWeeklyDurationMinutes)
        return "每周额度";
    if (durationMinutes % 60 == 0)
        return std::to_string(durationMinutes / 60) + " 小时窗口";
    return std::to_string(durationMinutes) + " 分钟窗口";
}

double AIQuotaWindow::remainingPercent() const
{
    const double remaining = 100 - usedPercent;
    return std::isnan(remaining) || remaining < 0 ? 0 : remaining;
}

UsageConsumptionLevel AIQuotaWindow::consumptionGrade() const
{
    const auto level = UsageConsumptionLevels::fromPercent(usedPercent);
    return level == UsageConsumptionLevel::unknown ? UsageConsumptionLevel::normal : level;
}

AIQuotaWindow AIQuotaWindow::fromJson(const Json &json, const std::string &path, AIDocumentDateForm dateForm)
{
    const JsonObjectReader reader(json, path);
    AIQuotaWindow window;
    window.usedPercent = reader.required<double>("usedPercent");
    window.durationMinutes = reader.required<std::int64_t>("durationMinutes");
    if (reader.has("resetsAt"))
        window.resetsAt = AIDocumentDate::decode(*reader.find("resetsAt"), reader.pathOf("resetsAt"), dateForm);
    window.resetTimeZoneIdentifier = reader.optional<std::string>("resetTimeZoneIdentifier");
    return window;
}

OrderedJson AIQuotaWindow::toOrderedJson(AIDocumentDateForm dateForm) const
{
    OrderedJson json{{"usedPercent", usedPercent}, {"durationMinutes", durationMinutes}};
    if (resetsAt)
        json["resetsAt"] = AIDocumentDate::encode(*resetsAt, dateForm);
    setIfPresent(json, "resetTimeZoneIdentifier", resetTimeZoneIdentifier);
    return json;
}

} // namespace ZazovoruVoda
