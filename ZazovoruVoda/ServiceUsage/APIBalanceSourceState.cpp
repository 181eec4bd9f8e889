#include "ZazovoruVoda/ServiceUsage/APIBalanceSourceState.h"

namespace ZazovoruVoda {
namespace {

bool isOlderThanFresh(const APIBalanceSnapshot &snapshot, Date now)
{
    return now.secondsSinceReferenceDate - snapshot.observedAt.secondsSinceReferenceDate >
           APIBalanceSourceState::kFreshSeconds;
}

} // namespace

bool APIBalanceSourceState::isStale(Date now) const
{
    return !snapshot || isOlderThanFresh(*snapshot, now);
}

std::string APIBalanceSourceState::statusText(Date now) const
{
    if (message)
        return snapshot ? "保留上次余额" : "连接需要检查";
    if (!snapshot)
        return "尚未查询";
    if (isOlderThanFresh(*snapshot, now))
        return "余额读数已过期";
    return snapshot->isAvailable ? "余额可用" : "余额不足";
}

APIBalanceSourceState APIBalanceSourceState::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    APIBalanceSourceState state;
    state.snapshot = reader.optional<APIBalanceSnapshot>("snapshot");
    state.lastAttempt = reader.optional<Date>("lastAttempt");
    state.message = reader.optional<std::string>("message");
    state.nextRetryAt = reader.optional<Date>("nextRetryAt");
    state.rateLimitUntil = reader.optional<Date>("rateLimitUntil");
    state.authenticationFailed = reader.required<bool>("authenticationFailed");
    return state;
}

Json APIBalanceSourceState::toJson() const
{
    Json json = Json::object();
    setIfPresent(json, "snapshot", snapshot);
    setIfPresent(json, "lastAttempt", lastAttempt);
    setIfPresent(json, "message", message);
    setIfPresent(json, "nextRetryAt", nextRetryAt);
    setIfPresent(json, "rateLimitUntil", rateLimitUntil);
    json["authenticationFailed"] = authenticationFailed;
    return json;
}

} // namespace ZazovoruVoda
