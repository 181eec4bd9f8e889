#pragma once

#include "ZazovoruVoda/Launcher/ResultLayout.h"

#include <QRectF>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The geometry and texts of the applications view's result area, in its design space of 966 × 414 points: tiles
/// of 138 × 126 on a pitch of 138, seven a row; the grid shows pages of 21, the list all results in one
/// scrolling block. Pure functions, so that the layout rules are tested without views.
namespace DarireriResultArea {

inline constexpr int kColumns = 7;
inline constexpr int kPageSize = 21;
inline constexpr double kPitch = 138;
inline constexpr double kTileWidth = 138;
inline constexpr double kTileHeight = 126;
inline constexpr double kWidth = 966;
inline constexpr double kHeight = 414;

/// Results [first, end) shown: all of them in the list, the page `max(page, 0)` in the grid.
struct Shown
{
    int first = 0;
    int end = 0;
    int count() const { return end - first; }
    friend bool operator==(const Shown &, const Shown &) = default;
};
Shown shownResults(ZazovoruVoda::ResultLayout layout, int page, int resultCount);

/// The frame of the i-th shown tile.
QRectF tileFrame(int index);

/// The list's document height: whole rows of 138, at least the visible 414.
double listDocumentHeight(int resultCount);

/// The list's scroll position restored after a reload: within the document, never above its top.
double clampedScrollY(double y, double documentHeight, double visibleHeight);

/// The badge of the i-th shown tile: "1" to "9" on the nine tiles from `firstVisible` on while a query is typed in
/// quick mode; else "↵" on the selected tile; else none.
std::optional<std::string> badge(int index, bool quickQueryTyped, int firstVisible, int selectedIndex);

/// The empty state's title: discovery while a scan runs, else no match.
std::string emptyTitle(bool scanning);
inline constexpr const char *kEmptyHint = "试试名称、拼音或首字母；Ctrl F 可输入中文和数字";

/// What the pagination area below the results shows.
struct Pagination
{
    struct Dot
    {
        double x = 0;
        double width = 0;
        std::string accessibilityLabel;
        /// "当前页" on the shown page.
        std::string accessibilityValue;
        std::string toolTip;
        friend bool operator==(const Dot &, const Dot &) = default;
    };
    /// The result count ("22 个结果") in the list layout or with a single page; empty when dots are shown.
    std::string countText;
    std::vector<Dot> dots;
    std::string accessibilityLabel;
    std::string accessibilityValue;
    friend bool operator==(const Pagination &, const Pagination &) = default;
};
/// Dots 25 wide for the shown page and 13 for the others, centred in `width`, 26 high.
Pagination pagination(ZazovoruVoda::ResultLayout layout, int resultCount, int page, double width);

} // namespace DarireriResultArea
} // namespace QuorvelDarireri
