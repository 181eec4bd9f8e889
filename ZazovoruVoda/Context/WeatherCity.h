#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// One place that weather can be read for. Lists identify a city by `id`.
struct WeatherCity
{
    /// "open-meteo:" and the place's numeric identifier, for cities found online and built-in ones alike.
    std::string id;
    std::string name;
    /// Province, state or region.
    std::optional<std::string> administrativeArea;
    std::optional<std::string> country;
    /// Degrees, north positive.
    double latitude = 0;
    /// Degrees, east positive.
    double longitude = 0;
    /// A time-zone database identifier such as "Europe/Berlin".
    std::string timeZoneIdentifier;

    /// The same city, or `WeatherServiceError::invalidCity` when an identifier or a name is empty or longer than 200
    /// characters, a coordinate is outside the globe, or the platform knows no zone of that identifier.
    WeatherCity validated() const;
    /// Name, area and country, without missing, empty or repeated parts, joined with " · " ("北京 · 北京市 · 中国").
    std::string displayName() const;

    /// The JSON form: "id", "name", "administrativeArea", "country", "latitude", "longitude",
    /// "timeZoneIdentifier"; the two optional keys left out when absent.
    static WeatherCity fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    /// Equal when all seven fields are: texts when canonically equivalent, coordinates as numbers.
    friend bool operator==(const WeatherCity &a, const WeatherCity &b);
};

/// A hash consistent with equality: canonically equivalent texts and zeros of either sign hash alike.
std::size_t hashValue(const WeatherCity &city);

} // namespace ZazovoruVoda

template <> struct std::hash<ZazovoruVoda::WeatherCity>
{
    std::size_t operator()(const ZazovoruVoda::WeatherCity &city) const noexcept
    {
        return ZazovoruVoda::hashValue(city);
    }
};
