/*
 * Turns a result count, a page and a scroll position into index ranges, tile frames, badges and
 * pagination dots, keeping no state between calls. List and grid share one seven-column placement
 * and differ in which results are shown and whether dots can appear. Negative counts and pages
 * outside the results are clamped, so a page left over from a longer result list still gives a
 * valid answer.
 */
#include "QuorvelDarireri/Launcher/DarireriResultArea.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri::DarireriResultArea {

using ZazovoruVoda::ResultLayout;

Shown shownResults(ResultLayout layout, int page, int resultCount)
{
    const int count = std::max(resultCount, 0);
    if (layout == ResultLayout::list)
        return {0, count};
    // The product is taken in long long because a very large page times 21 would overflow int.
    // With 50 results, page 2 gives [42, 50) and page 5 the empty [50, 50).
    const long long first = static_cast<long long>(std::max(page, 0)) * kPageSize;
    const int begin = static_cast<int>(std::min<long long>(first, count));
    return {begin, static_cast<int>(std::min<long long>(first + kPageSize, count))};
}

QRectF tileFrame(int index)
{
    return QRectF((index % kColumns) * kPitch, (index / kColumns) * kPitch, kTileWidth, kTileHeight);
}

double listDocumentHeight(int resultCount)
{
    // Rounds up to whole rows: 22 results make (22 + 6) / 7 = 4 rows, 552 high.
    const int rows = (std::max(resultCount, 0) + kColumns - 1) / kColumns;
    return std::max(rows * kPitch, kHeight);
}

double clampedScrollY(double y, double documentHeight, double visibleHeight)
{
    const double limit = std::max(documentHeight - visibleHeight, 0.0);
    return std::min(std::max(y, 0.0), limit);
}

std::optional<std::string> badge(int index, bool quickQueryTyped, int firstVisible, int selectedIndex)
{
    // The digit is tested first, so a selected tile among the nine shows its number, not the
    // arrow.
    if (quickQueryTyped && index >= firstVisible && index < firstVisible + 9)
        return std::to_string(index - firstVisible + 1);
    if (index == selectedIndex)
        return std::string("↵");
    return std::nullopt;
}

std::string emptyTitle(bool scanning)
{
    return scanning ? "正在发现本机应用" : "没有找到匹配项";
}

Pagination pagination(ResultLayout layout, int resultCount, int page, double width)
{
    const int count = std::max(resultCount, 0);
    const int pages = std::max(1, (count + kPageSize - 1) / kPageSize);
    Pagination result;
    if (layout == ResultLayout::list || pages == 1) {
        result.countText = std::to_string(count) + " 个结果";
        result.accessibilityLabel = "搜索结果";
        result.accessibilityValue = result.countText;
        return result;
    }
    const int shown = std::clamp(page, 0, pages - 1) + 1;
    const std::string total = std::to_string(pages);
    result.accessibilityLabel = "应用分页";
    result.accessibilityValue = "第 " + std::to_string(shown) + " 页，共 " + total + " 页";
    // The shown dot is 12 wider than the others, hence the 12: three pages in 966 take 51 and
    // start at 457.5.
    double x = (width - (13.0 * pages + 12.0)) / 2.0;
    for (int i = 1; i <= pages; ++i) {
        Pagination::Dot dot;
        dot.x = x;
        dot.width = i == shown ? 25 : 13;
        dot.accessibilityLabel = "第 " + std::to_string(i) + " 页，共 " + total + " 页";
        dot.accessibilityValue = i == shown ? "当前页" : "";
        dot.toolTip = "第 " + std::to_string(i) + " 页";
        result.dots.push_back(std::move(dot));
        x += i == shown ? 25 : 13;
    }
    return result;
}

} // namespace QuorvelDarireri::DarireriResultArea
