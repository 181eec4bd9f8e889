/*
 * Serves a cached copy of the calendar model's state to other surfaces and forwards their requests
 * back to the model. The model's changed() marks the copy stale and is passed on. The next
 * glance() refills it in one go, so several reads between two changes cost one copy. Answers that
 * depend on the current time bypass the cache and are asked of the model on each call.
 */
#include "QuorvelDarireri/Calendar/CalendarGlance.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"

#include <memory>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;

CalendarGlanceSource &CalendarModel::glanceSource()
{
    // A child of the model: it goes with it.
    if (m_glance == nullptr)
        m_glance = new CalendarGlanceSource(*this, this);
    return *m_glance;
}

CalendarGlanceSource::CalendarGlanceSource(CalendarModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    // The flag is set before the signal goes out, so a slot that calls glance() at once gets new
    // values. Listen to this object's changed() for that: a slot connected to the model earlier
    // runs before this one and would still see the old copy.
    connect(&model, &CalendarModel::changed, this, [this] {
        m_stale = true;
        Q_EMIT changed();
    });
}

// The returned reference points at the one cached value, which a later stale read overwrites in
// place; copy it to compare before and after.
const CalendarGlance &CalendarGlanceSource::glance() const
{
    if (m_stale) {
        m_glance.allReminders = m_model.allReminders();
        m_glance.visibleEvents = m_model.visibleEvents();
        m_glance.visibleOverviewEvents = m_model.visibleOverviewEvents();
        m_glance.visibleTodayEvents = m_model.visibleEvents(m_model.todayEvents());
        m_glance.overviewLoadedInterval = m_model.overviewLoadedInterval();
        m_glance.displayedMonth = m_model.displayedMonth();
        m_glance.calendar = m_model.calendar();
        m_glance.preferences = m_model.preferences();
        m_glance.calendarAccess = m_model.calendarAccess();
        m_glance.storageError = m_model.storageError();
        m_glance.remindersReadError = m_model.remindersReadError();
        m_glance.overviewReadError = m_model.overviewReadError();
        m_glance.undoMessage = m_model.undoMessage();
        m_glance.isLoading = m_model.isLoading();
        m_glance.isWorking = m_model.isWorking();
        m_glance.isCalendarConnected = m_model.isCalendarConnected();
        m_glance.hasUnconnectedSystemSource = m_model.hasUnconnectedSystemSource();
        m_glance.holidaysEnabled = m_model.holidaysEnabled();
        // Cleared last, so an exception during the copying leaves the cache stale and the next
        // call fills it again.
        m_stale = false;
    }
    return m_glance;
}

ZazovoruVoda::DateInterval CalendarGlanceSource::upcomingInterval() const
{
    return m_model.upcomingInterval();
}

std::vector<ZazovoruVoda::CalendarAgendaEntry> CalendarGlanceSource::todayEntries() const
{
    return m_model.todayEntries();
}

void CalendarGlanceSource::selectDay(Date day)
{
    m_model.selectDay(day);
}

void CalendarGlanceSource::showToday()
{
    m_model.showToday();
}

void CalendarGlanceSource::beginNewEntry(std::optional<Date> day)
{
    m_model.beginNewEntry(day);
}

void CalendarGlanceSource::beginEditing(const ZazovoruVoda::ReminderItem &item)
{
    m_model.beginEditing(item);
}

void CalendarGlanceSource::setSelectedEvent(std::optional<ZazovoruVoda::CalendarEventItem> event)
{
    m_model.setSelectedEvent(std::move(event));
}

void CalendarGlanceSource::complete(const ZazovoruVoda::ReminderItem &reminder)
{
    m_model.complete(reminder);
}

void CalendarGlanceSource::undo()
{
    m_model.undo();
}

void CalendarGlanceSource::openSources(bool returnToPrivacy)
{
    m_model.openSources(returnToPrivacy);
}

// Both closures share one handle through the shared_ptr, so cancelling any copy of the result is
// seen by all of them. No completion callback is passed on.
CalendarGlanceRead CalendarGlanceSource::readMiniAgenda(const std::string &timeZone)
{
    auto read = std::make_shared<CalendarModel::MiniAgendaRead>(m_model.readMiniAgenda(timeZone));
    return CalendarGlanceRead([read] { read->cancel(); }, [read] { return read->isCancelled(); });
}

} // namespace QuorvelDarireri
