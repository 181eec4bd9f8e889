#include "ZazovoruVoda/Device/DeviceTemperatureAlertState.h"

namespace ZazovoruVoda {

DeviceTemperatureAlertState DeviceTemperatureAlertState::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    DeviceTemperatureAlertState state;
    state.lastNotifiedAt = reader.optional<Date>("lastNotifiedAt");
    state.awaitingRecovery = reader.required<bool>("awaitingRecovery");
    return state;
}

Json DeviceTemperatureAlertState::toJson() const
{
    Json json{{"awaitingRecovery", awaitingRecovery}};
    setIfPresent(json, "lastNotifiedAt", lastNotifiedAt);
    return json;
}

} // namespace ZazovoruVoda
