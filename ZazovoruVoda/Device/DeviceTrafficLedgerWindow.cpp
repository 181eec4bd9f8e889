// The history window of one scope: range, totals, chart rows, activity days and offered periods.

#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Device/NetworkTrafficHistoryWindow.h"
#include "ZazovoruVoda/Device/SaturatingArithmetic.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>

namespace ZazovoruVoda {
namespace {

DeviceDateInterval clipped(DeviceDateInterval interval, DeviceDateInterval range)
{
    const Date start = std::max(interval.start, range.start);
    const Date end = std::max(std::min(interval.end, range.end), start);
    return DeviceDateInterval{start, end};
}

std::optional<DeviceDateInterval> periodInterval(const NetworkTrafficPeriod &period, const DeviceCalendar &calendar,
                                                 Date currentMonthStart, Date tomorrow)
{
    switch (period.kind) {
    case NetworkTrafficPeriod::Kind::recent:
        if (const auto start = calendar.adding(DeviceCalendarUnit::month, -11, currentMonthStart))
            return DeviceDateInterval{*start, tomorrow};
        return std::nullopt;
    case NetworkTrafficPeriod::Kind::year:
        return calendar.interval(DeviceCalendarUnit::year, period.date);
    case NetworkTrafficPeriod::Kind::month:
        return calendar.interval(DeviceCalendarUnit::month, period.date);
    }
    return std::nullopt;
}

/// The chart buckets of the grains being built, found by their calendar start.
class BucketRows
{
public:
    BucketRows(const DeviceCalendar &calendar, DeviceDateInterval range) : m_calendar(calendar), m_range(range) {}

    /// The bucket of the grain holding `date`, created empty when missing; none when the calendar gives no
    /// interval for it.
    NetworkTrafficBucket *bucket(NetworkTrafficGrain grain, Date date)
    {
        const auto interval = m_calendar.interval(calendarUnit(grain), date);
        if (!interval)
            return nullptr;
        auto &buckets = m_buckets[grain];
        auto found = buckets.find(interval->start);
        if (found == buckets.end()) {
            NetworkTrafficBucket created;
            created.id = interval->start;
            created.span = clipped(*interval, m_range);
            found = buckets.emplace(interval->start, created).first;
        }
        return &found->second;
    }

