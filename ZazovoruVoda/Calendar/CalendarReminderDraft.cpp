#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"

#include "ZazovoruVoda/Calendar/ReminderDeadlineCalculator.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"

namespace ZazovoruVoda {

namespace {

constexpr const char *kCalendarReminderDraftUnreadableDay = "无法读取提醒日期。";

} // namespace

CalendarReminderDraft::CalendarReminderDraft(ReminderItem item, bool creating, Date fallbackDate,
                                             const Calendar &calendar, Date deadlineAnchor)
    : id(Uuid::random()), item(std::move(item)), creating(creating), deadlineAnchor(deadlineAnchor), date(fallbackDate),
      time(deadlineAnchor), calendar(calendar)
{
    // Without a due value (or with one that forms no date) the day is the fallback and the time of day now's.
    if (!this->item.due)
        return;
    const ReminderDue &due = *this->item.due;
    // The due value is read in its own zone, the machine's when it names none; the draft keeps the given
    // calendar's zone unless the due value names a real one.
    const Calendar dueCalendar(due.timeZoneIdentifier, calendar.firstWeekday(), calendar.minimumDaysInFirstWeek());
    if (Calendar::isKnownTimeZone(due.timeZoneIdentifier))
        this->calendar = dueCalendar;
    deadlineMode = ReminderDeadlineMode::date;
    hasTime = due.hasTime();
    const auto civil =
        dueCalendar.date(due.year, due.month, due.day, due.hasTime() ? *due.hour : 12, due.hasTime() ? *due.minute : 0);
    if (civil) {
        date = *civil;
        time = *civil;
    }
}

void CalendarReminderDraft::setHasDeadline(bool on)
{
    if (!on)
        deadlineMode = ReminderDeadlineMode::none;
    else if (deadlineMode == ReminderDeadlineMode::none)
        deadlineMode = ReminderDeadlineMode::date;
}

ReminderItem CalendarReminderDraft::makeItem() const
{
    ReminderItem result = item;
    result.due.reset();
    if (deadlineMode != ReminderDeadlineMode::none) {
        const Date day =
            deadlineMode == ReminderDeadlineMode::days
                ? ReminderDeadlineCalculator::resolve(deadlineDaysText, deadlineAnchor, countingRule, calendar)
                : date;
        const auto dayFields = calendar.components(day);
        if (!dayFields)
            throw ReminderError::invalid(kCalendarReminderDraftUnreadableDay);
        ReminderDue due;
        due.year = *dayFields->year;
        due.month = *dayFields->month;
        due.day = *dayFields->day;
        due.timeZoneIdentifier = calendar.timeZoneIdentifier();
        if (hasTime) {
            const auto timeFields = calendar.components(time);
            if (!timeFields)
                throw ReminderError::invalid(kCalendarReminderDraftUnreadableDay);
            due.hour = *timeFields->hour;
            due.minute = *timeFields->minute;
        }
        result.due = due;
    }
    result.updatedAt = Date::now();
    // Validation reads the due back through its own zone, which refuses a time skipped by a daylight-saving change.
    return result.validated();
}

} // namespace ZazovoruVoda
