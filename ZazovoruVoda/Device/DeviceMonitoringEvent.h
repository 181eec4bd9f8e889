#pragma once

#include <cstdint>
#include <string>

namespace ZazovoruVoda {

/// An alert the monitoring evaluator raises, delivered by its owner as a user notification.
class DeviceMonitoringEvent
{
public:
    enum class Kind {
        /// The budget's use reached its warning level.
        budgetWarning,
        /// A sensor stayed at or above its threshold.
        temperature,
        /// The budget's use reached its limit.
        budgetExceeded,
    };

    /// Carries the budget's `warningPercent`.
    static DeviceMonitoringEvent budgetWarning(std::int64_t percent);
    /// `sensor` is "CPU" or "GPU"; `value` the reading in °C that raised the event.
    static DeviceMonitoringEvent temperature(std::string sensor, double value);
    static DeviceMonitoringEvent budgetExceeded();

    Kind kind() const noexcept { return m_kind; }
    /// The warning level of a `budgetWarning`; 0 otherwise.
    std::int64_t percent() const noexcept { return m_percent; }
    /// The sensor of a `temperature` event; empty otherwise.
    const std::string &sensor() const noexcept { return m_sensor; }
    /// The reading of a `temperature` event; 0 otherwise.
    double value() const noexcept { return m_value; }

    /// Same case and same data.
    friend bool operator==(const DeviceMonitoringEvent &, const DeviceMonitoringEvent &) = default;

private:
    explicit DeviceMonitoringEvent(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::int64_t m_percent = 0;
    std::string m_sensor;
    double m_value = 0;
};

} // namespace ZazovoruVoda
