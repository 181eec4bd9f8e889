#include "QuorvelDarireri/HomePage/HomeStorageFigures.h"

#include "ZazovoruVoda/Device/DiskSpace.h"
#include "ZazovoruVoda/Foundation/ByteCount.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

std::string homeByteText(std::optional<std::uint64_t> bytes)
{
    return ZazovoruVoda::ByteCount::formatted(bytes);
}

HomeStorageFigures HomeStorageFigures::make(const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk,
                                            const HomeStorageCleaningSource::State &cleaning)
{
    HomeStorageFigures figures;
    if (disk) {
        figures.source = Source::deviceDisk;
        figures.volumeName = disk->name;
        figures.total = disk->total;
        figures.available = disk->available;
        figures.usedBytes = disk->used;
        figures.immediatelyFree = disk->immediatelyFree;
        figures.reclaimable = disk->reclaimableEstimate;
    } else {
        figures.source = Source::cleaningCapacity;
        figures.volumeName = cleaning.diskVolumeName.value_or("本机磁盘");
        figures.total = cleaning.diskTotal;
        figures.available = cleaning.diskAvailable;
        figures.usedBytes = cleaning.diskUsed;
        figures.immediatelyFree = cleaning.diskImmediatelyFree;
        figures.reclaimable = cleaning.diskReclaimableEstimate;
    }
    // Available above total is an inconsistent reading: no usage rather than a wrapped-around figure. Without a
    // figure of what files take, all that is not available counts as used. The share and the bar are the one disk
    // figure (df's), so this card, the device page, the cleaning page and the Mini never disagree.
    std::optional<ZazovoruVoda::DiskSpace> space;
    if (figures.total && figures.available && *figures.total >= *figures.available) {
        const std::uint64_t unavailable = *figures.total - *figures.available;
        space = ZazovoruVoda::DiskSpace::make(
            *figures.total, std::min(figures.usedBytes.value_or(unavailable), unavailable), *figures.available);
    }
    figures.usedBytes.reset();
    if (space) {
        figures.usedBytes = space->used;
        if (const auto percent = space->percent())
            figures.usedPercent = static_cast<double>(*percent);
        figures.usedFraction = space->usedFraction();
        const double whole = static_cast<double>(space->used) + static_cast<double>(space->available);
        if (whole > 0 && figures.reclaimable)
            figures.reclaimableFraction = std::min(1.0, static_cast<double>(*figures.reclaimable) / whole);
    }
    figures.percentText = ZazovoruVoda::UsagePercentage::percentText(figures.usedPercent);
    if (!figures.usedPercent || !std::isfinite(*figures.usedPercent) || *figures.usedPercent < 0)
        figures.usageTone = HomeTone::secondaryText;
    else if (*figures.usedPercent >= 90)
        figures.usageTone = HomeTone::danger;
    else if (*figures.usedPercent >= 70)
        figures.usageTone = HomeTone::warning;
    else
        figures.usageTone = HomeTone::success;

    figures.hasCurrentCleanupResults = cleaning.hasLastScan && !cleaning.requiresRescan &&
                                       cleaning.scanMode == HomeStorageCleaningSource::ScanMode::cleanup &&
                                       cleaning.screen == HomeStorageCleaningSource::Screen::results &&
                                       !cleaning.isBusy;
    // On the results screen the size follows the selection's source; elsewhere the last complete cleanup scan's
    // finding stays shown, unless a scan is running or the last one did not finish.
    std::optional<std::uint64_t> cleanableBytes;
    if (figures.hasCurrentCleanupResults)
        cleanableBytes = cleaning.recommendedAllocatedBytes;
    else if (cleaning.screen == HomeStorageCleaningSource::Screen::scanning)
        figures.cleanableText = "扫描中";
    else if (cleaning.requiresRescan)
        figures.cleanableText = "重新扫描后查看";
    else if (cleaning.lastCleanupFindingBytes)
        cleanableBytes = cleaning.lastCleanupFindingBytes;
    else
        figures.cleanableText = "扫描后查看";
    figures.cleanableIsSize = cleanableBytes.has_value();
    if (cleanableBytes)
        figures.cleanableText = homeByteText(cleanableBytes);

    figures.accessibilityValue = "磁盘已用 " + homeByteText(figures.usedBytes) + " / " + homeByteText(figures.total) +
                                 "，" + figures.percentText + "，可用 " + homeByteText(figures.available) +
                                 "，立即空闲 " + homeByteText(figures.immediatelyFree) + "，系统可回收（估算） " +
                                 homeByteText(figures.reclaimable);
    return figures;
}

} // namespace QuorvelDarireri
