/*
 * Merges open reminders and upcoming events into one sorted agenda and picks the footer note.
 * Reminders are listed whatever was loaded; events depend on the loaded interval covering the
 * window.
 */
#include "QuorvelDarireri/HomePage/WorkbenchHomeReminderList.h"

#include "ZazovoruVoda/Calendar/ReminderQueries.h"

namespace QuorvelDarireri {

bool WorkbenchHomeReminderList::coversWindow(const std::optional<ZazovoruVoda::DateInterval> &loaded,
                                             const ZazovoruVoda::DateInterval &window)
{
    // Equal bounds count as covered; nothing loaded does not.
    return loaded && !(loaded->start > window.start) && !(loaded->end < window.end);
}

WorkbenchHomeReminderList WorkbenchHomeReminderList::make(const Input &input, const ZazovoruVoda::Calendar &calendar)
{
    WorkbenchHomeReminderList list;
    list.entries.reserve(input.reminders.size() + input.overviewEvents.size());
    for (const ZazovoruVoda::ReminderItem &reminder : input.reminders) {
        if (reminder.isCompleted)
            continue;
        // Counts reminders alone, so it can be lower than the number of entries.
        ++list.openCount;
        list.entries.push_back(ZazovoruVoda::CalendarAgendaEntry::reminder(reminder));
    }
    const bool covers = coversWindow(input.loaded, input.window);
    // Events of a week read only in part are left out whole rather than shown with holes.
    if (covers) {
        for (const ZazovoruVoda::CalendarEventItem &event : input.overviewEvents) {
            // An event is treated as lasting at least one second, so one that starts and ends
            // exactly at `now` is still listed, while a longer one ending at `now` is not.
            const ZazovoruVoda::Date effectiveEnd = std::max(event.end, event.start.addingSeconds(1));
            if (event.start < input.window.end && effectiveEnd > input.now)
                list.entries.push_back(ZazovoruVoda::CalendarAgendaEntry::event(event));
        }
    }
    ZazovoruVoda::ReminderQueries::sortInAgendaOrder(list.entries, calendar);

    // The first match wins, so a storage error hides a failed read, and both hide loading. With no
    // match the note stays empty.
    if (input.storageError)
        list.statusNote = *input.storageError;
    else if (input.readFailed)
        list.statusNote = "部分来源读取失败";
    else if (input.isLoading)
        list.statusNote = "正在同步日历与待办";
    else if (input.calendarConnected && !covers)
        list.statusNote = "近期日程待读取";
    return list;
}

} // namespace QuorvelDarireri
