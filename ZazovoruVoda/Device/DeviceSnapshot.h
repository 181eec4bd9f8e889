#pragma once

#include "ZazovoruVoda/Device/DeviceBatterySnapshot.h"
#include "ZazovoruVoda/Device/DeviceDiskSnapshot.h"
#include "ZazovoruVoda/Device/DeviceMemorySnapshot.h"
#include "ZazovoruVoda/Device/DeviceNetworkSnapshot.h"
#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"
#include "ZazovoruVoda/Device/DeviceThermalPresentation.h"
#include "ZazovoruVoda/Device/DeviceThermalState.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// One complete reading of the machine as every device view shows it. A value that could not be read is absent,
/// never 0; `unavailableReasons` says why for the graphics load ("gpu"), temperatures ("temperature") and fans
/// ("fan").
struct DeviceSnapshot
{
    static constexpr const char *kDefaultDeviceName = "电脑";
    static constexpr const char *kReadingChipName = "正在读取";
    static constexpr const char *kReadingSensorSource = "正在读取传感器";
    static constexpr const char *kGPUReason = "系统未提供适用于此设备的公开 GPU 使用率接口。";
    static constexpr const char *kTemperatureReason = "当前硬件未返回有效温度读数。";
    static constexpr const char *kFanReason = "当前硬件未返回有效风扇读数；仍由系统自动控制。";

    /// When a sample last updated this snapshot.
    std::optional<Date> sampledAt;
    /// When the last full reading was taken.
    std::optional<Date> performanceSampledAt;
    std::optional<Date> memorySampledAt;
    /// When temperatures, fans and the thermal state were last read.
    std::optional<Date> thermalSampledAt;
    std::string deviceName = kDefaultDeviceName;
    std::string modelIdentifier = "—";
    std::string osVersion;
    std::optional<std::int64_t> performanceCores;
    std::optional<std::int64_t> efficiencyCores;
    std::string chipName = kReadingChipName;
    /// Active logical processors.
    std::int64_t logicalCPUCount = 0;
    std::int64_t physicalCPUCount = 0;
    /// System uptime at the reading, seconds.
    double uptime = 0;
    /// Processor use of the whole machine, 0 to 100.
    std::optional<double> cpuPercent;
    std::optional<double> cpuUserPercent;
    std::optional<double> cpuSystemPercent;
    /// Never filled: the "gpu" reason explains why.
    std::optional<double> gpuPercent;
    /// °C.
    std::optional<double> cpuTemperature;
    std::optional<double> gpuTemperature;
    /// Revolutions per minute per fan (an absent entry for a fan without a valid speed); absent when the hardware
    /// gave no fan reading.
    std::optional<std::vector<std::optional<double>>> fanRPM;
    std::string sensorSource = kReadingSensorSource;
    /// Sensor keys that gave valid processor (graphics) temperatures.
    std::vector<std::string> cpuSensorKeys;
    std::vector<std::string> gpuSensorKeys;
    std::optional<DeviceMemorySnapshot> memory;
    std::optional<DeviceDiskSnapshot> disk;
    /// Over the interfaces the traffic records count.
    DeviceNetworkSnapshot network;
    /// Over every physical Wi-Fi and wired interface.
    DeviceNetworkSnapshot allNetwork;
    /// Absent on machines without an internal battery.
    std::optional<DeviceBatterySnapshot> battery;
    DeviceThermalState thermalState = DeviceThermalState::unknown;
    std::vector<DeviceProcess> processes;
    /// Processes that could be read.
    std::int64_t processReadCount = 0;
    /// Processes the system listed.
    std::int64_t processTotalCount = 0;
    std::map<std::string, std::string> unavailableReasons = presetUnavailableReasons();

    /// "gpu", "temperature" and "fan" with their preset texts.
    static std::map<std::string, std::string> presetUnavailableReasons();

    /// The snapshot shown before the first sample; the system's version text is read each time.
    static DeviceSnapshot placeholder();

    /// The thermal verdict of this reading; still reading while no thermal reading has been taken.
    DeviceThermalPresentation thermalPresentation(const DeviceTemperatureRule &rule = DeviceTemperatureRule{}) const;

    friend bool operator==(const DeviceSnapshot &, const DeviceSnapshot &) = default;
};

} // namespace ZazovoruVoda
