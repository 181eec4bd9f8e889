// The summary of one budget period: the totals of the whole days and wholly elapsed archived months inside it, and
// the day-by-day list the charts draw.

#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"
#include "ZazovoruVoda/Device/DeviceTrafficKeyReading.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Device/SaturatingArithmetic.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZazovoruVoda {
namespace {

/// The day-by-day list never grows past this, however long a custom period is.
constexpr std::size_t kMaximumDailyUsage = 400;

/// Sums of damaged buckets must not trap: bytes saturate, coverage skips unsound values and stops at 10^12, and
/// interval counts skip negative values and stop at 2^63 − 1.
struct SummaryTotals
{
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    double coveredSeconds = 0;
    std::int64_t excludedIntervals = 0;

    void add(const DeviceNetworkDay &day)
    {
        received = saturatingAdd(received, day.received);
        sent = saturatingAdd(sent, day.sent);
        if (std::isfinite(day.coveredSeconds) && day.coveredSeconds >= 0)
            coveredSeconds = std::min(coveredSeconds + day.coveredSeconds, kMaximumCoveredSeconds);
        if (day.excludedIntervals >= 0 &&
            __builtin_add_overflow(excludedIntervals, day.excludedIntervals, &excludedIntervals))
            excludedIntervals = std::numeric_limits<std::int64_t>::max();
    }
};

/// Whether a key has the stored form "dddd-dd-dd".
bool isCanonicalDayKey(std::string_view key)
{
    if (key.size() != 10)
        return false;
    for (std::size_t index = 0; index < key.size(); ++index) {
        const char c = key[index];
        if (index == 4 || index == 7 ? c != '-' : (c < '0' || c > '9'))
            return false;
    }
    return true;
}

/// The day key of an instant, for comparing keys as text in place of reading every key through the calendar
/// (which costs two calendar evaluations per key). Only given where text order is date order: years 1621 to 9892,
/// well inside the four-digit years of the common era.
std::optional<std::string> orderedDayKey(Date moment, const DeviceCalendar &calendar)
{
    const double unix = moment.unixSeconds();
    if (!(unix >= -11e9 && unix <= 2.5e11))
        return std::nullopt;
    std::string key = DeviceNetworkLedger::dayKey(moment, calendar);
    if (!isCanonicalDayKey(key))
        return std::nullopt;
    return key;
}

std::vector<DeviceTrafficDay> dailyUsage(const DeviceNetworkLedger &ledger, const DeviceCalendar &calendar,
                                         DeviceDateInterval period, Date at)
{
    std::vector<DeviceTrafficDay> list;
    const Date effectiveEnd = std::min(period.end, at);
    const Date last = std::min(period.end.addingSeconds(-0.001), at);
    Date start = period.start;
    if (const auto lastDay = calendar.startOfDay(last))
        if (const auto earliest =
                calendar.adding(DeviceCalendarUnit::day, -(std::int64_t(kMaximumDailyUsage) - 1), *lastDay))
            start = std::max(period.start, *earliest);
    if (!(start < period.end))
        return list;

    Date cursor = start;
    while (cursor <= effectiveEnd && list.size() < kMaximumDailyUsage) {
        DeviceTrafficDay entry;
        entry.date = cursor;
        const auto bucket = ledger.days.find(DeviceNetworkLedger::dayKey(cursor, calendar));
        if (bucket != ledger.days.end()) {
            entry.received = bucket->second.received;
            entry.sent = bucket->second.sent;
            entry.coveredSeconds = bucket->second.coveredSeconds;
            entry.excludedIntervals = bucket->second.excludedIntervals;
        }
        list.push_back(entry);
        const auto next = calendar.adding(DeviceCalendarUnit::day, 1, cursor);
        if (!next || !(*next > cursor) || !(*next < period.end))
            break;
        cursor = *next;
    }
    return list;
}

} // namespace

DeviceTrafficSummary DeviceTrafficLedger::summary(const DeviceTrafficBudget &budget, Date at) const
{
    const DeviceCalendar calendar = this->calendar();
    const DeviceDateInterval period = budget.interval(at, calendar);
    const DeviceNetworkLedger *found = scopeLedger(budget.scope);
    const DeviceNetworkLedger empty(startedAt);
    const DeviceNetworkLedger &ledger = found != nullptr ? *found : empty;
    const Date effectiveEnd = std::min(period.end, at);

    DeviceTrafficSummary summary;
    summary.period = budget.period;
    summary.scope = budget.scope;
    summary.periodStart = period.start;
    summary.periodEnd = period.end;
    summary.recordingStartedAt = startedAt;
    summary.timeZoneIdentifier = timeZoneIdentifier;
    summary.measuredAt = at;

    // A key that sorts before the first day of the period or after the day being measured names a day that cannot
    // count, so only the keys in between are read through the calendar. Keys in any other form are read in full.
    const auto firstKey = orderedDayKey(period.start, calendar);
    const auto lastKey = orderedDayKey(at, calendar);
    const auto outside = [&](const std::string &key) {
        return (firstKey && key < *firstKey) || (lastKey && key > *lastKey);
    };

    SummaryTotals totals;
    for (const auto &[key, day] : ledger.days) {
        if (isCanonicalDayKey(key) && outside(key))
            continue;
        const auto start = DeviceTrafficKeyReading::dayStart(key, calendar);
        if (start && period.start <= *start && *start < period.end && *start <= at)
            totals.add(day);
    }

    for (const auto &[monthKey, month] : ledger.archivedMonths) {
        // A month ending before the period or beginning after the moment measured cannot overlap it; keys that are
        // not canonical are skipped by the strict reading below anyway.
        if ((firstKey && month.lastDay < *firstKey) || (lastKey && month.firstDay > *lastKey))
            continue;
        const auto first = DeviceNetworkLedger::date(month.firstDay, calendar);
        const auto lastDay = DeviceNetworkLedger::date(month.lastDay, calendar);
        const auto end = lastDay ? calendar.adding(DeviceCalendarUnit::day, 1, *lastDay) : std::nullopt;
        if (!first || !end)
            continue;
        if (!(*first<effectiveEnd && * end> period.start))
            continue;
        // A month cannot be split into days again, so one that straddles the period's start or the elapsed end is
        // left out whole and flagged rather than prorated.
        if (*first >= period.start && *end <= effectiveEnd) {
            totals.add(month.totals);
            summary.archivedRecordedDays = saturatingAddSigned(summary.archivedRecordedDays, month.recordedDays);
            summary.includesMonthlyHistory = true;
        } else {
            summary.omitsPartialArchivedMonth = true;
        }
    }

    summary.received = totals.received;
    summary.sent = totals.sent;
    summary.coveredSeconds = totals.coveredSeconds;
    summary.excludedIntervals = totals.excludedIntervals;
    summary.dailyUsage = dailyUsage(ledger, calendar, period, at);
    return summary;
}

DeviceTrafficSummary DeviceTrafficLedger::summary(DeviceBudgetPeriod period, DeviceTrafficScope scope, Date at) const
{
    DeviceTrafficBudget placeholder;
    placeholder.enabled = false;
    placeholder.period = period;
    placeholder.scope = scope;
    placeholder.limitGB = 100;
    placeholder.warningPercent = 80;
    placeholder.notificationsEnabled = false;
    return summary(placeholder, at);
}

} // namespace ZazovoruVoda
