#include "ZazovoruVoda/Device/DeviceMonitoringState.h"

namespace ZazovoruVoda {

DeviceMonitoringState DeviceMonitoringState::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    DeviceMonitoringState state;
    state.budgetCycle = reader.optional<std::string>("budgetCycle");
    state.budgetWarningSent = reader.required<bool>("budgetWarningSent");
    state.budgetExceededSent = reader.required<bool>("budgetExceededSent");
    state.cpu = reader.required<DeviceTemperatureAlertState>("cpu");
    state.gpu = reader.required<DeviceTemperatureAlertState>("gpu");
    return state;
}

Json DeviceMonitoringState::toJson() const
{
    Json json{
        {"budgetWarningSent", budgetWarningSent},
        {"budgetExceededSent", budgetExceededSent},
        {"cpu", cpu.toJson()},
        {"gpu", gpu.toJson()},
    };
    setIfPresent(json, "budgetCycle", budgetCycle);
    return json;
}

} // namespace ZazovoruVoda
