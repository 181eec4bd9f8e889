#pragma once

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// One request of a usage client. The key it carries (a header or the body) is never written to a log, an error
/// or a crash report; the URL never carries one.
struct UsageHTTPRequest
{
    std::string url;
    std::string method = "GET";
    /// Header names and values in the order they are sent.
    std::vector<std::pair<std::string, std::string>> headers;
    /// Sent as it stands; empty for a request without a body.
    std::string body;
    /// Longest wait without any data arriving, in seconds.
    double idleTimeoutSeconds = 20;
    /// Longest wait for the whole exchange, in seconds.
    double totalTimeoutSeconds = 25;
    /// The most body bytes a reply of status 200 may have, announced or streamed.
    std::size_t maximumBodyBytes = 65536;

    friend bool operator==(const UsageHTTPRequest &, const UsageHTTPRequest &) = default;
};

/// The final response of one exchange: no redirection is ever followed, so a 3xx is the answer.
struct UsageHTTPResponse
{
    int statusCode = 0;
    /// The address the response came from, as the request named it.
    std::string finalURL;
    /// Header names as the server wrote them, in order.
    std::vector<std::pair<std::string, std::string>> headers;
    /// The body of a 200 reply; empty for any other status, whose body is never read.
    std::string body;

    /// The first header of that name, compared without letter case.
    std::optional<std::string> header(std::string_view name) const;

    friend bool operator==(const UsageHTTPResponse &, const UsageHTTPResponse &) = default;
};

/// Why an exchange gave no response. The message never names the request's address or anything it carried.
class UsageTransportError : public Error
{
public:
    enum class Kind { timedOut, cannotConnect, connectionLost, tooLarge, notHTTP, other };

    explicit UsageTransportError(Kind kind);

    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

/// Sends one HTTP request and returns its final response without judging it. Runs in the caller's thread and
/// blocks until the exchange ends. No redirection is followed, no cookie, cache or stored credential is used, and a
/// server's request for authentication is not answered. A 200 body (or its announced length) above the request's
/// `maximumBodyBytes` fails with `tooLarge` before more is held; the idle and total time-outs fail with `timedOut`;
/// once `cancellation` is set the exchange stops and throws `CancellationError`. Implementations keep no mutable
/// state per exchange, so one transport may carry several requests at once.
class UsageHTTPTransport
{
public:
    virtual ~UsageHTTPTransport() = default;

    virtual UsageHTTPResponse response(const UsageHTTPRequest &request, const CancellationToken &cancellation) = 0;
};

} // namespace ZazovoruVoda
