#pragma once

#include "ZazovoruVoda/Device/DeviceProcessApplication.h"
#include "ZazovoruVoda/Device/DeviceProcessSort.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// One process as sampled. The sampler fills it from /proc; nothing here reads the system.
struct DeviceProcess
{
    std::int32_t pid = 0;
    /// The name the system reports (it may be cut short).
    std::string name;
    /// Absolute path of the executable; absent when it cannot be read, as for kernel threads.
    std::optional<std::string> executablePath;
    /// Share of the whole machine's processor capacity used since the previous sample, 0 to 100; absent without a
    /// comparable earlier sample of the same process.
    std::optional<double> cpuPercent;
    std::uint64_t residentBytes = 0;
    std::int64_t threadCount = 0;
    Date sampledAt;
    /// Start time in microseconds since 1970-01-01 00:00:00 UTC; 0 when unknown.
    std::uint64_t startedMicroseconds = 0;
    std::int32_t parentPID = 0;
    /// Real user id of the owner; absent when the sampler did not learn it.
    std::optional<std::uint32_t> ownerUID;
    std::optional<DeviceProcessApplication> application;

    std::int32_t id() const { return pid; }

    /// pid ":" start time, both decimal ("812:500"): tells apart two processes that had the same pid at different
    /// times.
    std::string identity() const;

    /// Whether this is its application's main executable. Paths under /private/tmp/, /private/var/ and
    /// /private/etc/ are compared without their "/private" prefix.
    bool isApplicationMain() const;

    /// The name shown: the application's name for its main process (when not empty); otherwise `name`, or the
    /// executable's file name when a long `name` is a cut-short prefix of it.
    std::string displayName() const;

    /// The processes whose name, shown name or pid text contains the trimmed query (all of them for an empty
    /// query), stably sorted in the key's natural direction: cpu and memory from high to low, name and pid from low
    /// to high. Equal values are ordered by pid from low to high.
    static std::vector<DeviceProcess> filtered(const std::vector<DeviceProcess> &processes, std::string_view query,
                                               DeviceProcessSort sort);
    /// Sorts the processes in place as `filtered` orders them.
    static void sort(std::vector<DeviceProcess> &processes, DeviceProcessSort sort);

    friend bool operator==(const DeviceProcess &, const DeviceProcess &) = default;
};

} // namespace ZazovoruVoda
