#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"

#include "ZazovoruVoda/Calendar/TimeZoneDatabase.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

namespace ZazovoruVoda {
namespace AIUsageAggregation {

namespace {

// The wall-clock hour containing `date` in the calendar's zone. Zones offset by half or three quarters of an hour
// are why this goes through the zone's offset rather than whole hours since the epoch.
std::optional<Date> startOfHour(const Calendar &calendar, Date date)
{
    if (!date.isFinite())
        return std::nullopt;
    const auto offset = TimeZoneDatabase::secondsFromGMT(calendar.timeZoneIdentifier(), date);
    if (!offset)
        return std::nullopt;
    const double local = date.unixSeconds() + *offset;
    const double intoHour = local - std::floor(local / 3600.0) * 3600.0;
    return Date{date.secondsSinceReferenceDate - intoHour};
}

std::optional<Date> bucketStartContaining(const Calendar &calendar, AIUsageBucketUnit unit, Date date)
{
    if (unit == AIUsageBucketUnit::hour)
        return startOfHour(calendar, date);
    if (const auto day = calendar.dayInterval(date))
        return day->start;
    return std::nullopt;
}

std::optional<Date> bucketDate(const Calendar &calendar, AIUsageBucketUnit unit, int index, Date start)
{
    return unit == AIUsageBucketUnit::hour ? calendar.addingHours(index, start) : calendar.addingDays(index, start);
}

std::string recordKey(const AITokenRecord &record)
{
    std::string key(rawValue(record.provider));
    key += ':';
    key += record.id;
    return key;
}

} // namespace

std::vector<AITokenBucket> buckets(const std::vector<AITokenRecord> &records, AIUsagePeriod period, Date now,
                                   const Calendar &calendar)
{
    const Date periodStart = start(period, now, calendar);
    const AIUsageBucketUnit unit = bucketUnit(period);

    std::unordered_map<double, AITokenCounts> sums;
    for (const auto &record : records) {
        if (!(record.timestamp >= periodStart && record.timestamp <= now))
            continue;
        const auto key = bucketStartContaining(calendar, unit, record.timestamp);
        if (!key)
            continue;
        sums[key->secondsSinceReferenceDate] += record.tokens;
    }

    std::vector<AITokenBucket> result;
    const int count = bucketCount(period);
    result.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        const auto date = bucketDate(calendar, unit, index, periodStart);
        if (!date)
            continue;
        const auto sum = sums.find(date->secondsSinceReferenceDate);
        result.push_back(AITokenBucket{*date, sum == sums.end() ? AITokenCounts{} : sum->second});
    }
    return result;
}

std::vector<AITokenRecord> deduplicated(const std::vector<AITokenRecord> &records)
{
    std::vector<AITokenRecord> kept;
    std::unordered_map<std::string, std::size_t> indexByKey;
    kept.reserve(records.size());
    indexByKey.reserve(records.size());
    for (const auto &record : records) {
        const auto [position, inserted] = indexByKey.try_emplace(recordKey(record), kept.size());
        if (inserted) {
            kept.push_back(record);
            continue;
        }
        AITokenRecord &first = kept[position->second];
        first.tokens = first.tokens.componentwiseMax(record.tokens);
        if (record.timestamp > first.timestamp)
            first.timestamp = record.timestamp;
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const AITokenRecord &a, const AITokenRecord &b) { return a.timestamp < b.timestamp; });
    return kept;
}

} // namespace AIUsageAggregation
} // namespace ZazovoruVoda
