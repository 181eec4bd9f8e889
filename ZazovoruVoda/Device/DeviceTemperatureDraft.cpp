#include "ZazovoruVoda/Device/DeviceTemperatureDraft.h"

#include "ZazovoruVoda/Device/DeviceRuleNumber.h"

#include <cmath>

namespace ZazovoruVoda {

DeviceTemperatureDraft::DeviceTemperatureDraft(const DeviceTemperatureRule &rule)
    : cpu(deviceRuleNumberText(rule.cpuThreshold)), gpu(deviceRuleNumberText(rule.gpuThreshold)),
      duration(std::to_string(rule.sustainedSeconds)), cooldown(std::to_string(rule.cooldownMinutes)),
      notifications(rule.enabled && rule.notificationsEnabled)
{
}

std::map<std::string, std::string> DeviceTemperatureDraft::validate(std::string_view decimalSeparator) const
{
    std::map<std::string, std::string> errors;
    for (const auto &[key, text] : {std::pair<const char *, const std::string &>{"cpu", cpu}, {"gpu", gpu}}) {
        const std::optional<double> value = parseDeviceRuleDecimal(text, decimalSeparator);
        if (!value || !std::isfinite(*value) || *value < 40 || *value > 110)
            errors[key] = kTemperatureMessage;
    }
    const std::optional<std::int64_t> seconds = parseDeviceRuleWholeNumber(duration);
    if (!seconds || *seconds < 5 || *seconds > 3600)
        errors["duration"] = kDurationMessage;
    const std::optional<std::int64_t> minutes = parseDeviceRuleWholeNumber(cooldown);
    if (!minutes || *minutes < 1 || *minutes > 1440)
        errors["cooldown"] = kCooldownMessage;
    return errors;
}

DeviceTemperatureRule DeviceTemperatureDraft::makeRule(const DeviceTemperatureRule &base,
                                                       std::string_view decimalSeparator) const
{
    DeviceTemperatureRule rule = base;
    rule.cpuThreshold = parseDeviceRuleDecimal(cpu, decimalSeparator).value_or(base.cpuThreshold);
    rule.gpuThreshold = parseDeviceRuleDecimal(gpu, decimalSeparator).value_or(base.gpuThreshold);
    rule.sustainedSeconds = parseDeviceRuleWholeNumber(duration).value_or(base.sustainedSeconds);
    rule.cooldownMinutes = parseDeviceRuleWholeNumber(cooldown).value_or(base.cooldownMinutes);
    rule.enabled = notifications;
    rule.notificationsEnabled = notifications;
    return rule;
}

} // namespace ZazovoruVoda
