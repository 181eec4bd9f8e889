/*
 * Cuts one grain of a history window into a single table page. make() takes the rows in the page
 * state's order and derives the page count, the shown page and the half-open slice from start to
 * end, which the text methods then read. The static methods depend only on their arguments.
 */
#include "QuorvelDarireri/NetworkPage/NetworkRecordsTablePage.h"

#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"

#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::NetworkTrafficGrain;

NetworkRecordsTablePage NetworkRecordsTablePage::make(const ZazovoruVoda::NetworkTrafficHistoryWindow &window,
                                                      const ZazovoruVoda::NetworkHistoryPageState &state)
{
    NetworkRecordsTablePage page;
    // A grain missing from the window leaves rows empty: one page, a slice from 0 to 0 and an
    // emptyText.
    if (const auto found = window.rows().find(state.grain); found != window.rows().end())
        page.rows = state.sortedRows(found->second);
    const auto n = static_cast<std::int64_t>(page.rows.size());
    // Rounds up, so 14 rows give (14 + 5) / 6 = 3 pages. No rows still count as one page, which
    // keeps the clamp's upper bound at 0. A requested page 9 of those 3 is shown as page 2, with
    // start 12 and end 14.
    page.pageCount = std::max<std::int64_t>(1, (n + pageSize - 1) / pageSize);
    page.shownPage = std::clamp<std::int64_t>(state.page, 0, page.pageCount - 1);
    page.start = static_cast<std::size_t>(page.shownPage * pageSize);
    page.end = static_cast<std::size_t>(std::min(page.shownPage * pageSize + pageSize, n));
    if (page.rows.empty())
        page.emptyText = (state.grain == NetworkTrafficGrain::day || state.grain == NetworkTrafficGrain::week) &&
                                 window.containsArchive()
                             ? QStringLiteral("此期间仅保留月度汇总")
                             : QStringLiteral("此期间暂无有效采集记录");
    return page;
}

QString NetworkRecordsTablePage::rangeText() const
{
    // start counts from 0 and end is exclusive, so only start gets + 1: the third page of 14 rows
    // reads 13–14.
    return QStringLiteral("第 %1–%2 条，共 %3 条").arg(start + 1).arg(end).arg(rows.size());
}

QString NetworkRecordsTablePage::pageText() const
{
    return QStringLiteral("%1 / %2").arg(shownPage + 1).arg(pageCount);
}

QString NetworkRecordsTablePage::grainLabel(NetworkTrafficGrain grain)
{
    switch (grain) {
    case NetworkTrafficGrain::day:
        return QStringLiteral("逐日记录");
    case NetworkTrafficGrain::week:
        return QStringLiteral("逐周记录");
    case NetworkTrafficGrain::month:
        return QStringLiteral("逐月汇总");
    case NetworkTrafficGrain::year:
        return QStringLiteral("逐年汇总");
    }
    return {};
}

QString NetworkRecordsTablePage::rowLabel(const ZazovoruVoda::NetworkTrafficBucket &bucket, NetworkTrafficGrain grain,
                                          const ZazovoruVoda::DeviceCalendar &calendar)
{
    switch (grain) {
    case NetworkTrafficGrain::day:
        return NetworkTrafficText::fullDate(bucket.span.start, calendar);
    case NetworkTrafficGrain::week:
        // The bucket's end is exclusive; one second less names its last day and not the day after.
        return NetworkTrafficText::range(bucket.span.start, bucket.span.end.addingSeconds(-1), calendar, false);
    case NetworkTrafficGrain::month:
        return NetworkTrafficText::yearMonth(bucket.span.start, calendar);
    case NetworkTrafficGrain::year: {
        const auto parts = calendar.yearMonthDay(bucket.span.start);
        return QStringLiteral("%1年").arg(parts ? parts->year : 0);
    }
    }
    return {};
}

QString NetworkRecordsTablePage::rowKey(const ZazovoruVoda::NetworkTrafficBucket &bucket, NetworkTrafficGrain grain,
                                        const ZazovoruVoda::DeviceCalendar &calendar)
{
    // All row keys are prefixes of the day key, 4, 7 or 10 characters long; week rows share the
    // day length through the default case.
    const QString key = QString::fromStdString(ZazovoruVoda::DeviceNetworkLedger::dayKey(bucket.id, calendar));
    switch (grain) {
    case NetworkTrafficGrain::year:
        return key.left(4);
    case NetworkTrafficGrain::month:
        return key.left(7);
    default:
        return key.left(10);
    }
}

} // namespace QuorvelDarireri
