#pragma once

#include "ZazovoruVoda/Context/WeatherCity.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// A decoded reply of the Open-Meteo geocoding API (place data from GeoNames). Keys not listed are ignored.
struct OpenMeteoGeocodingReply
{
    struct City
    {
        std::int64_t id = 0;
        std::string name;
        double latitude = 0;
        double longitude = 0;
        std::optional<std::string> timezone;
        /// The first-level administrative area.
        std::optional<std::string> admin1;
        std::optional<std::string> country;
    };

    /// The most cities a search returns.
    static constexpr std::size_t kMaximumCities = 10;

    std::optional<bool> error;
    std::optional<std::vector<City>> results;

    /// Reads a reply's bytes; anything that is not JSON, a value of the wrong type, or an element without "id",
    /// "name", "latitude" or "longitude" throws `DecodingError`.
    static OpenMeteoGeocodingReply decode(std::string_view bytes);

    /// The first ten results as cities ("open-meteo:" and the place number as identifier), without those that lack
    /// a zone or fail the city rules, in reply order; `WeatherServiceError::invalidResponse` when the reply reports
    /// an error.
    std::vector<WeatherCity> cities() const;
};

} // namespace ZazovoruVoda
