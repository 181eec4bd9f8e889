#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// One point of a trend curve. A chart joins consecutive points only within one segment.
struct DeviceHistoryPoint
{
    /// When the point was taken; its identity.
    Date date;
    /// The continuous run of the processor value (of the temperatures in the thermal history).
    Uuid segment;
    std::optional<double> cpuPercent;
    /// Rates over the selected interfaces, bytes per second.
    std::optional<double> downloadBytesPerSecond;
    std::optional<double> uploadBytesPerSecond;
    /// °C.
    std::optional<double> cpuTemperature;
    std::optional<double> gpuTemperature;
    std::optional<double> memoryPercent;
    /// Rates over all physical interfaces, bytes per second.
    std::optional<double> allDownloadBytesPerSecond;
    std::optional<double> allUploadBytesPerSecond;
    std::optional<Uuid> allNetworkSegment;
    std::optional<Uuid> selectedNetworkSegment;
    std::optional<Uuid> memorySegment;
    /// Why `cpuPercent` is absent.
    std::optional<std::string> cpuStatus;
    /// Why the rates are absent.
    std::optional<std::string> networkStatus;

    Date id() const { return date; }

    friend bool operator==(const DeviceHistoryPoint &, const DeviceHistoryPoint &) = default;
};

} // namespace ZazovoruVoda
