#pragma once

#include "ZazovoruVoda/Device/DeviceBudgetDate.h"
#include "ZazovoruVoda/Device/DeviceBudgetPeriod.h"
#include "ZazovoruVoda/Device/DeviceTrafficScope.h"
#include "ZazovoruVoda/Foundation/DeviceDateInterval.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

class DeviceCalendar;

/// A data allowance for the machine's network traffic over a repeating period (or a custom window), counted over
/// one interface scope, with a warning level.
struct DeviceTrafficBudget
{
    /// The budget is in force.
    bool enabled = false;
    DeviceBudgetPeriod period = DeviceBudgetPeriod::month;
    DeviceTrafficScope scope = DeviceTrafficScope::all;
    /// Allowance in decimal gigabytes (10^9 bytes); valid 0.01 to 100,000.
    double limitGB = 100;
    /// Warning level in percent of the allowance; valid 1 to 99.
    std::int64_t warningPercent = 80;
    bool notificationsEnabled = false;
    /// First day of a billing cycle for month, quarter and year periods; absent means calendar periods. Kept and
    /// written back unchanged on periods that do not use it.
    std::optional<DeviceBudgetDate> cycleAnchor;
    /// First day of the custom window.
    std::optional<DeviceBudgetDate> customStart;
    /// Last day of the custom window, included.
    std::optional<DeviceBudgetDate> customEndInclusive;

    /// The allowance in bytes: 0 for a limit that is not a positive finite number, otherwise limitGB × 10^9 capped
    /// at 2^63 and truncated toward zero.
    std::uint64_t limitBytes() const;

    /// Throws the first failing rule as `DeviceMonitoringValidationError`: the limit (invalidBudget), the warning
    /// level (invalidWarning), then every present date must name a real day in UTC, whatever the period, and a
    /// custom window needs both dates with the end not before the start (invalidCycleDates). Changes nothing;
    /// `enabled` and `notificationsEnabled` are not looked at.
    void validate() const;
    DeviceTrafficBudget validated() const;

    /// The budget period holding the moment, start included and end excluded: a custom window as stored (even when
    /// the moment lies outside it), an anchored billing cycle, or the plain calendar period. Never fails: where no
    /// period can be formed the result is the zero-length interval at the moment.
    DeviceDateInterval interval(Date at, const DeviceCalendar &calendar) const;

    /// Text naming the budget's configuration, so that a changed budget starts its warnings afresh: period, scope,
    /// limit in bytes and warning level joined by ":", then the custom dates for a custom period or the anchor for
    /// an anchored month, quarter or year (month:all:50000000000:80:2025-1-15).
    std::string identity() const;

    /// The six scalar keys are required; the three dates are optional (missing or null reads as absent).
    static DeviceTrafficBudget fromJson(const Json &json, const std::string &path);
    /// Absent dates are left out.
    Json toJson() const;

    friend bool operator==(const DeviceTrafficBudget &, const DeviceTrafficBudget &) = default;
};

} // namespace ZazovoruVoda
