#pragma once

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// One HTTP request as every client of the program sends it. The address, the headers and the body may carry an
/// API key, so none of them is ever written to a log, an error or a crash report.
struct HTTPRequest
{
    std::string url;
    std::string method = "GET";
    /// Header names and values in the order they are sent.
    std::vector<std::pair<std::string, std::string>> headers;
    /// Sent as it stands; empty for a request without a body.
    std::string body;
    /// Longest wait without any data arriving.
    std::chrono::milliseconds idleTimeout{20000};
    /// Longest wait for the whole exchange; none for an exchange that may take as long as its data keeps coming.
    std::optional<std::chrono::milliseconds> totalTimeout;
    /// The most body bytes a reply whose body is read may have, announced or streamed.
    std::uint64_t maximumBodyBytes = 65536;
    /// False: a status other than 200 is the answer at its head, its body never read.
    bool readsBodyOfEveryStatus = true;
    /// Redirections followed before the answer; 0 follows none, so a 3xx is the answer. A followed redirection
    /// never leads from https to plain http: that 3xx is the answer instead.
    int maximumRedirects = 0;
    /// The host check: when not empty, the only hosts (compared without letter case) the request and every
    /// redirection it follows may reach; any other fails with `hostRefused` before anything is sent there.
    std::vector<std::string> allowedHosts;

    friend bool operator==(const HTTPRequest &, const HTTPRequest &) = default;
};

/// The final answer of one exchange.
struct HTTPResponse
{
    int statusCode = 0;
    /// The address the answer came from: the request's own, as it named it, unless a redirection was followed.
    std::string finalURL;
    /// Header names as the server wrote them, in order.
    std::vector<std::pair<std::string, std::string>> headers;
    /// The body read, unless it went to the exchange's `body` handler.
    std::string body;

    /// The first header of that name, compared without letter case.
    std::optional<std::string> header(std::string_view name) const;

    friend bool operator==(const HTTPResponse &, const HTTPResponse &) = default;
};

/// Why an exchange gave no answer. Each client turns it into its own error and sentence; `detail` is for a log and
/// never names the request's address or anything it carried.
class HTTPTransportError : public Error
{
public:
    enum class Kind {
        timedOut,
        hostNotFound,
        cannotConnect,
        secureConnectionFailed,
        connectionLost,
        notConnected,
        /// The system did not allow the request to go out.
        notAllowed,
        /// A body, announced or received, longer than the request's cap.
        tooLarge,
        /// Not an HTTP address or not an HTTP reply.
        notHTTP,
        /// A host the request's host check does not allow.
        hostRefused,
        /// The exchange's `body` handler refused a piece.
        bodyRefused,
        other,
    };

    explicit HTTPTransportError(Kind kind, std::string detail = {});

    Kind kind() const noexcept { return m_kind; }
    const std::string &detail() const noexcept { return m_detail; }

private:
    Kind m_kind;
    std::string m_detail;
};

/// One exchange under way. Releasing the last handle, or `cancel`, stops it; its `finished` handler then reports
/// `CancellationError` unless it had already run.
class HTTPExchange
{
public:
    virtual ~HTTPExchange() = default;
    virtual void cancel() = 0;
};

/// Sends HTTP requests: no cookie, cache or stored credential is used or kept, every request is reloaded from the
/// network, and a server's request for authentication is not answered. A body (or its announced length) above the
/// request's cap fails with `tooLarge` before more is held. Several exchanges may run at once.
class HTTPTransport
{
public:
    /// What an exchange reports, on the transport's own thread, one call at a time.
    struct Handlers
    {
        /// The head of the reply whose body is read next: its status, headers and announced length.
        std::function<void(const HTTPResponse &head, std::optional<std::uint64_t> announcedLength)> head;
        /// When set, each piece of the body comes here instead of into the response; false stops the exchange
        /// with `bodyRefused`.
        std::function<bool(std::string_view piece)> body;
        /// The end, exactly once: the answer, or the error (`HTTPTransportError`, `CancellationError`) instead.
        std::function<void(HTTPResponse response, std::exception_ptr error)> finished;
    };

    virtual ~HTTPTransport() = default;

    /// Starts one exchange. Every handler runs later on the transport's thread, never inside this call.
    virtual std::shared_ptr<HTTPExchange> start(HTTPRequest request, Handlers handlers) = 0;

    /// Sends `request` and blocks the calling thread (never the transport's own) until the answer. Throws
    /// `HTTPTransportError`, or `CancellationError` once `cancellation` is set; a call cancelled before it began
    /// sends nothing.
    HTTPResponse response(HTTPRequest request, const CancellationToken &cancellation);
};

} // namespace ZazovoruVoda
