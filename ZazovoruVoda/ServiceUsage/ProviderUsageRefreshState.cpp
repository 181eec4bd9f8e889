#include "ZazovoruVoda/ServiceUsage/ProviderUsageRefreshState.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageRefreshPolicy.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZazovoruVoda {
namespace {

constexpr double kFirstBackOffSeconds = 300;
constexpr std::int64_t kLastDoublingFailure = 8;
constexpr double kLongestBackOffSeconds = 21'600;
/// A provider's requested wait is believed up to seven days.
constexpr double kLongestProviderWaitSeconds = 604'800;

/// Traffic totals stay at the largest count instead of wrapping round to a small one.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t sum = a + b;
    return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

double secondsBetween(Date earlier, Date later)
{
    return later.secondsSinceReferenceDate - earlier.secondsSinceReferenceDate;
}

/// 300 s doubling with each consecutive failure, six hours from the eighth on.
double backOffSeconds(std::int64_t failureCount)
{
    const std::int64_t doublings = std::clamp<std::int64_t>(failureCount - 1, 0, kLastDoublingFailure - 1);
    return std::min(kFirstBackOffSeconds * static_cast<double>(std::int64_t{1} << doublings), kLongestBackOffSeconds);
}

double providerWaitSeconds(const std::optional<double> &retryAfter)
{
    if (!retryAfter || !std::isfinite(*retryAfter))
        return 0;
    return std::clamp(*retryAfter, 0.0, kLongestProviderWaitSeconds);
}

} // namespace

void ProviderUsageRefreshState::recordTraffic(const ProviderPhysicalTrafficCounter &sample)
{
    if (trafficCheckpoint && trafficCheckpoint->epoch == sample.epoch &&
        sample.received >= trafficCheckpoint->received && sample.sent >= trafficCheckpoint->sent) {
        const std::uint64_t added =
            saturatingAdd(sample.received - trafficCheckpoint->received, sample.sent - trafficCheckpoint->sent);
        pendingBytes = saturatingAdd(pendingBytes, added);
    }
    trafficCheckpoint = sample;
}

bool ProviderUsageRefreshState::isDue(Date now, const ProviderUsageRefreshPolicy &policy, bool force,
                                      std::optional<Date> resetsAt) const
{
    if (authenticationRequired)
        return false;
    if (rateLimitUntil && now < *rateLimitUntil)
        return false;
    if (force)
        return true;
    if (retryNotBefore && now < *retryNotBefore)
        return false;
    if (!lastSuccessAt) {
        if (!lastAttemptAt)
            return true;
        if (secondsBetween(*lastAttemptAt, now) >= policy.minimumInterval)
            return true;
        // A failed attempt whose back-off has run out (a running one returned above).
        return retryNotBefore.has_value();
    }
    const double age = secondsBetween(*lastSuccessAt, now);
    if (age < policy.minimumInterval)
        return false;
    if (resetsAt && *resetsAt <= now && resetsAt != lastResetChecked)
        return true;
    if (failureCount > 0)
        return true;
    if (age >= policy.maximumInterval)
        return true;
    return pendingBytes >= policy.byteThreshold;
}

std::uint64_t ProviderUsageRefreshState::beginAttempt(Date now)
{
    lastAttemptAt = now;
    return pendingBytes;
}

void ProviderUsageRefreshState::recordSuccess(Date now, std::uint64_t consumedBytes,
                                              std::optional<Date> previousResetsAt)
{
    pendingBytes = consumedBytes > pendingBytes ? 0 : pendingBytes - consumedBytes;
    lastSuccessAt = now;
    failureCount = 0;
    retryNotBefore.reset();
    authenticationRequired = false;
    if (previousResetsAt && *previousResetsAt <= now)
        lastResetChecked = previousResetsAt;
    if (rateLimitUntil && *rateLimitUntil <= now)
        rateLimitUntil.reset();
}

void ProviderUsageRefreshState::recordFailure(const ProviderUsageFailure &failure, Date now)
{
    using Kind = ProviderUsageFailure::Kind;
    if (failure.kind() == Kind::cancelled)
        return;
    failureCount = failureCount >= maximumFailureCount ? maximumFailureCount : failureCount + 1;
    authenticationRequired = failure.kind() == Kind::authentication;
    const double backOff = backOffSeconds(failureCount);
    if (failure.kind() != Kind::rateLimited) {
        retryNotBefore = now.addingSeconds(backOff);
        return;
    }
    const double delay = std::max(backOff, providerWaitSeconds(failure.retryAfter()));
    const Date until = now.addingSeconds(delay);
    retryNotBefore = until;
    const Date current = rateLimitUntil.value_or(now);
    rateLimitUntil = current > until ? current : until;
}

void ProviderUsageRefreshState::clearFailures()
{
    authenticationRequired = false;
    retryNotBefore.reset();
    failureCount = 0;
    lastAttemptAt.reset();
}

void ProviderUsageRefreshState::validate() const
{
    if (failureCount < 0 || failureCount > maximumFailureCount)
        throw ProviderUsageFailure::storage();
    for (const auto &date : {lastSuccessAt, lastAttemptAt, retryNotBefore, rateLimitUntil, lastResetChecked})
        if (date && !ProviderUsageSnapshot::isStorableDate(*date))
            throw ProviderUsageFailure::storage();
    if (trafficCheckpoint && !ProviderUsageSnapshot::isStorableDate(trafficCheckpoint->epoch))
        throw ProviderUsageFailure::storage();
}

ProviderUsageRefreshState ProviderUsageRefreshState::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return ProviderUsageRefreshState{
        .lastSuccessAt = reader.optional<Date>("lastSuccessAt"),
        .lastAttemptAt = reader.optional<Date>("lastAttemptAt"),
        .retryNotBefore = reader.optional<Date>("retryNotBefore"),
        .rateLimitUntil = reader.optional<Date>("rateLimitUntil"),
        .lastResetChecked = reader.optional<Date>("lastResetChecked"),
        .failureCount = reader.required<std::int64_t>("failureCount"),
        .authenticationRequired = reader.required<bool>("authenticationRequired"),
        .pendingBytes = reader.required<std::uint64_t>("pendingBytes"),
        .trafficCheckpoint = reader.optional<ProviderPhysicalTrafficCounter>("trafficCheckpoint"),
    };
}

Json ProviderUsageRefreshState::toJson() const
{
    Json json = Json::object();
    setIfPresent(json, "lastSuccessAt", lastSuccessAt);
    setIfPresent(json, "lastAttemptAt", lastAttemptAt);
    setIfPresent(json, "retryNotBefore", retryNotBefore);
    setIfPresent(json, "rateLimitUntil", rateLimitUntil);
    setIfPresent(json, "lastResetChecked", lastResetChecked);
    json["failureCount"] = failureCount;
    json["authenticationRequired"] = authenticationRequired;
    json["pendingBytes"] = pendingBytes;
    setIfPresent(json, "trafficCheckpoint", trafficCheckpoint);
    return json;
}

} // namespace ZazovoruVoda
