#include "ZazovoruVoda/Device/NetworkHistoryColumn.h"

#include "ZazovoruVoda/Device/NetworkTrafficBucket.h"

#include <cstdint>
#include <limits>

namespace ZazovoruVoda::NetworkHistoryColumns {
namespace {

template <typename Value> int compareValues(const Value &a, const Value &b)
{
    if (a < b)
        return -1;
    if (a == b)
        return 0;
    return 1;
}

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b)
{
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

} // namespace

std::string_view text(NetworkHistoryColumn column)
{
    switch (column) {
    case NetworkHistoryColumn::date:
        return "日期";
    case NetworkHistoryColumn::received:
        return "下载";
    case NetworkHistoryColumn::sent:
        return "上传";
    case NetworkHistoryColumn::total:
        return "合计";
    case NetworkHistoryColumn::coverage:
        return "有效采集";
    }
    return "日期";
}

std::optional<NetworkHistoryColumn> fromText(std::string_view value)
{
    for (const NetworkHistoryColumn column : allCases)
        if (text(column) == value)
            return column;
    return std::nullopt;
}

std::optional<double> width(NetworkHistoryColumn column)
{
    switch (column) {
    case NetworkHistoryColumn::date:
        return std::nullopt;
    case NetworkHistoryColumn::received:
    case NetworkHistoryColumn::sent:
    case NetworkHistoryColumn::total:
        return 76;
    case NetworkHistoryColumn::coverage:
        return 105;
    }
    return std::nullopt;
}

int compare(NetworkHistoryColumn column, const NetworkTrafficBucket &a, const NetworkTrafficBucket &b)
{
    switch (column) {
    case NetworkHistoryColumn::date:
        return compareValues(a.id.secondsSinceReferenceDate, b.id.secondsSinceReferenceDate);
    case NetworkHistoryColumn::received:
        return compareValues(a.value.received, b.value.received);
    case NetworkHistoryColumn::sent:
        return compareValues(a.value.sent, b.value.sent);
    case NetworkHistoryColumn::total:
        return compareValues(saturatingSum(a.value.received, a.value.sent),
                             saturatingSum(b.value.received, b.value.sent));
    case NetworkHistoryColumn::coverage:
        return compareValues(a.value.coveredSeconds, b.value.coveredSeconds);
    }
    return 0;
}

} // namespace ZazovoruVoda::NetworkHistoryColumns
