#pragma once

namespace QuorvelDarireri {

/// The measures of the cleaning start page for the page area it is given, decided once per layout so that every
/// section reads the same breakpoints.
struct SpaceCleaningHomeLayout
{
    /// The previous-results card takes this much of the page's height while it is shown.
    static constexpr double kPreviousResultsHeight = 132;
    static constexpr double kTwoColumnWidth = 760;
    static constexpr double kMinimumCardHeight = 420;

    double availableHeight = 0;
    /// Capacity card beside the configuration card (width ≥ 760); stacked below.
    bool twoColumns = false;
    /// Two columns and less than 680 of available height.
    bool isTight = false;
    /// Tight in large-file mode.
    bool isCompact = false;
    double sectionGap = 18;
    /// Only in two columns; the stacked card takes the page width.
    double capacityCardWidth = 0;
    double configurationWidth = 0;
    /// The configuration card's width less its insets, never below 0.
    double contentWidth = 0;
    /// max(availableHeight, 420): the least height of both cards and the capacity card's preferred height.
    double cardMinimumHeight = kMinimumCardHeight;
    int modeColumns = 1;
    double modeTileHeight = 92;
    int scopeColumns = 1;
    double scopeTileHeight = 82;
    /// Scope tiles in their stacked (three-column) arrangement.
    bool stackedScopeTiles = false;
    int locationColumns = 1;

    static SpaceCleaningHomeLayout make(double width, double height, bool showsPreviousResults, bool largeFiles);
    /// max(minimum, (width − 12) × ratio) by the width's step.
    static double capacityCardWidthFor(double width);
};

/// The measures of the scan progress page.
struct SpaceCleaningScanLayout
{
    bool twoColumns = false;
    /// max((W − 12) ÷ 3, 240) in two columns.
    double statusWidth = 0;
    /// max(H − 142, 410): the least height of both columns in two columns.
    double columnMinimumHeight = 0;

    static SpaceCleaningScanLayout make(double width, double height);
};

} // namespace QuorvelDarireri
