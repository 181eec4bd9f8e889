#include "ZazovoruVoda/Device/DeviceDashboardGrid.h"

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ZazovoruVoda::DeviceDashboardGrid {
namespace {

/// Cards are looked for a place in the first 120 rows; a card taller than that could never be placed anyway.
constexpr std::int64_t kSearchRows = 120;
constexpr std::int64_t kMaximumCardRows = kSearchRows;

constexpr double kNarrowWidth = 520;
constexpr double kFullWidth = 840;
constexpr double kExpandedWidth = 1100;
constexpr double kWideProfileWidth = 560;

constexpr double kExpandedRowHeight = 50;
constexpr double kProfileBandRowHeight = 44;
constexpr double kSummaryRowHeight = 41;
constexpr double kCompactProfileRowHeight = 47.125;
constexpr double kTrendRowHeight = 51;
constexpr double kExpandedTrendRowHeight = 59;
constexpr double kFlexibleMinimum = 41;
constexpr double kFlexibleMaximum = 59;
constexpr double kEmptyHeight = 180;

bool isProfileFourByEight(const DeviceCardPreference &card)
{
    return card.id == DeviceCardID::profile && card.columns == 4 && card.rows == 8;
}

/// The span and rows a visible card renders with at `width` (positive and finite).
std::pair<std::int64_t, std::int64_t> renderedSize(const DeviceCardPreference &card, double width)
{
    const std::int64_t r = card.rows;
    if (width < kFullWidth && card.id == DeviceCardID::processes)
        return {kColumns, std::max<std::int64_t>(r, 4)};
    if (width < kFullWidth && isProfileFourByEight(card))
        return {kColumns, 4};
    const std::int64_t span = renderedColumns(card.columns, width);
    if (width > kWideProfileWidth && card.id == DeviceCardID::profile && span >= 8)
        return {span, std::max<std::int64_t>(r, 2)};
    if (card.id == DeviceCardID::profile && r == 3)
        return {span, 6};
    if (card.id == DeviceCardID::thermal && span >= 6)
        return {span, std::max<std::int64_t>(r, 3)};
    return {span, std::max<std::int64_t>(r, 4)};
}

/// Which cells of the grid are taken, row by row. Rows past the search area exist only to hold the lower parts of
/// tall cards.
class Occupancy
{
public:
    bool isFree(std::int64_t column, std::int64_t row, std::int64_t span, std::int64_t rows) const
    {
        for (std::int64_t y = row; y < row + rows; ++y)
            for (std::int64_t x = column; x < column + span; ++x)
                if (m_cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
                    return false;
        return true;
    }
    void take(std::int64_t column, std::int64_t row, std::int64_t span, std::int64_t rows)
    {
        for (std::int64_t y = row; y < row + rows; ++y)
            for (std::int64_t x = column; x < column + span; ++x)
                m_cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
    }

private:
    std::vector<std::array<bool, kColumns>> m_cells =
        std::vector<std::array<bool, kColumns>>(kSearchRows + kMaximumCardRows);
};

bool isTrendCard(DeviceCardID id)
{
    return id == DeviceCardID::cpu || id == DeviceCardID::network || id == DeviceCardID::processes;
}

bool isSummaryCard(DeviceCardID id)
{
    return id == DeviceCardID::memory || id == DeviceCardID::storage || id == DeviceCardID::thermal ||
           id == DeviceCardID::traffic;
}

const DeviceCardPreference *profilePreference(const DeviceDashboardLayout &layout)
{
    const auto found = std::ranges::find(layout.cards, DeviceCardID::profile, &DeviceCardPreference::id);
    return found == layout.cards.end() ? nullptr : &*found;
}

struct RowHeight
{
    double height;
    bool flexible;
};

RowHeight heightOfRow(const std::vector<const PackedCard *> &covering, const DeviceDashboardLayout &layout,
                      double width, double ordinary, bool expanded)
{
    if (covering.empty())
        return {ordinary, false};
    if (covering.size() == 1 && covering[0]->id == DeviceCardID::profile && covering[0]->columns == 12 &&
        covering[0]->rows == 3)
        return {kProfileBandRowHeight, false};
    const bool allSummary = std::ranges::all_of(covering, [](const PackedCard *card) {
        return (card->id == DeviceCardID::profile && card->columns == 4 && card->rows == 8) ||
               (isSummaryCard(card->id) && card->rows == 4);
    });
    if (allSummary)
        return {kSummaryRowHeight, false};
    if (width < kFullWidth && covering.size() == 1 && covering[0]->id == DeviceCardID::profile &&
        covering[0]->rows == 4) {
        const DeviceCardPreference *profile = profilePreference(layout);
        if (profile != nullptr && isProfileFourByEight(*profile))
            return {kCompactProfileRowHeight, false};
    }
    const bool allTrend =
        std::ranges::all_of(covering, [](const PackedCard *card) { return isTrendCard(card->id) && card->rows == 4; });
    if (allTrend)
        return {expanded ? kExpandedTrendRowHeight : kTrendRowHeight, true};
    return {ordinary, false};
}

} // namespace

std::int64_t renderedColumns(std::int64_t columns, double width, double /*scale*/)
{
    if (width < kNarrowWidth)
        return kColumns;
    if (width >= kFullWidth)
        return columns;
    // Whole halves of the grid: 1 to 6 columns take 6, anything wider all 12. Integer ceiling, which also holds
    // for a negative count.
    std::int64_t halves = columns / 6;
    if (columns % 6 > 0)
        ++halves;
    return std::min<std::int64_t>(6 * std::min<std::int64_t>(halves, 2), kColumns);
}

std::vector<PackedCard> packedCards(const DeviceDashboardLayout &layout, double width)
{
    std::vector<PackedCard> packed;
    if (!std::isfinite(width) || width <= 0)
        return packed;
    Occupancy occupancy;
    for (const DeviceCardPreference &card : layout.cards) {
        if (!card.visible)
            continue;
        auto [span, rows] = renderedSize(card, width);
        span = std::clamp<std::int64_t>(span, 0, kColumns);
        rows = std::clamp<std::int64_t>(rows, 0, kMaximumCardRows);

        std::int64_t column = 0;
        std::int64_t row = 0;
        bool placed = false;
        for (std::int64_t y = 0; y < kSearchRows && !placed; ++y) {
            for (std::int64_t x = 0; x <= kColumns - span; ++x) {
                if (occupancy.isFree(x, y, span, rows)) {
                    column = x;
                    row = y;
                    placed = true;
                    break;
                }
            }
        }
        occupancy.take(column, row, span, rows);
        packed.push_back({card.id, column, row, span, rows});
    }
    return packed;
}

Metrics metrics(const DeviceDashboardLayout &layout, double width, double /*scale*/, double minimumHeight,
                std::optional<bool> expanded)
{
    Metrics result;
    result.expanded = expanded.value_or(width >= kExpandedWidth);
    result.rowHeight = result.expanded ? kExpandedRowHeight : rowHeight;
    result.columnStep = std::isfinite(width) ? (std::max(width, 0.0) + gap) / kColumns : 1;

    const std::vector<PackedCard> packed = packedCards(layout, width);
    std::int64_t rowCount = 0;
    for (const PackedCard &card : packed)
        rowCount = std::max(rowCount, card.row + card.rows);

    std::vector<bool> flexible(static_cast<std::size_t>(rowCount), false);
    result.rowHeights.assign(static_cast<std::size_t>(rowCount), result.rowHeight);
    std::vector<const PackedCard *> covering;
    for (std::int64_t g = 0; g < rowCount; ++g) {
        covering.clear();
        for (const PackedCard &card : packed)
            if (card.row <= g && g < card.row + card.rows)
                covering.push_back(&card);
        const RowHeight height = heightOfRow(covering, layout, width, result.rowHeight, result.expanded);
        result.rowHeights[static_cast<std::size_t>(g)] = height.height;
        flexible[static_cast<std::size_t>(g)] = height.flexible;
    }

    const auto flexibleCount = std::ranges::count(flexible, true);
    if (std::isfinite(minimumHeight) && minimumHeight > 0 && flexibleCount > 0) {
        double fixed = 0;
        for (std::size_t g = 0; g < flexible.size(); ++g)
            if (!flexible[g])
                fixed += result.rowHeights[g];
        const double share =
            (minimumHeight - (gap * static_cast<double>(rowCount - 1) + fixed)) / static_cast<double>(flexibleCount);
        const double stretched = std::min(std::max(share, kFlexibleMinimum), kFlexibleMaximum);
        for (std::size_t g = 0; g < flexible.size(); ++g)
            if (flexible[g])
                result.rowHeights[g] = stretched;
    }
    return result;
}

std::vector<DeviceCardPlacement> placements(const DeviceDashboardLayout &layout, double width, const Metrics &metrics)
{
    const auto heightOf = [&metrics](std::int64_t row) {
        return row >= 0 && static_cast<std::size_t>(row) < metrics.rowHeights.size()
                   ? metrics.rowHeights[static_cast<std::size_t>(row)]
                   : metrics.rowHeight;
    };
    std::vector<DeviceCardPlacement> result;
    for (const PackedCard &card : packedCards(layout, width)) {
        double y = 0;
        for (std::int64_t j = 0; j < card.row; ++j)
            y += heightOf(j) + metrics.gap;
        double height = 0;
        for (std::int64_t j = card.row; j < card.row + card.rows; ++j)
            height += heightOf(j);
        height += static_cast<double>(card.rows - 1) * metrics.gap;
        const DeviceRect frame{static_cast<double>(card.column) * metrics.columnStep, y,
                               static_cast<double>(card.columns) * metrics.columnStep - metrics.gap, height};
        result.push_back({card.id, frame, card.column, card.row});
    }
    return result;
}

std::vector<DeviceCardPlacement> placements(const DeviceDashboardLayout &layout, double width, double scale,
                                            double minimumHeight, std::optional<bool> expanded)
{
    return placements(layout, width, metrics(layout, width, scale, minimumHeight, expanded));
}

double height(const DeviceDashboardLayout &layout, double width, double scale, double minimumHeight,
              std::optional<bool> expanded)
{
    const auto all = placements(layout, width, scale, minimumHeight, expanded);
    if (all.empty())
        return kEmptyHeight;
    double bottom = all.front().frame.y + all.front().frame.height;
    for (const DeviceCardPlacement &placement : all)
        bottom = std::max(bottom, placement.frame.y + placement.frame.height);
    return bottom;
}

} // namespace ZazovoruVoda::DeviceDashboardGrid
