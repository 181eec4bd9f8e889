#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"

#include "ZazovoruVoda/Calendar/Calendar.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace QuorvelDarireri::WorkbenchContextClock {

namespace {

std::mutex &contextClockDefaultZoneMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<icu::TimeZone> contextClockZone(std::string_view identifier)
{
    if (!isKnownZone(identifier))
        return nullptr;
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), identifier.size()))));
}

std::string contextClockFormat(std::string_view pattern, const icu::TimeZone &zone, ZazovoruVoda::Date at)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size())),
                                    icu::Locale("zh", "CN"), status);
    if (U_FAILURE(status))
        return {};
    formatter.setTimeZone(zone);
    icu::UnicodeString text;
    formatter.format(at.unixSeconds() * 1000.0, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace

std::string systemTimeZoneIdentifier()
{
    std::lock_guard lock(contextClockDefaultZoneMutex());
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string result;
    id.toUTF8String(result);
    return result;
}

void redetectSystemTimeZone()
{
    std::lock_guard lock(contextClockDefaultZoneMutex());
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
}

bool isKnownZone(std::string_view identifier)
{
    return !identifier.empty() && ZazovoruVoda::Calendar::isKnownTimeZone(identifier);
}

std::string utcOffsetText(std::string_view identifier, ZazovoruVoda::Date at)
{
    const std::unique_ptr<icu::TimeZone> zone = contextClockZone(identifier);
    if (!zone || !at.isFinite())
        return "时区不可用";
    UErrorCode status = U_ZERO_ERROR;
    int32_t rawMilliseconds = 0;
    int32_t daylightMilliseconds = 0;
    zone->getOffset(at.unixSeconds() * 1000.0, false, rawMilliseconds, daylightMilliseconds, status);
    if (U_FAILURE(status))
        return "时区不可用";
    const long long seconds = (static_cast<long long>(rawMilliseconds) + daylightMilliseconds) / 1000;
    const long long magnitude = std::llabs(seconds);
    const long long hours = magnitude / 3600;
    const long long rest = magnitude % 3600;
    std::string text = "UTC";
    text += seconds < 0 ? "\u2212" : "+";
    text += std::to_string(hours);
    if (rest >= 60) {
        char minutes[8];
        std::snprintf(minutes, sizeof minutes, ":%02lld", rest / 60);
        text += minutes;
    }
    return text;
}

std::string timeZoneLabel(std::string_view identifier, ZazovoruVoda::Date at)
{
    const std::unique_ptr<icu::TimeZone> zone = contextClockZone(identifier);
    if (!zone)
        return "时区不可用";
    static constexpr std::pair<std::string_view, std::string_view> kFixedNames[] = {
        {"America/New_York", "纽约"}, {"Asia/Shanghai", "上海"}, {"Europe/London", "伦敦"},
        {"Asia/Tokyo", "东京"},       {"UTC", "世界协调时"},
    };
    std::string name;
    for (const auto &[fixedIdentifier, fixedName] : kFixedNames) {
        if (fixedIdentifier == identifier)
            name = fixedName;
    }
    if (name.empty())
        name = contextClockFormat("VVVV", *zone, at);
    return name + " · " + utcOffsetText(identifier, at);
}

std::string format(std::string_view pattern, std::string_view identifier, ZazovoruVoda::Date at)
{
    std::unique_ptr<icu::TimeZone> zone = contextClockZone(identifier);
    if (!zone) {
        std::lock_guard lock(contextClockDefaultZoneMutex());
        zone.reset(icu::TimeZone::createDefault());
    }
    return contextClockFormat(pattern, *zone, at);
}

std::string_view clockPattern(bool twelveHour, bool seconds)
{
    if (twelveHour)
        return seconds ? "a h:mm:ss" : "a h:mm";
    return seconds ? "HH:mm:ss" : "HH:mm";
}

} // namespace QuorvelDarireri::WorkbenchContextClock
