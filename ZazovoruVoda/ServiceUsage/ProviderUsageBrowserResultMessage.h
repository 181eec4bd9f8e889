#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserRequestMessage.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserResultStatus.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The extension's answer to one request, filed in the mailbox by the native host. Amounts are gigabytes of 10^9
/// bytes; `observedAt` is seconds since 1970-01-01 00:00:00 UTC.
struct ProviderUsageBrowserResultMessage
{
    std::int64_t version = 1;
    /// The request answered; `sourceID` and `orderID` are copied from it.
    Uuid requestID;
    Uuid sourceID;
    std::string orderID;
    ProviderUsageBrowserResultStatus status = ProviderUsageBrowserResultStatus::success;
    double observedAt = 0;
    /// Identifiers the extension attaches to a reading.
    std::optional<std::string> documentID;
    std::optional<Uuid> generation;
    /// The order's traffic allowance, use and balance.
    std::optional<double> gbLimit;
    std::optional<double> gbUsed;
    std::optional<double> gbBalance;
    /// The day the allowance resets, "YYYY-MM-DD".
    std::optional<std::string> resetDateText;
    /// How long the provider asks the reader to wait; only with `rateLimited`.
    std::optional<double> retryAfterSeconds;

    ProviderUsageBrowserResultMessage() = default;
    /// Version 1 with `requestID`, `sourceID` and `orderID` copied from `request`.
    ProviderUsageBrowserResultMessage(
        const ProviderUsageBrowserRequestMessage &request, ProviderUsageBrowserResultStatus status, Date observedAt,
        std::optional<std::string> documentID = std::nullopt, std::optional<Uuid> generation = std::nullopt,
        std::optional<double> gbLimit = std::nullopt, std::optional<double> gbUsed = std::nullopt,
        std::optional<double> gbBalance = std::nullopt, std::optional<std::string> resetDateText = std::nullopt,
        std::optional<double> retryAfterSeconds = std::nullopt);

    /// The result's own rules: version, order number, observation time, identifier formats, and the amounts that a
    /// success must carry (the balance being the allowance minus the use, floored at zero, within 0.002 GB) and any
    /// other status must not. `requestID` and `sourceID` are not examined.
    bool isValid() const;

    /// A valid result for this very request (same identifiers and order number), while the request is valid at
    /// `now`, observed no earlier than 5 s before the request was made and no later than 5 s after `now`.
    bool answers(const ProviderUsageBrowserRequestMessage &request, Date now) const;

    /// The JSON object keyed by the field names; absent optionals are left out, and null reads as absent.
    static ProviderUsageBrowserResultMessage fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ProviderUsageBrowserResultMessage &,
                           const ProviderUsageBrowserResultMessage &) = default;
};

} // namespace ZazovoruVoda
