#pragma once

#include "ZazovoruVoda/ServiceUsage/UsageHTTPTransport.h"

#include <memory>

namespace ZazovoruVoda {

class HTTPTransport;

/// The production usage transport: each request goes out through the program's HTTP transport with the usage
/// clients' own rules. No redirection is followed (a 3xx is the answer); an exchange stops after the request's idle or
/// total time-out, or when a 200 body (announced or streamed) would pass the request's cap; any other status returns at
/// its head, its body unread. The transport's failures become `UsageTransportError`s.
class HTTPUsageTransport final : public UsageHTTPTransport
{
public:
    struct Options
    {
        /// For tests: the request's time-outs are multiplied by this, so that a stall is seen in milliseconds.
        double timeoutScale = 1;
    };

    explicit HTTPUsageTransport(std::shared_ptr<HTTPTransport> transport);
    HTTPUsageTransport(std::shared_ptr<HTTPTransport> transport, Options options);

    UsageHTTPResponse response(const UsageHTTPRequest &request, const CancellationToken &cancellation) override;

private:
    std::shared_ptr<HTTPTransport> m_transport;
    Options m_options;
};

} // namespace ZazovoruVoda
