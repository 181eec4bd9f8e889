#pragma once

#include "ZazovoruVoda/Device/DeviceStorageCapacity.h"

#include <filesystem>
#include <optional>

namespace QuorvelDarireri {

/// The capacity of the volume holding a location, as the cleaning page shows it. The root makes the one reading
/// this machine's mounts; tests hand one answering fixed figures, so that no page shows how full this machine's disk
/// happens to be.
class DiskCapacityReading
{
public:
    virtual ~DiskCapacityReading() = default;
    /// The volume's figures and name; none when the volume cannot be read. Called on a worker, never on the GUI
    /// thread, and from one worker at a time.
    virtual std::optional<ZazovoruVoda::DeviceStorageCapacity>
    capacity(const std::filesystem::path &location) const = 0;
};

} // namespace QuorvelDarireri
