/*
 * Caches the indexes and the month agenda that the calendar model's queries read, so that repeated
 * queries do not prepare the same items again. The cache, m_derived, fills on demand:
 * derivedViews() supplies the reminder index, preparedEvents() the event indexes, and
 * monthAgenda() combines them. The queries do not compare the model's lists with the cache, so
 * after the lists or the hidden sources change, dropChangedDerivedViews() has to run before the
 * next query. It compares by content and keeps a replaced reminder index as a source of prepared
 * items for the next build.
 */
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
        // The index holds the local reminders first, then the system ones, as derivedViews() adds
        // them. With 2 local reminders, item 3 is compared with system[1].
        const ReminderItem &expected = i < local.size() ? local[i] : system[i - local.size()];
        if (!(*items[i].entry.reminderItem() == expected))
            return false;
    }
    return true;
}

/// Whether the index holds exactly the events of `values` that `visible` keeps, in their order.
template <class Visible>
bool sameVisibleEvents(const CalendarAgendaIndex &index, const std::vector<CalendarEventItem> &values,
                       Visible &&visible)
{
    const auto &items = index.items();
    std::size_t next = 0;
    for (const auto &event : values) {
        if (!visible(event))
            continue;
        // A visible event beyond the end of the index, or different from the item at this place,
        // means the index is stale.
        if (next == items.size() || !(*items[next].entry.eventItem() == event))
            return false;
        ++next;
    }
    // Leftover items count as a difference too: if the index holds A, B, C and only A and B are
    // still visible, next stops at 2, not 3.
    return next == items.size();
}

/// The visible events of `values` prepared in the model's calendar, built on first use.
template <class Slot>
const CalendarAgendaIndex &preparedEvents(const CalendarModel &model, std::optional<Slot> &slot,
                                          const std::vector<CalendarEventItem> &values)
{
    if (!slot) {
        auto index = std::make_shared<CalendarAgendaIndex>(model.calendar());
        for (const auto &event : values)
            if (model.isSourceVisible(CalendarModel::sourceKey(event)))
                index->add(CalendarAgendaEntry::event(event));
        // The hidden sources are stored with the index, so that a later change of visibility can
        // be noticed without comparing events.
        slot.emplace(Slot{model.hiddenSources(), std::move(index)});
    }
    return *slot->visible;
}

} // namespace

// Although const, this writes to the cache. The reference and the indexes in it last until the
// cache is dropped or rebuilt.
CalendarModel::DerivedViews &CalendarModel::derivedViews() const
{
    if (!m_derived)
        m_derived = std::make_unique<DerivedViews>();
    DerivedViews &views = *m_derived;
    if (views.timeZone != m_displayTimeZone) {
        // A new time zone empties everything, earlierReminders included, so no item prepared for
        // the old zone is reused.
        views = DerivedViews{};
        views.timeZone = m_displayTimeZone;
    }
    if (!views.reminders) {
        // Copied once, straight into the index. A reminder found unchanged in the earlier index, at its place or
        // one place off (one was added or removed before it), keeps its prepared keys.
        auto index = std::make_shared<CalendarAgendaIndex>(calendar());
        const auto *earlier = views.earlierReminders ? &views.earlierReminders->items() : nullptr;
        // Running offset between a reminder's place now and its place in the earlier index. Going
        // from A, B, C to A, C, position 1 finds C with step 1, and shift stays 1 for the rest. A
        // reminder with no match within one place is simply prepared anew.
        std::ptrdiff_t shift = 0;
        std::ptrdiff_t position = 0;
        for (const auto *list : {&m_localReminders, &m_systemReminders})
            for (const auto &reminder : *list) {
                const CalendarAgendaIndex::Item *unchanged = nullptr;
                for (const std::ptrdiff_t step : {0, 1, -1}) {
                    const std::ptrdiff_t at = position + shift + step;
                    if (earlier && at >= 0 && at < static_cast<std::ptrdiff_t>(earlier->size()) &&
                        *(*earlier)[static_cast<std::size_t>(at)].entry.reminderItem() == reminder) {
                        unchanged = &(*earlier)[static_cast<std::size_t>(at)];
                        shift += step;
                        break;
                    }
                }
                if (unchanged)
                    index->addPrepared(*unchanged);
                else
                    index->add(CalendarAgendaEntry::reminder(reminder));
                ++position;
            }
        views.reminders = std::move(index);
        // Released only after the loop, because unchanged points into this index.
        views.earlierReminders.reset();
    }
    return views;
}

// Discards the cached parts that no longer match the model and rebuilds nothing; the next query
// does that.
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
        // Kept for derivedViews() to take unchanged items from. If no query runs between two
        // drops, reminders is empty the second time and the older index stays in place.
        views.earlierReminders = std::move(views.reminders);
        views.reminders.reset();
        changed = true;
    }
    const auto drop = [&](std::optional<DerivedViews::Events> &slot, const std::vector<CalendarEventItem> &values) {
        if (slot && (slot->hiddenSources != m_hiddenSources ||
                     !sameVisibleEvents(*slot->visible, values, [&](const CalendarEventItem &event) {
                         return isSourceVisible(sourceKey(event));
                     }))) {
            slot.reset();
            changed = true;
        }
    };
    drop(views.events, m_events);
    drop(views.todayEvents, m_todayEvents);
    drop(views.overviewEvents, m_overviewEventValues);
    // The agenda key covers only month, day and interval, so changed contents have to clear the
    // agenda here.
    if (changed) {
        views.agendaKey.reset();
        views.agenda.reset();
    }
}

// Rebuilds the agenda when there is none or when the month, selected day or upcoming interval
// differs from the key. Callers share ownership, so an agenda they hold outlives its replacement
// in the cache.
std::shared_ptr<const CalendarMonthAgenda> CalendarModel::monthAgenda() const
{
    DerivedViews &views = derivedViews();
    const DerivedViews::AgendaKey key{m_displayedMonth, m_selectedDay, upcomingInterval()};
    if (!views.agenda || views.agendaKey != key) {
        // Called to fill the slots: the input below dereferences both without a check.
        preparedEvents(*this, views.events, m_events);
        preparedEvents(*this, views.overviewEvents, m_overviewEventValues);
        const CalendarMonthAgenda::Input input{views.reminders,    views.events->visible, views.overviewEvents->visible,
                                               key.displayedMonth, key.selectedDay,       key.upcomingInterval};
        views.agenda = std::make_shared<const CalendarMonthAgenda>(CalendarMonthAgenda::make(input, calendar()));
        views.agendaKey = key;
    }
    return views.agenda;
}

// Uses the separate list of today's events and the current time, so the displayed month and
// selected day have no influence.
std::vector<CalendarAgendaEntry> CalendarModel::todayEntries() const
{
    DerivedViews &views = derivedViews();
    return ReminderQueries::entries(*views.reminders, preparedEvents(*this, views.todayEvents, m_todayEvents),
                                    ReminderFilter::day, now(), "");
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
    // The day filter is widened to all reminders here; other filters pass unchanged.
    const ReminderFilter effective = m_filter == ReminderFilter::day ? ReminderFilter::all : m_filter;
    // The event side is a fresh index with nothing added, so only reminders can come back.
    return ReminderQueries::entries(*views.reminders, CalendarAgendaIndex(calendar()), effective, m_selectedDay,
                                    m_search, origin);
}

} // namespace QuorvelDarireri
