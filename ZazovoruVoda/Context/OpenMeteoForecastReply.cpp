/*
 * Turns the bytes of a forecast reply into a validated reading in two stages. Decoding settles
 * JSON shape and value types and leaves absent parts as empty optionals, so a reply can decode
 * well and still be refused. Building the snapshot then judges the content: the error flag, the
 * current time, the units and the daily arrays, before any day is converted. Daily times become
 * local dates through a per-thread calendar that relies on the city's zone having been validated
 * first. A failure at either stage leaves as an exception, so no partial reading is returned.
 */
#include "ZazovoruVoda/Context/OpenMeteoForecastReply.h"

#include "ZazovoruVoda/Calendar/DayKey.h"
#include "ZazovoruVoda/Context/OpenMeteoWeatherProvider.h"
#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace ZazovoruVoda {
namespace {

void forecastReplyRequireObject(const Json &json, const std::string &path)
{
    if (!json.is_object())
        JsonDetail::throwTypeMismatch(path, "object", json);
}

/// An array whose elements may be null.
template <class T>
std::optional<std::vector<std::optional<T>>> forecastReplyNullableArray(const JsonObjectReader &reader,
                                                                        std::string_view key)
{
    // A missing key and a null both give no array, which stays distinct from an empty array that
    // was really sent.
    const Json *value = reader.find(key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    const std::string path = reader.pathOf(key);
    if (!value->is_array())
        JsonDetail::throwTypeMismatch(path, "array", *value);
    std::vector<std::optional<T>> elements;
    elements.reserve(value->size());
    // The index serves the error path alone: a wrongly typed second element is reported with a
    // path ending in "[1]".
    std::size_t index = 0;
    for (const Json &element : *value) {
        if (element.is_null())
            elements.emplace_back();
        else
            elements.emplace_back(JsonCodec<T>::decode(element, path + "[" + std::to_string(index) + "]"));
        ++index;
    }
    return elements;
}

// An absent unit counts as agreeing, so a reply is refused for a unit it states, not for one it
// leaves out.
bool forecastReplyUnitDiffers(const std::optional<std::string> &unit, std::string_view expected)
{
    return unit && !Text::canonicallyEqual(*unit, expected);
}

// A missing array and a null element look the same to the caller: the day is kept and that value
// is empty.
template <class T>
std::optional<T> forecastReplyEntry(const std::optional<std::vector<std::optional<T>>> &array, std::size_t index)
{
    if (!array || index >= array->size())
        return std::nullopt;
    return (*array)[index];
}

/// The local calendar date of an instant at the city, "yyyy-MM-dd". One calendar per thread, kept for the last zone
/// asked for: a reply's days all share the city's zone, and making an ICU calendar costs more than using it.
std::optional<std::string> forecastReplyLocalDayKey(double unixSeconds, const std::string &zoneIdentifier)
{
    // An ICU calendar is changed by setTime, so sharing one between threads would need a lock;
    // thread-local storage avoids it.
    thread_local std::string cachedZone;
    thread_local std::unique_ptr<icu::Calendar> calendar;
    if (!calendar || cachedZone != zoneIdentifier) {
        UErrorCode status = U_ZERO_ERROR;
        // The calendar adopts the zone object and deletes it. ICU answers an unknown identifier
        // with a GMT-like zone instead of an error, so a wrong name would yield wrong dates here
        // without a failure.
        auto made = std::make_unique<icu::GregorianCalendar>(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneIdentifier)), icu::Locale("en_US_POSIX"),
            status);
        if (U_FAILURE(status) || !made)
            return std::nullopt;
        // Calendar and zone name are replaced together, after success, so a failed creation leaves
        // the earlier pair matching.
        calendar = std::move(made);
        cachedZone = zoneIdentifier;
    }
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts in milliseconds. With Asia/Shanghai, 1704038400 is 2023-12-31 16:00 UTC but gives
    // "2024-01-01", the date at the city.
    calendar->setTime(unixSeconds * 1000.0, status);
    const int year = calendar->get(UCAL_EXTENDED_YEAR, status);
    // ICU months start at 0, so January needs the 1 added. A failed status carries through these
    // calls, which is why one check after them is enough.
    const int month = calendar->get(UCAL_MONTH, status) + 1;
    const int day = calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return formatDayKey(year, month, day);
}

} // namespace

