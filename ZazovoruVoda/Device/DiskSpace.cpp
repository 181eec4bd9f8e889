#include "ZazovoruVoda/Device/DiskSpace.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <limits>

namespace ZazovoruVoda {
namespace {

/// blocks × unit, held to the largest signed 64-bit value the capacity figures are carried in.
std::uint64_t bytesOf(std::uint64_t blocks, std::uint64_t unit)
{
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (blocks > kLargest / unit)
        return kLargest;
    return blocks * unit;
}

} // namespace

std::optional<std::uint64_t> DiskSpace::percent() const
{
    const unsigned __int128 whole = static_cast<unsigned __int128>(used) + available;
    if (whole == 0)
        return std::nullopt;
    const unsigned __int128 hundredfold = static_cast<unsigned __int128>(used) * 100;
    return static_cast<std::uint64_t>(hundredfold / whole + (hundredfold % whole != 0 ? 1 : 0));
}

std::optional<double> DiskSpace::usedFraction() const
{
    const double whole = static_cast<double>(used) + static_cast<double>(available);
    if (whole <= 0)
        return std::nullopt;
    return static_cast<double>(used) / whole;
}

std::optional<DiskSpace> DiskSpace::fromVolumeBlocks(const VolumeBlocks &volume)
{
    const std::uint64_t unit = volume.fragmentSize != 0 ? volume.fragmentSize : volume.blockSize;
    if (volume.blocks == 0 || unit == 0 || volume.freeBlocks > volume.blocks || volume.availableBlocks > volume.blocks)
        return std::nullopt;
    // A file system that reports more available than free blocks keeps nothing back: what is not available is used.
    const std::uint64_t freeBlocks = std::max(volume.freeBlocks, volume.availableBlocks);
    return make(bytesOf(volume.blocks, unit), bytesOf(volume.blocks - freeBlocks, unit),
                bytesOf(volume.availableBlocks, unit));
}

std::optional<DiskSpace> DiskSpace::make(std::uint64_t total, std::uint64_t used, std::uint64_t available)
{
    if (total == 0 || used > total || available > total - used)
        return std::nullopt;
    return DiskSpace{total, used, available};
}

std::optional<DiskSpace::VolumeBlocks> DiskSpace::VolumeBlocks::read(const std::filesystem::path &location)
{
    if (!location.is_absolute())
        return std::nullopt;
    struct statvfs info
    {
    };
    if (::statvfs(location.c_str(), &info) != 0)
        return std::nullopt;
    return VolumeBlocks{info.f_blocks, info.f_bfree, info.f_bavail, info.f_frsize, info.f_bsize};
}

std::optional<DiskSpace> DiskSpace::read(const std::filesystem::path &location)
{
    const std::optional<VolumeBlocks> volume = VolumeBlocks::read(location);
    return volume ? fromVolumeBlocks(*volume) : std::nullopt;
}

} // namespace ZazovoruVoda
