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
    thread_local std::unique_ptr<icu::SimpleDateFormat> formatter = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"yyyy-MM-dd"),
                                                            icu::Locale("en_US_POSIX"), status);
        if (U_FAILURE(status))
            return std::unique_ptr<icu::SimpleDateFormat>();
        made->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
        made->setLenient(false);
        return made;
    }();
    return formatter.get();
}

bool weatherDayTemperatureInRange(const std::optional<double> &value)
{
    return !value || (std::isfinite(*value) && *value >= -100 && *value <= 70);
}

bool weatherDayOptionalEqual(const std::optional<double> &a, const std::optional<double> &b)
{
    return (!a && !b) || (a && b && *a == *b);
}

} // namespace

bool isStrictDayKey(const std::string &text)
{
    if (Text::characterCount(text) != 10)
        return false;
    icu::SimpleDateFormat *formatter = weatherDayKeyFormatter();
    if (formatter == nullptr)
        return false;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    const UDate parsed = formatter->parse(unicode, position);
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
