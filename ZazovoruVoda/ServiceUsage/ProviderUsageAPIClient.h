#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageQuerying.h"
#include "ZazovoruVoda/ServiceUsage/UsageHTTPTransport.h"
#include "ZazovoruVoda/ServiceUsage/UsageRequestRunner.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Reads the monthly traffic of one BandwagonHost server from `POST https://api.64clouds.com/v1/getServiceInfo`.
/// The instance id and the key travel only in the form body; the key never enters a URL, a log or an error. A
/// redirection is the answer (a server failure), 401 and 403 are authentication failures, 429 a rate limit with
/// its wait (seconds or an HTTP date), and an `error` code inside a 200 reply a server failure too.
///
/// Requests run one at a time on the client's own executor; `usageNow` runs one on the calling thread.
class ProviderUsageAPIClient final : public ProviderUsageQuerying
{
public:
    static constexpr std::string_view kHost = "api.64clouds.com";
    static constexpr std::string_view kPath = "/v1/getServiceInfo";
    static constexpr std::size_t kMaximumBodyBytes = 1048576;
    static constexpr double kIdleTimeoutSeconds = 25;
    static constexpr double kTotalTimeoutSeconds = 30;
    static constexpr double kMaximumMultiplier = 1000;
    static constexpr const char *kSourceDescription = "搬瓦工 KiWi API";

    explicit ProviderUsageAPIClient(std::shared_ptr<UsageHTTPTransport> transport);
    ~ProviderUsageAPIClient() override;

    void usage(const ProviderUsageConfiguration &configuration, const std::string &key,
               const CancellationToken &cancellation, UsageCompletion completion) override;

    /// One request on the calling thread: the reading, or throws exactly one `ProviderUsageFailure`.
    ProviderUsageSnapshot usageNow(const ProviderUsageConfiguration &configuration, const std::string &key,
                                   const CancellationToken &cancellation) const;

    /// `invalidConfiguration` for an invalid source, a source of another kind than `bandwagon`, or a key that is
    /// empty, longer than 4,096 bytes or holds a control character.
    static UsageHTTPRequest makeRequest(const ProviderUsageConfiguration &configuration, const std::string &key);
    /// "veid=<id>&api_key=<key>", the key's bytes outside A-Z a-z 0-9 - . _ ~ written as %XX.
    static std::string formBody(const std::string &resourceID, const std::string &key);
    /// The reading of a 200 body: `server` with a non-zero `error`, `invalidResponse` for anything else invalid.
    static ProviderUsageSnapshot decode(std::string_view body, const ProviderUsageConfiguration &configuration,
                                        Date observedAt);
    /// Seconds of a `Retry-After`: a number (negative gives 0, no upper bound), or the time until an HTTP date
    /// ("Sun, 06 Nov 1994 08:49:37 GMT"; 0 once past); none for no header or anything else.
    static std::optional<double> retryAfter(const std::optional<std::string> &header, Date now);
    /// The counter times the multiplier, rounded half away from zero; `invalidResponse` above 9e15 or when not a
    /// finite, non-negative number.
    static std::uint64_t scaledBytes(std::uint64_t counter, double multiplier);
    /// The failure a final response of another status than 200 stands for; none for 200.
    static std::optional<ProviderUsageFailure> statusFailure(const UsageHTTPResponse &response, Date now);

private:
    std::shared_ptr<UsageHTTPTransport> m_transport;
    std::unique_ptr<UsageRequestRunner> m_runner;
};

} // namespace ZazovoruVoda
