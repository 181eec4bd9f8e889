/*
 * Forwards store calls to the worker through `run`, which blocks the caller until the worker's
 * thread has the answer. Changes travel the other way: the worker calls `reportChange`, which runs
 * the registered handler and then queues the Qt signal.
 */
#include "QuorvelDarireri/Platform/Linux/EdsCalendarProvider.h"

#include "QuorvelDarireri/Platform/Linux/EdsCalendarProviderWorker.h"

namespace QuorvelDarireri {

EdsCalendarProvider::EdsCalendarProvider(QObject *parent) : QObject(parent)
{
    // The worker ends (in the member's destruction) before this object does; an event still queued for a destroyed
    // object is dropped by Qt.
    m_worker = std::make_unique<Worker>([this] { reportChange(); });
}

void EdsCalendarProvider::reportChange()
{
    // The handler is copied under the lock and called after it is released, so a handler may call
    // `setStoreChangedHandler` without deadlock. One replaced at that moment can still run once
    // more.
    std::function<void()> handler;
    {
        std::lock_guard lock(m_handlerMutex);
        handler = m_changeHandler;
    }
    if (handler)
        handler();
    // Queued, so the signal comes from the event loop of the thread this object lives in, not from
    // inside the worker's callback.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT storeChanged(); }, Qt::QueuedConnection);
}

bool EdsCalendarProvider::watchesEveryOpenedSource() const
{
    // Asked directly, not through `run`.
    return m_worker->viewsStarted();
}

void EdsCalendarProvider::setStoreChangedHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_handlerMutex);
    m_changeHandler = std::move(handler);
}

// Defined here because destroying `m_worker` needs the complete `Worker` type. As the last member
// it is destroyed first, while the handler and its mutex still exist.
EdsCalendarProvider::~EdsCalendarProvider() = default;

CalendarAccess EdsCalendarProvider::authorizationStatus(bool)
{
    // The argument is ignored: one registry check answers for calendars and reminders alike.
    return m_worker->run([this] { return m_worker->registryAnswers(); }) ? CalendarAccess::granted
                                                                         : CalendarAccess::restricted;
}

bool EdsCalendarProvider::requestAccess(bool reminders)
{
    // Nothing to ask the user: the store is there or it is not.
    return authorizationStatus(reminders) == CalendarAccess::granted;
}

std::vector<CalendarEventItem> EdsCalendarProvider::events(const DateInterval &interval)
{
    return events(interval, Calendar::current());
}

std::vector<CalendarEventItem> EdsCalendarProvider::events(const DateInterval &interval, const Calendar &calendar)
{
    // Capturing by reference here and below relies on `run` blocking: the arguments must outlive
    // the call.
    return m_worker->run([&] { return m_worker->events(interval, calendar); });
}

std::vector<CalendarSourceDescriptor> EdsCalendarProvider::calendarSources()
{
    return m_worker->run([&] { return m_worker->calendarSources(); });
}

std::vector<CalendarSourceDescriptor> EdsCalendarProvider::writableEventCalendars()
{
    return m_worker->run([&] { return m_worker->writableEventCalendars(); });
}

CalendarEventItem EdsCalendarProvider::createEvent(const CalendarEventItem &event, const Calendar &calendar)
{
    return m_worker->run([&] { return m_worker->createEvent(event, calendar); });
}

std::vector<ReminderItem> EdsCalendarProvider::reminders()
{
    return m_worker->run([&] { return m_worker->reminders(); });
}

std::vector<ReminderCalendar> EdsCalendarProvider::writableReminderCalendars()
{
    return m_worker->run([&] { return m_worker->writableReminderCalendars(); });
}

ReminderItem EdsCalendarProvider::saveReminder(const ReminderItem &reminder, bool creating)
{
    return m_worker->run([&] { return m_worker->saveReminder(reminder, creating); });
}

void EdsCalendarProvider::deleteReminder(const ReminderItem &reminder)
{
    m_worker->run([&] { m_worker->deleteReminder(reminder); });
}

} // namespace QuorvelDarireri
