#pragma once

#include "ZazovoruVoda/Context/WeatherCity.h"
#include "ZazovoruVoda/Context/WeatherSnapshot.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// A decoded reply of the Open-Meteo forecast API. Every key may be missing or null; keys not listed are ignored.
struct OpenMeteoForecastReply
{
    struct Current
    {
        /// Seconds since 1970-01-01 00:00:00 UTC.
        std::optional<double> time;
        std::optional<double> temperature2m;
        std::optional<double> apparentTemperature;
        std::optional<double> relativeHumidity2m;
        std::optional<double> windSpeed10m;
        std::optional<std::int64_t> weatherCode;
        /// 1 by day, 0 by night.
        std::optional<std::int64_t> isDay;
    };
    struct Units
    {
        std::optional<std::string> temperature2m;
        std::optional<std::string> windSpeed10m;
    };
    struct Daily
    {
        /// Seconds since 1970; the array holds no nulls.
        std::optional<std::vector<double>> time;
        std::optional<std::vector<std::optional<std::int64_t>>> weatherCode;
        std::optional<std::vector<std::optional<double>>> temperature2mMax;
        std::optional<std::vector<std::optional<double>>> temperature2mMin;
    };
    struct DailyUnits
    {
        std::optional<std::string> temperature2mMax;
        std::optional<std::string> temperature2mMin;
    };

    std::optional<bool> error;
    std::optional<Current> current;
    std::optional<Units> currentUnits;
    std::optional<Daily> daily;
    std::optional<DailyUnits> dailyUnits;

    /// Reads a reply's bytes; anything that is not JSON, or a value of the wrong type, throws `DecodingError`.
    static OpenMeteoForecastReply decode(std::string_view bytes);

    /// The validated reading the reply gives for `city`, or `WeatherServiceError::invalidResponse` (a reported
    /// error, no current time, units other than °C and km/h, more than 16 days, arrays of unequal length, a bad
    /// day) or `invalidCity`. Days are keyed by their local date at the city.
    WeatherSnapshot snapshot(const WeatherCity &city, Date receivedAt, const std::string &providerID) const;
};

} // namespace ZazovoruVoda
