#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// One HTTP request of the weather part. The URL may carry an API key in its query, so it is never written to a
/// log, an error message or a crash report.
struct WeatherHTTPRequest
{
    std::string url;
    std::string method = "GET";
    /// Header names and values in the order they are sent.
    std::vector<std::pair<std::string, std::string>> headers;
    /// Longest wait for the exchange, in seconds.
    double timeoutSeconds = 10;

    friend bool operator==(const WeatherHTTPRequest &, const WeatherHTTPRequest &) = default;
};

} // namespace ZazovoruVoda
