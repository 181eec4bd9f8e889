#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/TimeZoneDatabase.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace ZazovoruVoda::UsageDatePresentation {

std::string clockText(Date date, const std::string &timeZoneIdentifier)
{
    return WorkbenchDateText::fullWithTime(date, Calendar(timeZoneIdentifier));
}

std::string zoneText(const std::string &timeZoneIdentifier, const std::string &location, Date date)
{
    const int offset = TimeZoneDatabase::secondsFromGMT(timeZoneIdentifier, date).value_or(0);
    const int magnitude = std::abs(offset);
    const int hours = magnitude / 3600;
    const int remainder = magnitude - hours * 3600;
    std::string text = location + " · GMT" + (offset < 0 ? "\u2212" : "+") + std::to_string(hours);
    if (remainder >= 60) {
        const int minutes = remainder / 60;
        text += (minutes < 10 ? ":0" : ":") + std::to_string(minutes);
    }
    return text + " · " + timeZoneIdentifier;
}

std::string clockAndZoneText(Date date, const std::string &timeZoneIdentifier, const std::string &location)
{
    return clockText(date, timeZoneIdentifier) + " · " + zoneText(timeZoneIdentifier, location, date);
}

std::string templateText(Date date, const std::string &skeleton, const std::string &timeZoneIdentifier,
                         const std::string &locale)
{
    if (!date.isWithinStorableRange())
        return {};
    const icu::Locale chosen = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
    UErrorCode status = U_ZERO_ERROR;
    // Building a pattern generator loads the locale's data: the pattern of each locale and skeleton is made once.
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, icu::UnicodeString> patterns;
    icu::UnicodeString pattern;
    {
        const std::lock_guard lock(mutex);
        const auto key = std::make_pair(std::string(chosen.getName()), skeleton);
        const auto found = patterns.find(key);
        if (found != patterns.end()) {
            pattern = found->second;
        } else {
            std::unique_ptr<icu::DateTimePatternGenerator> generator(
                icu::DateTimePatternGenerator::createInstance(chosen, status));
            if (U_FAILURE(status) || !generator)
                return {};
            pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
            if (U_FAILURE(status))
                return {};
            patterns.emplace(key, pattern);
        }
    }
    icu::SimpleDateFormat format(pattern, chosen, status);
    if (U_FAILURE(status))
        return {};
    auto *calendar = new icu::GregorianCalendar(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneIdentifier)), chosen, status);
    if (U_FAILURE(status)) {
        delete calendar;
        return {};
    }
    format.adoptCalendar(calendar);
    icu::UnicodeString text;
    format.format(date.unixSeconds() * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace ZazovoruVoda::UsageDatePresentation
