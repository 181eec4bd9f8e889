#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// One day of a reading's short forecast. Lists identify a day by `dayKey`.
struct WeatherDayForecast
{
    /// The local calendar date of the day at the city, "yyyy-MM-dd".
    std::string dayKey;
    /// WMO weather interpretation code of the day.
    std::optional<std::int64_t> weatherCode;
    std::optional<double> highCelsius;
    std::optional<double> lowCelsius;

    /// The same day, or `WeatherServiceError::invalidResponse` when the key is not a real "yyyy-MM-dd" date written
    /// exactly so, a temperature is outside −100…70 °C, or the high lies below the low.
    WeatherDayForecast validated() const;

    /// The JSON form: "dayKey", "weatherCode", "highCelsius", "lowCelsius".
    static WeatherDayForecast fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    /// The day key compared as canonically equivalent text, the rest as numbers.
    friend bool operator==(const WeatherDayForecast &a, const WeatherDayForecast &b);
};

/// True when `text` is a calendar date written exactly as "yyyy-MM-dd" (2024-02-29, never 2023-02-29 or 2024-2-05):
/// read strictly with the POSIX locale in UTC and written back to the same text.
bool isStrictDayKey(const std::string &text);

} // namespace ZazovoruVoda
