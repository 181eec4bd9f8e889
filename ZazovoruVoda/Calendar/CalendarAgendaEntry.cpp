#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"

namespace ZazovoruVoda {

std::string CalendarAgendaEntry::id() const
{
    if (const auto *reminder = reminderItem())
        return reminder->stableID();
    return "event:" + eventItem()->id;
}

const std::string &CalendarAgendaEntry::title() const
{
    if (const auto *reminder = reminderItem())
        return reminder->title;
    return eventItem()->title;
}

std::optional<Date> CalendarAgendaEntry::date() const
{
    if (const auto *reminder = reminderItem())
        return reminder->due ? reminder->due->date() : std::nullopt;
    return eventItem()->start;
}

bool CalendarAgendaEntry::isCompleted() const
{
    if (const auto *reminder = reminderItem())
        return reminder->isCompleted;
    return false;
}

std::string CalendarAgendaEntry::searchText() const
{
    if (const auto *reminder = reminderItem())
        return reminder->title + " " + reminder->notes + " " + reminder->sourceTitle();
    const auto &event = *eventItem();
    return event.title + " " + event.notes + " " + event.calendarName + " " + event.location;
}

} // namespace ZazovoruVoda
