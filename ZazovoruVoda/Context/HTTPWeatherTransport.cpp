#include "ZazovoruVoda/Context/HTTPWeatherTransport.h"

#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Context/WeatherTransportError.h"
#include "ZazovoruVoda/Platform/HTTPTransport.h"

namespace ZazovoruVoda {

namespace {

/// The weather part's error for a failed exchange.
[[noreturn]] void throwWeatherFailure(const HTTPTransportError &error)
{
    using Kind = HTTPTransportError::Kind;
    using Transport = WeatherTransportError::Kind;
    switch (error.kind()) {
    case Kind::timedOut:
        throw WeatherTransportError(Transport::timedOut);
    case Kind::hostNotFound:
    case Kind::cannotConnect:
    case Kind::secureConnectionFailed:
    case Kind::hostRefused:
        throw WeatherTransportError(Transport::cannotConnect);
    case Kind::connectionLost:
        throw WeatherTransportError(Transport::connectionLost);
    case Kind::notConnected:
    case Kind::notAllowed:
        throw WeatherTransportError(Transport::notConnected);
    case Kind::tooLarge:
        throw WeatherServiceError::tooLarge();
    case Kind::notHTTP:
        throw WeatherServiceError::invalidResponse();
    case Kind::bodyRefused:
    case Kind::other:
        break;
    }
    throw WeatherTransportError(Transport::other);
}

} // namespace

HTTPWeatherTransport::HTTPWeatherTransport(std::shared_ptr<HTTPTransport> transport)
    : HTTPWeatherTransport(std::move(transport), Options{})
{
}

HTTPWeatherTransport::HTTPWeatherTransport(std::shared_ptr<HTTPTransport> transport, Options options)
    : m_transport(std::move(transport)), m_options(options)
{
}

WeatherHTTPResponse HTTPWeatherTransport::response(const WeatherHTTPRequest &request,
                                                   const CancellationToken &cancellation)
{
    HTTPRequest http;
    http.url = request.url;
    http.method = request.method.empty() ? "GET" : request.method;
    http.headers = request.headers;
    http.idleTimeout = m_options.transferTimeout;
    http.totalTimeout = m_options.totalTimeout;
    http.maximumBodyBytes = kMaximumBodyBytes;
    http.readsBodyOfEveryStatus = true;
    http.maximumRedirects = kMaximumRedirects;
    try {
        HTTPResponse response = m_transport->response(std::move(http), cancellation);
        return WeatherHTTPResponse{response.statusCode, std::move(response.body)};
    } catch (const HTTPTransportError &error) {
        throwWeatherFailure(error);
    }
}

} // namespace ZazovoruVoda
