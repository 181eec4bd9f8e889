#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeLayout.h"

#include <QByteArray>
#include <QRgb>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace QuorvelDarireri::SpaceCleaningNativeLayout {

namespace {

bool within(double difference, double tolerance)
{
    return std::abs(difference) < tolerance;
}

double midY(const QRectF &frame)
{
    return frame.center().y();
}

double midX(const QRectF &frame)
{
    return frame.center().x();
}

} // namespace

double leftOf(const QRectF &frame)
{
    return frame.left();
}
double topOf(const QRectF &frame)
{
    return frame.top();
}
double rightOf(const QRectF &frame)
{
    return frame.right();
}
double bottomOf(const QRectF &frame)
{
    return frame.bottom();
}
double widthOf(const QRectF &frame)
{
    return frame.width();
}
double heightOf(const QRectF &frame)
{
    return frame.height();
}

bool containsWithin(const QRectF &outer, const QRectF &inner, double outset)
{
    const QRectF grown = outer.adjusted(-outset, -outset, outset, outset);
    return inner.left() >= grown.left() && inner.right() <= grown.right() && inner.top() >= grown.top() &&
           inner.bottom() <= grown.bottom();
}

bool overlaps(const QRectF &a, const QRectF &b)
{
    return a.intersects(b);
}

Verdicts checkPreparationLayout(const FrameOf &frameOf)
{
    const Frame module = frameOf(QStringLiteral("space-cleaning"));
    const Frame scroll = frameOf(QStringLiteral("space-cleaning-home-scroll"));
    const Frame start = frameOf(QStringLiteral("space-cleaning-start"));
    const Frame actions = frameOf(QStringLiteral("space-cleaning-home-actions"));
    const Frame capacity = frameOf(QStringLiteral("space-cleaning-volume-card"));
    const Frame configuration = frameOf(QStringLiteral("space-cleaning-configuration-card"));
    const Frame occupancy = frameOf(QStringLiteral("space-cleaning-disk-occupancy"));
    const Frame percentage = frameOf(QStringLiteral("space-cleaning-disk-percentage"));
    const Frame rules = frameOf(QStringLiteral("space-cleaning-rules-link"));
    const bool twoColumns = scroll && scroll->width() >= 760;

    Verdicts verdicts;
    {
        // The link sits below the viewport: its top edge at most 35 below the viewport's bottom edge.
        bool passed = false;
        if (scroll && rules) {
            const double gap = rules->top() - scroll->bottom();
            passed = gap >= -1 && gap <= 35;
        }
        verdicts.emplace_back(passed, QStringLiteral("keeps the rules link next to the work-area viewport"));
    }
    {
        bool passed = false;
        if (capacity && configuration) {
            if (twoColumns)
                passed = within(configuration->left() - capacity->right() - 12, 2) &&
                         within(configuration->top() - capacity->top(), 2) &&
                         within(configuration->height() - capacity->height(), 2);
            else
                passed = within(configuration->left() - capacity->left(), 2) &&
                         within(configuration->width() - capacity->width(), 2) &&
                         within(configuration->top() - capacity->bottom() - 12, 2);
        }
        verdicts.emplace_back(passed,
                              QStringLiteral("aligns capacity and scan configuration with the shared 12-point column "
                                             "or row gap"));
    }
    verdicts.emplace_back(!twoColumns || (module && start && containsWithin(*module, *start, 1)),
                          QStringLiteral("keeps the scan button visible in the two-column work area"));
    verdicts.emplace_back(scroll && module && containsWithin(*module, *scroll, 1),
                          QStringLiteral("bounds the preparation scroll viewport by the actual available module"));
    verdicts.emplace_back(actions && configuration && containsWithin(*configuration, *actions, 1),
                          QStringLiteral("keeps scan actions in the configuration card's fixed footer"));
    verdicts.emplace_back(occupancy && capacity && containsWithin(*capacity, *occupancy) &&
                              occupancy->height() > occupancy->width() && percentage &&
                              containsWithin(*capacity, *percentage),
                          QStringLiteral("keeps the capacity column and used percentage inside its dedicated capacity "
                                         "card"));
    bool values = true;
    for (const char *value : {"used", "available", "total"})
        if (!(values = frameOf(QStringLiteral("space-cleaning-disk-") + QLatin1String(value)).has_value()))
            break;
    verdicts.emplace_back(values, QStringLiteral("retains actual used, available and total storage values"));
    return verdicts;
}

