#include "ZazovoruVoda/Calendar/TimeZoneDatabase.h"

#include <unicode/smpdtfmt.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>
#include <set>

namespace ZazovoruVoda::TimeZoneDatabase {
namespace {

// ICU holds instants within about 5.8 million years of 1970 and pins anything beyond.
constexpr double kMaxMillis = 1.8e17;

std::optional<UDate> millisOf(Date instant)
{
    const double millis = instant.unixSeconds() * 1000.0;
    if (!std::isfinite(millis) || std::fabs(millis) > kMaxMillis)
        return std::nullopt;
    return millis;
}

std::unique_ptr<icu::TimeZone> zoneNamed(const std::string &identifier)
{
    if (!isListedIdentifier(identifier))
        return nullptr;
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
}

} // namespace

bool isListedIdentifier(std::string_view identifier)
{
    static const std::set<std::string, std::less<>> identifiers = [] {
        std::set<std::string, std::less<>> result;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::StringEnumeration> all(icu::TimeZone::createEnumeration(status));
        if (U_FAILURE(status) || !all)
            return result;
        while (const icu::UnicodeString *name = all->snext(status)) {
            if (U_FAILURE(status))
                break;
            std::string text;
            name->toUTF8String(text);
            result.insert(std::move(text));
        }
        return result;
    }();
    return identifiers.contains(identifier);
}

std::string abbreviation(const std::string &identifier, Date instant)
{
    const auto millis = millisOf(instant);
    auto zone = zoneNamed(identifier);
    if (!millis || !zone)
        return identifier;
    UErrorCode status = U_ZERO_ERROR;
    // en_US names only the abbreviations in common use (EST, PDT) and writes the others as a GMT offset (GMT+8).
    icu::SimpleDateFormat formatter(icu::UnicodeString(u"z"), icu::Locale::getUS(), status);
    if (U_FAILURE(status))
        return identifier;
    formatter.adoptTimeZone(zone.release());
    icu::UnicodeString text;
    formatter.format(*millis, text);
    std::string result;
    text.toUTF8String(result);
    return result.empty() ? identifier : result;
}

std::optional<int> secondsFromGMT(const std::string &identifier, Date instant)
{
    const auto millis = millisOf(instant);
    const auto zone = zoneNamed(identifier);
    if (!millis || !zone)
        return std::nullopt;
    int32_t rawOffset = 0;
    int32_t daylightOffset = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(*millis, false, rawOffset, daylightOffset, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return (rawOffset + daylightOffset) / 1000;
}

} // namespace ZazovoruVoda::TimeZoneDatabase
