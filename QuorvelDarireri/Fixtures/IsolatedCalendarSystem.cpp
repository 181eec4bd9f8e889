/*
 * Answers calendar and reminder queries from vectors that the setters replace wholesale, guarded
 * by one mutex, while the access values, switches and counters are atomics used without it. Both
 * event reads go through one overlap filter over the vector that event creation appends to, so a
 * created event appears in the next read whose interval it overlaps. Reminder saves and deletes
 * only count themselves and then return or throw. Refused writes and failed event reads surface as
 * `ReminderError`.
 */
#include "QuorvelDarireri/Fixtures/IsolatedCalendarSystem.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

#include <QUuid>
#include <algorithm>
#include <utility>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

IsolatedCalendarSystem::IsolatedCalendarSystem(CalendarAccess access, std::string saveRefusal,
                                               std::string deleteRefusal)
    : calendarAccess(access), remindersAccess(access), m_saveRefusal(std::move(saveRefusal)),
      m_deleteRefusal(std::move(deleteRefusal))
{
}

void IsolatedCalendarSystem::setEvents(std::vector<CalendarEventItem> events)
{
    const std::lock_guard lock(m_mutex);
    m_events = std::move(events);
}

std::vector<CalendarEventItem> IsolatedCalendarSystem::storedEvents()
{
    const std::lock_guard lock(m_mutex);
    return m_events;
}

void IsolatedCalendarSystem::setSources(std::vector<CalendarSourceDescriptor> sources)
{
    const std::lock_guard lock(m_mutex);
    m_sources = std::move(sources);
}

void IsolatedCalendarSystem::setWritableEventCalendarIDs(std::vector<std::string> ids, std::string refusal)
{
    const std::lock_guard lock(m_mutex);
    m_writableCalendarIDs = std::move(ids);
    // Leaving out `refusal` puts the default sentence back, so a custom one does not survive a
    // later call.
    m_createRefusal = std::move(refusal);
}

void IsolatedCalendarSystem::setReminders(std::vector<ReminderItem> reminders)
{
    const std::lock_guard lock(m_mutex);
    m_reminders = std::move(reminders);
}

void IsolatedCalendarSystem::setReminderLists(std::vector<ReminderCalendar> lists)
{
    const std::lock_guard lock(m_mutex);
    m_lists = std::move(lists);
}

CalendarAccess IsolatedCalendarSystem::authorizationStatus(bool reminders)
{
    return reminders ? remindersAccess.load() : calendarAccess.load();
}

bool IsolatedCalendarSystem::requestAccess(bool reminders)
{
    // Counted before the switch is read, so a refused request still shows in the tally.
    ++permissionRequests;
    if (!answersRequests)
        return false;
    // Reminder access is only reported: unlike event access below, an undetermined value stays
    // undetermined.
    if (reminders)
        return remindersAccess == CalendarAccess::granted;
    if (calendarAccess == CalendarAccess::notDetermined)
        calendarAccess = CalendarAccess::denied;
    return calendarAccess == CalendarAccess::granted;
}

std::vector<CalendarEventItem> IsolatedCalendarSystem::overlapping(const DateInterval &interval)
{
    // Counted ahead of the failure, so a read that throws is still an attempt.
    ++reads;
    if (failEvents)
        throw ReminderError::unavailable("Isolated calendar read failure");
    const std::lock_guard lock(m_mutex);
    std::vector<CalendarEventItem> kept;
    // Touching ends do not overlap: for an interval of 10:00 to 11:00, an event from 9:00 to 10:00
    // is left out, while one from 9:00 to 10:30 is kept whole, not clipped.
    for (const auto &event : m_events)
        if (event.start < interval.end && event.end > interval.start)
            kept.push_back(event);
    return kept;
}

std::vector<CalendarEventItem> IsolatedCalendarSystem::events(const DateInterval &interval)
{
    return overlapping(interval);
}

std::vector<CalendarEventItem> IsolatedCalendarSystem::events(const DateInterval &interval, const Calendar &)
{
    return overlapping(interval);
}

std::vector<CalendarSourceDescriptor> IsolatedCalendarSystem::calendarSources()
{
    const std::lock_guard lock(m_mutex);
    return m_sources;
}

// The caller must already hold `m_mutex`, which is not recursive. The result follows the order of
// `m_sources`, not of the identifiers: sources A, B, C with identifiers C, A give A, C. An
// identifier without a source adds nothing.
std::vector<CalendarSourceDescriptor> IsolatedCalendarSystem::writableLocked() const
{
    std::vector<CalendarSourceDescriptor> writable;
    for (const auto &source : m_sources)
        if (std::find(m_writableCalendarIDs.begin(), m_writableCalendarIDs.end(), source.id) !=
            m_writableCalendarIDs.end())
            writable.push_back(source);
    return writable;
}

std::vector<CalendarSourceDescriptor> IsolatedCalendarSystem::writableEventCalendars()
{
    const std::lock_guard lock(m_mutex);
    return writableLocked();
}

CalendarEventItem IsolatedCalendarSystem::createEvent(const CalendarEventItem &event, const Calendar &)
{
    const std::lock_guard lock(m_mutex);
    const std::vector<CalendarSourceDescriptor> writable = writableLocked();
    // Emptiness is tested before `front()`, which needs an element. With A and C writable, an
    // event naming C is refused too.
    if (!event.calendarID || writable.empty() || writable.front().id != *event.calendarID)
        throw ReminderError::unavailable(m_createRefusal);
    // A refused creation is not counted, whereas the reminder writes below count before they can
    // refuse.
    ++writes;
    CalendarEventItem stored = event;
    stored.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    stored.calendarName = writable.front().title;
    m_events.push_back(stored);
    return stored;
}

std::vector<ReminderItem> IsolatedCalendarSystem::reminders()
{
    // Shares its counter with the event reads, but `failEvents` has no effect here.
    ++reads;
    const std::lock_guard lock(m_mutex);
    return m_reminders;
}

std::vector<ReminderCalendar> IsolatedCalendarSystem::writableReminderCalendars()
{
    const std::lock_guard lock(m_mutex);
    return m_lists;
}

ReminderItem IsolatedCalendarSystem::saveReminder(const ReminderItem &reminder, bool)
{
    ++writes;
    // The refusal sentences are set only by the constructor, so they are read without the lock.
    if (!acceptsReminderWrites)
        throw ReminderError::unavailable(m_saveRefusal);
    return reminder;
}

void IsolatedCalendarSystem::deleteReminder(const ReminderItem &)
{
    ++writes;
    if (!acceptsReminderWrites)
        throw ReminderError::unavailable(m_deleteRefusal);
}

} // namespace QuorvelDarireri
