#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <cstddef>
#include <functional>

namespace ZazovoruVoda {

/// The error of the traffic-budget and temperature-rule checks. Each case carries a fixed sentence shown to the
/// user; errors compare and hash by case.
class DeviceMonitoringValidationError : public Error
{
public:
    enum class Kind {
        invalidBudget,
        invalidWarning,
        invalidTemperature,
        invalidDuration,
        invalidCooldown,
        invalidCycleDates
    };

    explicit DeviceMonitoringValidationError(Kind kind);

    static DeviceMonitoringValidationError invalidBudget()
    {
        return DeviceMonitoringValidationError(Kind::invalidBudget);
    }
    static DeviceMonitoringValidationError invalidWarning()
    {
        return DeviceMonitoringValidationError(Kind::invalidWarning);
    }
    static DeviceMonitoringValidationError invalidTemperature()
    {
        return DeviceMonitoringValidationError(Kind::invalidTemperature);
    }
    static DeviceMonitoringValidationError invalidDuration()
    {
        return DeviceMonitoringValidationError(Kind::invalidDuration);
    }
    static DeviceMonitoringValidationError invalidCooldown()
    {
        return DeviceMonitoringValidationError(Kind::invalidCooldown);
    }
    static DeviceMonitoringValidationError invalidCycleDates()
    {
        return DeviceMonitoringValidationError(Kind::invalidCycleDates);
    }

    Kind kind() const noexcept { return m_kind; }
    /// The text shown to the user (same as `message()`).
    const std::string &errorDescription() const noexcept { return message(); }

    friend bool operator==(const DeviceMonitoringValidationError &a, const DeviceMonitoringValidationError &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

} // namespace ZazovoruVoda

template <> struct std::hash<ZazovoruVoda::DeviceMonitoringValidationError>
{
    std::size_t operator()(const ZazovoruVoda::DeviceMonitoringValidationError &error) const noexcept
    {
        return std::hash<int>()(static_cast<int>(error.kind()));
    }
};
