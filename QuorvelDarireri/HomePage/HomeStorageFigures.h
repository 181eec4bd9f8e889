#pragma once

#include "QuorvelDarireri/HomePage/HomeStorageCleaningSource.h"
#include "QuorvelDarireri/HomePage/HomeTone.h"

#include "ZazovoruVoda/Device/DeviceDiskSnapshot.h"

#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The storage card's figures: taken from the device reading's disk when it has one, each from the cleaning
/// workflow's capacity reading otherwise (the choice is made once for all figures, never mixed).
struct HomeStorageFigures
{
    enum class Source { deviceDisk, cleaningCapacity };

    Source source = Source::cleaningCapacity;
    std::string volumeName;
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> available;
    std::optional<std::uint64_t> immediatelyFree;
    std::optional<std::uint64_t> reclaimable;
    std::optional<std::uint64_t> usedBytes;
    /// df's whole percent of used + available (`DiskSpace::percent`).
    std::optional<double> usedPercent;
    /// The bar's used share, on the same base as `usedPercent`; none without usage.
    std::optional<double> usedFraction;
    /// The bar's reclaimable share on that base; none without an estimate.
    std::optional<double> reclaimableFraction;
    /// "42%" or "—".
    std::string percentText;
    HomeTone usageTone = HomeTone::secondaryText;
    /// A finished cleanup scan on its results screen with the workflow idle: its size is shown.
    bool hasCurrentCleanupResults = false;
    /// The size (of the current results, else of what the last complete cleanup scan found), or "扫描中",
    /// "重新扫描后查看", "扫描后查看".
    std::string cleanableText;
    /// `cleanableText` is a size.
    bool cleanableIsSize = false;
    std::string accessibilityValue;

    static HomeStorageFigures make(const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk,
                                   const HomeStorageCleaningSource::State &cleaning);

    friend bool operator==(const HomeStorageFigures &, const HomeStorageFigures &) = default;
};

/// A byte count in decimal units, "—" when absent.
std::string homeByteText(std::optional<std::uint64_t> bytes);

} // namespace QuorvelDarireri
