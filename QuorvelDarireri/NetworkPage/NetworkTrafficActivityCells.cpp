/*
 * Lays out a history window as an activity grid, by day with seven rows to a column or by week
 * with one tall cell per column, and answers what a view needs to draw, hit-test and describe it.
 * The constructor does the data work: it aligns the days to week starts, builds the cells, finds
 * the largest total and notes where month labels go. After that nothing changes; fill() scales
 * against that maximum, and cellRect() and cellIndex() take a result of geometry(), which must
 * come from the same width to agree.
 */
#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityCells.h"

#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceCalendarUnit;
using ZazovoruVoda::NetworkTrafficActivityMode;
using ZazovoruVoda::NetworkTrafficGrain;

namespace {

// Shared by the maximum, fill() and the description, so a cell's shade and its stated total come
// from the same number. The saturating sum keeps received plus sent from wrapping.
std::uint64_t activityCellTotal(const ZazovoruVoda::DeviceNetworkDay &day)
{
    return NetworkTrafficText::saturatingSum(day.received, day.sent);
}

} // namespace

NetworkTrafficActivityCells::NetworkTrafficActivityCells(const ZazovoruVoda::NetworkTrafficHistoryWindow &history,
                                                         NetworkTrafficActivityMode mode)
    : m_history(&history), m_mode(mode), m_calendar(history.calendar())
{
    const auto &days = history.days();
    if (days.empty())
        return;
    const auto week = m_calendar.interval(DeviceCalendarUnit::weekOfYear, days.front().id);
    const Date weekStart = week ? week->start : days.front().id;
    // Blank places before the first day in the first column: 2 when the history starts on a
    // Wednesday and weeks start on Monday. Without a week interval the first day itself opens the
    // column.
    const auto offsetDays =
        week ? std::max<std::int64_t>(NetworkTrafficText::daysBetween(week->start, days.front().id), 0) : 0;
    const auto d = static_cast<int>(offsetDays);

    if (mode == NetworkTrafficActivityMode::week) {
        std::map<Date, ZazovoruVoda::DeviceNetworkDay> buckets;
        if (const auto found = history.rows().find(NetworkTrafficGrain::week); found != history.rows().end())
            for (const auto &bucket : found->second)
                buckets.emplace(bucket.id, bucket.value);
        // Counts the leading blanks too: 30 days with d = 2 give 32 places, so j runs through 0,
        // 7, 14, 21 and 28 and makes five columns.
        const int n = static_cast<int>(days.size()) + d;
        for (int j = 0; j < n; j += 7) {
            Cell cell;
            cell.date = m_calendar.adding(DeviceCalendarUnit::day, j, weekStart).value_or(weekStart);
            cell.range = history.clippedRange(NetworkTrafficGrain::week, cell.date);
            // Looked up by exact start date; a week with no bucket keeps an empty value and is
            // drawn as not recorded.
            if (const auto found = buckets.find(cell.date); found != buckets.end())
                cell.value = found->second;
            // Turns grid places back into day indexes. With d = 2 the first column covers days 0
            // to 4 and the next one days 5 to 11; a single archived day marks the whole week.
            const int from = std::max(j - d, 0);
            const int to = std::min(j + 7 - d, static_cast<int>(days.size()));
            for (int i = from; i < to; ++i)
                cell.archive = cell.archive || days[static_cast<std::size_t>(i)].isArchived;
            cell.column = j / 7;
            cell.row = 0;
            m_cells.push_back(cell);
        }
    } else {
        for (std::size_t i = 0; i < days.size(); ++i) {
            Cell cell;
            cell.date = days[i].id;
            cell.range = history.clippedRange(NetworkTrafficGrain::day, cell.date);
            cell.value = mode == NetworkTrafficActivityMode::day ? days[i].value : days[i].cumulative;
            cell.archive = days[i].isArchived;
            // The place follows from the index and not from the date, so the days must be
            // consecutive. With d = 2, day 0 lands in column 0, row 2, and day 5 in column 1, row
            // 0.
            cell.column = static_cast<int>((static_cast<int>(i) + d) / 7);
            cell.row = static_cast<int>((static_cast<int>(i) + d) % 7);
            m_cells.push_back(cell);
        }
    }
    std::uint64_t largest = 0;
    for (const auto &cell : m_cells)
        if (cell.value)
            largest = std::max(largest, activityCellTotal(*cell.value));
    // At least 1, because fill() divides by it even when the recorded totals are all 0.
    m_maximum = std::max<std::uint64_t>(largest, 1);

    for (const auto &day : days) {
        const auto parts = m_calendar.yearMonthDay(day.id);
        if (day.id == history.range().start || (parts && parts->day == 1)) {
            const std::int64_t w = std::max<std::int64_t>(NetworkTrafficText::daysBetween(weekStart, day.id), 0);
            m_labelDays.emplace_back(day.id, static_cast<int>(w / 7));
        }
    }
}

