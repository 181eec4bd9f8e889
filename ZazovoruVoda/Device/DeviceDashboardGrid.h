#pragma once

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Device/DeviceRect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ZazovoruVoda {

struct DeviceDashboardLayout;

/// Where one visible card sits on the dashboard: its frame in points (x from the left edge, y down from the top
/// row) and its first grid column and row.
struct DeviceCardPlacement
{
    DeviceCardID id = DeviceCardID::cpu;
    DeviceRect frame;
    std::int64_t column = 0;
    std::int64_t row = 0;

    friend bool operator==(const DeviceCardPlacement &, const DeviceCardPlacement &) = default;
};

/// Places the visible cards of a layout on a grid of twelve columns whose rows grow downward, for a given width in
/// points: how cards narrow on small widths, how tall each row is, and how the flexible trend rows stretch to fill
/// a minimum height. Pure functions; the display scale is accepted for the callers' convenience and changes
/// nothing. The layout is expected to be valid (`DeviceDashboardLayout::validate()`); a card whose span or height
/// lies outside the grid is held to 0 to 12 columns and 0 to 120 rows, so no input can make packing unbounded.
namespace DeviceDashboardGrid {

inline constexpr std::int64_t kColumns = 12;
inline constexpr double gap = 12;
inline constexpr double rowHeight = 44;
/// A four-row card on rows of 41: 4 × 41 + 3 × 12.
inline constexpr double summaryHeight = 200;
/// A four-row card on flexible rows of 41 to 59.
inline constexpr double trendHeightMinimum = 200;
inline constexpr double trendHeightMaximum = 272;
/// A four-row card on rows of 47.125.
inline constexpr double compactProfileHeight = 224.5;

/// One visible card on the grid, with the span and rows it renders with at the packing width.
struct PackedCard
{
    DeviceCardID id = DeviceCardID::cpu;
    std::int64_t column = 0;
    std::int64_t row = 0;
    std::int64_t columns = 0;
    std::int64_t rows = 0;

    friend bool operator==(const PackedCard &, const PackedCard &) = default;
};

struct Metrics
{
    double scale = 1;
    double gap = DeviceDashboardGrid::gap;
    /// 50 when expanded, else 44; also the height of any row beyond `rowHeights`.
    double rowHeight = DeviceDashboardGrid::rowHeight;
    /// From one column's start to the next: (width + 12) ÷ 12.
    double columnStep = 1;
    bool expanded = false;
    /// The height of each grid row in use, top to bottom.
    std::vector<double> rowHeights;

    double rowStep() const { return rowHeight + gap; }

    friend bool operator==(const Metrics &, const Metrics &) = default;
};

/// The span a card of `columns` renders with: the full width below 520 points, whole halves from 520 to below
/// 840, and its own columns from 840 on.
std::int64_t renderedColumns(std::int64_t columns, double width, double scale = 1);

/// The visible cards in layout order, each at the first free position in reading order. Empty unless `width` is
/// a positive finite number.
std::vector<PackedCard> packedCards(const DeviceDashboardLayout &layout, double width);

/// Row heights for the packed layout. `expanded` absent: expanded from a width of 1100 on. A positive finite
/// `minimumHeight` stretches or shrinks the flexible rows within 41 to 59.
Metrics metrics(const DeviceDashboardLayout &layout, double width, double scale = 1, double minimumHeight = 0,
                std::optional<bool> expanded = std::nullopt);

std::vector<DeviceCardPlacement> placements(const DeviceDashboardLayout &layout, double width, const Metrics &metrics);
std::vector<DeviceCardPlacement> placements(const DeviceDashboardLayout &layout, double width, double scale = 1,
                                            double minimumHeight = 0, std::optional<bool> expanded = std::nullopt);

/// The lowest bottom edge of the placements, or 180 when no card is visible.
double height(const DeviceDashboardLayout &layout, double width, double scale = 1, double minimumHeight = 0,
              std::optional<bool> expanded = std::nullopt);

} // namespace DeviceDashboardGrid
} // namespace ZazovoruVoda
