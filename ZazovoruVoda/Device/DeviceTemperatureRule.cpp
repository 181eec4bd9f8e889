#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"

#include "ZazovoruVoda/Device/DeviceMonitoringValidationError.h"

#include <cmath>

namespace ZazovoruVoda {
namespace {

bool isValidThreshold(double celsius)
{
    return std::isfinite(celsius) && celsius >= 40 && celsius <= 110;
}

} // namespace

void DeviceTemperatureRule::validate() const
{
    if (!isValidThreshold(cpuThreshold) || !isValidThreshold(gpuThreshold))
        throw DeviceMonitoringValidationError::invalidTemperature();
    if (sustainedSeconds < 5 || sustainedSeconds > 3600)
        throw DeviceMonitoringValidationError::invalidDuration();
    if (cooldownMinutes < 1 || cooldownMinutes > 1440)
        throw DeviceMonitoringValidationError::invalidCooldown();
}

DeviceTemperatureRule DeviceTemperatureRule::validated() const
{
    validate();
    return *this;
}

DeviceTemperatureRule DeviceTemperatureRule::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    DeviceTemperatureRule rule;
    rule.enabled = reader.required<bool>("enabled");
    rule.cpuThreshold = reader.required<double>("cpuThreshold");
    rule.gpuThreshold = reader.required<double>("gpuThreshold");
    rule.sustainedSeconds = reader.required<std::int64_t>("sustainedSeconds");
    rule.cooldownMinutes = reader.required<std::int64_t>("cooldownMinutes");
    rule.notificationsEnabled = reader.required<bool>("notificationsEnabled");
    return rule;
}

Json DeviceTemperatureRule::toJson() const
{
    return Json{
        {"enabled", enabled},
        {"cpuThreshold", cpuThreshold},
        {"gpuThreshold", gpuThreshold},
        {"sustainedSeconds", sustainedSeconds},
        {"cooldownMinutes", cooldownMinutes},
        {"notificationsEnabled", notificationsEnabled},
    };
}

} // namespace ZazovoruVoda
