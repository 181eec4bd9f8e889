#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceSnapshot.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// What is remembered about one source's latest queries. Default-constructed it is the state of a source that
/// was never queried.
struct APIBalanceSourceState
{
    /// A reading older than this many seconds is stale (exactly this old is still fresh).
    static constexpr double kFreshSeconds = 1800;

    /// The last accepted reading, kept across later failures.
    std::optional<APIBalanceSnapshot> snapshot;
    /// When a query was last started.
    std::optional<Date> lastAttempt;
    /// The failure description of the latest attempt; absent after a success.
    std::optional<std::string> message;
    /// Earliest time of the next automatic attempt.
    std::optional<Date> nextRetryAt;
    /// End of a rate-limit pause.
    std::optional<Date> rateLimitUntil;
    /// The API key was refused.
    bool authenticationFailed = false;

    /// No reading, or one more than 1,800 seconds before `now`.
    bool isStale(Date now) const;
    /// The short status of the source's card: the first of "连接需要检查" (a message, no reading), "保留上次余额"
    /// (a message and a kept reading), "尚未查询", "余额读数已过期", "余额可用", "余额不足".
    std::string statusText(Date now) const;

    /// `authenticationFailed` is required; every other key may be missing or null.
    static APIBalanceSourceState fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const APIBalanceSourceState &, const APIBalanceSourceState &) = default;
};

} // namespace ZazovoruVoda
