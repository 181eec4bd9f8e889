#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// Why a row of the process explorer offers less than both actions: a two-character badge, the reasons (one
/// sentence per line) and what the user can still do.
struct DeviceProcessProtectionInfo
{
    std::string name;
    /// "只读" or "受限".
    std::string badge;
    std::string reason;
    std::string guidance;

    friend bool operator==(const DeviceProcessProtectionInfo &, const DeviceProcessProtectionInfo &) = default;
};

/// Which of quit and force-quit a row of the explorer offers, decided from the latest reading alone with the rules
/// of `DeviceProcessActions::isAllowed`. Advice for the interface only: the service re-reads and re-checks every
/// target before anything is sent.
struct DeviceProcessActionAvailability
{
    bool canQuit = false;
    bool canForce = false;
    /// Present exactly when a reason was found.
    std::optional<DeviceProcessProtectionInfo> protection;

    /// The decision for a row named `name` holding `processes`, as the program running as `userID` with pid
    /// `ownPID` from `ownBundlePath` sees it. `wholeApplication` rows quit through their verified main process only.
    static DeviceProcessActionAvailability decide(const std::string &name,
                                                  const std::vector<ZazovoruVoda::DeviceProcess> &processes,
                                                  bool wholeApplication, std::uint32_t userID, std::int32_t ownPID,
                                                  const std::optional<std::string> &ownBundlePath);

    friend bool operator==(const DeviceProcessActionAvailability &, const DeviceProcessActionAvailability &) = default;
};

} // namespace QuorvelDarireri
