/*
 * Turns the device, calendar, context and cleaning sources into ready values for the home page's
 * sections. A source's changed signal runs the matching rebuild, which stores new values and then
 * emits the model's own signal, so listeners read finished state. Intents go the other way: they
 * set the page state, pass the request to the calendar source and, where that state changed,
 * rebuild the calendar values. The display calendar and the zone belong together and are replaced
 * together when the context brings another zone.
 */
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"

#include "QuorvelDarireri/Calendar/CalendarGlance.h"
#include "QuorvelDarireri/DeviceStatus/DeviceGlance.h"
#include "QuorvelDarireri/HomePage/HomeStorageCleaningSource.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"

#include "ZazovoruVoda/Calendar/CalendarWorkspaceQueries.h"

namespace QuorvelDarireri {

using ZazovoruVoda::Date;

// The sources and the clock are held as plain pointers and not owned, so those given must outlive
// their use here. The UTC calendar is just a starting value until the zone is known in the body.
WorkbenchOverviewModel::WorkbenchOverviewModel(Models models, QObject *parent)
    : QObject(parent), m_models(std::move(models)), m_calendar(homeDisplayCalendar("UTC"))
{
    m_zone = m_models.context ? m_models.context->glance().timeZoneIdentifier
                              : ZazovoruVoda::Calendar::current().timeZoneIdentifier();
    m_calendar = homeDisplayCalendar(m_zone);
    // Needed before rebuild() below, which builds the month grid around this date.
    m_displayedMonth = now();
    if (m_models.device)
        connect(m_models.device, &DeviceGlanceSource::changed, this, [this] {
            // The disk figures are taken from the device snapshot, so a device change can alter
            // the storage card as well.
            rebuildDevice();
            rebuildStorage();
        });
    if (m_models.calendar)
        connect(m_models.calendar, &CalendarGlanceSource::changed, this, &WorkbenchOverviewModel::rebuildCalendar);
    if (m_models.context)
        connect(m_models.context, &WorkbenchContextGlanceSource::changed, this,
                &WorkbenchOverviewModel::contextPublished);
    if (m_models.cleaning)
        connect(m_models.cleaning, &HomeStorageCleaningSource::changed, this, &WorkbenchOverviewModel::rebuildStorage);
    rebuild();
}

WorkbenchOverviewModel::~WorkbenchOverviewModel() = default;

Date WorkbenchOverviewModel::now() const
{
    if (m_models.clock != nullptr)
        return m_models.clock->now();
    if (m_models.context)
        return m_models.context->now();
    return Date::now();
}

// Gives a clock fixed at the moment of the call: its `now` does not move on afterwards.
HomeClock WorkbenchOverviewModel::clock() const
{
    HomeClock clock{m_calendar, now(), {}};
    QPointer<WorkbenchContextGlanceSource> context = m_models.context;
    const ZazovoruVoda::Calendar calendar = m_calendar;
    // The function may be kept longer than the context lives, so it holds a QPointer, which turns
    // null on deletion, and its own copy of the calendar instead of `this`. Once the context is
    // gone it falls back to plain hours and minutes.
    clock.time = [context, calendar](Date at) {
        if (context)
            return context->glance().clockText(at, false);
        return homeDateText(at, QStringLiteral("HH:mm"), calendar).toStdString();
    };
    return clock;
}

void WorkbenchOverviewModel::rebuild()
{
    rebuildDevice();
    rebuildStorage();
    rebuildCalendar();
}

void WorkbenchOverviewModel::rebuildDevice()
{
    const ZazovoruVoda::DeviceSnapshot snapshot =
        m_models.device ? m_models.device->glance().snapshot : ZazovoruVoda::DeviceSnapshot::placeholder();
    const ZazovoruVoda::DeviceTemperatureRule rule =
        m_models.device ? m_models.device->glance().temperatureRule : ZazovoruVoda::DeviceTemperatureRule{};
    m_deviceReading = HomeDeviceReading::make(snapshot, rule);
    Q_EMIT deviceChanged();
}

void WorkbenchOverviewModel::rebuildStorage()
{
    const HomeStorageCleaningSource::State cleaning =
        m_models.cleaning ? m_models.cleaning->state() : HomeStorageCleaningSource::State{};
    const std::optional<ZazovoruVoda::DeviceDiskSnapshot> disk =
        m_models.device ? m_models.device->glance().snapshot.disk : std::nullopt;
    HomeStorageFigures figures = HomeStorageFigures::make(disk, cleaning);
    // Runs on every device change, whether or not the disk figures moved, so equal figures end
    // here and the storage listeners are not told for nothing.
    if (figures == m_storage)
        return;
    m_storage = std::move(figures);
    Q_EMIT storageChanged();
}

void WorkbenchOverviewModel::rebuildCalendar()
{
    // Read once, so that the reminder list and the month grid are built for the same moment.
    const Date current = now();
    // Without a calendar source the month grid is still built, with no events and no holidays,
    // while the reminders and the day's entries become empty.
    if (m_models.calendar == nullptr) {
        m_reminders = {};
        m_month = WorkbenchHomeCalendarMonth::make(m_displayedMonth, m_selectedDay, current, {}, {}, false, m_calendar);
        m_dayEntries.clear();
        Q_EMIT calendarChanged();
        return;
    }
    const CalendarGlance &model = m_models.calendar->glance();
    const std::vector<ZazovoruVoda::ReminderItem> &all = model.allReminders;

    WorkbenchHomeReminderList::Input input;
    input.reminders = all;
    input.overviewEvents = model.visibleOverviewEvents;
    input.window = m_models.calendar->upcomingInterval();
    input.loaded = model.overviewLoadedInterval;
    input.now = current;
    input.storageError = model.storageError;
    // A failure in either read sets this one flag; a storage error is passed on separately above.
    input.readFailed = model.remindersReadError.has_value() || model.overviewReadError.has_value();
    input.isLoading = model.isLoading;
    input.calendarConnected = model.isCalendarConnected;
    m_reminders = WorkbenchHomeReminderList::make(input, m_calendar);

    // One merged event list feeds both the month grid and the day's entries, so the two draw on
    // the same events.
    const std::vector<ZazovoruVoda::CalendarEventItem> events = WorkbenchHomeCalendarMonth::homeEvents(
        model.visibleEvents, model.visibleOverviewEvents, model.visibleTodayEvents);
    m_month = WorkbenchHomeCalendarMonth::make(m_displayedMonth, m_selectedDay, current, events, all,
                                               model.holidaysEnabled, m_calendar);
    m_dayEntries = ZazovoruVoda::CalendarWorkspaceQueries::selectedDay(all, events, agendaDay(), m_calendar);
    Q_EMIT calendarChanged();
}

// Connected only when there is a context, which is why the pointer is used without a test. On a
// change of zone the calendar values are rebuilt before contextChanged() goes out, so its
// listeners already find them in the new zone.
void WorkbenchOverviewModel::contextPublished()
{
    const std::string zone = m_models.context->glance().timeZoneIdentifier;
    if (zone != m_zone) {
        // Another zone makes the chosen day a different civil day: start over on today.
        m_zone = zone;
        m_calendar = homeDisplayCalendar(zone);
        m_selectedDay.reset();
        m_displayedMonth = now();
        m_showingDay = false;
        rebuildCalendar();
    }
    Q_EMIT contextChanged();
}

void WorkbenchOverviewModel::navigate(ZazovoruVoda::WorkbenchRoute route)
{
    if (m_models.navigate)
        m_models.navigate(route);
}

void WorkbenchOverviewModel::chooseDay(Date day)
{
    // The page state is set before the calendar source is called: if the source publishes at once,
    // the rebuild this starts already sees the new day. The rebuild at the end covers a source
    // that is missing or stays silent.
    m_selectedDay = day;
    m_displayedMonth = day;
    m_showingDay = true;
    if (m_models.calendar)
        m_models.calendar->selectDay(day);
    rebuildCalendar();
}

void WorkbenchOverviewModel::moveMonth(int months)
{
    const auto parts = m_calendar.components(m_displayedMonth);
    if (!parts)
        return;
    ZazovoruVoda::DateComponents target;
    target.year = parts->year;
    // The sum can leave the range 1 to 12: one month on from December asks for month 13 of the
    // same year, and turning that into a date is left to the calendar. If it yields none, nothing
    // has been changed yet.
    target.month = *parts->month + months;
    // The first exists in every month, whereas keeping the day could ask for 31 February after 31
    // January. It also becomes the chosen day.
    target.day = 1;
    const auto start = m_calendar.date(target);
    if (!start)
        return;
    m_displayedMonth = *start;
    m_selectedDay = *start;
    m_showingDay = false;
    if (m_models.calendar)
        m_models.calendar->selectDay(*start);
    rebuildCalendar();
}

void WorkbenchOverviewModel::goToToday()
{
    m_displayedMonth = now();
    // Cleared instead of set to today, so agendaDay() keeps following the clock past midnight.
    m_selectedDay.reset();
    m_showingDay = true;
    if (m_models.calendar)
        m_models.calendar->showToday();
    rebuildCalendar();
}

// Leaves the chosen day as it is and moves only the displayed month to it, or to today's month
// without a choice.
void WorkbenchOverviewModel::syncWithModel()
{
    const Date day = m_selectedDay.value_or(now());
    m_displayedMonth = day;
    if (m_models.calendar) {
        const auto shown = m_calendar.components(m_models.calendar->glance().displayedMonth);
        const auto wanted = m_calendar.components(day);
        // The source is asked to move only when it shows another month: with 5 May chosen, a
        // source on April is moved, while one already in the same May keeps its own day. A date
        // that cannot be split into parts counts as different.
        if (!shown || !wanted || shown->year != wanted->year || shown->month != wanted->month)
            m_models.calendar->selectDay(day);
    }
    rebuildCalendar();
}

void WorkbenchOverviewModel::openDayInCalendar()
{
    // The day is selected before the page changes, so the calendar source has been told of it by
    // the time the route is followed.
    if (m_models.calendar)
        m_models.calendar->selectDay(agendaDay());
    navigate(ZazovoruVoda::WorkbenchRoute::calendar);
}

void WorkbenchOverviewModel::addEntryForDay()
{
    if (m_models.calendar)
        m_models.calendar->beginNewEntry(agendaDay());
}

void WorkbenchOverviewModel::addReminder()
{
    // Passes no day, unlike addEntryForDay(), which starts from the agenda day.
    if (m_models.calendar)
        m_models.calendar->beginNewEntry(std::nullopt);
}

void WorkbenchOverviewModel::connectSystemCalendar()
{
    if (m_models.calendar)
        m_models.calendar->openSources(false);
    navigate(ZazovoruVoda::WorkbenchRoute::calendar);
}

void WorkbenchOverviewModel::undo()
{
    if (m_models.calendar)
        m_models.calendar->undo();
}

void WorkbenchOverviewModel::complete(const ZazovoruVoda::ReminderItem &reminder)
{
    // A copy: the calendar model publishes while it works, and the lists the argument may live in are rebuilt.
    const ZazovoruVoda::ReminderItem item = reminder;
    // A request made while the calendar is working, or for a reminder that cannot be written, is
    // dropped without being queued.
    if (m_models.calendar && !m_models.calendar->glance().isWorking && item.isWritable)
        m_models.calendar->complete(item);
}

void WorkbenchOverviewModel::open(const ZazovoruVoda::CalendarAgendaEntry &shown)
{
    if (m_models.calendar == nullptr)
        return;
    // Copied for the same reason as in complete(): the argument may be an element of m_dayEntries,
    // which rebuildCalendar() replaces. A reminder then opens for editing, while an event is just
    // selected.
    const ZazovoruVoda::CalendarAgendaEntry entry = shown;
    if (const auto *reminder = entry.reminderItem())
        m_models.calendar->beginEditing(*reminder);
    else if (const auto *event = entry.eventItem())
        m_models.calendar->setSelectedEvent(*event);
}

// Only asks for the reading; the storage figures are rebuilt when the cleaning or device source
// next publishes.
void WorkbenchOverviewModel::pageShown()
{
    if (m_models.cleaning)
        m_models.cleaning->refreshDiskCapacity();
}

} // namespace QuorvelDarireri
