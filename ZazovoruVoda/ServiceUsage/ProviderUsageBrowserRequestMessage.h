#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// A request the application leaves in the browser mailbox: read the traffic allowance of one order. Times are
/// seconds since 1970-01-01 00:00:00 UTC, as the browser extension counts them.
struct ProviderUsageBrowserRequestMessage
{
    /// Always `ProviderUsageBrowserProtocol::version`.
    std::int64_t version = 1;
    /// Names the request's mailbox files.
    Uuid requestID;
    /// The service-usage source the reading is for.
    Uuid sourceID;
    /// The order number to read.
    std::string orderID;
    double createdAt = 0;
    double expiresAt = 0;

    ProviderUsageBrowserRequestMessage() = default;
    /// Version 1, `createdAt` the given time and `expiresAt` that time plus `lifetimeSeconds`.
    ProviderUsageBrowserRequestMessage(Uuid requestID, Uuid sourceID, std::string orderID, Date createdAt,
                                       double lifetimeSeconds);

    /// Version 1, a valid order number, finite times, a lifetime of more than 0 and at most 300 s, created at most
    /// 5 s ahead of `now`, and not yet lapsed at `now`.
    bool isValid(Date now) const;

    /// The JSON object keyed by the field names. Decoding checks types only, not validity.
    static ProviderUsageBrowserRequestMessage fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ProviderUsageBrowserRequestMessage &,
                           const ProviderUsageBrowserRequestMessage &) = default;
};

} // namespace ZazovoruVoda
