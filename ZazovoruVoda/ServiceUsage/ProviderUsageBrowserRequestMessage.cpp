#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserRequestMessage.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"

#include <cmath>

namespace ZazovoruVoda {
namespace {

/// A request lives at most five minutes.
constexpr double kMaximumLifetimeSeconds = 300;
/// How far the creator's clock may run ahead of the reader's.
constexpr double kClockSkewSeconds = 5;

} // namespace

ProviderUsageBrowserRequestMessage::ProviderUsageBrowserRequestMessage(Uuid requestID, Uuid sourceID,
                                                                       std::string orderID, Date createdAt,
                                                                       double lifetimeSeconds)
    : version(ProviderUsageBrowserProtocol::version), requestID(requestID), sourceID(sourceID),
      orderID(std::move(orderID)), createdAt(createdAt.unixSeconds()),
      expiresAt(createdAt.unixSeconds() + lifetimeSeconds)
{
}

bool ProviderUsageBrowserRequestMessage::isValid(Date now) const
{
    const double nowSeconds = now.unixSeconds();
    return version == ProviderUsageBrowserProtocol::version && ProviderUsageBrowserProtocol::isValidOrderID(orderID) &&
           std::isfinite(createdAt) && std::isfinite(expiresAt) && createdAt < expiresAt &&
           expiresAt - createdAt <= kMaximumLifetimeSeconds && createdAt <= nowSeconds + kClockSkewSeconds &&
           nowSeconds < expiresAt;
}

ProviderUsageBrowserRequestMessage ProviderUsageBrowserRequestMessage::fromJson(const Json &json,
                                                                                const std::string &path)
{
    const JsonObjectReader reader(json, path);
    ProviderUsageBrowserRequestMessage request;
    request.version = reader.required<std::int64_t>("version");
    request.requestID = reader.required<Uuid>("requestID");
    request.sourceID = reader.required<Uuid>("sourceID");
    request.orderID = reader.required<std::string>("orderID");
    request.createdAt = reader.required<double>("createdAt");
    request.expiresAt = reader.required<double>("expiresAt");
    return request;
}

Json ProviderUsageBrowserRequestMessage::toJson() const
{
    return Json{
        {"version", version}, {"requestID", requestID.text()}, {"sourceID", sourceID.text()},
        {"orderID", orderID}, {"createdAt", createdAt},        {"expiresAt", expiresAt},
    };
}

} // namespace ZazovoruVoda
