#include "ZazovoruVoda/Calendar/CalendarWorkspaceQueries.h"

#include "ZazovoruVoda/Calendar/ReminderQueries.h"

namespace ZazovoruVoda {
namespace CalendarWorkspaceQueries {

std::vector<CalendarAgendaEntry> selectedDay(const std::vector<ReminderItem> &reminders,
                                             const std::vector<CalendarEventItem> &events, Date day,
                                             const Calendar &calendar)
{
    const ReminderQueries::DayMatch onDay(day, calendar);
    std::vector<CalendarAgendaEntry> list;
    for (const auto &reminder : reminders)
        if (onDay.occurs(reminder))
            list.push_back(CalendarAgendaEntry::reminder(reminder));
    for (const auto &event : events)
        if (event.occurs(day, calendar))
            list.push_back(CalendarAgendaEntry::event(event));
    ReminderQueries::sortInAgendaOrder(list, calendar);
    return list;
}

std::vector<CalendarAgendaEntry> upcoming(const std::vector<ReminderItem> &reminders,
                                          const std::vector<CalendarEventItem> &events, const DateInterval &interval,
                                          std::string_view source, const Calendar &calendar)
{
    std::vector<CalendarAgendaEntry> list;
    for (const auto &reminder : reminders) {
        if (reminder.isCompleted)
            continue;
        auto entry = CalendarAgendaEntry::reminder(reminder);
        const auto placed = ReminderQueries::displayDate(entry, calendar);
        if (placed && interval.contains(*placed))
            list.push_back(std::move(entry));
    }
    for (const auto &event : events)
        if (event.overlaps(interval))
            list.push_back(CalendarAgendaEntry::event(event));
    if (source != kAllSources)
        std::erase_if(list, [&](const CalendarAgendaEntry &entry) { return sourceKey(entry) != source; });
    ReminderQueries::sortInAgendaOrder(list, calendar);
    return list;
}

std::string sourceKey(const CalendarAgendaEntry &entry)
{
    if (const auto *event = entry.eventItem())
        return "event:" + event->calendarID.value_or(event->calendarName);
    const auto &reminder = *entry.reminderItem();
    if (reminder.origin == ReminderOrigin::local)
        return "local";
    return "reminder:" + reminder.calendarID.value_or(reminder.calendarName.value_or("system"));
}

std::string sourceTitle(const CalendarAgendaEntry &entry)
{
    if (const auto *event = entry.eventItem())
        return "日程 · " + event->calendarName;
    const auto &reminder = *entry.reminderItem();
    if (reminder.origin == ReminderOrigin::local)
        return "Quorvel 本机";
    return reminder.calendarName ? "待办 · " + *reminder.calendarName : std::string("提醒事项");
}

} // namespace CalendarWorkspaceQueries
} // namespace ZazovoruVoda
