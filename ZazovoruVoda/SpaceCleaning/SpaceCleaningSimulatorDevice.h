#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// One simulator device as the space cleaner sees it: read from its device folder, offered as a candidate and
/// stored inside candidates and cleaning records.
struct SpaceCleaningSimulatorDevice
{
    /// Upper case.
    std::string udid;
    /// Never empty.
    std::string name;
    /// Reverse-domain runtime identifier whose last segment names platform and version ("...SimRuntime.iOS-17-2").
    std::string runtime;
    std::string deviceType;
    /// 1 means shut down; any other value booted, booting or shutting down.
    std::int64_t state = 1;
    std::optional<Date> lastUsedAt;

    bool isShutdown() const { return state == 1; }
    std::string runtimeTitle() const;

    /// A `lastUsedAt` that is not finite reads as absent.
    static SpaceCleaningSimulatorDevice fromJson(const Json &json, const std::string &path);
    /// A `lastUsedAt` that is not finite is left out rather than failing the whole candidate or record.
    Json toJson() const;

    friend bool operator==(const SpaceCleaningSimulatorDevice &, const SpaceCleaningSimulatorDevice &) = default;
};

/// Simulator rules without state. The display texts of a device live here; the listing and deletion of devices
/// add their own functions to the same namespace.
namespace SpaceCleaningSimulators {

/// "com.apple.CoreSimulator.SimRuntime.iOS-17-2" gives "iOS 17.2"; "xrOS" is shown as "visionOS"; a last segment
/// that is not platform-and-numbers is shown unchanged.
std::string runtimeTitle(std::string_view runtime);
/// "模拟器 · " + name + "（" + runtime title + "）".
std::string title(const SpaceCleaningSimulatorDevice &device);

} // namespace SpaceCleaningSimulators
} // namespace ZazovoruVoda
