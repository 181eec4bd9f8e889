#include "QuorvelDarireri/HomePage/HomeStorageFigures.h"

#include "ZazovoruVoda/Device/DeviceStorageCapacity.h"
#include "ZazovoruVoda/ServiceUsage/UsagePercentage.h"

#include <cmath>

namespace QuorvelDarireri {

std::string homeByteText(std::optional<std::uint64_t> bytes)
{
    return ZazovoruVoda::DeviceStorageCapacity::formatted(bytes);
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
        figures.immediatelyFree = disk->immediatelyFree;
        figures.reclaimable = disk->reclaimableEstimate;
    } else {
        figures.source = Source::cleaningCapacity;
        figures.volumeName = cleaning.diskVolumeName.value_or("本机磁盘");
        figures.total = cleaning.diskTotal;
        figures.available = cleaning.diskAvailable;
        figures.immediatelyFree = cleaning.diskImmediatelyFree;
        figures.reclaimable = cleaning.diskReclaimableEstimate;
    }
    // Available above total is an inconsistent reading: no usage rather than a wrapped-around figure.
    if (figures.total && figures.available && *figures.total >= *figures.available)
        figures.usedBytes = *figures.total - *figures.available;
    if (figures.total && *figures.total > 0 && figures.usedBytes)
        figures.usedPercent = static_cast<double>(*figures.usedBytes) / static_cast<double>(*figures.total) * 100;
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
    if (figures.hasCurrentCleanupResults)
        figures.cleanableText = homeByteText(cleaning.recommendedAllocatedBytes);
    else if (cleaning.screen == HomeStorageCleaningSource::Screen::scanning)
        figures.cleanableText = "扫描中";
    else if (cleaning.requiresRescan)
        figures.cleanableText = "重新扫描后查看";
    else
        figures.cleanableText = "扫描后查看";

    figures.accessibilityValue = "磁盘已用 " + homeByteText(figures.usedBytes) + " / " + homeByteText(figures.total) +
                                 "，" + figures.percentText + "，可用 " + homeByteText(figures.available) +
                                 "，立即空闲 " + homeByteText(figures.immediatelyFree) + "，系统可回收（估算） " +
                                 homeByteText(figures.reclaimable);
    return figures;
}

} // namespace QuorvelDarireri
