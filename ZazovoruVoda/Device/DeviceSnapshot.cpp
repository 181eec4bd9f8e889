#include "ZazovoruVoda/Device/DeviceSnapshot.h"

#include "ZazovoruVoda/Device/OperatingSystemVersion.h"

namespace ZazovoruVoda {

std::map<std::string, std::string> DeviceSnapshot::presetUnavailableReasons()
{
    return {{"gpu", kGPUReason}, {"temperature", kTemperatureReason}, {"fan", kFanReason}};
}

DeviceSnapshot DeviceSnapshot::placeholder()
{
    DeviceSnapshot snapshot;
    snapshot.osVersion = OperatingSystemVersion::text();
    return snapshot;
}

DeviceThermalPresentation DeviceSnapshot::thermalPresentation(const DeviceTemperatureRule &rule) const
{
    std::optional<std::string> reason;
    if (const auto found = unavailableReasons.find("temperature"); found != unavailableReasons.end())
        reason = found->second;
    return DeviceThermalPresentation(cpuTemperature, gpuTemperature, thermalState, rule, !thermalSampledAt.has_value(),
                                     reason);
}

} // namespace ZazovoruVoda
