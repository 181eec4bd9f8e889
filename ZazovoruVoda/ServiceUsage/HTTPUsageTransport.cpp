#include "ZazovoruVoda/ServiceUsage/HTTPUsageTransport.h"

#include "ZazovoruVoda/Platform/HTTPTransport.h"

#include <algorithm>
#include <cmath>

namespace ZazovoruVoda {

namespace {

UsageTransportError::Kind usageFailure(HTTPTransportError::Kind kind)
{
    using Kind = HTTPTransportError::Kind;
    switch (kind) {
    case Kind::timedOut:
        return UsageTransportError::Kind::timedOut;
    case Kind::hostNotFound:
    case Kind::cannotConnect:
    case Kind::secureConnectionFailed:
    case Kind::notConnected:
    case Kind::hostRefused:
        return UsageTransportError::Kind::cannotConnect;
    case Kind::connectionLost:
        return UsageTransportError::Kind::connectionLost;
    case Kind::tooLarge:
        return UsageTransportError::Kind::tooLarge;
    case Kind::notHTTP:
        return UsageTransportError::Kind::notHTTP;
    case Kind::notAllowed:
    case Kind::bodyRefused:
    case Kind::other:
        break;
    }
    return UsageTransportError::Kind::other;
}

} // namespace

HTTPUsageTransport::HTTPUsageTransport(std::shared_ptr<HTTPTransport> transport)
    : HTTPUsageTransport(std::move(transport), Options{})
{
}

HTTPUsageTransport::HTTPUsageTransport(std::shared_ptr<HTTPTransport> transport, Options options)
    : m_transport(std::move(transport)), m_options(options)
{
}

UsageHTTPResponse HTTPUsageTransport::response(const UsageHTTPRequest &request, const CancellationToken &cancellation)
{
    const auto milliseconds = [&](double seconds) {
        return std::chrono::milliseconds(
            std::int64_t(std::clamp(std::ceil(seconds * m_options.timeoutScale * 1000), 1.0, 3'600'000.0)));
    };
    HTTPRequest http;
    http.url = request.url;
    http.method = request.method.empty() ? "GET" : request.method;
    http.headers = request.headers;
    http.body = request.body;
    http.idleTimeout = milliseconds(request.idleTimeoutSeconds);
    http.totalTimeout = milliseconds(request.totalTimeoutSeconds);
    http.maximumBodyBytes = request.maximumBodyBytes;
    http.readsBodyOfEveryStatus = false;
    http.maximumRedirects = 0;
    try {
        HTTPResponse response = m_transport->response(std::move(http), cancellation);
        return UsageHTTPResponse{response.statusCode, request.url, std::move(response.headers),
                                 std::move(response.body)};
    } catch (const HTTPTransportError &error) {
        throw UsageTransportError(usageFailure(error.kind()));
    }
}

} // namespace ZazovoruVoda