OpenMeteoForecastReply OpenMeteoForecastReply::decode(std::string_view bytes)
{
    const Json json = JsonDocument::parse(bytes);
    forecastReplyRequireObject(json, {});
    const JsonObjectReader reader(json, {});
    OpenMeteoForecastReply reply;
    reply.error = reader.optional<bool>("error");
    if (const Json *value = reader.find("current"); value != nullptr && !value->is_null()) {
        forecastReplyRequireObject(*value, "current");
        const JsonObjectReader current(*value, "current");
        // The initialisers follow the declaration order of Current. Swapping two of the same type
        // would still compile and put values in the wrong fields.
        reply.current = Current{
            current.optional<double>("time"),
            current.optional<double>("temperature_2m"),
            current.optional<double>("apparent_temperature"),
            current.optional<double>("relative_humidity_2m"),
            current.optional<double>("wind_speed_10m"),
            current.optional<std::int64_t>("weather_code"),
            current.optional<std::int64_t>("is_day"),
        };
    }
    if (const Json *value = reader.find("current_units"); value != nullptr && !value->is_null()) {
        forecastReplyRequireObject(*value, "current_units");
        const JsonObjectReader units(*value, "current_units");
        reply.currentUnits =
            Units{units.optional<std::string>("temperature_2m"), units.optional<std::string>("wind_speed_10m")};
    }
    if (const Json *value = reader.find("daily"); value != nullptr && !value->is_null()) {
        forecastReplyRequireObject(*value, "daily");
        const JsonObjectReader daily(*value, "daily");
        // The times are read as plain numbers because a day without a time has no key; the other
        // arrays keep their nulls, day by day.
        reply.daily = Daily{
            daily.optional<std::vector<double>>("time"),
            forecastReplyNullableArray<std::int64_t>(daily, "weather_code"),
            forecastReplyNullableArray<double>(daily, "temperature_2m_max"),
            forecastReplyNullableArray<double>(daily, "temperature_2m_min"),
        };
    }
    if (const Json *value = reader.find("daily_units"); value != nullptr && !value->is_null()) {
        forecastReplyRequireObject(*value, "daily_units");
        const JsonObjectReader units(*value, "daily_units");
        reply.dailyUnits = DailyUnits{units.optional<std::string>("temperature_2m_max"),
                                      units.optional<std::string>("temperature_2m_min")};
    }
    return reply;
}

WeatherSnapshot OpenMeteoForecastReply::snapshot(const WeatherCity &city, Date receivedAt,
                                                 const std::string &providerID) const
{
    if (error.value_or(false))
        throw WeatherServiceError::invalidResponse();
    // The time becomes observedAt and is therefore required, while the measurements beside it may
    // be absent.
    if (!current || !current->time || !std::isfinite(*current->time))
        throw WeatherServiceError::invalidResponse();
    // Values are copied without conversion into Celsius and km/h fields, so another stated unit
    // must end the reading.
    if (currentUnits && (forecastReplyUnitDiffers(currentUnits->temperature2m, "°C") ||
                         forecastReplyUnitDiffers(currentUnits->windSpeed10m, "km/h")))
        throw WeatherServiceError::invalidResponse();
    if (daily) {
        if (!daily->time || daily->time->size() > WeatherSnapshot::kMaximumForecastDays)
            throw WeatherServiceError::invalidResponse();
        const std::size_t count = daily->time->size();
        // Position links the arrays: entry 2 of each describes the same day. Four times with three
        // weather codes are refused, since nothing tells which day lacks its code.
        if ((daily->weatherCode && daily->weatherCode->size() != count) ||
            (daily->temperature2mMax && daily->temperature2mMax->size() != count) ||
            (daily->temperature2mMin && daily->temperature2mMin->size() != count))
            throw WeatherServiceError::invalidResponse();
    }
    // This applies even when the reply has units for the daily values but no daily section.
    if (dailyUnits && (forecastReplyUnitDiffers(dailyUnits->temperature2mMax, "°C") ||
                       forecastReplyUnitDiffers(dailyUnits->temperature2mMin, "°C")))
        throw WeatherServiceError::invalidResponse();

    std::optional<std::vector<WeatherDayForecast>> days;
    if (daily) {
        (void)city.validated(); // the day keys need the city's zone
        // From here an empty time array gives an empty list, whereas a reply without a daily
        // section leaves the forecast absent.
        days.emplace();
        days->reserve(daily->time->size());
        for (std::size_t index = 0; index < daily->time->size(); ++index) {
            const double time = (*daily->time)[index];
            // The bound lies about 3,169 years from 1970. It also catches times given in
            // milliseconds, such as 1704067200000, before they are multiplied by 1000.
            if (!std::isfinite(time) || std::fabs(time) >= 1e11)
                throw WeatherServiceError::invalidResponse();
            auto key = forecastReplyLocalDayKey(time, city.timeZoneIdentifier);
            if (!key)
                throw WeatherServiceError::invalidResponse();
            WeatherDayForecast day{std::move(*key), forecastReplyEntry(daily->weatherCode, index),
                                   forecastReplyEntry(daily->temperature2mMax, index),
                                   forecastReplyEntry(daily->temperature2mMin, index)};
            // An exception from this check is not caught here, so one refused day rejects the
            // whole reply.
            days->push_back(day.validated());
        }
    }

    WeatherSnapshot snapshot;
    snapshot.city = city;
    snapshot.observedAt = Date::fromUnixSeconds(*current->time);
    snapshot.receivedAt = receivedAt;
    snapshot.temperatureCelsius = current->temperature2m;
    snapshot.apparentTemperatureCelsius = current->apparentTemperature;
    snapshot.relativeHumidityPercent = current->relativeHumidity2m;
    snapshot.windSpeedKilometresPerHour = current->windSpeed10m;
    snapshot.weatherCode = current->weatherCode;
    // A missing flag or a number other than 0 and 1 sets neither value and does not refuse the
    // reading.
    if (current->isDay == 1)
        snapshot.isDay = true;
    else if (current->isDay == 0)
        snapshot.isDay = false;
    snapshot.providerID = providerID;
    snapshot.attribution = std::string(OpenMeteoWeatherProvider::kForecastAttribution);
    snapshot.attributionURL = std::string(OpenMeteoWeatherProvider::kSiteURL);
    snapshot.dailyForecast = std::move(days);
    return snapshot.validated();
}

} // namespace ZazovoruVoda
