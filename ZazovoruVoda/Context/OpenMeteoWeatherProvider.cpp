/*
 * Answers city searches and weather requests by checking the input, building an https address,
 * sending one GET and handing the body to the matching reply type. Input is checked before the
 * address is built, so a bad query or city costs no request. Both paths share the same address
 * building and the same fetch, which turns refused statuses and oversized bodies into weather
 * errors and honours cancellation. Decoding errors pass through to the caller unchanged.
 */
#include "ZazovoruVoda/Context/OpenMeteoWeatherProvider.h"

#include "ZazovoruVoda/Context/OpenMeteoForecastReply.h"
#include "ZazovoruVoda/Context/OpenMeteoGeocodingReply.h"
#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Foundation/AIDecimalText.h"
#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/Foundation/Text.h"

namespace ZazovoruVoda {
namespace {

// Anything outside this ASCII set is escaped, including every byte of a multi-byte UTF-8
// character.
bool openMeteoIsUnescaped(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == ',' || c == ':' || c == '/';
}

/// A host name (with an optional port) that can stand in an address as it is.
bool openMeteoIsHost(std::string_view host)
{
    if (host.empty())
        return false;
    // Characters such as "/", "?", "#" and "@" are refused because the host is inserted unescaped
    // and they would change how the address is split.
    for (const char c : host) {
        const auto byte = static_cast<unsigned char>(c);
        if (!((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
              c == '-' || c == '.' || c == ':' || c == '[' || c == ']'))
            return false;
    }
    return true;
}

} // namespace

OpenMeteoWeatherProvider::OpenMeteoWeatherProvider(OpenMeteoAccess access,
                                                   std::shared_ptr<WeatherHTTPTransport> transport,
                                                   OpenMeteoHosts hosts)
    : m_access(std::move(access)), m_transport(std::move(transport)), m_hosts(std::move(hosts))
{
}

std::string OpenMeteoWeatherProvider::encodeQueryComponent(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative, and shifting them would index
        // outside the hex table.
        const auto byte = static_cast<unsigned char>(c);
        if (openMeteoIsUnescaped(byte)) {
            encoded += c;
        } else {
            // The high half comes first: "é" is the bytes C3 A9 and becomes "%C3%A9". A space
            // becomes "%20", not "+".
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0f];
        }
    }
    return encoded;
}

std::string OpenMeteoWeatherProvider::endpointURL(bool geocoding, std::vector<QueryItem> queryItems) const
{
    if (m_access.apiKey) {
        // Trimming is for the test alone; the key is sent as stored, blanks included.
        if (Text::trimmed(*m_access.apiKey).empty())
            throw WeatherServiceError::providerNotConfigured();
        queryItems.emplace_back("apikey", *m_access.apiKey);
    }
    // The access kind picks the pair of hosts and the flag picks one of the two, so a customer key
    // does not go to the public hosts.
    const std::string &host = m_access.isCustomer() ? (geocoding ? m_hosts.customerGeocoding : m_hosts.customerForecast)
                                                    : (geocoding ? m_hosts.geocoding : m_hosts.forecast);
    if (!openMeteoIsHost(host) || !Text::isValidUtf8(host))
        throw WeatherServiceError::invalidResponse();
    std::string url = "https://" + host + (geocoding ? "/v1/search" : "/v1/forecast");
    // The first item follows "?", later ones "&": name "New York" and count "10" give
    // "?name=New%20York&count=10".
    char separator = '?';
    for (const auto &[name, value] : queryItems) {
        url += separator;
        url += encodeQueryComponent(name);
        url += '=';
        url += encodeQueryComponent(value);
        separator = '&';
    }
    return url;
}

std::string OpenMeteoWeatherProvider::fetch(const std::string &url, const CancellationToken &cancellation) const
{
    if (cancellation.isCancelled())
        throw CancellationError();
    WeatherHTTPRequest request;
    request.url = url;
    request.method = "GET";
    request.headers = {{"Accept", "application/json"}};
    request.timeoutSeconds = 10;
    WeatherHTTPResponse response = m_transport->response(request, cancellation);
    // Size is judged before status, so an oversized body with status 429 is reported as too large,
    // not as rate limited.
    if (response.data.size() > WeatherHTTPTransport::kMaximumBodyBytes)
        throw WeatherServiceError::tooLarge();
    // This must precede the range test, which would otherwise report 429 as an ordinary status
    // error.
    if (response.statusCode == 429)
        throw WeatherServiceError::rateLimited();
    if (response.statusCode < 200 || response.statusCode > 299)
        throw WeatherServiceError::httpStatus(response.statusCode);
    // Cancellation may come while the reply is on its way; the second check discards a body nobody
    // waits for.
    if (cancellation.isCancelled())
        throw CancellationError();
    // The body is a member of a local object and would be copied without the explicit move.
    return std::move(response.data);
}

std::vector<WeatherCity> OpenMeteoWeatherProvider::searchCities(const std::string &query, const std::string &language,
                                                                const CancellationToken &cancellation) const
{
    const std::string trimmed = Text::trimmed(query);
    const std::size_t characters = Text::characterCount(trimmed);
    // Lengths are in characters, not bytes: "北京" takes six bytes but counts as 2 and is accepted.
    // An empty language also passes.
    if (characters < kMinimumQueryCharacters || characters > kMaximumQueryCharacters ||
        Text::characterCount(language) > kMaximumLanguageCharacters)
        throw WeatherServiceError::invalidQuery();
    const std::string url = endpointURL(true, {
                                                  {"name", trimmed},
                                                  {"count", "10"},
                                                  {"language", Text::lowercased(language)},
                                                  {"format", "json"},
                                              });
    return OpenMeteoGeocodingReply::decode(fetch(url, cancellation)).cities();
}

WeatherSnapshot OpenMeteoWeatherProvider::currentWeather(const WeatherCity &city, Date receivedAt,
                                                         const CancellationToken &cancellation) const
{
    (void)city.validated();
    // These items must agree with what the reply type accepts: Celsius and km/h are the units it
    // checks for, and unixtime makes the times numbers instead of date text. The zone lets the
    // daily values follow the city's own days, and four days stay below the snapshot's limit.
    const std::string url = endpointURL(
        false, {
                   {"latitude", shortestDecimalText(city.latitude)},
                   {"longitude", shortestDecimalText(city.longitude)},
                   {"current", "temperature_2m,apparent_temperature,relative_humidity_2m,weather_code,is_day,"
                               "wind_speed_10m"},
                   {"temperature_unit", "celsius"},
                   {"wind_speed_unit", "kmh"},
                   {"daily", "weather_code,temperature_2m_max,temperature_2m_min"},
                   {"timeformat", "unixtime"},
                   {"timezone", city.timeZoneIdentifier},
                   {"forecast_days", "4"},
               });
    return OpenMeteoForecastReply::decode(fetch(url, cancellation)).snapshot(city, receivedAt, providerID());
}

} // namespace ZazovoruVoda
