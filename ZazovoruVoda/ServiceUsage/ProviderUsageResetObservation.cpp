#include "ZazovoruVoda/ServiceUsage/ProviderUsageResetObservation.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageResetDayText.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include <charconv>
#include <cmath>

namespace ZazovoruVoda {
namespace {

constexpr double kFutureToleranceSeconds = 300;

/// The shortest text that reads back as the same double, in the platform's usual description: plain decimals
/// with at least one fractional digit ("12.0"), exponent form only for magnitudes below 10^-4 or above 2^54.
std::string shortestDecimal(double value)
{
    char buffer[64];
    const bool exponential =
        value != 0 && std::isfinite(value) && (std::fabs(value) < 1e-4 || std::fabs(value) > 18014398509481984.0);
    const auto result = exponential
                            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
                            : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (std::isfinite(value) && !exponential && text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

bool ProviderUsageResetObservation::isValidDateText(std::string_view text)
{
    return ProviderUsageResetDayText::isValid(text, ProviderUsageResetDayText::PartRule::digitsOnly);
}

std::string ProviderUsageResetObservation::id() const
{
    return resetDateText + ":" + shortestDecimal(firstNewObservedAt.unixSeconds());
}

void ProviderUsageResetObservation::validate(Date now) const
{
    const auto reject = [] { throw ProviderUsageFailure::storage(); };
    const Date latest = now.addingSeconds(kFutureToleranceSeconds);
    if (!isValidDateText(previousResetDateText) || !isValidDateText(resetDateText) ||
        !(previousResetDateText < resetDateText))
        reject();
    if (!ProviderUsageSnapshot::isStorableDate(lastOldObservedAt) ||
        !ProviderUsageSnapshot::isStorableDate(firstNewObservedAt) || !(lastOldObservedAt < firstNewObservedAt) ||
        !(firstNewObservedAt <= latest))
        reject();
    if (confirmedAt && (!ProviderUsageSnapshot::isStorableDate(*confirmedAt) || !(*confirmedAt > firstNewObservedAt) ||
                        !(*confirmedAt <= latest)))
        reject();
    if (limitBytes < 1 || limitBytes > ProviderUsageSnapshot::maximumBytes ||
        firstNewUsedBytes > ProviderUsageSnapshot::maximumBytes ||
        firstNewRemainingBytes > ProviderUsageSnapshot::maximumBytes)
        reject();
}

ProviderUsageResetObservation ProviderUsageResetObservation::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return ProviderUsageResetObservation{
        .previousResetDateText = reader.required<std::string>("previousResetDateText"),
        .resetDateText = reader.required<std::string>("resetDateText"),
        .lastOldObservedAt = reader.required<Date>("lastOldObservedAt"),
        .firstNewObservedAt = reader.required<Date>("firstNewObservedAt"),
        .confirmedAt = reader.optional<Date>("confirmedAt"),
        .limitBytes = reader.required<std::uint64_t>("limitBytes"),
        .firstNewUsedBytes = reader.required<std::uint64_t>("firstNewUsedBytes"),
        .firstNewRemainingBytes = reader.required<std::uint64_t>("firstNewRemainingBytes"),
    };
}

Json ProviderUsageResetObservation::toJson() const
{
    Json json = Json::object();
    json["previousResetDateText"] = previousResetDateText;
    json["resetDateText"] = resetDateText;
    json["lastOldObservedAt"] = encodeJson(lastOldObservedAt);
    json["firstNewObservedAt"] = encodeJson(firstNewObservedAt);
    setIfPresent(json, "confirmedAt", confirmedAt);
    json["limitBytes"] = limitBytes;
    json["firstNewUsedBytes"] = firstNewUsedBytes;
    json["firstNewRemainingBytes"] = firstNewRemainingBytes;
    return json;
}

} // namespace ZazovoruVoda
