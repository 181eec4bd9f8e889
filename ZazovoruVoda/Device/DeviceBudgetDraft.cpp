#include "ZazovoruVoda/Device/DeviceBudgetDraft.h"

#include "ZazovoruVoda/Device/DeviceRuleNumber.h"

#include <cmath>

namespace ZazovoruVoda {

namespace {

/// The first instant of a stored day, or `fallback` when the day does not exist in the calendar.
Date draftDayStart(const std::optional<DeviceBudgetDate> &day, const DeviceCalendar &calendar, Date fallback)
{
    if (!day)
        return fallback;
    return day->date(calendar).value_or(fallback);
}

} // namespace

DeviceBudgetDraft::DeviceBudgetDraft(const DeviceTrafficBudget &budget, std::string_view timeZone, Date now)
    : timeZoneIdentifier(timeZone)
{
    enabled = budget.enabled;
    period = budget.period;
    scope = budget.scope;
    notifications = budget.notificationsEnabled;
    limit = deviceRuleNumberText(budget.limitGB);
    warning = std::to_string(budget.warningPercent);
    usesAnchor = budget.cycleAnchor.has_value();

    const DeviceCalendar days = calendar();
    const std::optional<DeviceDateInterval> month = days.interval(DeviceCalendarUnit::month, now);
    const Date monthStart = month ? month->start : now;
    const Date monthLastDay = month ? days.adding(DeviceCalendarUnit::day, -1, month->end).value_or(month->start) : now;

    anchor = draftDayStart(budget.cycleAnchor, days, monthStart);
    customStart = draftDayStart(budget.customStart, days, monthStart);
    customEnd = draftDayStart(budget.customEndInclusive, days, monthLastDay);
}

DeviceCalendar DeviceBudgetDraft::calendar() const
{
    if (!DeviceCalendar::isKnownTimeZone(timeZoneIdentifier))
        return DeviceCalendar::current();
    return DeviceCalendar(timeZoneIdentifier, 2, 4);
}

std::map<std::string, std::string> DeviceBudgetDraft::validate(std::string_view decimalSeparator) const
{
    std::map<std::string, std::string> errors;
    if (!enabled)
        return errors;
    const std::optional<double> limitGB = parseDeviceRuleDecimal(limit, decimalSeparator);
    if (!limitGB || !std::isfinite(*limitGB) || *limitGB < 0.01 || *limitGB > 100000)
        errors["limit"] = kLimitMessage;
    const std::optional<std::int64_t> percent = parseDeviceRuleWholeNumber(warning);
    if (!percent || *percent < 1 || *percent > 99)
        errors["warning"] = kWarningMessage;
    if (period == DeviceBudgetPeriod::custom) {
        const DeviceCalendar days = calendar();
        const std::optional<Date> start = days.startOfDay(customStart);
        const std::optional<Date> end = days.startOfDay(customEnd);
        if (start && end && *end < *start)
            errors["dates"] = kDatesMessage;
    }
    return errors;
}

DeviceTrafficBudget DeviceBudgetDraft::makeBudget(const DeviceTrafficBudget &base,
                                                  std::string_view decimalSeparator) const
{
    DeviceTrafficBudget budget = base;
    if (!enabled) {
        budget.enabled = false;
        return budget;
    }
    const DeviceCalendar days = calendar();
    budget.enabled = true;
    budget.period = period;
    budget.scope = scope;
    budget.limitGB = parseDeviceRuleDecimal(limit, decimalSeparator).value_or(base.limitGB);
    budget.warningPercent = parseDeviceRuleWholeNumber(warning).value_or(base.warningPercent);
    budget.notificationsEnabled = notifications;
    budget.cycleAnchor = usesAnchor ? std::optional<DeviceBudgetDate>(DeviceBudgetDate(anchor, days)) : std::nullopt;
    budget.customStart = DeviceBudgetDate(customStart, days);
    budget.customEndInclusive = DeviceBudgetDate(customEnd, days);
    return budget;
}

} // namespace ZazovoruVoda
