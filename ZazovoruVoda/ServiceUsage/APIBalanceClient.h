#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceEndpoint.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceQuerying.h"
#include "ZazovoruVoda/ServiceUsage/UsageHTTPTransport.h"
#include "ZazovoruVoda/ServiceUsage/UsageRequestRunner.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Reads the balance of one DeepSeek API key from `GET https://api.deepseek.com/user/balance`, or from the loopback
/// endpoint it is given instead. The key goes only into the `Authorization` header of a request to that endpoint;
/// it never enters a URL, a log or an error. A reply counts only when its final response came from the endpoint's
/// host and path with status 200: a redirection is the answer (and a server failure), 401 and 403 are
/// authentication failures, 429 a rate limit with its wait.
///
/// Requests run one at a time on the client's own executor; `balanceNow` runs one on the calling thread.
class APIBalanceClient final : public APIBalanceQuerying
{
public:
    static constexpr std::size_t kMaximumBodyBytes = 65536;
    static constexpr double kIdleTimeoutSeconds = 20;
    static constexpr double kTotalTimeoutSeconds = 25;
    /// The longest wait a `Retry-After` may ask for: one day.
    static constexpr double kMaximumRetryAfterSeconds = 86400;

    /// How long a request may stay silent, and last in all.
    struct Timeouts
    {
        double idleSeconds;
        double totalSeconds;
    };
    static constexpr Timeouts kTimeouts{kIdleTimeoutSeconds, kTotalTimeoutSeconds};

    /// Asks DeepSeek itself.
    explicit APIBalanceClient(std::shared_ptr<UsageHTTPTransport> transport);
    /// Asks `endpoint` (DeepSeek's or a loopback one) within `timeouts`.
    APIBalanceClient(std::shared_ptr<UsageHTTPTransport> transport, APIBalanceEndpoint endpoint, Timeouts timeouts);
    ~APIBalanceClient() override;

    void balance(const APIBalanceConfiguration &configuration, const std::string &key,
                 const CancellationToken &cancellation, BalanceCompletion completion) override;

    /// One request on the calling thread: the reading, or throws exactly one `APIBalanceFailure`.
    APIBalanceSnapshot balanceNow(const APIBalanceConfiguration &configuration, const std::string &key,
                                  const CancellationToken &cancellation) const;

    /// The request of a source: `invalidConfiguration` for an invalid source or a key `isAcceptableAPIKey` refuses.
    static UsageHTTPRequest makeRequest(const APIBalanceConfiguration &configuration, const std::string &key);
    /// The same request to `endpoint` within `timeouts`.
    static UsageHTTPRequest makeRequest(const APIBalanceConfiguration &configuration, const std::string &key,
                                        const APIBalanceEndpoint &endpoint, Timeouts timeouts);
    /// The reading of a 200 body; `invalidResponse` for anything but a valid reply.
    static APIBalanceSnapshot decode(std::string_view body, const APIBalanceConfiguration &configuration,
                                     Date observedAt);
    /// Seconds of a `Retry-After` that is a number, clamped to 0 to one day; none for no header, a date or a word.
    static std::optional<double> retryAfter(const std::optional<std::string> &header);
    /// The failure a final response of another status than 200 stands for; none for 200.
    static std::optional<APIBalanceFailure> statusFailure(const UsageHTTPResponse &response);

private:
    std::shared_ptr<UsageHTTPTransport> m_transport;
    APIBalanceEndpoint m_endpoint;
    Timeouts m_timeouts;
    std::unique_ptr<UsageRequestRunner> m_runner;
};

} // namespace ZazovoruVoda
