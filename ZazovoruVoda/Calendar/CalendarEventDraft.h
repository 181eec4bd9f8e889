#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// An event being created or edited before it is saved to a system calendar. The days of the event are read in
/// `calendar()`, which is fixed at construction. Equality covers all eight fields.
class CalendarEventDraft
{
public:
    /// A new one-hour timed event on `day`: from the current hour of `now` when `day` is today in `calendar`,
    /// otherwise from 09:00.
    CalendarEventDraft(Uuid id, std::string title, std::string notes, Date day, Calendar calendar,
                       std::optional<std::string> calendarID, Date now);

    /// Identity of the edit; its text becomes the event's `id`.
    Uuid id;
    std::string title;
    std::string notes;
    Date start;
    Date end;
    bool isAllDay = false;
    /// The destination calendar.
    std::optional<std::string> calendarID;

    const Calendar &calendar() const { return m_calendar; }

    /// The event to hand to the system calendar, or a thrown `ReminderError::invalid`. An all-day event runs from
    /// the start of its first day to the end of its last day.
    CalendarEventItem event() const;

    friend bool operator==(const CalendarEventDraft &, const CalendarEventDraft &) = default;

private:
    Calendar m_calendar;
};

} // namespace ZazovoruVoda
