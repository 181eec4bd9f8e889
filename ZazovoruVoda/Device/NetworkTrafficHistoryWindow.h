#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkDay.h"
#include "ZazovoruVoda/Device/NetworkTrafficActivityDay.h"
#include "ZazovoruVoda/Device/NetworkTrafficBucket.h"
#include "ZazovoruVoda/Device/NetworkTrafficGrain.h"
#include "ZazovoruVoda/Device/NetworkTrafficPeriod.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"
#include "ZazovoruVoda/Foundation/DeviceDateInterval.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

struct DeviceTrafficLedger;

/// Everything a network history page draws for one scope: the date range shown, its totals, chart rows for four
/// grains, one activity entry per day with a running total, the periods the page offers and how archived months
/// were treated. Built by `DeviceTrafficLedger::historyWindow`; read-only to callers, copied freely.
///
/// Day buckets and archived months never cover the same day (the archive only holds days before every live
/// bucket), so nothing is counted twice. An archived month is never split: it counts whole or not at all.
class NetworkTrafficHistoryWindow
{
public:
    /// The window's start and end; the end is excluded from every membership test.
    const DeviceDateInterval &range() const { return m_range; }
    /// The ledger's calendar, in which every date of the window was computed.
    const DeviceCalendar &calendar() const { return m_calendar; }
    /// Everything counted in the window.
    const DeviceNetworkDay &total() const { return m_total; }
    /// Counted recorded days; an archived month brings its own count.
    std::int64_t recordedDays() const { return m_recordedDays; }
    /// At least one archived month was counted.
    bool containsArchive() const { return m_containsArchive; }
    /// At least one archived month with recorded days overlaps the window, counted or not.
    bool hasArchivedDates() const { return m_hasArchivedDates; }
    /// Archived months could be counted, but one that overlaps the window does not lie wholly inside its
    /// countable part and was left out.
    bool omitsPartialArchive() const { return m_omitsPartialArchive; }
    /// History older than the archive's limit was dropped.
    bool olderHistoryExpired() const { return m_olderHistoryExpired; }
    /// `recent`, then every year with data newest first, then every month with data newest first, whatever the
    /// window shows.
    const std::vector<NetworkTrafficPeriod> &periods() const { return m_periods; }
    /// One entry per calendar day of the range, oldest first.
    const std::vector<NetworkTrafficActivityDay> &days() const { return m_days; }
    /// Each grain's buckets, newest first; a grain without buckets has no entry.
    const std::map<NetworkTrafficGrain, std::vector<NetworkTrafficBucket>> &rows() const { return m_rows; }

    /// The grain's calendar interval holding `at`, clipped to the range (the end never before the start); the
    /// range itself when the calendar gives no interval.
    DeviceDateInterval clippedRange(NetworkTrafficGrain grain, Date at) const;

    friend bool operator==(const NetworkTrafficHistoryWindow &, const NetworkTrafficHistoryWindow &) = default;

private:
    friend struct DeviceTrafficLedger;
    explicit NetworkTrafficHistoryWindow(DeviceCalendar calendar) : m_calendar(std::move(calendar)) {}

    DeviceDateInterval m_range;
    DeviceCalendar m_calendar;
    DeviceNetworkDay m_total;
    std::int64_t m_recordedDays = 0;
    bool m_containsArchive = false;
    bool m_hasArchivedDates = false;
    bool m_omitsPartialArchive = false;
    bool m_olderHistoryExpired = false;
    std::vector<NetworkTrafficPeriod> m_periods;
    std::vector<NetworkTrafficActivityDay> m_days;
    std::map<NetworkTrafficGrain, std::vector<NetworkTrafficBucket>> m_rows;
};

} // namespace ZazovoruVoda