QString NetworkTrafficActivityCells::rawValue(NetworkTrafficActivityMode mode)
{
    switch (mode) {
    case NetworkTrafficActivityMode::day:
        return QStringLiteral("每天");
    case NetworkTrafficActivityMode::week:
        return QStringLiteral("每周");
    case NetworkTrafficActivityMode::cumulative:
        return QStringLiteral("累计总量");
    }
    return {};
}

QString NetworkTrafficActivityCells::caption(NetworkTrafficActivityMode mode)
{
    switch (mode) {
    case NetworkTrafficActivityMode::day:
        return QStringLiteral("每格一天 · 周一至周日");
    case NetworkTrafficActivityMode::week:
        return QStringLiteral("每列一周 · 方格高度表示周合计");
    case NetworkTrafficActivityMode::cumulative:
        return QStringLiteral("从本期首日起累计至各记录日");
    }
    return {};
}

QString NetworkTrafficActivityCells::caseName(NetworkTrafficActivityMode mode)
{
    switch (mode) {
    case NetworkTrafficActivityMode::day:
        return QStringLiteral("day");
    case NetworkTrafficActivityMode::week:
        return QStringLiteral("week");
    case NetworkTrafficActivityMode::cumulative:
        return QStringLiteral("cumulative");
    }
    return {};
}

std::optional<std::size_t> NetworkTrafficActivityCells::lastRecordedIndex() const
{
    for (std::size_t i = m_cells.size(); i > 0; --i)
        if (m_cells[i - 1].value)
            return i - 1;
    return std::nullopt;
}

int NetworkTrafficActivityCells::squaresPerCell() const
{
    return m_mode == NetworkTrafficActivityMode::week ? 7 : 1;
}

// Fills from the bottom up. In week mode a total at 30% of the maximum gives ceil(2.1) = 3 filled
// squares, indexes 4 to 6, each at level ceil(1.2) = 2. Rounding up lets even one byte show as
// level 1. A recorded total of 0 fills nothing and marks only the bottom square, which keeps it
// apart from an unrecorded cell.
std::vector<NetworkTrafficActivityCells::Square> NetworkTrafficActivityCells::fill(const Cell &cell) const
{
    const int u = squaresPerCell();
    std::vector<Square> squares(static_cast<std::size_t>(u));
    if (!cell.value)
        return squares;
    const double r = static_cast<double>(activityCellTotal(*cell.value)) / static_cast<double>(m_maximum);
    const int filled = static_cast<int>(std::ceil(u * r));
    const int level = std::clamp(static_cast<int>(std::ceil(4 * r)), 0, 4);
    for (int k = 0; k < u; ++k) {
        if (k >= u - filled)
            squares[static_cast<std::size_t>(k)] = {SquareKind::level, level};
        else if (level == 0 && k == u - 1)
            squares[static_cast<std::size_t>(k)] = {SquareKind::recordedNoTraffic, 0};
    }
    return squares;
}

QString NetworkTrafficActivityCells::cellTitle(const Cell &cell) const
{
    switch (m_mode) {
    case NetworkTrafficActivityMode::day:
        return NetworkTrafficText::fullDate(cell.date, m_calendar);
    case NetworkTrafficActivityMode::cumulative:
        return QStringLiteral("累计至 ") + NetworkTrafficText::fullDate(cell.date, m_calendar);
    case NetworkTrafficActivityMode::week:
        return NetworkTrafficText::range(cell.range.start, cell.range.end.addingSeconds(-1), m_calendar, false);
    }
    return {};
}

