#include "ZazovoruVoda/ServiceUsage/ProviderUsageRefreshPolicy.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include <cmath>

namespace ZazovoruVoda {
namespace {

constexpr std::uint64_t kMinimumByteThreshold = 1'000'000ULL;
constexpr std::uint64_t kMaximumByteThreshold = 10'000'000'000'000ULL;
constexpr double kShortestInterval = 60;
constexpr double kLongestInterval = 604'800;

} // namespace

void ProviderUsageRefreshPolicy::validate() const
{
    if (!std::isfinite(minimumInterval) || !std::isfinite(maximumInterval))
        throw ProviderUsageFailure::invalidConfiguration();
    if (byteThreshold < kMinimumByteThreshold || byteThreshold > kMaximumByteThreshold)
        throw ProviderUsageFailure::invalidConfiguration();
    if (minimumInterval < kShortestInterval || minimumInterval > kLongestInterval)
        throw ProviderUsageFailure::invalidConfiguration();
    if (maximumInterval < minimumInterval || maximumInterval > kLongestInterval)
        throw ProviderUsageFailure::invalidConfiguration();
}

ProviderUsageRefreshPolicy ProviderUsageRefreshPolicy::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return ProviderUsageRefreshPolicy{
        .byteThreshold = reader.required<std::uint64_t>("byteThreshold"),
        .minimumInterval = reader.required<double>("minimumInterval"),
        .maximumInterval = reader.required<double>("maximumInterval"),
    };
}

Json ProviderUsageRefreshPolicy::toJson() const
{
    return Json{
        {"byteThreshold", byteThreshold},
        {"minimumInterval", minimumInterval},
        {"maximumInterval", maximumInterval},
    };
}

} // namespace ZazovoruVoda
