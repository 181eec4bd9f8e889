#include "QuorvelDarireri/Calendar/CalendarModel.h"

#include "QuorvelDarireri/Calendar/CalendarModelJobs.h"

#include "ZazovoruVoda/Calendar/ReminderQueries.h"

#include <algorithm>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

bool sameReminders(const CalendarAgendaIndex &index, const std::vector<ReminderItem> &local,
                   const std::vector<ReminderItem> &system)
{
    const auto &items = index.items();
    if (items.size() != local.size() + system.size())
        return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ReminderItem &expected = i < local.size() ? local[i] : system[i - local.size()];
        if (!(*items[i].entry.reminderItem() == expected))
            return false;
    }
    return true;
}

} // namespace

CalendarModel::DerivedViews &CalendarModel::derivedViews() const
{
    if (!m_derived)
        m_derived = std::make_unique<DerivedViews>();
    DerivedViews &views = *m_derived;
    if (views.timeZone != m_displayTimeZone) {
        views = DerivedViews{};
        views.timeZone = m_displayTimeZone;
    }
    const Calendar model = calendar();
    if (!views.reminders)
        views.reminders = std::make_shared<const CalendarAgendaIndex>(
            CalendarAgendaIndex::make(allReminders(), {}, model));
    const auto prepare = [&](std::optional<DerivedViews::Events> &slot, const std::vector<CalendarEventItem> &values) {
        if (slot)
            return;
        slot.emplace();
        slot->values = values;
        slot->hiddenSources = m_hiddenSources;
        slot->visible =
            std::make_shared<const CalendarAgendaIndex>(CalendarAgendaIndex::make({}, visibleEvents(values), model));
    };
    prepare(views.events, m_events);
    prepare(views.todayEvents, m_todayEvents);
    prepare(views.overviewEvents, m_overviewEventValues);
    return views;
}

void CalendarModel::dropChangedDerivedViews()
{
    if (!m_derived)
        return;
    DerivedViews &views = *m_derived;
    if (views.timeZone != m_displayTimeZone) {
        m_derived.reset();
        return;
    }
    bool changed = false;
    if (views.reminders && !sameReminders(*views.reminders, m_localReminders, m_systemReminders)) {
        views.reminders.reset();
        changed = true;
    }
    const auto drop = [&](std::optional<DerivedViews::Events> &slot, const std::vector<CalendarEventItem> &values) {
        if (slot && (slot->hiddenSources != m_hiddenSources || slot->values != values)) {
            slot.reset();
            changed = true;
        }
    };
    drop(views.events, m_events);
    drop(views.todayEvents, m_todayEvents);
    drop(views.overviewEvents, m_overviewEventValues);
    if (changed) {
        views.agendaKey.reset();
        views.agenda.reset();
    }
}

std::shared_ptr<const CalendarMonthAgenda> CalendarModel::monthAgenda() const
{
    DerivedViews &views = derivedViews();
    const DerivedViews::AgendaKey key{m_displayedMonth, m_selectedDay, upcomingInterval()};
    if (!views.agenda || views.agendaKey != key) {
        const CalendarMonthAgenda::Input input{views.reminders, views.events->visible, views.overviewEvents->visible,
                                               key.displayedMonth, key.selectedDay, key.upcomingInterval};
        views.agenda = std::make_shared<const CalendarMonthAgenda>(CalendarMonthAgenda::make(input, calendar()));
        views.agendaKey = key;
    }
    return views.agenda;
}

std::vector<CalendarAgendaEntry> CalendarModel::todayEntries() const
{
    const DerivedViews &views = derivedViews();
    return ReminderQueries::entries(*views.reminders, *views.todayEvents->visible, ReminderFilter::day, now(), "");
}

std::vector<CalendarAgendaEntry> CalendarModel::monthEntries() const
{
    return CalendarMonthAgenda::values(monthAgenda()->monthEntries());
}

std::vector<CalendarAgendaEntry> CalendarModel::visibleReminders() const
{
    std::optional<ReminderOrigin> origin;
    if (m_reminderListSource == "local")
        origin = ReminderOrigin::local;
    else if (m_reminderListSource == "system")
        origin = ReminderOrigin::system;
    else if (m_reminderListSource != "all")
        return {};
    const DerivedViews &views = derivedViews();
    const ReminderFilter effective = m_filter == ReminderFilter::day ? ReminderFilter::all : m_filter;
    return ReminderQueries::entries(*views.reminders, CalendarAgendaIndex::make({}, {}, calendar()), effective,
                                    m_selectedDay, m_search, origin);
}

} // namespace QuorvelDarireri