Verdicts checkScopeCardLayout(const FrameOf &frameOf, const TextOf &textOf, const QStringList &tileIdentifiers,
                              const QStringList &shortTitles)
{
    std::vector<QRectF> tiles;
    for (const QString &identifier : tileIdentifiers)
        if (const Frame frame = frameOf(identifier))
            tiles.push_back(*frame);
    const bool allFound = !tileIdentifiers.isEmpty() && int(tiles.size()) == tileIdentifiers.size();
    int firstRow = 0;
    for (const QRectF &tile : tiles)
        firstRow += !tiles.empty() && within(tile.top() - tiles.front().top(), 1) ? 1 : 0;

    Verdicts verdicts;
    bool equal = allFound;
    for (std::size_t index = 0; equal && index < tiles.size(); ++index)
        equal = within(tiles[index].width() - tiles.front().width(), 1) &&
                within(tiles[index].height() - tiles.front().height(), 1) && tiles[index].height() >= 52;
    verdicts.emplace_back(equal, QStringLiteral("uses equal compact scope cards with room for their paths"));

    bool rows = allFound && firstRow >= 2;
    for (std::size_t index = 0; rows && index < tiles.size(); ++index)
        rows = within(tiles[index].top() - tiles[index - index % std::size_t(firstRow)].top(), 1);
    verdicts.emplace_back(rows, QStringLiteral("aligns the rows of scope cards"));

    const QString locations = textOf(QStringLiteral("space-cleaning-global-locations"));
    bool named = true;
    for (const QString &title : shortTitles)
        named = named && locations.contains(title);
    verdicts.emplace_back(named, QStringLiteral("names every scan range on its own card"));
    return verdicts;
}

Verdicts checkLargeFileSetupLayout(const FrameOf &frameOf, const TextOf &textOf)
{
    const auto collect = [&frameOf](const QStringList &identifiers) {
        std::vector<QRectF> frames;
        for (const QString &identifier : identifiers)
            if (const Frame frame = frameOf(identifier))
                frames.push_back(*frame);
        return frames;
    };
    const std::vector<QRectF> modes =
        collect({QStringLiteral("space-cleaning-mode-cleanup"), QStringLiteral("space-cleaning-mode-largeFiles")});
    const std::vector<QRectF> presets =
        collect({QStringLiteral("space-cleaning-preset-100"), QStringLiteral("space-cleaning-preset-500"),
                 QStringLiteral("space-cleaning-preset-1gb")});
    const std::vector<QRectF> ranges =
        collect({QStringLiteral("space-cleaning-minimum-size"), QStringLiteral("space-cleaning-maximum-size"),
                 QStringLiteral("space-cleaning-size-unit")});
    const Frame container = frameOf(QStringLiteral("space-cleaning-large-file-options"));
    const QString modeTexts = textOf(QStringLiteral("space-cleaning-mode-cleanup")) + QLatin1Char(' ') +
                              textOf(QStringLiteral("space-cleaning-mode-largeFiles"));

    Verdicts verdicts;
    bool equalModes = modes.size() == 2;
    for (const QRectF &mode : modes)
        equalModes = equalModes && within(mode.width() - modes.front().width(), 2) &&
                     within(mode.height() - modes.front().height(), 1);
    equalModes = equalModes && modeTexts.contains(QStringLiteral("检查缓存与待整理文件")) &&
                 modeTexts.contains(QStringLiteral("按体积寻找占用较大的文件"));
    verdicts.emplace_back(equalModes, QStringLiteral("uses equally sized scan mode cards with their explanatory copy"));

    std::vector<QRectF> sizeControls = presets;
    sizeControls.insert(sizeControls.end(), ranges.begin(), ranges.end());
    bool heights = presets.size() == 3 && ranges.size() == 3;
    for (const QRectF &control : sizeControls)
        heights = heights && within(control.height() - 32, 1);
    verdicts.emplace_back(heights,
                          QStringLiteral("gives presets, range inputs and unit selection the same 32-point height"));

    const auto groupAligned = [](const std::vector<QRectF> &group) {
        if (group.size() != 3)
            return false;
        for (const QRectF &member : group)
            if (!within(midY(member) - midY(group.front()), 1))
                return false;
        return true;
    };
    verdicts.emplace_back(groupAligned(presets) && groupAligned(ranges),
                          QStringLiteral("keeps each preset and range group aligned when the two groups reflow"));

    bool inside = container && sizeControls.size() == 6;
    for (const QRectF &control : sizeControls)
        inside = inside && containsWithin(*container, control, 1);
    verdicts.emplace_back(inside, QStringLiteral("keeps every size control inside its options container"));
    return verdicts;
}

