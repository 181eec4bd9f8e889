/*
 * Turns instants and zone identifiers into Chinese clock, zone and offset texts through ICU.
 * `format`, and `timeZoneLabel` for zones outside its fixed names, get their text from
 * `contextClockFormat`, which borrows a formatter from the per-thread store in `cachedFormatter`.
 * `utcOffsetText` asks a newly built zone for its offset instead. ICU's default zone is shared by
 * the whole process, so the functions here that read or replace it take one mutex first. In the
 * formatting helpers an empty identifier stands for that default zone.
 */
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
#include <string>
#include <vector>

namespace QuorvelDarireri::WorkbenchContextClock {

namespace {

// Keeps a redetection from replacing the default zone while another thread copies it through these
// functions.
std::mutex &contextClockDefaultZoneMutex()
{
    static std::mutex mutex;
    return mutex;
}

// ICU answers an unknown identifier with a zone that behaves like GMT, not with an error. The
// check must therefore come first, or a misspelt name would show as UTC+0.
std::unique_ptr<icu::TimeZone> contextClockZone(std::string_view identifier)
{
    if (!isKnownZone(identifier))
        return nullptr;
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), identifier.size()))));
}

/// The zh_CN formatter of `pattern` in the zone `identifier` (empty: the process's default zone, whichever it is
/// now), kept per thread. The clocks format their time and date every second, and building an ICU date format costs
/// far more than the formatting itself: it loads the locale's calendar and number data anew each time.
icu::SimpleDateFormat *cachedFormatter(std::string_view pattern, std::string_view identifier)
{
    struct Kept
    {
        std::string pattern;
        std::string zone;
        std::unique_ptr<icu::SimpleDateFormat> formatter;
    };
    static constexpr std::size_t kKept = 8;
    // An ICU date format must not be used by several threads at once, so each thread keeps its
    // own. The returned pointer stays owned by this list and is good only until a later call
    // evicts its entry.
    thread_local std::vector<Kept> kept;
    std::unique_ptr<icu::TimeZone> zone;
    std::string zoneKey(identifier);
    // The default zone is read again on each call. After a change from Shanghai to Tokyo the key
    // becomes "default:Asia/Tokyo", which misses the old entry and builds a new formatter.
    if (identifier.empty()) {
        {
            std::lock_guard lock(contextClockDefaultZoneMutex());
            zone.reset(icu::TimeZone::createDefault());
        }
        icu::UnicodeString id;
        zone->getID(id);
        id.toUTF8String(zoneKey);
        // Never the same key as a named zone: the default may be changed under the same name.
        zoneKey.insert(0, "default:");
    }
    for (const Kept &entry : kept)
        if (entry.pattern == pattern && entry.zone == zoneKey)
            return entry.formatter.get();
    // A named zone is built only after a miss; a hit needs nothing but the string comparison. An
    // unknown name returns null here and leaves no entry.
    if (!zone)
        zone = contextClockZone(identifier);
    if (!zone)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size())), icu::Locale("zh", "CN"),
        status);
    if (U_FAILURE(status))
        return nullptr;
    // The formatter takes ownership of the zone, hence the `release`.
    formatter->adoptTimeZone(zone.release());
    // The entry built first goes first, however recently it was used.
    if (kept.size() == kKept)
        kept.erase(kept.begin());
    kept.push_back(Kept{std::string(pattern), std::move(zoneKey), std::move(formatter)});
    return kept.back().formatter.get();
}

std::string contextClockFormat(std::string_view pattern, std::string_view identifier, ZazovoruVoda::Date at)
{
    icu::SimpleDateFormat *formatter = cachedFormatter(pattern, identifier);
    if (formatter == nullptr)
        return {};
    icu::UnicodeString text;
    // ICU counts milliseconds from the Unix epoch, hence the factor 1000.
    formatter->format(at.unixSeconds() * 1000.0, text);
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
    // ICU takes ownership of the detected zone, so it is not deleted here.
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
    // `false` says that the instant is in UTC, not local wall time. ICU gives the standard offset
    // and the daylight part separately: New York in summer has −18000000 and 3600000 ms, together
    // −14400 s, shown as UTC−4.
    zone->getOffset(at.unixSeconds() * 1000.0, false, rawMilliseconds, daylightMilliseconds, status);
    if (U_FAILURE(status))
        return "时区不可用";
    const long long seconds = (static_cast<long long>(rawMilliseconds) + daylightMilliseconds) / 1000;
    // Splitting the magnitude keeps the sign out of the division: −12600 s gives 3 hours and a
    // rest of 1800, so UTC−3:30.
    const long long magnitude = std::llabs(seconds);
    const long long hours = magnitude / 3600;
    const long long rest = magnitude % 3600;
    std::string text = "UTC";
    text += seconds < 0 ? "\u2212" : "+";
    text += std::to_string(hours);
    // Whole hours show no minutes, and seconds below a minute are dropped: 29143 s gives UTC+8:05.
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
    // Only a zone outside the table needs ICU to name it.
    if (name.empty())
        name = contextClockFormat("VVVV", identifier, at);
    return name + " · " + utcOffsetText(identifier, at);
}

std::string format(std::string_view pattern, std::string_view identifier, ZazovoruVoda::Date at)
{
    // An unknown zone formats in the process's default zone.
    return contextClockFormat(pattern, isKnownZone(identifier) ? identifier : std::string_view(), at);
}

// The views point at string literals, so they stay valid for good. 13:05 reads 下午 1:05 with "a
// h:mm" and 13:05 with "HH:mm".
std::string_view clockPattern(bool twelveHour, bool seconds)
{
    if (twelveHour)
        return seconds ? "a h:mm:ss" : "a h:mm";
    return seconds ? "HH:mm:ss" : "HH:mm";
}

} // namespace QuorvelDarireri::WorkbenchContextClock
