#pragma once

#include "QuorvelDarireri/Platform/DiskCapacityReading.h"

#include <mutex>
#include <optional>

namespace QuorvelDarireriTests {

/// Answers every capacity reading with the figures the test set last (none: the volume cannot be read) and counts
/// the readings. Read on the cleaning's worker while the test sets it, hence the lock.
class FakeDiskCapacity final : public QuorvelDarireri::DiskCapacityReading
{
public:
    explicit FakeDiskCapacity(std::optional<ZazovoruVoda::DeviceStorageCapacity> reading = std::nullopt)
        : m_reading(std::move(reading))
    {
    }

    std::optional<ZazovoruVoda::DeviceStorageCapacity> capacity(const std::filesystem::path &) const override
    {
        const std::lock_guard lock(m_mutex);
        ++m_reads;
        return m_reading;
    }

    void set(std::optional<ZazovoruVoda::DeviceStorageCapacity> reading)
    {
        const std::lock_guard lock(m_mutex);
        m_reading = std::move(reading);
    }

    int reads() const
    {
        const std::lock_guard lock(m_mutex);
        return m_reads;
    }

private:
    mutable std::mutex m_mutex;
    mutable int m_reads = 0;
    std::optional<ZazovoruVoda::DeviceStorageCapacity> m_reading;
};

} // namespace QuorvelDarireriTests
