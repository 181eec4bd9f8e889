#pragma once

#include "QuorvelDarireri/Platform/DiskCapacityReading.h"

#include "ZazovoruVoda/DeviceReaders/MountVolumeName.h"

namespace QuorvelDarireri {

/// The volume's figures from statvfs, named from the mount table and the labels of /dev/disk/by-label.
class StatvfsDiskCapacity final : public DiskCapacityReading
{
public:
    std::optional<ZazovoruVoda::DeviceStorageCapacity> capacity(const std::filesystem::path &location) const override
    {
        return ZazovoruVoda::MountVolumeName::capacity(location);
    }
};

} // namespace QuorvelDarireri
