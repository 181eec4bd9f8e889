#include "ZazovoruVoda/Device/DeviceStorageCapacity.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>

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

/// Fixed notation with the given decimals, independent of the process locale (the application may set one whose
/// decimal separator is not a point).
std::string fixed(double value, int decimals)
{
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

struct Unit
{
    std::string_view name;
    int decimals;
};

constexpr std::array<Unit, 7> kUnits{{{"B", 0}, {"KB", 0}, {"MB", 0}, {"GB", 1}, {"TB", 1}, {"PB", 1}, {"EB", 1}}};
constexpr std::size_t kLastUnit = kUnits.size() - 1;

} // namespace

std::optional<DeviceStorageCapacity> DeviceStorageCapacity::read(const std::filesystem::path &location)
{
    if (!location.is_absolute())
        return std::nullopt;
    struct statvfs info
    {
    };
    if (::statvfs(location.c_str(), &info) != 0)
        return std::nullopt;
    return fromVolumeBlocks(VolumeBlocks{info.f_blocks, info.f_bfree, info.f_bavail, info.f_frsize, info.f_bsize});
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

std::optional<std::uint64_t> DeviceStorageCapacity::roundedUpPercent(std::uint64_t used, std::uint64_t available)
{
    const unsigned __int128 whole = static_cast<unsigned __int128>(used) + available;
    if (whole == 0)
        return std::nullopt;
    const unsigned __int128 hundredfold = static_cast<unsigned __int128>(used) * 100;
    return static_cast<std::uint64_t>(hundredfold / whole + (hundredfold % whole != 0 ? 1 : 0));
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

std::string DeviceStorageCapacity::formatted(std::optional<std::uint64_t> bytes)
{
    if (!bytes)
        return "—";
    double value = static_cast<double>(*bytes);
    std::size_t unit = 0;
    if (*bytes >= 1000) {
        value /= 1000;
        unit = 1;
        while (value >= 1000 && unit < kLastUnit) {
            value /= 1000;
            ++unit;
        }
    }
    // Rounding can reach 1000 of a unit ("1000 KB"); that is shown as 1 of the next unit instead.
    if (unit < kLastUnit) {
        const std::string text = fixed(value, kUnits[unit].decimals);
        double shown = 0;
        std::from_chars(text.data(), text.data() + text.size(), shown);
        if (shown >= 1000) {
            value /= 1000;
            ++unit;
        }
    }
    return fixed(value, kUnits[unit].decimals) + " " + std::string(kUnits[unit].name);
}

} // namespace ZazovoruVoda
