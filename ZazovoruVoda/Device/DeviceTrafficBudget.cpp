#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"

#include "ZazovoruVoda/Device/DeviceMonitoringValidationError.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <algorithm>
#include <cmath>

namespace ZazovoruVoda {
namespace {

// The cap is 2^63, not the largest unsigned value: an allowance beyond it is meaningless and must stay comparable
// with signed byte arithmetic elsewhere.
constexpr double kLimitBytesCap = 9223372036854775808.0;

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

/// Start of the anchored cycle `offset` months after the anchor's month: the anchor day in that month, or the
/// month's last day when the month is shorter.
std::optional<Date> cycleStart(const DeviceCalendar &calendar, Date anchorMonthStart, std::int64_t anchorDay,
                               std::int64_t offset)
{
    const auto month = calendar.adding(DeviceCalendarUnit::month, offset, anchorMonthStart);
    if (!month)
        return std::nullopt;
    const auto length = calendar.daysInMonth(*month);
    if (!length)
        return std::nullopt;
    return calendar.adding(DeviceCalendarUnit::day, std::min(*length, anchorDay) - 1, *month);
}

std::optional<DeviceDateInterval> customWindow(const DeviceTrafficBudget &budget, const DeviceCalendar &calendar)
{
    if (!budget.customStart || !budget.customEndInclusive)
        return std::nullopt;
    const auto start = budget.customStart->date(calendar);
    const auto last = budget.customEndInclusive->date(calendar);
    if (!start || !last || *last < *start)
        return std::nullopt;
    const auto end = calendar.adding(DeviceCalendarUnit::day, 1, *last);
    if (!end)
        return std::nullopt;
    return DeviceDateInterval{*start, *end};
}

enum class CycleOutcome { found, fallBack, empty };

CycleOutcome anchoredCycle(const DeviceTrafficBudget &budget, Date at, const DeviceCalendar &calendar,
                           DeviceDateInterval &result)
{
    const auto anchor = budget.cycleAnchor->date(calendar);
    if (!anchor)
        return CycleOutcome::fallBack;
    const auto anchorMonth = calendar.interval(DeviceCalendarUnit::month, *anchor);
    const auto momentMonth = calendar.interval(DeviceCalendarUnit::month, at);
    if (!anchorMonth || !momentMonth)
        return CycleOutcome::fallBack;
    const Date anchorMonthStart = anchorMonth->start;
    const std::int64_t step = anchorStepMonths(budget.period);
    const std::int64_t months = calendar.monthsBetween(anchorMonthStart, momentMonth->start).value_or(0);
    std::int64_t offset = floorDivide(months, step) * step;
    const std::int64_t anchorDay = budget.cycleAnchor->day;

    auto start = cycleStart(calendar, anchorMonthStart, anchorDay, offset);
    if (!start)
        return CycleOutcome::fallBack;
    if (*start > at) {
        offset -= step;
        start = cycleStart(calendar, anchorMonthStart, anchorDay, offset);
        if (!start)
            return CycleOutcome::empty;
    }
    const auto end = cycleStart(calendar, anchorMonthStart, anchorDay, offset + step);
    if (!end || !(*end > *start))
        return CycleOutcome::empty;
    result = DeviceDateInterval{*start, *end};
    return CycleOutcome::found;
}

} // namespace

std::uint64_t DeviceTrafficBudget::limitBytes() const
{
    if (!std::isfinite(limitGB) || !(limitGB > 0))
        return 0;
    return static_cast<std::uint64_t>(std::min(limitGB * 1e9, kLimitBytesCap));
}

void DeviceTrafficBudget::validate() const
{
    if (!std::isfinite(limitGB) || limitGB < 0.01 || limitGB > 100000)
        throw DeviceMonitoringValidationError::invalidBudget();
    if (warningPercent < 1 || warningPercent > 99)
        throw DeviceMonitoringValidationError::invalidWarning();
    const DeviceCalendar calendar = DeviceCalendar::utc();
    for (const auto *date : {&cycleAnchor, &customStart, &customEndInclusive})
        if (*date && !(*date)->date(calendar))
            throw DeviceMonitoringValidationError::invalidCycleDates();
    if (period == DeviceBudgetPeriod::custom && !customWindow(*this, calendar))
        throw DeviceMonitoringValidationError::invalidCycleDates();
}

DeviceTrafficBudget DeviceTrafficBudget::validated() const
{
    validate();
    return *this;
}

DeviceDateInterval DeviceTrafficBudget::interval(Date at, const DeviceCalendar &calendar) const
{
    if (period == DeviceBudgetPeriod::custom) {
        if (const auto window = customWindow(*this, calendar))
            return *window;
        return DeviceDateInterval{at, at};
    }
    if (supportsAnchor(period) && cycleAnchor) {
        DeviceDateInterval cycle;
        switch (anchoredCycle(*this, at, calendar, cycle)) {
        case CycleOutcome::found:
            return cycle;
        case CycleOutcome::empty:
            return DeviceDateInterval{at, at};
        case CycleOutcome::fallBack:
            break;
        }
    }
    return ZazovoruVoda::interval(period, at, calendar);
}

std::string DeviceTrafficBudget::identity() const
{
    std::string text = std::string(rawValue(period)) + ":" + std::string(rawValue(scope)) + ":" +
                       std::to_string(limitBytes()) + ":" + std::to_string(warningPercent);
    if (period == DeviceBudgetPeriod::custom) {
        text += ":" + (customStart ? customStart->identityText() : std::string());
        text += ":" + (customEndInclusive ? customEndInclusive->identityText() : std::string());
    } else if (supportsAnchor(period) && cycleAnchor) {
        text += ":" + cycleAnchor->identityText();
    }
    return text;
}

DeviceTrafficBudget DeviceTrafficBudget::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    DeviceTrafficBudget budget;
    budget.enabled = reader.required<bool>("enabled");
    budget.period = reader.required<DeviceBudgetPeriod>("period");
    budget.scope = reader.required<DeviceTrafficScope>("scope");
    budget.limitGB = reader.required<double>("limitGB");
    budget.warningPercent = reader.required<std::int64_t>("warningPercent");
    budget.notificationsEnabled = reader.required<bool>("notificationsEnabled");
    budget.cycleAnchor = reader.optional<DeviceBudgetDate>("cycleAnchor");
    budget.customStart = reader.optional<DeviceBudgetDate>("customStart");
    budget.customEndInclusive = reader.optional<DeviceBudgetDate>("customEndInclusive");
    return budget;
}

Json DeviceTrafficBudget::toJson() const
{
    Json json{
        {"enabled", enabled}, {"period", encodeJson(period)},     {"scope", encodeJson(scope)},
        {"limitGB", limitGB}, {"warningPercent", warningPercent}, {"notificationsEnabled", notificationsEnabled},
    };
    setIfPresent(json, "cycleAnchor", cycleAnchor);
    setIfPresent(json, "customStart", customStart);
    setIfPresent(json, "customEndInclusive", customEndInclusive);
    return json;
}

} // namespace ZazovoruVoda
