#pragma once

#include "ZazovoruVoda/Device/NetworkHistoryColumn.h"
#include "ZazovoruVoda/Device/NetworkTrafficActivityMode.h"
#include "ZazovoruVoda/Device/NetworkTrafficGrain.h"
#include "ZazovoruVoda/Device/NetworkTrafficPeriod.h"
#include "ZazovoruVoda/Foundation/DeviceDateInterval.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ZazovoruVoda {

class DeviceCalendar;
struct NetworkTrafficBucket;

/// Everything the traffic records page remembers between renders apart from its interface scope: the period shown,
/// the bucket being examined, the activity grid's mode and the records table's grain, order and page. The device
/// model keeps the current state and a stack of states to go back to, so that the page survives being re-created
/// and the workbench's back command can walk it. Every operation here is pure; the model makes the writes.
struct NetworkHistoryPageState
{
    NetworkTrafficPeriod period = NetworkTrafficPeriod::recent();
    /// The interval of the bucket being examined; none: the whole period.
    std::optional<DeviceDateInterval> range;
    /// The grain of the bucket being examined; none: no drill-down.
    std::optional<NetworkTrafficGrain> detail;
    NetworkTrafficActivityMode mode = NetworkTrafficActivityMode::day;
    /// The grain of the table's rows.
    NetworkTrafficGrain grain = NetworkTrafficGrain::day;
    NetworkHistoryColumn sort = NetworkHistoryColumn::date;
    bool descending = true;
    /// The requested table page from 0; the page shown is clamped to the pages there are.
    std::int64_t page = 0;

    /// The state after drilling into the bucket of `grain` spanning `interval`: the same period with that range and
    /// detail and every other field at its default; a month bucket makes its calendar month the period, a year
    /// bucket its calendar year with monthly rows (`calendar` decides where they begin). None when that bucket is
    /// already the one being examined: nothing changes and nothing is pushed.
    std::optional<NetworkHistoryPageState> openingDetail(NetworkTrafficGrain grain, const DeviceDateInterval &interval,
                                                         const DeviceCalendar &calendar) const;
    /// The state for a newly chosen period: every field at its default, monthly rows for a year, daily otherwise.
    static NetworkHistoryPageState forPeriod(const NetworkTrafficPeriod &period);
    /// The grains the table offers: daily only inside a week; else by period: a year day, week, month; a month
    /// day, week; the recent period all four.
    std::vector<NetworkTrafficGrain> availableGrains() const;
    /// The table's grain for an activity mode: weekly rows for the week mode, daily otherwise.
    static NetworkTrafficGrain grainForMode(NetworkTrafficActivityMode mode);
    /// The direction after a click on a column header: flipped for the sorted column, descending for another.
    bool descendingAfterToggling(NetworkHistoryColumn column) const;
    /// The table's order: by the sorted column in the chosen direction; equal values list the newer bucket first
    /// whatever the direction.
    bool isOrderedBefore(const NetworkTrafficBucket &a, const NetworkTrafficBucket &b) const;
    /// The rows stably sorted by `isOrderedBefore`.
    std::vector<NetworkTrafficBucket> sortedRows(std::vector<NetworkTrafficBucket> rows) const;

    friend bool operator==(const NetworkHistoryPageState &, const NetworkHistoryPageState &) = default;
};

} // namespace ZazovoruVoda