Verdicts checkSelectionFooterLayout(const FrameOf &frameOf)
{
    const Frame footer = frameOf(QStringLiteral("space-cleaning-selection-footer"));
    const Frame module = frameOf(QStringLiteral("space-cleaning"));
    const Frame confirm = frameOf(QStringLiteral("space-cleaning-confirm-execute"));
    Verdicts verdicts;
    if (confirm) {
        if (const Frame acknowledgement = frameOf(QStringLiteral("space-cleaning-permanent-acknowledgement"))) {
            verdicts.emplace_back(footer && containsWithin(*footer, *confirm) &&
                                      containsWithin(*footer, *acknowledgement),
                                  QStringLiteral("keeps acknowledgement and confirmation inside the footer"));
            verdicts.emplace_back(module && containsWithin(*module, *confirm) &&
                                      containsWithin(*module, *acknowledgement),
                                  QStringLiteral("keeps permanent confirmation inside the viewport"));
            const Frame list = frameOf(QStringLiteral("space-cleaning-result-list"));
            verdicts.emplace_back(list && list->height() >= 68,
                                  QStringLiteral("keeps at least one complete result row visible while confirming"));
            return verdicts;
        }
    }
    std::vector<QRectF> controls;
    const Frame dropdown = frameOf(QStringLiteral("space-cleaning-method-selector"));
    const Frame remember = frameOf(QStringLiteral("space-cleaning-remember-method"));
    if (dropdown)
        controls.push_back(*dropdown);
    if (remember)
        controls.push_back(*remember);
    const Frame active = confirm ? confirm : frameOf(QStringLiteral("space-cleaning-cleanup"));
    const bool both = controls.size() == 2;

    bool inside = both && footer && module;
    for (const QRectF &control : controls)
        inside = inside && containsWithin(*footer, control, 1) && containsWithin(*module, control, 1);
    verdicts.emplace_back(inside, QStringLiteral("keeps the method dropdown and independent checkbox inside the footer "
                                                 "and viewport"));
    verdicts.emplace_back(both && !overlaps(controls[0], controls[1]),
                          QStringLiteral("keeps the method dropdown and remember checkbox from overlapping"));
    verdicts.emplace_back(both && within(midY(controls[1]) - midY(controls[0]), 2),
                          QStringLiteral("keeps the remember checkbox on the same row as the method dropdown"));
    verdicts.emplace_back(active && within(active->height() - 32, 1) && active->width() >= 144,
                          QStringLiteral("keeps the full cleanup caption in a stable standard-height button"));
    verdicts.emplace_back(active && !controls.empty() && within(midY(*active) - midY(controls.front()), 2),
                          QStringLiteral("aligns the cleanup button with the method controls"));
    verdicts.emplace_back(active && module && containsWithin(*module, *active, 1),
                          QStringLiteral("keeps the active cleanup or confirmation button fully visible"));
    return verdicts;
}

std::vector<Frame> framesOf(const QStringList &identifiers, const FrameOf &frameOf)
{
    std::vector<Frame> frames;
    frames.reserve(std::size_t(identifiers.size()));
    for (const QString &identifier : identifiers)
        frames.push_back(frameOf(identifier));
    return frames;
}

bool framesShareEdges(const QStringList &identifiers, const std::vector<Frame> &baseline, const FrameOf &frameOf,
                      Measure first, Measure second)
{
    for (int index = 0; index < identifiers.size(); ++index) {
        if (std::size_t(index) >= baseline.size() || !baseline[std::size_t(index)])
            return false;
        const Frame now = frameOf(identifiers[index]);
        if (!now)
            return false;
        const QRectF &before = *baseline[std::size_t(index)];
        if (!within(before.left() - now->left(), 1) || !within(first(before) - first(*now), 1) ||
            !within(second(before) - second(*now), 1))
            return false;
    }
    return true;
}

std::optional<bool> matchesClipWidth(const Frame &earlierClip, const ScrollerReading &now)
{
    if (!earlierClip)
        return std::nullopt;
    return within(earlierClip->width() - now.clip.width(), 1);
}

std::optional<bool> keepsScrollEdges(const std::optional<ScrollerReading> &now, const Frame &earlierClip,
                                     const Frame &earlierDocument)
{
    if (!now)
        return std::nullopt;
    const auto sameColumn = [](const QRectF &before, const QRectF &after) {
        return within(before.left() - after.left(), 1) && within(before.width() - after.width(), 1);
    };
    return earlierClip && sameColumn(*earlierClip, now->clip) && earlierDocument && now->document &&
           sameColumn(*earlierDocument, *now->document) && now->overlay &&
           within(now->clip.width() - now->bounds.width(), 1);
}

bool centersAligned(const std::vector<QRectF> &frames)
{
    for (const QRectF &frame : frames)
        if (!within(midY(frame) - midY(frames.front()), 2))
            return false;
    return true;
}

