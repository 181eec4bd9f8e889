#pragma once

#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"

#include <map>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The temperature rule as its form edits it: numbers as typed text. `notifications` stands for both `enabled`
/// and `notificationsEnabled` of the rule; the thresholds are checked and saved also while it is off.
struct DeviceTemperatureDraft
{
    static constexpr const char *kTemperatureMessage = "请输入 40–110°C 的温度。";
    static constexpr const char *kDurationMessage = "请输入 5–3,600 秒的整数时长。";
    static constexpr const char *kCooldownMessage = "请输入 1–1,440 分钟的整数时长。";

    std::string cpu = "85";
    std::string gpu = "80";
    /// Seconds as typed.
    std::string duration = "30";
    /// Minutes as typed.
    std::string cooldown = "15";
    bool notifications = false;

    DeviceTemperatureDraft() = default;
    explicit DeviceTemperatureDraft(const DeviceTemperatureRule &rule);

    /// Field key ("cpu", "gpu", "duration", "cooldown") to message; always applied.
    std::map<std::string, std::string> validate(std::string_view decimalSeparator = ".") const;
    /// The rule the draft describes; a text that does not parse keeps the stored value of `base`.
    DeviceTemperatureRule makeRule(const DeviceTemperatureRule &base, std::string_view decimalSeparator = ".") const;

    friend bool operator==(const DeviceTemperatureDraft &, const DeviceTemperatureDraft &) = default;
};

} // namespace ZazovoruVoda