    std::map<NetworkTrafficGrain, std::vector<NetworkTrafficBucket>> rows() const
    {
        std::map<NetworkTrafficGrain, std::vector<NetworkTrafficBucket>> rows;
        for (const auto &[grain, buckets] : m_buckets) {
            if (buckets.empty())
                continue;
            auto &row = rows[grain];
            for (auto entry = buckets.rbegin(); entry != buckets.rend(); ++entry)
                row.push_back(entry->second);
        }
        return rows;
    }

private:
    const DeviceCalendar &m_calendar;
    DeviceDateInterval m_range;
    std::map<NetworkTrafficGrain, std::map<Date, NetworkTrafficBucket>> m_buckets;
};

} // namespace

DeviceDateInterval NetworkTrafficHistoryWindow::clippedRange(NetworkTrafficGrain grain, Date at) const
{
    const auto interval = m_calendar.interval(calendarUnit(grain), at);
    if (!interval)
        return m_range;
    return clipped(*interval, m_range);
}

NetworkTrafficHistoryWindow DeviceTrafficLedger::historyWindow(DeviceTrafficScope scope,
                                                               const NetworkTrafficPeriod &period,
                                                               std::optional<DeviceDateInterval> within,
                                                               bool includesMonthlyArchives, Date now) const
{
    NetworkTrafficHistoryWindow window(calendar());
    const DeviceCalendar &calendar = window.m_calendar;
    const DeviceNetworkLedger *found = scopeLedger(scope);
    const DeviceNetworkLedger empty;
    const DeviceNetworkLedger &ledger = found != nullptr ? *found : empty;
    window.m_olderHistoryExpired = ledger.olderHistoryExpired;
    window.m_periods.push_back(NetworkTrafficPeriod::recent());

    // Anchors. Should the calendar fail to give them (no known input does), the window is empty at `now`.
    const auto today = calendar.startOfDay(now);
    const auto tomorrow = today ? calendar.adding(DeviceCalendarUnit::day, 1, *today) : std::nullopt;
    const auto currentMonth = today ? calendar.interval(DeviceCalendarUnit::month, *today) : std::nullopt;
    const auto periodRange =
        tomorrow && currentMonth ? periodInterval(period, calendar, currentMonth->start, *tomorrow) : std::nullopt;
    if (!periodRange) {
        window.m_range = DeviceDateInterval{now, now};
        return window;
    }

    // The window never reaches past the end of today.
    const Date start = std::max(within ? within->start : periodRange->start, periodRange->start);
    Date end = std::min({within ? within->end : periodRange->end, periodRange->end, *tomorrow});
    if (end < start)
        end = start;
    window.m_range = DeviceDateInterval{start, end};

    std::set<Date> monthsWithData;
    std::set<Date> yearsWithData;
    const auto noteData = [&](Date date) {
        if (const auto month = calendar.interval(DeviceCalendarUnit::month, date))
            monthsWithData.insert(month->start);
        if (const auto year = calendar.interval(DeviceCalendarUnit::year, date))
            yearsWithData.insert(year->start);
    };

    BucketRows rows(calendar, window.m_range);
    std::map<Date, DeviceNetworkDay> activityValues;
    for (const auto &[key, day] : ledger.days) {
        // A bucket without covered time holds nothing worth showing, not even a period to pick.
        if (!(day.coveredSeconds > 0))
            continue;
        const auto date = DeviceNetworkLedger::date(key, calendar);
        // A bucket dated after today comes from a clock that was moved back.
        if (!date || *date > *today)
            continue;
        noteData(*date);
        if (!(start <= *date && *date < end))
            continue;
        activityValues[*date] = day;
        window.m_total.add(day);
        window.m_recordedDays = saturatingAddSigned(window.m_recordedDays, 1);
        for (const NetworkTrafficGrain grain : allCases<NetworkTrafficGrain>()) {
            if (NetworkTrafficBucket *bucket = rows.bucket(grain, *date)) {
                bucket->value.add(day);
                bucket->recordedDays = saturatingAddSigned(bucket->recordedDays, 1);
            }
        }
    }

    std::vector<DeviceDateInterval> archivedSpans;
    std::map<Date, DeviceNetworkDay> archiveTotals;
    const Date countableEnd = std::min(now, end);
    for (const auto &[monthKey, month] : ledger.archivedMonths) {
        if (month.recordedDays < 1)
            continue;
        const auto first = DeviceNetworkLedger::date(month.firstDay, calendar);
        const auto last = DeviceNetworkLedger::date(month.lastDay, calendar);
        if (!first || !last || *first > *today)
            continue;
        noteData(*first);
        const auto after = calendar.adding(DeviceCalendarUnit::day, 1, *last);
        if (!after)
            continue;
        if (!(*first<end && * after> start))
            continue;
        archivedSpans.push_back(DeviceDateInterval{*first, *after});
        if (!includesMonthlyArchives)
            continue;
        // A month is known only by its totals, so it counts whole or not at all.
        if (!(*first >= start && *after <= countableEnd)) {
            window.m_omitsPartialArchive = true;
            continue;
        }
        archiveTotals[*after].add(month.totals);
        window.m_total.add(month.totals);
        window.m_recordedDays = saturatingAddSigned(window.m_recordedDays, month.recordedDays);
        for (const NetworkTrafficGrain grain : {NetworkTrafficGrain::month, NetworkTrafficGrain::year}) {
            if (NetworkTrafficBucket *bucket = rows.bucket(grain, *first)) {
                bucket->value.add(month.totals);
                bucket->recordedDays = saturatingAddSigned(bucket->recordedDays, month.recordedDays);
                bucket->containsArchive = true;
            }
        }
        window.m_containsArchive = true;
    }

    if (start < end) {
        DeviceNetworkDay running;
        Date day = start;
        while (true) {
            // A counted month enters the running total on the day after its last recorded day.
            if (const auto archived = archiveTotals.find(day); archived != archiveTotals.end())
                running.add(archived->second);
            NetworkTrafficActivityDay activity;
            activity.id = day;
            if (const auto value = activityValues.find(day); value != activityValues.end()) {
                running.add(value->second);
                activity.value = value->second;
                activity.cumulative = running;
            }
            activity.isArchived = std::any_of(archivedSpans.begin(), archivedSpans.end(),
                                              [day](const DeviceDateInterval &span) { return span.contains(day); });
            window.m_days.push_back(std::move(activity));
            const auto next = calendar.adding(DeviceCalendarUnit::day, 1, day);
            if (!next || !(*next > day))
                break;
            day = *next;
            if (!(day < end))
                break;
        }
    }

    for (auto year = yearsWithData.rbegin(); year != yearsWithData.rend(); ++year)
        window.m_periods.push_back(NetworkTrafficPeriod::year(*year));
    for (auto month = monthsWithData.rbegin(); month != monthsWithData.rend(); ++month)
        window.m_periods.push_back(NetworkTrafficPeriod::month(*month));
    window.m_rows = rows.rows();
    window.m_hasArchivedDates = !archivedSpans.empty();
    return window;
}

} // namespace ZazovoruVoda
