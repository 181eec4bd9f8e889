#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserResultMessage.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"

#include <algorithm>
#include <cmath>

namespace ZazovoruVoda {
namespace {

/// The last second of the year 9999, in seconds since 1970.
constexpr double kLatestObservation = 253402300799;
constexpr std::size_t kMaximumDocumentIDBytes = 128;
/// One week.
constexpr double kMaximumRetryAfterSeconds = 604800;
constexpr double kMaximumGigabytes = 9000000;
/// The extension rounds the dashboard's figures; the balance may differ from allowance minus use by this much.
constexpr double kBalanceToleranceGigabytes = 0.002;
constexpr double kResultClockSkewSeconds = 5;

bool isValidDocumentID(const std::string &documentID)
{
    return !documentID.empty() && documentID.size() <= kMaximumDocumentIDBytes &&
           documentID.find('\n') == std::string::npos;
}

bool isValidSuccessAmounts(double limit, double used, double balance)
{
    if (!std::isfinite(limit) || !std::isfinite(used) || !std::isfinite(balance))
        return false;
    if (limit <= 0 || used < 0 || balance < 0)
        return false;
    if (limit > kMaximumGigabytes || used > kMaximumGigabytes || balance > kMaximumGigabytes)
        return false;
    if (balance > limit + kBalanceToleranceGigabytes)
        return false;
    return std::fabs(std::max(limit - used, 0.0) - balance) <= kBalanceToleranceGigabytes;
}

} // namespace

ProviderUsageBrowserResultMessage::ProviderUsageBrowserResultMessage(
    const ProviderUsageBrowserRequestMessage &request, ProviderUsageBrowserResultStatus status, Date observedAt,
    std::optional<std::string> documentID, std::optional<Uuid> generation, std::optional<double> gbLimit,
    std::optional<double> gbUsed, std::optional<double> gbBalance, std::optional<std::string> resetDateText,
    std::optional<double> retryAfterSeconds)
    : version(ProviderUsageBrowserProtocol::version), requestID(request.requestID), sourceID(request.sourceID),
      orderID(request.orderID), status(status), observedAt(observedAt.unixSeconds()), documentID(std::move(documentID)),
      generation(generation), gbLimit(gbLimit), gbUsed(gbUsed), gbBalance(gbBalance),
      resetDateText(std::move(resetDateText)), retryAfterSeconds(retryAfterSeconds)
{
}

bool ProviderUsageBrowserResultMessage::isValid() const
{
    if (version != ProviderUsageBrowserProtocol::version || !ProviderUsageBrowserProtocol::isValidOrderID(orderID))
        return false;
    if (!std::isfinite(observedAt) || observedAt < 0 || observedAt > kLatestObservation)
        return false;
    if (documentID && !isValidDocumentID(*documentID))
        return false;
    if (resetDateText && !ProviderUsageBrowserProtocol::isValidResetDateText(*resetDateText))
        return false;
    if (retryAfterSeconds) {
        if (!std::isfinite(*retryAfterSeconds) || *retryAfterSeconds < 0 ||
            *retryAfterSeconds > kMaximumRetryAfterSeconds)
            return false;
        if (status != ProviderUsageBrowserResultStatus::rateLimited)
            return false;
    }
    if (status == ProviderUsageBrowserResultStatus::success)
        return documentID && generation && gbLimit && gbUsed && gbBalance &&
               isValidSuccessAmounts(*gbLimit, *gbUsed, *gbBalance);
    return !gbLimit && !gbUsed && !gbBalance && !resetDateText;
}

bool ProviderUsageBrowserResultMessage::answers(const ProviderUsageBrowserRequestMessage &request, Date now) const
{
    return isValid() && requestID == request.requestID && sourceID == request.sourceID && orderID == request.orderID &&
           request.isValid(now) && request.createdAt - kResultClockSkewSeconds <= observedAt &&
           observedAt <= now.unixSeconds() + kResultClockSkewSeconds;
}

ProviderUsageBrowserResultMessage ProviderUsageBrowserResultMessage::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    ProviderUsageBrowserResultMessage result;
    result.version = reader.required<std::int64_t>("version");
    result.requestID = reader.required<Uuid>("requestID");
    result.sourceID = reader.required<Uuid>("sourceID");
    result.orderID = reader.required<std::string>("orderID");
    result.status = reader.required<ProviderUsageBrowserResultStatus>("status");
    result.observedAt = reader.required<double>("observedAt");
    result.documentID = reader.optional<std::string>("documentID");
    result.generation = reader.optional<Uuid>("generation");
    result.gbLimit = reader.optional<double>("gbLimit");
    result.gbUsed = reader.optional<double>("gbUsed");
    result.gbBalance = reader.optional<double>("gbBalance");
    result.resetDateText = reader.optional<std::string>("resetDateText");
    result.retryAfterSeconds = reader.optional<double>("retryAfterSeconds");
    return result;
}

Json ProviderUsageBrowserResultMessage::toJson() const
{
    Json json{
        {"version", version}, {"requestID", requestID.text()},           {"sourceID", sourceID.text()},
        {"orderID", orderID}, {"status", std::string(rawValue(status))}, {"observedAt", observedAt},
    };
    setIfPresent(json, "documentID", documentID);
    setIfPresent(json, "generation", generation);
    setIfPresent(json, "gbLimit", gbLimit);
    setIfPresent(json, "gbUsed", gbUsed);
    setIfPresent(json, "gbBalance", gbBalance);
    setIfPresent(json, "resetDateText", resetDateText);
    setIfPresent(json, "retryAfterSeconds", retryAfterSeconds);
    return json;
}

} // namespace ZazovoruVoda
