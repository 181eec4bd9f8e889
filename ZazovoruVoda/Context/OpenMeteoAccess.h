#pragma once

#include <optional>
#include <string>
#include <utility>

namespace ZazovoruVoda {

/// Which kind of Open-Meteo access the provider uses: free public access, or customer access whose requests go to
/// the customer hosts and carry the key in the query item "apikey".
struct OpenMeteoAccess
{
    /// The customer key as stored (blanks included); none for public access.
    std::optional<std::string> apiKey;

    static OpenMeteoAccess nonCommercial() { return {}; }
    static OpenMeteoAccess customer(std::string key) { return OpenMeteoAccess{std::move(key)}; }

    bool isCustomer() const { return apiKey.has_value(); }

    friend bool operator==(const OpenMeteoAccess &, const OpenMeteoAccess &) = default;
};

/// The host names of the Open-Meteo services; tests put their own here.
struct OpenMeteoHosts
{
    std::string forecast = "api.open-meteo.com";
    std::string geocoding = "geocoding-api.open-meteo.com";
    std::string customerForecast = "customer-api.open-meteo.com";
    std::string customerGeocoding = "customer-geocoding-api.open-meteo.com";

    friend bool operator==(const OpenMeteoHosts &, const OpenMeteoHosts &) = default;
};

} // namespace ZazovoruVoda
