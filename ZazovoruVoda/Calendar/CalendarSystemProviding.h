#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAccess.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/CalendarSourceDescriptor.h"
#include "ZazovoruVoda/Calendar/DateInterval.h"
#include "ZazovoruVoda/Calendar/ReminderCalendar.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include <functional>
#include <vector>

namespace ZazovoruVoda {

/// The system calendar and reminder store. The application implements it over Evolution Data Server (events from
/// calendar sources, reminders from task lists); tests use fakes. Failures of the operations that can fail are
/// `ReminderError` values carrying the sentence shown to the user. The calls may block while the store
/// answers; the owner makes them one at a time.
///
/// The non-pure members have the behaviour a source without that capability offers; an implementation that
/// overrides one `events` overload should bring the other into scope (`using CalendarSystemProviding::events;`).
class CalendarSystemProviding
{
public:
    virtual ~CalendarSystemProviding() = default;

    /// Access to the reminder store (`reminders` true) or to the event calendars (false).
    virtual CalendarAccess authorizationStatus(bool reminders) = 0;
    /// Asks for full access; true when it was granted. May throw.
    virtual bool requestAccess(bool reminders) = 0;
    /// The events overlapping the interval. May throw.
    virtual std::vector<CalendarEventItem> events(const DateInterval &interval) = 0;
    /// The events overlapping the interval, with `calendar` giving the day boundaries. By default the calendar is
    /// ignored and `events(interval)` answers. May throw.
    virtual std::vector<CalendarEventItem> events(const DateInterval &interval, const Calendar &calendar);
    /// Every event calendar the user can show; none by default.
    virtual std::vector<CalendarSourceDescriptor> calendarSources();
    /// The event calendars that accept new events; none by default.
    virtual std::vector<CalendarSourceDescriptor> writableEventCalendars();
    /// Creates the event (title, notes, start, end, all-day flag, target `calendarID`); timed events take
    /// `calendar`'s zone. Returns the event as created. By default throws `ReminderError::unavailable`
    /// "此来源不支持创建日程。".
    virtual CalendarEventItem createEvent(const CalendarEventItem &event, const Calendar &calendar);
    /// Every reminder of the system lists, each of origin `system`. May throw.
    virtual std::vector<ReminderItem> reminders() = 0;
    /// The reminder lists that accept changes.
    virtual std::vector<ReminderCalendar> writableReminderCalendars() = 0;
    /// With `creating`, adds a new system reminder to the list named by `calendarID` (the store's default list when
    /// it has none); otherwise updates the system reminder whose identifier is `reminder.id`. Returns the reminder
    /// as the system now holds it. May throw.
    virtual ReminderItem saveReminder(const ReminderItem &reminder, bool creating) = 0;
    /// Removes the system reminder whose identifier is `reminder.id`. May throw.
    virtual void deleteReminder(const ReminderItem &reminder) = 0;
    /// Installs the function called whenever the store's contents change from outside (another program, a sync, a
    /// calendar or list added or removed); a burst of changes may be reported once. It may be called on any thread,
    /// also after the change was made through this provider. An empty function stops the reports. By default the
    /// source reports nothing.
    virtual void setStoreChangedHandler(std::function<void()> handler);
};

} // namespace ZazovoruVoda