QString NetworkTrafficActivityCells::cellDescription(const Cell &cell) const
{
    const QString title = cellTitle(cell);
    if (!cell.value)
        return title + (cell.archive ? QStringLiteral("，仅有月度归档") : QStringLiteral("，未采集"));
    return title + QStringLiteral("，下载 ") + NetworkTrafficText::bytes(cell.value->received) +
           QStringLiteral("，上传 ") + NetworkTrafficText::bytes(cell.value->sent) + QStringLiteral("，合计 ") +
           NetworkTrafficText::bytes(activityCellTotal(*cell.value)) + QStringLiteral("，有效采集 ") +
           NetworkTrafficText::duration(cell.value->coveredSeconds);
}

NetworkTrafficGrain NetworkTrafficActivityCells::openGrain() const
{
    return m_mode == NetworkTrafficActivityMode::week ? NetworkTrafficGrain::week : NetworkTrafficGrain::day;
}

// Cells are appended column by column, so the last one gives the column count. At width 520 with
// 53 columns a square is (520 − 52 × 3) / 53 ≈ 6.87 and the pitch 9.87. Because squares stay
// between 1 and 20, few columns can leave width unused and very many can run past it.
NetworkTrafficActivityCells::Geometry NetworkTrafficActivityCells::geometry(double width) const
{
    Geometry geometry;
    geometry.columns = m_cells.empty() ? 1 : std::max(m_cells.back().column + 1, 1);
    geometry.gap = width < 500 ? 1.5 : 3;
    geometry.square = std::clamp((width - (geometry.columns - 1) * geometry.gap) / geometry.columns, 1.0, 20.0);
    geometry.pitch = geometry.square + geometry.gap;
    return geometry;
}

QRectF NetworkTrafficActivityCells::cellRect(const Cell &cell, const Geometry &geometry) const
{
    const double height = m_mode == NetworkTrafficActivityMode::week ? geometry.canvasHeight() : geometry.square;
    return {cell.column * geometry.pitch, cell.row * geometry.pitch, geometry.square, height};
}

// Finds the slot by pitch, then rejects the gap: with square 10 and pitch 13, x = 12 falls in
// column 0 but right of its square, so nothing is hit. In week mode the row is fixed at 0 and the
// tall rectangle decides on the height.
std::optional<std::size_t> NetworkTrafficActivityCells::cellIndex(QPointF point, const Geometry &geometry) const
{
    if (geometry.pitch <= 0 || point.x() < 0 || point.y() < 0)
        return std::nullopt;
    const int column = static_cast<int>(std::floor(point.x() / geometry.pitch));
    const int row =
        m_mode == NetworkTrafficActivityMode::week ? 0 : static_cast<int>(std::floor(point.y() / geometry.pitch));
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const auto &cell = m_cells[i];
        if (cell.column == column && cell.row == row) {
            const QRectF rect = cellRect(cell, geometry);
            if (point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top() &&
                point.y() <= rect.bottom())
                return i;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> NetworkTrafficActivityCells::step(std::optional<std::size_t> keyboard, int dx, int dy) const
{
    if (m_cells.empty())
        return std::nullopt;
    // A missing or outdated keyboard index starts from the last recorded cell, or from 0 if none
    // has data.
    const std::size_t start = keyboard && *keyboard < m_cells.size() ? *keyboard : lastRecordedIndex().value_or(0);
    const bool week = m_mode == NetworkTrafficActivityMode::week;
    std::int64_t delta = 0;
    // dy wins over dx. By day, down is the next day and right the same weekday one column on; from
    // 27 among 30 cells, right asks for 34 and stops at 29. By week both axes move one week.
    if (dy != 0)
        delta = dy;
    else if (dx != 0)
        delta = week ? dx : 7 * dx;
    else
        return keyboard;
    const std::int64_t next = std::clamp<std::int64_t>(static_cast<std::int64_t>(start) + delta, 0,
                                                       static_cast<std::int64_t>(m_cells.size()) - 1);
    return static_cast<std::size_t>(next);
}

std::vector<std::pair<QString, double>> NetworkTrafficActivityCells::monthLabels(double width) const
{
    const Geometry geometry = this->geometry(width);
    std::vector<std::pair<QString, double>> labels;
    for (const auto &[date, column] : m_labelDays) {
        const auto parts = m_calendar.yearMonthDay(date);
        const QString text = QStringLiteral("%1月").arg(parts ? parts->month : 0);
        // Keeps a late label 25 short of the right edge: at width 520 and pitch 9.87, column 52
        // would start at 513 and is moved to 495.
        labels.emplace_back(text, std::min(std::max(width - 25, 0.0), geometry.pitch * column));
    }
    return labels;
}

} // namespace QuorvelDarireri
