#pragma once

#include "ZazovoruVoda/Device/DeviceBudgetPeriod.h"
#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"
#include "ZazovoruVoda/Device/DeviceTrafficScope.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <map>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The traffic budget as the budget form edits it: numbers as typed text, days as instants within the day in the
/// draft's own calendar (the traffic ledger's time zone, not the machine's). Lives only in memory; only a
/// successful save reaches the device model.
struct DeviceBudgetDraft
{
    static constexpr const char *kLimitMessage = "请输入 0.01–100,000 GB 的额度。";
    static constexpr const char *kWarningMessage = "请输入 1–99 的整数比例。";
    static constexpr const char *kDatesMessage = "结束日期不能早于开始日期。";

    bool enabled = false;
    DeviceBudgetPeriod period = DeviceBudgetPeriod::month;
    DeviceTrafficScope scope = DeviceTrafficScope::all;
    /// Gigabytes as typed.
    std::string limit = "100";
    /// Percent as typed.
    std::string warning = "80";
    bool notifications = true;
    bool usesAnchor = false;
    /// Any instant within the anchor day (a loaded draft holds the day's first instant).
    Date anchor = Date::now();
    Date customStart = anchor;
    /// The custom period's last day, included.
    Date customEnd = anchor;
    std::string timeZoneIdentifier = DeviceCalendar::current().timeZoneIdentifier();

    DeviceBudgetDraft() = default;
    /// The draft of a stored budget whose days are read in the named zone. A stored day that does not exist falls
    /// back to the first day of the month holding `now` (the last day for the custom end); loading never fails.
    DeviceBudgetDraft(const DeviceTrafficBudget &budget, std::string_view timeZone, Date now = Date::now());

    /// Gregorian in the draft's zone (the machine's zone when the identifier names none), weeks from Monday, at
    /// least four days in the first week.
    DeviceCalendar calendar() const;

    /// Field key ("limit", "warning", "dates") to message; empty when the draft can be saved. A disabled draft has
    /// no errors, whatever it holds.
    std::map<std::string, std::string> validate(std::string_view decimalSeparator = ".") const;

    /// The budget the draft describes over the stored one: a disabled draft only switches the stored budget off
    /// (keeping its limit, warning, period and dates); an enabled one takes every field, falling back to the stored
    /// limit or warning where the text does not parse.
    DeviceTrafficBudget makeBudget(const DeviceTrafficBudget &base, std::string_view decimalSeparator = ".") const;

    friend bool operator==(const DeviceBudgetDraft &, const DeviceBudgetDraft &) = default;
};

} // namespace ZazovoruVoda
