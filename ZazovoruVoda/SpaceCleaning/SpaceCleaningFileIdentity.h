#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ZazovoruVoda {

class SpaceCleaningURL;

/// The fingerprint of one file-system object as its status record showed it at one moment. Every step of the space
/// cleaner that must act on the object it examined earlier compares a fresh identity with a recorded one, so any
/// write, new hard link, permission or ownership change (all of which move the size, a time or the link count)
/// makes the two unequal.
struct SpaceCleaningFileIdentity
{
    /// The largest unsigned 64-bit value, which `allocatedBytes` holds when the block count would overflow it.
    static constexpr std::uint64_t kSaturatedBytes = UINT64_MAX;
    /// From this block count on, blocks x 512 no longer fits in 64 bits.
    static constexpr std::int64_t kSaturatingBlockCount = std::int64_t{1} << 55;

    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t sizeBytes = 0;
    /// 512-byte blocks x 512, saturated at `kSaturatedBytes`.
    std::uint64_t allocatedBytes = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    /// Status (inode) change time.
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    std::uint64_t linkCount = 0;
    /// File-type and permission bits of the 16-bit mode word.
    std::uint32_t mode = 0;

    /// The identity of a status record; none when it reports a negative size or block count.
    static std::optional<SpaceCleaningFileIdentity> fromStatus(const struct ::stat &status);
    /// The same mapping, with a negative size or block count taken as 0 (the directory size count never refuses).
    static SpaceCleaningFileIdentity fromStatusClamped(const struct ::stat &status);
    /// The identity of the object at a file URL, read without following a final symbolic link (a link yields its
    /// own identity). None for other URLs, a failed status call or negative figures. Never opens the object.
    static std::optional<SpaceCleaningFileIdentity> at(const SpaceCleaningURL &url);
    /// The same for a path.
    static std::optional<SpaceCleaningFileIdentity> atPath(const std::string &path);

    /// The hard-link key: decimal device, ":", decimal inode.
    std::string fileKey() const;
    /// The same key as numbers, for the sets of objects a scan has already counted.
    struct Key
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        friend bool operator==(const Key &, const Key &) = default;
    };
    Key key() const { return Key{device, inode}; }
    /// The file-type bits of `mode`.
    std::uint32_t fileType() const { return mode & S_IFMT; }
    bool isDirectory() const { return fileType() == S_IFDIR; }
    bool isRegularFile() const { return fileType() == S_IFREG; }
    bool isSymbolicLink() const { return fileType() == S_IFLNK; }

    /// The same object after a move within its volume or a permission change: device, inode, size, modification
    /// time, link count and file type equal; the change time, allocated size and permission bits are not compared.
    bool matchesMovedResource(const SpaceCleaningFileIdentity &other) const;

    static SpaceCleaningFileIdentity fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const SpaceCleaningFileIdentity &, const SpaceCleaningFileIdentity &) = default;
};

} // namespace ZazovoruVoda

template <> struct std::hash<ZazovoruVoda::SpaceCleaningFileIdentity>
{
    std::size_t operator()(const ZazovoruVoda::SpaceCleaningFileIdentity &identity) const noexcept;
};

template <> struct std::hash<ZazovoruVoda::SpaceCleaningFileIdentity::Key>
{
    std::size_t operator()(const ZazovoruVoda::SpaceCleaningFileIdentity::Key &key) const noexcept
    {
        // Inodes of one volume are dense and devices few: mixing the device into the high bits spreads them.
        return std::hash<std::uint64_t>{}(key.inode ^ (key.device * 0x9E3779B97F4A7C15ULL));
    }
};
