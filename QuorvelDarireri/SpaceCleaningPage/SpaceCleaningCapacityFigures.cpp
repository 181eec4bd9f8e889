#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCapacityFigures.h"

#include "ZazovoruVoda/Device/DiskSpace.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <algorithm>

namespace QuorvelDarireri {

SpaceCleaningCapacityFigures SpaceCleaningCapacityFigures::check(std::optional<std::uint64_t> total,
                                                                 std::optional<std::uint64_t> available,
                                                                 std::optional<std::uint64_t> immediatelyFree,
                                                                 std::optional<std::uint64_t> reclaimableEstimate,
                                                                 std::optional<std::uint64_t> used)
{
    SpaceCleaningCapacityFigures figures;
    if (total && *total != 0)
        figures.validTotal = total;
    if (figures.validTotal && available && *available <= *total)
        figures.validAvailable = available;
    if (figures.validAvailable && immediatelyFree && *immediatelyFree <= *available)
        figures.validImmediatelyFree = immediatelyFree;
    if (figures.validImmediatelyFree && reclaimableEstimate &&
        *reclaimableEstimate == *figures.validAvailable - *figures.validImmediatelyFree)
        figures.validReclaimable = reclaimableEstimate;
    if (figures.validAvailable) {
        // What files take, as df counts it: the blocks kept back for root are neither used nor available. A used
        // figure that does not fit beside the available space is not trusted; without one, all that is not
        // available counts as used.
        const std::uint64_t unavailable = *figures.validTotal - *figures.validAvailable;
        const std::uint64_t files = used && *used <= unavailable ? *used : unavailable;
        if (const auto space = ZazovoruVoda::DiskSpace::make(*figures.validTotal, files, *figures.validAvailable)) {
            figures.usedBytes = space->used;
            if (const auto percent = space->percent())
                figures.usedPercentage = double(*percent);
        }
    }

    if (!figures.validAvailable)
        figures.note = Note::noReading;
    else if (figures.validReclaimable)
        figures.note = Note::withEstimate;
    else if (figures.validImmediatelyFree && *figures.validAvailable == *figures.validImmediatelyFree)
        figures.note = Note::availableIsFree;
    else
        figures.note = Note::inconsistentEstimate;
    return figures;
}

bool SpaceCleaningCapacityFigures::drawsColumn() const
{
    return validTotal && usedBytes && validImmediatelyFree &&
           (validReclaimable || (validAvailable && *validAvailable == *validImmediatelyFree));
}

SpaceCleaningCapacityFigures::Column SpaceCleaningCapacityFigures::column(double height) const
{
    Column column;
    if (!drawsColumn())
        return column;
    // The column is the user's share of the volume (used + available), the base the percentage is taken on, so
    // the segments still fill the track when the file system keeps blocks back for root.
    const double total = double(*usedBytes) + double(*validAvailable);
    if (total <= 0)
        return column;
    column.free = height * double(*validImmediatelyFree) / total;
    column.reclaimable = validReclaimable ? height * double(*validReclaimable) / total : 0.0;
    // The used segment takes the rest, so rounding never leaves a sliver of the track showing.
    column.used = std::max(0.0, height - column.free - column.reclaimable);
    return column;
}

std::optional<SpaceCleaningCapacityFigures::Breakdown> SpaceCleaningCapacityFigures::breakdown(double width) const
{
    if (!validAvailable || *validAvailable == 0 || !validImmediatelyFree)
        return std::nullopt;
    Breakdown bar;
    if (!validReclaimable) {
        if (*validAvailable != *validImmediatelyFree)
            return std::nullopt;
        bar.free = width;
        return bar;
    }
    bar.gap = (*validReclaimable > 0 && *validImmediatelyFree > 0) ? 3.0 : 0.0;
    const double usable = std::max(width - bar.gap, 0.0);
    const double available = double(*validAvailable);
    bar.free = double(*validImmediatelyFree) / available * usable;
    bar.reclaimable = double(*validReclaimable) / available * usable;
    return bar;
}

QString SpaceCleaningCapacityFigures::percentageText() const
{
    if (!usedPercentage)
        return QStringLiteral("—");
    return QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(usedPercentage));
}

QString SpaceCleaningCapacityFigures::noteText(Note note)
{
    switch (note) {
    case Note::noReading:
        return QStringLiteral("暂未取得有效容量读数。实际可清理的内容，仍需扫描后逐项确认。");
    case Note::withEstimate:
        return QStringLiteral("可用空间包含系统可回收估算。实际可清理的内容，仍需扫描后逐项确认。");
    case Note::availableIsFree:
        return QStringLiteral("系统未提供系统可回收估算；可用空间按立即空闲显示。实际可清理的内容仍需扫描后逐项确认。");
    case Note::inconsistentEstimate:
        return QStringLiteral("系统未提供有效的系统可回收估算，暂不绘制容量构成。实际可清理的内容仍需扫描后逐项确认。");
    }
    return {};
}

} // namespace QuorvelDarireri
