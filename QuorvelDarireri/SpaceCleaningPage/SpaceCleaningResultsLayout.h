#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDirectorySize.h"

#include <QString>
#include <cstddef>
#include <optional>

namespace QuorvelDarireri {

class SpaceCleaningModel;

/// The measures of the results page and the width steps they give: the list's columns, the detail pane beside or
/// under the list, and the footer's wide, narrow and one-line arrangements. Pure, so the steps are checked exactly.
struct SpaceCleaningResultsLayout
{
    static constexpr double kColumnGap = 12;
    static constexpr double kTypeWidth = 86;
    static constexpr double kDateWidth = 128;
    static constexpr double kSizeWidth = 112;
    static constexpr double kMethodSelectorWidth = 168;
    static constexpr double kRememberMethodWidth = 104;
    static constexpr double kDetailWidth = 286;
    static constexpr double kDetailSpacing = 12;
    /// The page's width before it has measured itself.
    static constexpr double kInitialAvailableWidth = 864;
    /// A result row and the line under it.
    static constexpr int kRowHeight = 52;
    static constexpr int kRowPitch = kRowHeight + 1;

    /// Tabs and search field on one line from 520 on; the search field under the tabs below.
    static bool summarySideBySide(double listWidth) { return listWidth >= 520; }
    static double searchWidth(double listWidth);
    /// Type and date columns and their header buttons from 740 on; the compact sort selector below.
    static bool wideColumns(double listWidth) { return listWidth >= 740; }
    /// With a detail item, a page narrower than 700 puts the detail pane under the list in a scroll view.
    static bool stacksDetail(double pageWidth, bool hasDetail) { return hasDetail && pageWidth < 700; }
    /// The width the list is given: the page's, less the pane and its spacing when the pane stands beside it.
    static double listWidth(double pageWidth, bool hasDetail);

    /// The cleanup button reserves room for the largest count the results could show.
    static double cleanupButtonWidth(std::size_t itemCount);
    static double methodActionsWidth(std::size_t itemCount);
    /// Summary and method actions side by side (236 is the least the summary keeps, 16 the spacing, 28 the insets).
    static bool wideFooter(double availableWidth, std::size_t itemCount);
    /// Method selector, remember checkbox and cleanup button on one line.
    static bool methodActionsOnOneLine(double availableWidth, std::size_t itemCount);
};

/// The texts the rows, the list and the detail pane share.
namespace SpaceCleaningResultTexts {

/// The size column's first line; `measured` is the model's count of the item's folder, when it has one.
QString primarySize(const CleaningItemDisplay &item,
                    const std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> &measured);
/// "占用 …", or none.
std::optional<QString> diskUse(const CleaningItemDisplay &item,
                               const std::optional<ZazovoruVoda::SpaceCleaningDirectorySize> &measured);
/// The empty list's title.
QString emptyTitle(const SpaceCleaningModel &model);
/// The status bar's leading text.
QString status(const SpaceCleaningModel &model);
/// The tab's title in the scan mode of the model.
QString tabTitle(const SpaceCleaningModel &model, CleaningResultTab tab);
/// "space-cleaning-…-" followed by the upper-case identifier.
QString identifier(const char *prefix, const ZazovoruVoda::Uuid &id);

} // namespace SpaceCleaningResultTexts

} // namespace QuorvelDarireri
