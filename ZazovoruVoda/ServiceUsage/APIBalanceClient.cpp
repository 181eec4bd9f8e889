#include "ZazovoruVoda/ServiceUsage/APIBalanceClient.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/APIKeyAcceptance.h"
#include "ZazovoruVoda/ServiceUsage/UsageReplyNumbers.h"

#include <cmath>
#include <utility>

namespace ZazovoruVoda {

APIBalanceClient::APIBalanceClient(std::shared_ptr<UsageHTTPTransport> transport)
    : APIBalanceClient(std::move(transport), APIBalanceEndpoint::deepSeek(), kTimeouts)
{
}

APIBalanceClient::APIBalanceClient(std::shared_ptr<UsageHTTPTransport> transport, APIBalanceEndpoint endpoint,
                                   Timeouts timeouts)
    : m_transport(std::move(transport)), m_endpoint(std::move(endpoint)), m_timeouts(timeouts),
      m_runner(std::make_unique<UsageRequestRunner>())
{
}

// The runner goes first: its end cancels and finishes the requests that still use the transport.
APIBalanceClient::~APIBalanceClient()
{
    m_runner.reset();
}

void APIBalanceClient::balance(const APIBalanceConfiguration &configuration, const std::string &key,
                               const CancellationToken &cancellation, BalanceCompletion completion)
{
    m_runner->run(cancellation,
                  [this, configuration, key, completion = std::move(completion)](const CancellationToken &token) {
                      try {
                          completion(balanceNow(configuration, key, token), std::nullopt);
                      } catch (const APIBalanceFailure &failure) {
                          completion(std::nullopt, failure);
                      }
                  });
}

APIBalanceSnapshot APIBalanceClient::balanceNow(const APIBalanceConfiguration &configuration, const std::string &key,
                                                const CancellationToken &cancellation) const
{
    const UsageHTTPRequest request = makeRequest(configuration, key, m_endpoint, m_timeouts);
    if (cancellation.isCancelled())
        throw APIBalanceFailure::cancelled();
    UsageHTTPResponse response;
    try {
        response = m_transport->response(request, cancellation);
    } catch (const CancellationError &) {
        throw APIBalanceFailure::cancelled();
    } catch (const UsageTransportError &error) {
        if (error.kind() == UsageTransportError::Kind::tooLarge || error.kind() == UsageTransportError::Kind::notHTTP)
            throw APIBalanceFailure::invalidResponse();
        throw APIBalanceFailure::transport();
    } catch (const std::exception &) {
        throw APIBalanceFailure::transport();
    }
    const auto place = UsageReplyNumbers::hostAndPath(response.finalURL);
    if (!place || place->first != m_endpoint.host || place->second != m_endpoint.path)
        throw APIBalanceFailure::invalidResponse();
    if (auto failure = statusFailure(response))
        throw *failure;
    if (cancellation.isCancelled())
        throw APIBalanceFailure::cancelled();
    return decode(response.body, configuration, Date::now());
}

UsageHTTPRequest APIBalanceClient::makeRequest(const APIBalanceConfiguration &configuration, const std::string &key)
{
    return makeRequest(configuration, key, APIBalanceEndpoint::deepSeek(), kTimeouts);
}

UsageHTTPRequest APIBalanceClient::makeRequest(const APIBalanceConfiguration &configuration, const std::string &key,
                                               const APIBalanceEndpoint &endpoint, Timeouts timeouts)
{
    configuration.validate();
    if (!isAcceptableAPIKey(key))
        throw APIBalanceFailure::invalidConfiguration();
    UsageHTTPRequest request;
    request.url = endpoint.url;
    request.method = "GET";
    request.headers = {{"Authorization", "Bearer " + key}, {"Accept", "application/json"}};
    request.idleTimeoutSeconds = timeouts.idleSeconds;
    request.totalTimeoutSeconds = timeouts.totalSeconds;
    request.maximumBodyBytes = kMaximumBodyBytes;
    return request;
}

APIBalanceSnapshot APIBalanceClient::decode(std::string_view body, const APIBalanceConfiguration &configuration,
                                            Date observedAt)
{
    const Json reply = JsonDocument::parseOrDiscarded(body);
    if (reply.is_discarded() || !reply.is_object())
        throw APIBalanceFailure::invalidResponse();
    const auto available = reply.find("is_available");
    const auto infos = reply.find("balance_infos");
    if (available == reply.end() || !available->is_boolean() || infos == reply.end() || !infos->is_array())
        throw APIBalanceFailure::invalidResponse();
    APIBalanceSnapshot snapshot;
    snapshot.sourceID = configuration.id();
    snapshot.observedAt = observedAt;
    snapshot.isAvailable = available->get<bool>();
    // More than two entries can never pass validation: stop before copying a hostile list.
    if (infos->size() > 2)
        throw APIBalanceFailure::invalidResponse();
    for (const Json &info : *infos) {
        if (!info.is_object())
            throw APIBalanceFailure::invalidResponse();
        const auto text = [&](const char *name) {
            const auto value = info.find(name);
            if (value == info.end() || !value->is_string())
                throw APIBalanceFailure::invalidResponse();
            return value->get<std::string>();
        };
        snapshot.balances.push_back(APIBalanceAmount{text("currency"), text("total_balance"), text("granted_balance"),
                                                     text("topped_up_balance")});
    }
    try {
        snapshot.validate(observedAt);
    } catch (const APIBalanceFailure &) {
        throw APIBalanceFailure::invalidResponse();
    }
    return snapshot;
}

std::optional<double> APIBalanceClient::retryAfter(const std::optional<std::string> &header)
{
    if (!header)
        return std::nullopt;
    const auto seconds = UsageReplyNumbers::strictDecimal(*header);
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return std::clamp(*seconds, 0.0, kMaximumRetryAfterSeconds);
}

std::optional<APIBalanceFailure> APIBalanceClient::statusFailure(const UsageHTTPResponse &response)
{
    switch (response.statusCode) {
    case 200:
        return std::nullopt;
    case 401:
    case 403:
        return APIBalanceFailure::authentication();
    case 429:
        return APIBalanceFailure::rateLimited(retryAfter(response.header("Retry-After")));
    default:
        return APIBalanceFailure::server(response.statusCode);
    }
}

} // namespace ZazovoruVoda
