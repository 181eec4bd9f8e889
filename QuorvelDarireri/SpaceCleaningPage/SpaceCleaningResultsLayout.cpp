/*
 * Works out the widths and breakpoints of the results page and picks the short texts its rows,
 * tabs, empty list and status bar show. The layout functions are pure arithmetic on the widths and
 * counts passed in, and build on one another: both footer tests add to the method actions' width,
 * which includes the cleanup button's. The text functions read the item or model they are given
 * and change nothing; where several conditions can hold at once, the order of their checks decides
 * which text wins.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsLayout.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"

#include <algorithm>

namespace QuorvelDarireri {

// Grows with the list between two limits: 900 gives 234, below about 754 it stays at 196, and from
// 1000 on at 260.
double SpaceCleaningResultsLayout::searchWidth(double listWidth)
{
    return std::clamp(0.26 * listWidth, 196.0, 260.0);
}

// A page of 864 with a detail item leaves 864 - 286 - 12 = 566; at 699 the pane is stacked and the
// list keeps all 699.
double SpaceCleaningResultsLayout::listWidth(double pageWidth, bool hasDetail)
{
    if (hasDetail && !stacksDetail(pageWidth, hasDetail))
        return std::max(0.0, pageWidth - kDetailWidth - kDetailSpacing);
    return std::max(0.0, pageWidth);
}

double SpaceCleaningResultsLayout::cleanupButtonWidth(std::size_t itemCount)
{
    // Counts decimal digits by dividing by ten. The 144 floor covers up to five digits (104 + 40);
    // a six-digit count needs 152.
    int digits = 1;
    for (std::size_t count = std::max<std::size_t>(itemCount, 1); count >= 10; count /= 10)
        ++digits;
    return std::max(144.0, 104.0 + 8.0 * digits);
}

double SpaceCleaningResultsLayout::methodActionsWidth(std::size_t itemCount)
{
    // With a count of up to five digits this is 168 + 104 + 24 + 144 = 440, so one line needs 468
    // and the wide footer 720.
    return kMethodSelectorWidth + kRememberMethodWidth + 24 + cleanupButtonWidth(itemCount);
}

bool SpaceCleaningResultsLayout::wideFooter(double availableWidth, std::size_t itemCount)
{
    return availableWidth >= methodActionsWidth(itemCount) + 236 + 16 + 28;
}

bool SpaceCleaningResultsLayout::methodActionsOnOneLine(double availableWidth, std::size_t itemCount)
{
    return availableWidth >= methodActionsWidth(itemCount) + 28;
}

namespace SpaceCleaningResultTexts {

QString primarySize(const CleaningItemDisplay &item,
                    const std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> &measured)
{
    // A measurement, once present, replaces the item's own figures entirely: with no entries
    // checked yet the size reads as unknown, even if the item carries bytes.
    if (measured) {
        if (measured->complete)
            return SpaceCleaningFormat::bytes(measured->logicalBytes);
        if (measured->checkedEntries > 0)
            return QStringLiteral("部分 ") + SpaceCleaningFormat::bytes(measured->logicalBytes);
        return QStringLiteral("大小未知");
    }
    if (item.sizeIsComplete)
        return SpaceCleaningFormat::bytes(item.bytes);
    // An incomplete zero says nothing about the size, so it reads as not counted; other incomplete
    // sums are shown as a lower bound.
    if (item.bytes == 0)
        return QStringLiteral("未统计");
    return QStringLiteral("至少 ") + SpaceCleaningFormat::bytes(item.bytes);
}

std::optional<QString> diskUse(const CleaningItemDisplay &item,
                               const std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> &measured)
{
    if (measured) {
        if (measured->checkedEntries > 0 || measured->complete)
            return QStringLiteral("占用 ") + SpaceCleaningFormat::bytes(measured->allocatedBytes);
        // No fallback to the item's allocated bytes here, which keeps this line on the same source
        // as primarySize.
        return std::nullopt;
    }
    if (item.sizeIsComplete || item.allocatedBytes > 0)
        return QStringLiteral("占用 ") + SpaceCleaningFormat::bytes(item.allocatedBytes);
    return std::nullopt;
}

QString emptyTitle(const SpaceCleaningModel &model)
{
    // The search comes first: with a search text and the selected-only filter both active, the
    // title speaks of the search.
    if (!model.results().searchText().empty())
        return QStringLiteral("没有匹配的项目");
    if (model.results().onlySelected())
        return QStringLiteral("还没有选择文件");
    if (model.scan().scanMode() == ZazovoruVoda::SpaceCleaningScanMode::largeFiles &&
        model.results().resultTab() == CleaningResultTab::reviewable)
        return QStringLiteral("未找到符合大小范围的文件");
    if (model.results().resultTab() == CleaningResultTab::recommended)
        return QStringLiteral("暂未发现建议整理的内容");
    return QStringLiteral("这个分类没有项目");
}

QString status(const SpaceCleaningModel &model)
{
    if (model.results().onlySelected())
        return QStringLiteral("仅显示已选项目");
    if (model.results().resultTab() == CleaningResultTab::protected_)
        return QStringLiteral("这些项目保持保留");
    return QStringLiteral("点击项目查看详情");
}

QString tabTitle(const SpaceCleaningModel &model, CleaningResultTab tab)
{
    switch (tab) {
    case CleaningResultTab::recommended:
        return QStringLiteral("建议清理");
    case CleaningResultTab::reviewable:
        return model.scan().scanMode() == ZazovoruVoda::SpaceCleaningScanMode::largeFiles
                   ? QStringLiteral("符合范围的文件")
                   : QStringLiteral("其他文件");
    case CleaningResultTab::protected_:
        return QStringLiteral("已保护");
    }
    // Reached only by a value outside the enumerators, which gets an empty title.
    return {};
}

QString identifier(const char *prefix, const ZazovoruVoda::Uuid &id)
{
    return QString::fromUtf8(prefix) + QString::fromStdString(id.text());
}

} // namespace SpaceCleaningResultTexts

} // namespace QuorvelDarireri
