#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include "ZazovoruVoda/Calendar/TimeZoneDatabase.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageResetDayText.h"

#include <limits>

namespace ZazovoruVoda {
namespace {

/// 9999-12-31 23:59:59 UTC in seconds since 1970.
constexpr double kLastStorableUnixSecond = 253'402'300'799.0;
/// Readings from a clock slightly ahead of ours are still believed.
constexpr double kSnapshotFutureToleranceSeconds = 300;
constexpr std::size_t kMaximumTimeZoneIdentifierCharacters = 128;
constexpr std::size_t kMaximumSourceDescriptionCharacters = 160;

bool isKnownTimeZone(const std::string &identifier)
{
    if (Text::characterCount(identifier) > kMaximumTimeZoneIdentifierCharacters)
        return false;
    return identifier == "UTC" || identifier == "GMT" || TimeZoneDatabase::isListedIdentifier(identifier);
}

} // namespace

bool ProviderUsageSnapshot::isStorableDate(Date date)
{
    const double seconds = date.unixSeconds();
    return date.isFinite() && seconds >= 0 && seconds <= kLastStorableUnixSecond;
}

void ProviderUsageSnapshot::validate(Date now) const
{
    const auto reject = [] { throw ProviderUsageFailure::invalidResponse(); };
    if (limitBytes < 1 || limitBytes > maximumBytes || usedBytes > maximumBytes)
        reject();
    if (remainingBytes && *remainingBytes > maximumBytes)
        reject();
    // Written as "accept only if" so that a NaN time fails rather than slipping through.
    if (!isStorableDate(observedAt) || !(observedAt <= now.addingSeconds(kSnapshotFutureToleranceSeconds)))
        reject();
    if (resetsAt && !isStorableDate(*resetsAt))
        reject();
    if (resetTimeZoneIdentifier && !isKnownTimeZone(*resetTimeZoneIdentifier))
        reject();
    const std::size_t descriptionLength = Text::characterCount(sourceDescription);
    if (descriptionLength < 1 || descriptionLength > kMaximumSourceDescriptionCharacters ||
        Text::containsControlOrFormatCharacter(sourceDescription))
        reject();
    if (resetDateText &&
        !ProviderUsageResetDayText::isValid(*resetDateText, ProviderUsageResetDayText::PartRule::signedInteger))
        reject();
}

double ProviderUsageSnapshot::usedPercent() const
{
    if (limitBytes == 0)
        return 0;
    if (usedBytes <= std::numeric_limits<std::uint64_t>::max() / 100) {
        // Integer quotient plus the remainder's share keeps the figure exact for counts beyond 2^53.
        const std::uint64_t scaled = usedBytes * 100;
        return static_cast<double>(scaled / limitBytes) +
               static_cast<double>(scaled % limitBytes) / static_cast<double>(limitBytes);
    }
    return static_cast<double>(usedBytes) / static_cast<double>(limitBytes) * 100;
}

std::uint64_t ProviderUsageSnapshot::effectiveRemainingBytes() const
{
    if (remainingBytes)
        return *remainingBytes;
    return usedBytes > limitBytes ? 0 : limitBytes - usedBytes;
}

ProviderUsageSnapshot ProviderUsageSnapshot::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    ProviderUsageSnapshot snapshot;
    snapshot.sourceID = reader.required<Uuid>("sourceID");
    snapshot.observedAt = reader.required<Date>("observedAt");
    snapshot.usedBytes = reader.required<std::uint64_t>("usedBytes");
    snapshot.limitBytes = reader.required<std::uint64_t>("limitBytes");
    snapshot.remainingBytes = reader.optional<std::uint64_t>("remainingBytes");
    snapshot.resetsAt = reader.optional<Date>("resetsAt");
    snapshot.resetDateText = reader.optional<std::string>("resetDateText");
    snapshot.displayUnit = reader.required<ProviderUsageDisplayUnit>("displayUnit");
    snapshot.sourceDescription = reader.required<std::string>("sourceDescription");
    snapshot.resetTimeZoneIdentifier = reader.optional<std::string>("resetTimeZoneIdentifier");
    return snapshot;
}

Json ProviderUsageSnapshot::toJson() const
{
    Json json = Json::object();
    json["sourceID"] = encodeJson(sourceID);
    json["observedAt"] = encodeJson(observedAt);
    json["usedBytes"] = usedBytes;
    json["limitBytes"] = limitBytes;
    setIfPresent(json, "remainingBytes", remainingBytes);
    setIfPresent(json, "resetsAt", resetsAt);
    setIfPresent(json, "resetDateText", resetDateText);
    json["displayUnit"] = encodeJson(displayUnit);
    json["sourceDescription"] = sourceDescription;
    setIfPresent(json, "resetTimeZoneIdentifier", resetTimeZoneIdentifier);
    return json;
}

} // namespace ZazovoruVoda
