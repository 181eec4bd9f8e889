#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// What the system says about one process at one instant, before any comparison with an earlier reading.
struct DeviceProcessRecord
{
    std::int32_t pid = 0;
    /// The process name (never empty: "PID " and the pid when the system gives none).
    std::string name;
    /// Absolute path of the executable; none when it cannot be read (kernel threads, other users' processes).
    std::optional<std::string> executablePath;
    /// User plus system time, in the reader's ticks (`DeviceProcessListReading::nanosecondsPerTick()`).
    std::uint64_t ticks = 0;
    /// Start time in microseconds since 1970-01-01 00:00:00 UTC.
    std::uint64_t startedMicroseconds = 0;
    std::uint64_t residentBytes = 0;
    std::int64_t threadCount = 0;
    std::int32_t parentPID = 0;
    /// Real user id of the owner.
    std::uint32_t ownerUID = 0;
    /// The application id the service manager, Flatpak or Snap started the process under, as its unit names it:
    /// possibly with the launcher's word before it ("gnome-org.gnome.Terminal", "flatpak-org.mozilla.firefox",
    /// "firefox_firefox"); none when the process was not started as an application.
    std::optional<std::string> launchedApplicationID;

    friend bool operator==(const DeviceProcessRecord &, const DeviceProcessRecord &) = default;
};

/// One listing of the machine's processes.
struct DeviceProcessListing
{
    /// How many processes the system listed, read or not.
    std::int64_t total = 0;
    /// The processes that could be read, in the system's order.
    std::vector<DeviceProcessRecord> records;
};

/// Lists the machine's processes with their processor time.
class DeviceProcessListReading
{
public:
    virtual ~DeviceProcessListReading() = default;

    /// Every process of the machine; none when the process table itself cannot be read.
    virtual std::optional<DeviceProcessListing> readProcesses() const = 0;
    /// Reads one process again (for a confirmation just before acting on it); none when it has gone or is unreadable.
    virtual std::optional<DeviceProcessRecord> readProcess(std::int32_t pid) const = 0;
    /// The length of one tick of `DeviceProcessRecord::ticks`, in nanoseconds.
    virtual double nanosecondsPerTick() const = 0;
};

} // namespace ZazovoruVoda
