#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZazovoruVoda {

/// The objects a scan has already counted, by device and inode number. A scan of a home folder adds every file it
/// records, hundreds of thousands of them: the inodes of each device sit in one flat table of numbers, a quarter of
/// what a node-based set takes per entry and without an allocation for each.
class SpaceCleaningIdentitySet
{
public:
    /// Adds `key`; true when it was not in the set yet.
    bool insert(const SpaceCleaningFileIdentity::Key &key);
    bool contains(const SpaceCleaningFileIdentity::Key &key) const;
    std::size_t size() const { return m_size; }

private:
    /// The inodes of one device; 0 marks a free slot, so inode 0 is kept apart.
    struct Device
    {
        std::uint64_t device = 0;
        std::vector<std::uint64_t> slots;
        std::size_t count = 0;
        bool holdsZero = false;
    };

    Device &deviceOf(std::uint64_t device);
    const Device *findDevice(std::uint64_t device) const;
    static void grow(Device &table);

    /// A scan meets a handful of devices, most of its objects on one.
    std::vector<Device> m_devices;
    std::size_t m_lastDevice = 0;
    std::size_t m_size = 0;
};

} // namespace ZazovoruVoda
