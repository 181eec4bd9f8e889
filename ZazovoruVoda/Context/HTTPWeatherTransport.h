#pragma once

#include "ZazovoruVoda/Context/WeatherHTTPTransport.h"

#include <chrono>
#include <memory>

namespace ZazovoruVoda {

class HTTPTransport;

/// The production weather transport: each request goes out through the program's HTTP transport with the weather
/// part's own rules. An exchange stops after 10 seconds without data or 15 seconds in all, or when the body
/// (announced or streamed) would pass 1,048,576 bytes, whatever its status; redirections are followed as the
/// platform does, never from https to plain http. The transport's failures become the weather part's errors.
class HTTPWeatherTransport final : public WeatherHTTPTransport
{
public:
    struct Options
    {
        /// Time-out between pieces of data.
        std::chrono::milliseconds transferTimeout{10000};
        /// Time-out of a whole exchange.
        std::chrono::milliseconds totalTimeout{15000};
    };

    /// How many redirections an exchange follows before the last 3xx is its answer.
    static constexpr int kMaximumRedirects = 50;

    explicit HTTPWeatherTransport(std::shared_ptr<HTTPTransport> transport);
    HTTPWeatherTransport(std::shared_ptr<HTTPTransport> transport, Options options);

    WeatherHTTPResponse response(const WeatherHTTPRequest &request, const CancellationToken &cancellation) override;

    const Options &options() const { return m_options; }

private:
    std::shared_ptr<HTTPTransport> m_transport;
    Options m_options;
};

} // namespace ZazovoruVoda
