#pragma once

#include "ZazovoruVoda/Device/NetworkHistoryPageState.h"
#include "ZazovoruVoda/Device/NetworkTrafficHistoryWindow.h"

#include <QString>
#include <vector>

namespace QuorvelDarireri {

/// One render of the records table: the window's rows of the state's grain in the state's order, cut into pages of
/// six; the requested page is clamped for showing, never rewritten.
struct NetworkRecordsTablePage
{
    static constexpr std::int64_t pageSize = 6;

    std::vector<ZazovoruVoda::NetworkTrafficBucket> rows;
    std::int64_t pageCount = 1;
    std::int64_t shownPage = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    /// Empty when there are rows.
    QString emptyText;

    static NetworkRecordsTablePage make(const ZazovoruVoda::NetworkTrafficHistoryWindow &window,
                                        const ZazovoruVoda::NetworkHistoryPageState &state);

    bool showsPager() const { return rows.size() > static_cast<std::size_t>(pageSize); }
    /// "第 1–6 条，共 14 条".
    QString rangeText() const;
    /// "1 / 3".
    QString pageText() const;
    bool hasPrevious() const { return shownPage > 0; }
    bool hasNext() const { return shownPage + 1 < pageCount; }

    static QString grainLabel(ZazovoruVoda::NetworkTrafficGrain grain);
    static QString rowLabel(const ZazovoruVoda::NetworkTrafficBucket &bucket, ZazovoruVoda::NetworkTrafficGrain grain,
                            const ZazovoruVoda::DeviceCalendar &calendar);
    static QString rowKey(const ZazovoruVoda::NetworkTrafficBucket &bucket, ZazovoruVoda::NetworkTrafficGrain grain,
                          const ZazovoruVoda::DeviceCalendar &calendar);
};

} // namespace QuorvelDarireri
