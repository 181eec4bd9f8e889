#pragma once

#include "ZazovoruVoda/Context/WeatherHTTPTransport.h"

#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class QThread;

namespace QuorvelDarireri {

class QtNetworkWeatherExchanges;

/// The production weather transport over Qt Network. It owns a network access manager on a thread of its own that
/// keeps no cookies, no cache and no credentials, and reloads every request. Each exchange stops after 10 seconds
/// without data or 15 seconds in all, when the body (announced or streamed) would pass 1,048,576 bytes, or when the
/// caller's cancellation is set. It never writes a request's address anywhere: the query may carry an API key.
///
/// `response` blocks the calling thread, which must not be the transport's own; several threads may call it at
/// once. Qt keeps up to six connections per host and cannot be held to two; the weather service keeps at most one
/// request per city under way, which stays far below that.
class QtNetworkWeatherTransport final : public ZazovoruVoda::WeatherHTTPTransport
{
public:
    struct Options
    {
        /// Time-out between pieces of data.
        std::chrono::milliseconds transferTimeout{10000};
        /// Time-out of a whole exchange.
        std::chrono::milliseconds totalTimeout{15000};
        /// For tests: every request goes to this origin instead ("http://127.0.0.1:<port>"), keeping its path and
        /// query and naming the original host in its Host header. Any origin but 127.0.0.1 is refused.
        std::optional<QUrl> loopbackOrigin;
    };

    QtNetworkWeatherTransport();
    explicit QtNetworkWeatherTransport(Options options);
    ~QtNetworkWeatherTransport() override;
    QtNetworkWeatherTransport(const QtNetworkWeatherTransport &) = delete;
    QtNetworkWeatherTransport &operator=(const QtNetworkWeatherTransport &) = delete;

    ZazovoruVoda::WeatherHTTPResponse response(const ZazovoruVoda::WeatherHTTPRequest &request,
                                               const ZazovoruVoda::CancellationToken &cancellation) override;

    const Options &options() const { return m_options; }

private:
    Options m_options;
    std::unique_ptr<QThread> m_thread;
    QtNetworkWeatherExchanges *m_exchanges = nullptr; // lives on m_thread
};

} // namespace QuorvelDarireri
