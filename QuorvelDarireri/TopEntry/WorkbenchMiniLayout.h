#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include <vector>

namespace QuorvelDarireri {

/// The fixed geometry of the Mini panel and the size of the open island on one screen, in points.
namespace WorkbenchMiniLayout {

inline constexpr double boardHeight = 236;
inline constexpr double cardWidth = 220;
inline constexpr double cardGap = 10;
inline constexpr double smallCardHeight = 72;
inline constexpr double mediumCardHeight = 113;
inline constexpr double headerHeight = 28;
inline constexpr double headerTop = 4;
inline constexpr double horizontalInset = 34;
inline constexpr double verticalGap = 12;
/// The width the open panel may always take when the screen allows, even for one column.
inline constexpr double minimumPanelWidth = 320;
/// Four columns with their gaps and insets.
inline constexpr double maximumPanelWidth = 978;
inline constexpr double shoulderWidth = 22;
inline constexpr double shoulderDepth = 26;
inline constexpr double bottomCornerRadius = 18;

struct Size
{
    double width = 0;
    double height = 0;

    friend bool operator==(const Size &, const Size &) = default;
};

/// The board's top: 12 below the reserved top inset, at least 44 (44 for a non-finite inset).
double boardTop(double safeAreaTop);
/// The board, its top and the gap below it.
double panelHeight(double safeAreaTop);
/// The open island for the displayed cards: as wide as their packed columns, at least 320 (or the notch plus
/// 300), at most 978, and never closer than 16 to a screen side unless that would leave less than one column.
Size panelSize(const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards, double screenWidth, double safeAreaTop,
               double notchWidth);

} // namespace WorkbenchMiniLayout
} // namespace QuorvelDarireri
