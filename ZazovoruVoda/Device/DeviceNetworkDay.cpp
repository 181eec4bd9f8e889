#include "ZazovoruVoda/Device/DeviceNetworkDay.h"

#include "ZazovoruVoda/Device/SaturatingArithmetic.h"

#include <algorithm>
#include <limits>

namespace ZazovoruVoda {
namespace {

std::optional<Date> earlier(std::optional<Date> a, std::optional<Date> b)
{
    if (!a || !b)
        return a ? a : b;
    return std::min(*a, *b);
}

std::optional<Date> later(std::optional<Date> a, std::optional<Date> b)
{
    if (!a || !b)
        return a ? a : b;
    return std::max(*a, *b);
}

} // namespace

std::uint64_t DeviceNetworkDay::totalBytes() const
{
    return saturatingAdd(received, sent);
}

void DeviceNetworkDay::add(const DeviceNetworkDay &other)
{
    received = saturatingAdd(received, other.received);
    sent = saturatingAdd(sent, other.sent);
    coveredSeconds = std::min(coveredSeconds + other.coveredSeconds, kMaximumCoveredSeconds);
    std::int64_t intervals = 0;
    if (__builtin_add_overflow(excludedIntervals, other.excludedIntervals, &intervals))
        intervals = other.excludedIntervals > 0 ? kMaximumExcludedIntervals : std::numeric_limits<std::int64_t>::min();
    excludedIntervals = std::min(intervals, kMaximumExcludedIntervals);
    firstSample = earlier(firstSample, other.firstSample);
    lastSample = later(lastSample, other.lastSample);
}

DeviceNetworkDay DeviceNetworkDay::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    DeviceNetworkDay day;
    day.received = reader.required<std::uint64_t>("received");
    day.sent = reader.required<std::uint64_t>("sent");
    day.coveredSeconds = reader.required<double>("coveredSeconds");
    day.firstSample = reader.optional<Date>("firstSample");
    day.lastSample = reader.optional<Date>("lastSample");
    day.excludedIntervals = reader.required<std::int64_t>("excludedIntervals");
    return day;
}

Json DeviceNetworkDay::toJson() const
{
    Json json{
        {"received", received},
        {"sent", sent},
        {"coveredSeconds", coveredSeconds},
        {"excludedIntervals", excludedIntervals},
    };
    setIfPresent(json, "firstSample", firstSample);
    setIfPresent(json, "lastSample", lastSample);
    return json;
}

} // namespace ZazovoruVoda
