#include "ZazovoruVoda/Device/NetworkHistoryPageState.h"

#include "ZazovoruVoda/Device/NetworkTrafficBucket.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <algorithm>

namespace ZazovoruVoda {

std::optional<NetworkHistoryPageState> NetworkHistoryPageState::openingDetail(NetworkTrafficGrain grain,
                                                                              const DeviceDateInterval &interval,
                                                                              const DeviceCalendar &calendar) const
{
    if (detail == grain && range == interval)
        return std::nullopt;
    NetworkHistoryPageState next;
    next.period = period;
    next.range = interval;
    next.detail = grain;
    if (grain == NetworkTrafficGrain::month) {
        if (const auto month = calendar.interval(DeviceCalendarUnit::month, interval.start))
            next.period = NetworkTrafficPeriod::month(month->start);
    } else if (grain == NetworkTrafficGrain::year) {
        if (const auto year = calendar.interval(DeviceCalendarUnit::year, interval.start))
            next.period = NetworkTrafficPeriod::year(year->start);
        next.grain = NetworkTrafficGrain::month;
    }
    return next;
}

NetworkHistoryPageState NetworkHistoryPageState::forPeriod(const NetworkTrafficPeriod &period)
{
    NetworkHistoryPageState state;
    state.period = period;
    state.grain =
        period.kind == NetworkTrafficPeriod::Kind::year ? NetworkTrafficGrain::month : NetworkTrafficGrain::day;
    return state;
}

std::vector<NetworkTrafficGrain> NetworkHistoryPageState::availableGrains() const
{
    using Grain = NetworkTrafficGrain;
    if (detail == Grain::week)
        return {Grain::day};
    switch (period.kind) {
    case NetworkTrafficPeriod::Kind::year:
        return {Grain::day, Grain::week, Grain::month};
    case NetworkTrafficPeriod::Kind::month:
        return {Grain::day, Grain::week};
    case NetworkTrafficPeriod::Kind::recent:
        break;
    }
    return {Grain::day, Grain::week, Grain::month, Grain::year};
}

NetworkTrafficGrain NetworkHistoryPageState::grainForMode(NetworkTrafficActivityMode mode)
{
    return mode == NetworkTrafficActivityMode::week ? NetworkTrafficGrain::week : NetworkTrafficGrain::day;
}

bool NetworkHistoryPageState::descendingAfterToggling(NetworkHistoryColumn column) const
{
    return sort == column ? !descending : true;
}

bool NetworkHistoryPageState::isOrderedBefore(const NetworkTrafficBucket &a, const NetworkTrafficBucket &b) const
{
    const int order = NetworkHistoryColumns::compare(sort, a, b);
    if (order != 0)
        return descending ? order == 1 : order == -1;
    return a.id > b.id;
}

std::vector<NetworkTrafficBucket> NetworkHistoryPageState::sortedRows(std::vector<NetworkTrafficBucket> rows) const
{
    std::stable_sort(rows.begin(), rows.end(), [this](const NetworkTrafficBucket &a, const NetworkTrafficBucket &b) {
        return isOrderedBefore(a, b);
    });
    return rows;
}

} // namespace ZazovoruVoda
