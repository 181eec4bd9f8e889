#pragma once

#include "ZazovoruVoda/Context/OpenMeteoAccess.h"
#include "ZazovoruVoda/Context/WeatherHTTPRequest.h"
#include "ZazovoruVoda/Context/WeatherHTTPTransport.h"
#include "ZazovoruVoda/Context/WeatherProviding.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// The production weather source: current conditions with a four-day forecast from the Open-Meteo forecast API, and
/// city search through its geocoding API. Builds the requests, sends them through the transport, checks the replies
/// strictly and returns only validated values. Holds no mutable state and never caches, so one provider may serve
/// several threads at once.
class OpenMeteoWeatherProvider final : public WeatherProviding
{
public:
    using QueryItem = std::pair<std::string, std::string>;

    static constexpr std::string_view kProviderID = "open-meteo";
    /// Written as the attribution of every reading.
    static constexpr std::string_view kForecastAttribution = "天气：Open-Meteo · CC BY 4.0";
    /// The credit line for city search results.
    static constexpr std::string_view kGeocodingAttribution = "城市数据：GeoNames，经 Open-Meteo 提供";
    /// The provider's web site: the attribution links here.
    static constexpr std::string_view kSiteURL = "https://open-meteo.com/";
    static constexpr std::string_view kTermsURL = "https://open-meteo.com/en/terms";
    /// Query lengths a city search accepts, in characters after trimming; language codes up to 10 characters.
    static constexpr std::size_t kMinimumQueryCharacters = 2;
    static constexpr std::size_t kMaximumQueryCharacters = 100;
    static constexpr std::size_t kMaximumLanguageCharacters = 10;

    OpenMeteoWeatherProvider(OpenMeteoAccess access, std::shared_ptr<WeatherHTTPTransport> transport,
                             OpenMeteoHosts hosts = {});

    std::string providerID() const override { return std::string(kProviderID); }
    const OpenMeteoAccess &access() const { return m_access; }

    /// Up to ten validated cities for the query, in reply order. `WeatherServiceError::invalidQuery` for a query of
    /// fewer than 2 or more than 100 characters after trimming, or a language code of more than 10.
    std::vector<WeatherCity> searchCities(const std::string &query, const std::string &language,
                                          const CancellationToken &cancellation) const override;
    /// One validated reading for the city (`invalidCity` before any request for a city that fails its rules).
    WeatherSnapshot currentWeather(const WeatherCity &city, Date receivedAt,
                                   const CancellationToken &cancellation) const override;

    /// The address of a forecast or search request: https, the host of the access kind, each name and value
    /// percent-encoded on its own ("&", "=", "+" and "#" included), the customer key appended last.
    /// `providerNotConfigured` for a customer key of blanks, `invalidResponse` when no address can be formed.
    std::string endpointURL(bool geocoding, std::vector<QueryItem> queryItems) const;
    /// Percent-encodes one query name or value as UTF-8, leaving letters, digits, "-._~" and ",:/" as they are.
    static std::string encodeQueryComponent(std::string_view text);

private:
    /// Sends one GET and returns the body of an accepted reply (`tooLarge`, `rateLimited`, `httpStatus`).
    std::string fetch(const std::string &url, const CancellationToken &cancellation) const;

    OpenMeteoAccess m_access;
    std::shared_ptr<WeatherHTTPTransport> m_transport;
    OpenMeteoHosts m_hosts;
};

} // namespace ZazovoruVoda
