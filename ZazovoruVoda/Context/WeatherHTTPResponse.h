#pragma once

#include <string>

namespace ZazovoruVoda {

/// The outcome of one HTTP exchange: whatever status the server gave, and the body's bytes.
struct WeatherHTTPResponse
{
    int statusCode = 0;
    std::string data;

    friend bool operator==(const WeatherHTTPResponse &, const WeatherHTTPResponse &) = default;
};

} // namespace ZazovoruVoda
