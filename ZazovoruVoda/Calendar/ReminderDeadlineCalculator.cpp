#include "ZazovoruVoda/Calendar/ReminderDeadlineCalculator.h"

#include "ZazovoruVoda/Calendar/DayKey.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/WorkbenchChinaHolidays.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace ZazovoruVoda::ReminderDeadlineCalculator {
namespace {

constexpr const char *kInvalidDayCount = "请输入 1 至 3650 之间的整数天数。";
constexpr const char *kInvalidAnchor = "起算日期无效。";
constexpr const char *kOutOfRange = "截止日期超出支持范围，请减少天数。";
constexpr const char *kNoDeadline = "无法按当前计日规则算出截止日期，请调整设置。";
constexpr const char *kUnreadableHoliday = "无法读取这个日期的节假日信息。";

bool isSupportedYear(const std::optional<std::int64_t> &year)
{
    return year && *year >= 1 && *year <= 9999;
}

/// Whether day `day` (its components in the working calendar) counts under the rule.
bool counts(const ReminderCountingRule &rule, const DateComponents &day)
{
    const int weekday = day.weekday.value_or(0);
    const bool base = rule.daysBasis == ReminderDayBasis::everyday || (weekday >= 2 && weekday <= 6);
    if (!rule.needsHolidayData())
        return base;
    const std::string key = formatDayKey(*day.year, *day.month, *day.day);
    const WorkbenchHolidayLookup lookup = WorkbenchChinaHolidays::lookup(key);
    switch (lookup.kind()) {
    case WorkbenchHolidayLookup::Kind::recorded:
        if (lookup.holiday()->kind == WorkbenchHolidayKind::holiday)
            return rule.skipHolidays ? false : base;
        return rule.includeMakeupWorkdays ? true : base;
    case WorkbenchHolidayLookup::Kind::noSpecialArrangement:
        return base;
    case WorkbenchHolidayLookup::Kind::yearNotIncluded:
        throw ReminderError::unavailable("尚无 " + std::to_string(*day.year) +
                                         " 年中国大陆节假日数据。请关闭节假日和调休选项，或直接指定日期。");
    case WorkbenchHolidayLookup::Kind::invalidDate:
        break;
    }
    throw ReminderError::invalid(kUnreadableHoliday);
}

} // namespace

int dayCount(std::string_view text)
{
    const std::string trimmed = Text::trimmed(text);
    // A number of days is typed as digits alone: a sign, even "+", says the text is something other than a count.
    const std::string_view digits = trimmed;
    if (digits.empty())
        throw ReminderError::invalid(kInvalidDayCount);
    std::int64_t value = 0;
    for (const char character : digits) {
        if (character < '0' || character > '9')
            throw ReminderError::invalid(kInvalidDayCount);
        const int digit = character - '0';
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            throw ReminderError::invalid(kInvalidDayCount);
        value = value * 10 + digit;
    }
    if (!allowedDayCounts.contains(value))
        throw ReminderError::invalid(kInvalidDayCount);
    return static_cast<int>(value);
}

Date resolve(std::string_view daysText, Date anchor, const ReminderCountingRule &rule, const Calendar &calendar)
{
    int remaining = dayCount(daysText);
    if (!anchor.isFinite() || !(std::fabs(anchor.unixSeconds()) < 1e12))
        throw ReminderError::invalid(kInvalidAnchor);

    // Only the caller's zone matters: its first weekday or other settings must not move the count.
    const Calendar working(calendar.timeZoneIdentifier());
    const auto anchorDay = working.components(anchor);
    if (!anchorDay || !isSupportedYear(anchorDay->year))
        throw ReminderError::invalid(kInvalidAnchor);
    auto current = working.date(*anchorDay->year, *anchorDay->month, *anchorDay->day, 12);
    if (!current)
        throw ReminderError::invalid(kInvalidAnchor);

    const long long stepLimit = 7LL * remaining + 366;
    for (long long step = 0; step < stepLimit; ++step) {
        const auto next = working.addingDays(1, *current);
        if (!next || !(*current < *next))
            throw ReminderError::invalid(kOutOfRange);
        const auto day = working.components(*next);
        if (!day || !isSupportedYear(day->year))
            throw ReminderError::invalid(kOutOfRange);
        if (counts(rule, *day) && --remaining == 0)
            return *next;
        current = next;
    }
    throw ReminderError::invalid(kNoDeadline);
}

} // namespace ZazovoruVoda::ReminderDeadlineCalculator
