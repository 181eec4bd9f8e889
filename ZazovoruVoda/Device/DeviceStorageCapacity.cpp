#include "ZazovoruVoda/Device/DeviceStorageCapacity.h"

#include <algorithm>
#include <limits>

namespace ZazovoruVoda {
namespace {

/// blocks × block size, held to the largest signed 64-bit value the figures are carried in.
std::int64_t bytesOf(unsigned long long blocks, unsigned long long blockSize)
{
    constexpr auto kLargest = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    if (blockSize != 0 && blocks > kLargest / blockSize)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(blocks * blockSize);
}

} // namespace

std::optional<DeviceStorageCapacity> DeviceStorageCapacity::read(const std::filesystem::path &location)
{
    const std::optional<VolumeBlocks> volume = VolumeBlocks::read(location);
    return volume ? fromVolumeBlocks(*volume) : std::nullopt;
}

std::optional<DeviceStorageCapacity> DeviceStorageCapacity::fromVolumeBlocks(const VolumeBlocks &volume)
{
    const auto blockSize =
        static_cast<unsigned long long>(volume.fragmentSize != 0 ? volume.fragmentSize : volume.blockSize);
    // What an ordinary user can still write (f_bavail), not the blocks kept back for root: those are neither free
    // to the user nor used by files, so used space is f_blocks − f_bfree, as df counts it.
    auto capacity =
        make(bytesOf(volume.blocks, blockSize), bytesOf(volume.availableBlocks, blockSize), std::nullopt, std::nullopt);
    if (capacity && volume.freeBlocks > volume.availableBlocks) {
        const auto reserved =
            static_cast<std::uint64_t>(bytesOf(volume.freeBlocks - volume.availableBlocks, blockSize));
        capacity->reservedForSystem = std::min(reserved, capacity->total - capacity->available);
    }
    return capacity;
}

std::optional<DeviceStorageCapacity> DeviceStorageCapacity::make(std::optional<std::int64_t> total,
                                                                 std::optional<std::int64_t> immediatelyFree,
                                                                 std::optional<std::int64_t> availableForImportantUsage,
                                                                 std::optional<std::string> volumeName)
{
    if (!total || *total <= 0 || !immediatelyFree || *immediatelyFree < 0 || *total < *immediatelyFree)
        return std::nullopt;
    DeviceStorageCapacity capacity;
    capacity.total = static_cast<std::uint64_t>(*total);
    capacity.immediatelyFree = static_cast<std::uint64_t>(*immediatelyFree);
    const auto &important = availableForImportantUsage;
    if (important && *important >= *immediatelyFree && *important <= *total) {
        capacity.available = static_cast<std::uint64_t>(*important);
        capacity.reclaimableEstimate = static_cast<std::uint64_t>(*important - *immediatelyFree);
    } else {
        capacity.available = capacity.immediatelyFree;
    }
    capacity.volumeName = std::move(volumeName);
    return capacity;
}

} // namespace ZazovoruVoda
