#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ZazovoruVoda {

struct NetworkTrafficBucket;

/// The columns of the traffic records table, in their order on screen. Each column's text is also its title.
enum class NetworkHistoryColumn { date, received, sent, total, coverage };

namespace NetworkHistoryColumns {

inline constexpr std::array<NetworkHistoryColumn, 5> allCases{
    NetworkHistoryColumn::date, NetworkHistoryColumn::received, NetworkHistoryColumn::sent, NetworkHistoryColumn::total,
    NetworkHistoryColumn::coverage};

/// "日期", "下载", "上传", "合计", "有效采集".
std::string_view text(NetworkHistoryColumn column);
/// The column whose text is exactly `text`; none for any other text.
std::optional<NetworkHistoryColumn> fromText(std::string_view text);
/// The fixed width in points; none for the date column, which takes the room left.
std::optional<double> width(NetworkHistoryColumn column);
/// −1 when a's value in the column is smaller than b's, 0 when equal, 1 otherwise: the date column compares the
/// buckets' start dates, the total column received plus sent (saturating), the coverage column the covered seconds,
/// where two values that are neither smaller, larger nor equal (not a number) compare as 1.
int compare(NetworkHistoryColumn column, const NetworkTrafficBucket &a, const NetworkTrafficBucket &b);

} // namespace NetworkHistoryColumns
} // namespace ZazovoruVoda