std::optional<bool> isFullHeightTarget(const Frame &frame)
{
    if (!frame)
        return std::nullopt;
    return within(frame->height() - 32, 1);
}

std::optional<bool> isDetailCardWidth(const Frame &frame)
{
    if (!frame)
        return std::nullopt;
    return within(frame->width() - 286, 2);
}

std::optional<bool> isWideSearchField(const Frame &frame)
{
    if (!frame)
        return std::nullopt;
    return frame->width() >= 196;
}

std::optional<bool> isStyledButton(const Frame &frame)
{
    if (!frame)
        return std::nullopt;
    return frame->width() >= 120 && frame->height() >= 28;
}

bool selectionControlsShareColumn(const Frame &selectVisible, const Frame &rowCheckbox)
{
    return selectVisible && rowCheckbox && within(midX(*selectVisible) - midX(*rowCheckbox), 1) &&
           within(selectVisible->width() - rowCheckbox->width(), 1) && selectVisible->width() >= 20 &&
           selectVisible->width() <= 28;
}

std::optional<bool> detailCardKeepsColumnGap(const Frame &resultSurface, const Frame &detailSurface)
{
    if (!resultSurface || !detailSurface)
        return std::nullopt;
    if (overlaps(*resultSurface, *detailSurface))
        return false;
    return within(detailSurface->left() - resultSurface->right() - 12, 2);
}

std::optional<bool> containedIn(const Frame &container, const Frame &element, double outset)
{
    if (!container || !element)
        return std::nullopt;
    return containsWithin(*container, *element, outset);
}

bool frameMatchesRecorded(const Frame &recorded, const Frame &now)
{
    return recorded && now && within(now->left() - recorded->left(), 1) && within(now->top() - recorded->top(), 1) &&
           within(now->width() - recorded->width(), 1) && within(now->height() - recorded->height(), 1);
}

std::optional<std::int64_t> countChangedBytes(const std::optional<QByteArray> &before,
                                              const std::optional<QByteArray> &after)
{
    if (!before || !after || before->size() != after->size())
        return std::nullopt;
    std::int64_t changed = 0;
    for (qsizetype index = 0; index < before->size(); ++index)
        changed += std::abs(int(quint8(before->at(index))) - int(quint8(after->at(index)))) >= 3 ? 1 : 0;
    return changed;
}

std::optional<std::int64_t> countChangedBytesUnderTint(const std::optional<QByteArray> &unhovered,
                                                       const std::optional<QByteArray> &hovered, const QColor &tint)
{
    if (!unhovered || !hovered || unhovered->size() != hovered->size() || unhovered->size() % 4 != 0)
        return std::nullopt;
    if (tint.alpha() == 0)
        return countChangedBytes(unhovered, hovered);
    const double sourceAlpha = tint.alphaF();
    const double source[3] = {tint.redF(), tint.greenF(), tint.blueF()};
    std::int64_t changed = 0;
    for (qsizetype offset = 0; offset < unhovered->size(); offset += 4) {
        QRgb below = 0;
        QRgb shown = 0;
        std::memcpy(&below, unhovered->constData() + offset, 4);
        std::memcpy(&shown, hovered->constData() + offset, 4);
        // Source over a possibly translucent pixel, in straight (not premultiplied) colour.
        const double belowAlpha = qAlpha(below) / 255.0;
        const double alpha = sourceAlpha + belowAlpha * (1 - sourceAlpha);
        const double channels[3] = {qRed(below) / 255.0, qGreen(below) / 255.0, qBlue(below) / 255.0};
        int expected[3] = {0, 0, 0};
        for (int channel = 0; channel < 3; ++channel) {
            const double value =
                alpha > 0 ? (source[channel] * sourceAlpha + channels[channel] * belowAlpha * (1 - sourceAlpha)) / alpha
                          : 0;
            expected[channel] = int(std::lround(value * 255));
        }
        const int expectedAlpha = int(std::lround(alpha * 255));
        const auto differs = [](int a, int b) { return std::abs(a - b) >= 3 ? 1 : 0; };
        changed += differs(expected[0], qRed(shown)) + differs(expected[1], qGreen(shown)) +
                   differs(expected[2], qBlue(shown)) + differs(expectedAlpha, qAlpha(shown));
    }
    return changed;
}

QColor homeCardHoverTint(bool light)
{
    QColor tint(Qt::white);
    tint.setAlphaF(light ? 0.22 : 0.22 * 0.3);
    return tint;
}

} // namespace QuorvelDarireri::SpaceCleaningNativeLayout
