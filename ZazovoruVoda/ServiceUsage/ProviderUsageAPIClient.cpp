#include "ZazovoruVoda/ServiceUsage/ProviderUsageAPIClient.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/APIKeyAcceptance.h"
#include "ZazovoruVoda/ServiceUsage/UsageReplyNumbers.h"

#include <cmath>
#include <limits>
#include <utility>

namespace ZazovoruVoda {

ProviderUsageAPIClient::ProviderUsageAPIClient(std::shared_ptr<UsageHTTPTransport> transport)
    : m_transport(std::move(transport)), m_runner(std::make_unique<UsageRequestRunner>())
{
}

// The runner goes first: its end cancels and finishes the requests that still use the transport.
ProviderUsageAPIClient::~ProviderUsageAPIClient()
{
    m_runner.reset();
}

void ProviderUsageAPIClient::usage(const ProviderUsageConfiguration &configuration, const std::string &key,
                                   const CancellationToken &cancellation, UsageCompletion completion)
{
    m_runner->run(cancellation,
                  [this, configuration, key, completion = std::move(completion)](const CancellationToken &token) {
                      try {
                          completion(usageNow(configuration, key, token), std::nullopt);
                      } catch (const ProviderUsageFailure &failure) {
                          completion(std::nullopt, failure);
                      }
                  });
}

ProviderUsageSnapshot ProviderUsageAPIClient::usageNow(const ProviderUsageConfiguration &configuration,
                                                       const std::string &key,
                                                       const CancellationToken &cancellation) const
{
    const UsageHTTPRequest request = makeRequest(configuration, key);
    if (cancellation.isCancelled())
        throw ProviderUsageFailure::cancelled();
    UsageHTTPResponse response;
    try {
        response = m_transport->response(request, cancellation);
    } catch (const CancellationError &) {
        throw ProviderUsageFailure::cancelled();
    } catch (const UsageTransportError &error) {
        if (error.kind() == UsageTransportError::Kind::tooLarge || error.kind() == UsageTransportError::Kind::notHTTP)
            throw ProviderUsageFailure::invalidResponse();
        throw ProviderUsageFailure::transport();
    } catch (const std::exception &) {
        throw ProviderUsageFailure::transport();
    }
    if (auto failure = statusFailure(response, Date::now()))
        throw *failure;
    if (cancellation.isCancelled())
        throw ProviderUsageFailure::cancelled();
    return decode(response.body, configuration, Date::now());
}

UsageHTTPRequest ProviderUsageAPIClient::makeRequest(const ProviderUsageConfiguration &configuration,
                                                     const std::string &key)
{
    configuration.validate();
    if (configuration.kind != ProviderUsageKind::bandwagon || !isSendableUsageKey(key))
        throw ProviderUsageFailure::invalidConfiguration();
    UsageHTTPRequest request;
    request.url = "https://" + std::string(kHost) + std::string(kPath);
    request.method = "POST";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}};
    request.body = formBody(configuration.resourceID, key);
    request.idleTimeoutSeconds = kIdleTimeoutSeconds;
    request.totalTimeoutSeconds = kTotalTimeoutSeconds;
    request.maximumBodyBytes = kMaximumBodyBytes;
    return request;
}

std::string ProviderUsageAPIClient::formBody(const std::string &resourceID, const std::string &key)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string body = "veid=" + resourceID + "&api_key=";
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (plain) {
            body.push_back(c);
        } else {
            body.push_back('%');
            body.push_back(kHexDigits[byte >> 4]);
            body.push_back(kHexDigits[byte & 0x0F]);
        }
    }
    return body;
}

ProviderUsageSnapshot ProviderUsageAPIClient::decode(std::string_view body,
                                                     const ProviderUsageConfiguration &configuration, Date observedAt)
{
    const Json reply = JsonDocument::parseOrDiscarded(body);
    if (reply.is_discarded() || !reply.is_object())
        throw ProviderUsageFailure::invalidResponse();
    const auto error = reply.find("error");
    if (error == reply.end() || !error->is_number_integer())
        throw ProviderUsageFailure::invalidResponse();
    if (error->is_number_unsigned() ? error->get<std::uint64_t>() != 0 : error->get<std::int64_t>() != 0) {
        // A code beyond what a status holds is no code the service documents.
        if (error->is_number_unsigned() && error->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
            throw ProviderUsageFailure::invalidResponse();
        const std::int64_t code =
            error->is_number_unsigned() ? std::int64_t(error->get<std::uint64_t>()) : error->get<std::int64_t>();
        if (code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max())
            throw ProviderUsageFailure::invalidResponse();
        throw ProviderUsageFailure::server(int(code));
    }
    const auto counter = [&](const char *name) {
        const auto value = reply.find(name);
        if (value == reply.end() || !value->is_number_unsigned())
            throw ProviderUsageFailure::invalidResponse();
        return value->get<std::uint64_t>();
    };
    const auto number = [&](const char *name) {
        const auto value = reply.find(name);
        if (value == reply.end() || !value->is_number())
            throw ProviderUsageFailure::invalidResponse();
        return value->get<double>();
    };
    const std::uint64_t plan = counter("plan_monthly_data");
    const std::uint64_t used = counter("data_counter");
    const double multiplier = number("monthly_data_multiplier");
    const double nextReset = number("data_next_reset");
    if (!std::isfinite(multiplier) || multiplier <= 0 || multiplier > kMaximumMultiplier)
        throw ProviderUsageFailure::invalidResponse();

    ProviderUsageSnapshot snapshot;
    snapshot.sourceID = configuration.id;
    snapshot.observedAt = observedAt;
    snapshot.usedBytes = scaledBytes(used, multiplier);
    snapshot.limitBytes = scaledBytes(plan, multiplier);
    snapshot.resetsAt = Date::fromUnixSeconds(nextReset);
    snapshot.displayUnit = ProviderUsageDisplayUnit::binaryGB;
    snapshot.sourceDescription = kSourceDescription;
    try {
        snapshot.validate(observedAt);
    } catch (const ProviderUsageFailure &) {
        throw ProviderUsageFailure::invalidResponse();
    }
    return snapshot;
}

std::optional<double> ProviderUsageAPIClient::retryAfter(const std::optional<std::string> &header, Date now)
{
    if (!header)
        return std::nullopt;
    if (const auto seconds = UsageReplyNumbers::strictDecimal(*header)) {
        if (std::isfinite(*seconds))
            return std::max(*seconds, 0.0);
        return std::nullopt;
    }
    const auto date = UsageReplyNumbers::httpDate(*header);
    if (!date)
        return std::nullopt;
    return std::max(date->secondsSinceReferenceDate - now.secondsSinceReferenceDate, 0.0);
}

std::uint64_t ProviderUsageAPIClient::scaledBytes(std::uint64_t counter, double multiplier)
{
    const double bytes = double(counter) * multiplier;
    if (!std::isfinite(bytes) || bytes < 0 || bytes > double(ProviderUsageSnapshot::maximumBytes))
        throw ProviderUsageFailure::invalidResponse();
    return std::uint64_t(std::round(bytes));
}

std::optional<ProviderUsageFailure> ProviderUsageAPIClient::statusFailure(const UsageHTTPResponse &response, Date now)
{
    switch (response.statusCode) {
    case 200:
        return std::nullopt;
    case 401:
    case 403:
        return ProviderUsageFailure::authentication();
    case 429:
        return ProviderUsageFailure::rateLimited(retryAfter(response.header("Retry-After"), now));
    default:
        return ProviderUsageFailure::server(response.statusCode);
    }
}

} // namespace ZazovoruVoda
