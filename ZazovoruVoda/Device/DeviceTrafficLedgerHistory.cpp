// Day, month and year roll-ups of one scope, and the total of everything the scope still holds.

#include "ZazovoruVoda/Device/DeviceBudgetDate.h"
#include "ZazovoruVoda/Device/DeviceNetworkLedgerRules.h"
#include "ZazovoruVoda/Device/DeviceTrafficKeyReading.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <algorithm>
#include <set>

namespace ZazovoruVoda {
namespace {

/// A day key is ten characters; its first seven name the month and its first four the year.
std::size_t keyLength(DeviceTrafficHistoryGranularity granularity)
{
    switch (granularity) {
    case DeviceTrafficHistoryGranularity::day:
        return 10;
    case DeviceTrafficHistoryGranularity::month:
        return 7;
    case DeviceTrafficHistoryGranularity::year:
        return 4;
    }
    return 10;
}

DeviceCalendarUnit stepUnit(DeviceTrafficHistoryGranularity granularity)
{
    switch (granularity) {
    case DeviceTrafficHistoryGranularity::day:
        return DeviceCalendarUnit::day;
    case DeviceTrafficHistoryGranularity::month:
        return DeviceCalendarUnit::month;
    case DeviceTrafficHistoryGranularity::year:
        return DeviceCalendarUnit::year;
    }
    return DeviceCalendarUnit::day;
}

} // namespace

std::vector<DeviceTrafficRollup>
DeviceTrafficLedger::history(DeviceTrafficScope scope, DeviceTrafficHistoryGranularity granularity, Date at) const
{
    std::vector<DeviceTrafficRollup> rollups;
    const DeviceNetworkLedger *ledger = scopeLedger(scope);
    if (ledger == nullptr)
        return rollups;
    const DeviceCalendar calendar = this->calendar();
    const std::size_t length = keyLength(granularity);

    std::map<std::string, DeviceNetworkDay> buckets;
    std::set<std::string> archivedKeys;
    // Days folded into the archive are known only as month totals, so day roll-ups cannot show them.
    if (granularity != DeviceTrafficHistoryGranularity::day) {
        for (const auto &[monthKey, month] : ledger->archivedMonths) {
            const std::string key = DeviceNetworkLedgerRules::prefix(monthKey, length);
            buckets[key].add(month.totals);
            archivedKeys.insert(key);
        }
    }
    for (const auto &[dayKey, day] : ledger->days)
        buckets[DeviceNetworkLedgerRules::prefix(dayKey, length)].add(day);

    // Keys are zero-padded, so descending text order is newest first.
    for (auto entry = buckets.rbegin(); entry != buckets.rend(); ++entry) {
        const auto &[key, bucket] = *entry;
        const auto numbers = DeviceTrafficKeyReading::integers(key);
        if (numbers.empty())
            continue;
        const DeviceBudgetDate named(numbers[0], numbers.size() > 1 ? numbers[1] : 1,
                                     numbers.size() > 2 ? numbers[2] : 1);
        const auto start = named.date(calendar);
        if (!start)
            continue;
        const auto next = calendar.adding(stepUnit(granularity), 1, *start);
        if (!next)
            continue;
        const Date end = std::min(*next, at);
        const double elapsed = std::max(0.0, end.secondsSinceReferenceDate - start->secondsSinceReferenceDate);

        DeviceTrafficRollup rollup;
        rollup.id = key;
        rollup.start = *start;
        rollup.containsArchivedDays = archivedKeys.contains(key);
        rollup.received = bucket.received;
        rollup.sent = bucket.sent;
        rollup.coveredSeconds = bucket.coveredSeconds;
        rollup.isPartial = startedAt > *start || bucket.excludedIntervals > 0 ||
                           elapsed > bucket.coveredSeconds + DeviceTrafficSummary::kCoverageToleranceSeconds;
        rollups.push_back(std::move(rollup));
    }
    return rollups;
}

std::vector<DeviceTrafficRollup> DeviceTrafficLedger::history(DeviceTrafficScope scope, bool yearly, Date at) const
{
    return history(scope, yearly ? DeviceTrafficHistoryGranularity::year : DeviceTrafficHistoryGranularity::month, at);
}

DeviceNetworkDay DeviceTrafficLedger::retainedTotal(DeviceTrafficScope scope) const
{
    DeviceNetworkDay total;
    const DeviceNetworkLedger *ledger = scopeLedger(scope);
    if (ledger == nullptr)
        return total;
    for (const auto &[key, day] : ledger->days)
        total.add(day);
    for (const auto &[key, month] : ledger->archivedMonths)
        total.add(month.totals);
    return total;
}

} // namespace ZazovoruVoda
