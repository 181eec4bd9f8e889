/*
 * Checks, reads, writes and compares one forecast day. Reading from JSON applies none of the value
 * rules: `fromJson` fills the fields, and `validated` judges them in a separate call, so data from
 * outside needs both, in that order. `validated` relies on `isStrictDayKey`, which settles the
 * text's shape first, then decides by arithmetic from 1583 on and through a per-thread ICU
 * formatter for earlier years.
 */
#include "ZazovoruVoda/Context/WeatherDayForecast.h"

#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace ZazovoruVoda {
namespace {

/// A date formatter is costly to create and not safe to share, so each thread keeps one.
icu::SimpleDateFormat *weatherDayKeyFormatter()
{
    // The initialiser runs once per thread. If it fails, the null pointer stays for the life of
    // that thread, so the caller has to test for null.
    thread_local std::unique_ptr<icu::SimpleDateFormat> formatter = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"yyyy-MM-dd"),
                                                            icu::Locale("en_US_POSIX"), status);
        if (U_FAILURE(status))
            return std::unique_ptr<icu::SimpleDateFormat>();
        // The formatter takes ownership of the raw zone pointer, so nothing is deleted here.
        made->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
        // A lenient calendar would roll 1500-02-30 over into March; a strict one reports a parse
        // error.
        made->setLenient(false);
        return made;
    }();
    return formatter.get();
}

bool weatherDayTemperatureInRange(const std::optional<double> &value)
{
    // A missing temperature passes. Both bounds are inclusive: 70 passes, 70.1 does not, and
    // neither does NaN.
    return !value || (std::isfinite(*value) && *value >= -100 && *value <= 70);
}

bool weatherDayOptionalEqual(const std::optional<double> &a, const std::optional<double> &b)
{
    // Two absent values are equal; an absent one never equals a present one, not even zero.
    return (!a && !b) || (a && b && *a == *b);
}

} // namespace

bool isStrictDayKey(const std::string &text)
{
    // The formatter writes every year it can read back as four ASCII digits, so any other shape can never come
    // back unchanged.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The length test comes first, so the fixed positions read below exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (const std::size_t index : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text[index]))
            return false;
    const int year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    // From 1583 on the formatter's calendar is the plain Gregorian one, so the check is arithmetic and costs no
    // formatter round trip; earlier years keep the formatter's own Julian rules and its 1582 switch-over gap.
    if (year >= 1583) {
        static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (month < 1 || month > 12 || day < 1)
            return false;
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        // 2024-02-29 passes because 28 + 1 = 29, while 1900-02-29 fails: 1900 divides by 100 but
        // not by 400.
        return day <= kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
    }
    icu::SimpleDateFormat *formatter = weatherDayKeyFormatter();
    if (formatter == nullptr)
        return false;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    const UDate parsed = formatter->parse(unicode, position);
    // Parsing may stop early without an error, so the position must also have reached the end of
    // the text.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length())
        return false;
    icu::UnicodeString written;
    formatter->format(parsed, written);
    return written == unicode;
}

WeatherDayForecast WeatherDayForecast::validated() const
{
    if (!isStrictDayKey(dayKey))
        throw WeatherServiceError::invalidResponse();
    if (!weatherDayTemperatureInRange(highCelsius) || !weatherDayTemperatureInRange(lowCelsius))
        throw WeatherServiceError::invalidResponse();
    // Equal temperatures pass. NaN cannot get this far, since the range check has already thrown
    // for it.
    if (highCelsius && lowCelsius && *highCelsius < *lowCelsius)
        throw WeatherServiceError::invalidResponse();
    return *this;
}

WeatherDayForecast WeatherDayForecast::fromJson(const Json &json, const std::string &path)
{
    if (!json.is_object())
        JsonDetail::throwTypeMismatch(path, "object", json);
    const JsonObjectReader reader(json, path);
    WeatherDayForecast day;
    day.dayKey = reader.required<std::string>("dayKey");
    day.weatherCode = reader.optional<std::int64_t>("weatherCode");
    day.highCelsius = reader.optional<double>("highCelsius");
    day.lowCelsius = reader.optional<double>("lowCelsius");
    return day;
}

Json WeatherDayForecast::toJson() const
{
    Json json = Json::object();
    json["dayKey"] = dayKey;
    setIfPresent(json, "weatherCode", weatherCode);
    setIfPresent(json, "highCelsius", highCelsius);
    setIfPresent(json, "lowCelsius", lowCelsius);
    return json;
}

bool operator==(const WeatherDayForecast &a, const WeatherDayForecast &b)
{
    return a.weatherCode == b.weatherCode && weatherDayOptionalEqual(a.highCelsius, b.highCelsius) &&
           weatherDayOptionalEqual(a.lowCelsius, b.lowCelsius) && Text::canonicallyEqual(a.dayKey, b.dayKey);
}

} // namespace ZazovoruVoda
