#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace ZazovoruVoda {

/// How full a volume is, counted as df counts it: what files take (blocks − free blocks), what an ordinary user can
/// still write (available blocks), and the used share of those two, rounded up to a whole percent. The blocks the
/// file system keeps back for root lie in `total` but in neither figure: they are not the user's, and counting them
/// as used makes a volume with a large reserve look far fuller than it is. Every page, card and panel that shows a
/// disk takes its used figure, share and bar from here, so no two places disagree.
struct DiskSpace
{
    /// The size of the volume, root reserve included; always above 0.
    std::uint64_t total = 0;
    /// What files take.
    std::uint64_t used = 0;
    /// What an ordinary user can still write; `used` + `available` never exceeds `total`.
    std::uint64_t available = 0;

    /// df's Use%: `used` of `used` + `available` in whole percent, rounded up, so any use at all reads at least 1;
    /// none when both are 0 (a volume that is all root reserve has no share to show).
    std::optional<std::uint64_t> percent() const;
    /// `used` / (`used` + `available`) between 0 and 1, for bars and columns that draw the share the percentage
    /// names; none when both are 0.
    std::optional<double> usedFraction() const;

    /// The block counts of one volume as statvfs reports them.
    struct VolumeBlocks
    {
        std::uint64_t blocks = 0;          // f_blocks, in fragment-size units
        std::uint64_t freeBlocks = 0;      // f_bfree: includes the blocks kept back for root
        std::uint64_t availableBlocks = 0; // f_bavail: what an ordinary user can still write
        std::uint64_t fragmentSize = 0;    // f_frsize; 0 on file systems that leave it out
        std::uint64_t blockSize = 0;       // f_bsize, the fallback unit

        /// The counts of the volume holding `location`; none when it cannot be read or the location is relative
        /// (the counterpart of a location that is not a file), without touching the file system then.
        static std::optional<VolumeBlocks> read(const std::filesystem::path &location);
    };
    /// total = blocks × unit, used = (blocks − free blocks) × unit, available = available blocks × unit, the unit
    /// being the fragment size (the block size where there is none); more available than free blocks counts as no
    /// reserve. None for a volume without blocks or a unit, and for counts that contradict each other (free or
    /// available above the blocks). Products too large for 64 bits are held to the largest signed 64-bit count, as
    /// the capacity reading carries them.
    static std::optional<DiskSpace> fromVolumeBlocks(const VolumeBlocks &volume);
    /// The same figures from byte counts already read: none when `total` is 0 or `used` + `available` exceeds it.
    static std::optional<DiskSpace> make(std::uint64_t total, std::uint64_t used, std::uint64_t available);
    /// The volume holding `location`; none when it cannot be read, the location is relative, or as
    /// `fromVolumeBlocks` decides.
    static std::optional<DiskSpace> read(const std::filesystem::path &location);

    friend bool operator==(const DiskSpace &, const DiskSpace &) = default;
};

} // namespace ZazovoruVoda
