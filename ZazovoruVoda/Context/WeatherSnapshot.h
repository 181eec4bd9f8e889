#pragma once

#include "ZazovoruVoda/Context/WeatherCity.h"
#include "ZazovoruVoda/Context/WeatherDayForecast.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// One reading of the weather at a city.
struct WeatherSnapshot
{
    /// Most days a reading's forecast may hold.
    static constexpr std::size_t kMaximumForecastDays = 16;

    WeatherCity city;
    /// The time the provider gives for the current conditions.
    Date observedAt;
    /// The time the reading was received, stamped by whoever asked the provider.
    Date receivedAt;
    std::optional<double> temperatureCelsius;
    std::optional<double> apparentTemperatureCelsius;
    std::optional<double> relativeHumidityPercent;
    std::optional<double> windSpeedKilometresPerHour;
    /// WMO weather interpretation code.
    std::optional<std::int64_t> weatherCode;
    /// True by day, false by night; none when the provider did not say.
    std::optional<bool> isDay;
    std::string providerID;
    /// The attribution line shown with the reading.
    std::string attribution;
    /// The page the attribution links to, as its absolute text.
    std::string attributionURL;
    /// Today and the next days in the provider's order; none when the provider sent no daily block.
    std::optional<std::vector<WeatherDayForecast>> dailyForecast;

    /// The same reading, or the first failed rule's error: `invalidCity` for a bad city, `invalidResponse` for a bad
    /// forecast (more than 16 days, a repeated day key, a bad day), dates outside ±10^11 s of 1970 or observed more
    /// than an hour after receipt, a value out of range, neither temperature nor weather code, an empty provider or
    /// attribution, or an attribution address that is not "https".
    WeatherSnapshot validated() const;
    /// The Chinese name of the weather code ("晴", "雷暴" …), "天气状况未知" for a missing or unlisted code.
    std::string_view conditionText() const;
    /// Whether the reading may still be served as fresh at `now`: received within −5…maxAge seconds and observed
    /// within −900…maxAge seconds of it.
    bool isFresh(Date now, double maxAgeSeconds) const;

    /// The JSON form with the field names as keys, dates as seconds since 2001-01-01.
    static WeatherSnapshot fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    /// All thirteen fields; texts when canonically equivalent, numbers and dates by value.
    friend bool operator==(const WeatherSnapshot &a, const WeatherSnapshot &b);
};

/// The Chinese name of a WMO weather code, "天气状况未知" for a missing or unlisted one.
std::string_view weatherConditionText(std::optional<std::int64_t> weatherCode);

} // namespace ZazovoruVoda
