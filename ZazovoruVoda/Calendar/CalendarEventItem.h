#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// An event of a system calendar, as the calendar bridge delivers it. Never stored by the program. Identified by
/// `id`; equality covers every field. Positional initialisation reads
/// `{id, title, notes, start, end, isAllDay, calendarName, location, calendarID}`: the optional calendar id comes last.
struct CalendarEventItem
{
    /// The system event's identifier.
    std::string id;
    std::string title;
    std::string notes;
    Date start;
    Date end;
    bool isAllDay = false;
    /// The title of its calendar.
    std::string calendarName;
    std::string location;
    /// The identifier of its calendar.
    std::optional<std::string> calendarID;

    /// Whether the event touches the calendar day containing `day`. An event without duration (or ending before
    /// it starts) occupies its start instant; one ending exactly at midnight does not touch the following day.
    bool occurs(Date day, const Calendar &calendar) const;
    /// Whether the event overlaps the interval, with the same reading of events without duration as `occurs`.
    bool overlaps(const DateInterval &interval) const;
    /// The event as shown in `target`'s zone: an all-day event read in `source` moves to the same calendar days of
    /// `target`, from midnight of its first day; anything else is returned unchanged.
    CalendarEventItem projected(const Calendar &source, const Calendar &target) const;
    /// The start, in `target`, of the calendar day `date` falls on in `source`.
    static Date dayStart(Date date, const Calendar &source, const Calendar &target);

    friend bool operator==(const CalendarEventItem &, const CalendarEventItem &) = default;
};

} // namespace ZazovoruVoda
