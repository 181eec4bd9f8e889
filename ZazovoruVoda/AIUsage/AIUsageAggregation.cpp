#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"

#include "ZazovoruVoda/Calendar/TimeZoneDatabase.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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
    return deduplicated(std::vector<AITokenRecord>(records));
}

std::vector<AITokenRecord> deduplicated(std::vector<AITokenRecord> &&records)
{
    // An open-addressed index of the kept records' places, with each one's hash beside it: a scan hands over tens of
    // thousands of records, and a table of nodes would cost an allocation each and a cache miss at every probe. The
    // kept records close up at the front of `records` itself, in the order they were first met: a list of them
    // beside it would cost as much memory again, fresh pages and all.
    constexpr std::size_t kEmpty = std::numeric_limits<std::size_t>::max();
    std::size_t capacity = 16;
    while (capacity < 2 * records.size())
        capacity *= 2;
    std::vector<std::size_t> slots(capacity, kEmpty);
    std::vector<std::size_t> hashes;
    hashes.reserve(records.size());
    std::size_t keptCount = 0;
    for (std::size_t next = 0; next < records.size(); ++next) {
        AITokenRecord &record = records[next];
        const std::size_t hash = std::hash<std::string_view>()(record.id) ^ static_cast<std::size_t>(record.provider);
        for (std::size_t slot = hash & (capacity - 1);; slot = (slot + 1) & (capacity - 1)) {
            const std::size_t index = slots[slot];
            if (index == kEmpty) {
                slots[slot] = keptCount;
                hashes.push_back(hash);
                if (next != keptCount)
                    records[keptCount] = std::move(record);
                ++keptCount;
                break;
            }
            AITokenRecord &first = records[index];
            if (hashes[index] == hash && first.provider == record.provider && first.id == record.id) {
                first.tokens = first.tokens.componentwiseMax(record.tokens);
                if (record.timestamp > first.timestamp)
                    first.timestamp = record.timestamp;
                break;
            }
        }
    }
    // Where the repeats were a good part of the list, the room they leave is given back: the result may be held for
    // long (a ledger keeps its records), and is no larger than a list made for the kept records alone.
    const bool manyRepeats = records.size() - keptCount > keptCount / 8;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(keptCount), records.end());
    if (manyRepeats)
        records.shrink_to_fit();
    sortByTime(records);
    return std::move(records);
}

void sortByTime(std::vector<AITokenRecord> &records)
{
    const auto earlier = [](const AITokenRecord &a, const AITokenRecord &b) { return a.timestamp < b.timestamp; };
    if (std::is_sorted(records.begin(), records.end(), earlier))
        return;
    // The times are sorted with the records' places, and each record is then moved once along the cycles of that
    // order, in place: a sort of the records themselves would move each, with its texts, at every step of the merge,
    // and a sorted copy would cost as much memory again.
    std::vector<std::pair<Date, std::size_t>> order;
    order.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        order.emplace_back(records[i].timestamp, i);
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // `order[at].second` is the place of the record that belongs at `at`; once a place holds its record, it names
    // itself.
    for (std::size_t start = 0; start < records.size(); ++start) {
        if (order[start].second == start)
            continue;
        AITokenRecord held = std::move(records[start]);
        for (std::size_t at = start;;) {
            const std::size_t from = order[at].second;
            order[at].second = at;
            if (from == start) {
                records[at] = std::move(held);
                break;
            }
            records[at] = std::move(records[from]);
            at = from;
        }
    }
}

} // namespace AIUsageAggregation
} // namespace ZazovoruVoda
