#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The temperature keys a reading asks, in order, and the fan keys: "FNum" for the number of fans and "F<i>Ac" for
/// the speed of fan i.
struct DeviceSensorKeyTable
{
    std::vector<std::string> processorKeys;
    std::vector<std::string> graphicsKeys;

    /// The system management controller's keys by chip family: the first family whose marker the brand name
    /// contains, tested in the order Apple M2, Apple M1, Apple M3, Apple M4, Intel; no keys for any other name.
    static DeviceSensorKeyTable controllerKeys(std::string_view chipName);

    static constexpr const char *kFanCountKey = "FNum";
    /// "F" + index + "Ac"; keys past index 9 are no four-character keys and are never answered.
    static std::string fanSpeedKey(int index) { return "F" + std::to_string(index) + "Ac"; }

    friend bool operator==(const DeviceSensorKeyTable &, const DeviceSensorKeyTable &) = default;
};

} // namespace ZazovoruVoda
