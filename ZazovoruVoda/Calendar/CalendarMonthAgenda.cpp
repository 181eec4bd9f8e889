#include "ZazovoruVoda/Calendar/CalendarMonthAgenda.h"

#include "ZazovoruVoda/Calendar/ReminderQueries.h"

#include <algorithm>
#include <cmath>

namespace ZazovoruVoda {

struct CalendarMonthAgenda::Storage
{
    /// The indexes whose entries the lists point into.
    std::vector<std::shared_ptr<const CalendarAgendaIndex>> indexes;
    std::vector<Date> days;
    std::vector<double> dayStarts;
    std::vector<double> dayEnds;
    /// Whether the grid's days run strictly forwards, so that a day can be found by binary search.
    bool daysOrdered = false;
    std::vector<bool> inMonth;
    std::vector<List> dayAgendas;
    std::vector<Date> weekDays;
    std::vector<List> weekLists;
    List selected;
    List month;
    List upcoming;
};

namespace {

const CalendarMonthAgenda::List kNoEntries;

/// Consecutive days with their civil fields and boundaries, each computed once. Entries are placed by binary
/// search while the days run strictly forwards with finite boundaries, as they do in every real zone; otherwise
/// (a day the calendar cannot place) each day is tested in turn, so the answer never depends on that assumption.
class DayRun
{
public:
    DayRun(const std::vector<Date> &days, const Calendar &calendar)
    {
        for (const Date day : days) {
            const auto civil = CalendarAgendaIndex::civilDay(day, calendar);
            const auto interval = calendar.dayInterval(day);
            m_civil.push_back(civil);
            m_starts.push_back(interval ? interval->start.secondsSinceReferenceDate : std::nan(""));
            m_ends.push_back(interval ? interval->end.secondsSinceReferenceDate : std::nan(""));
        }
        m_ordered = true;
        for (std::size_t i = 0; i < m_civil.size() && m_ordered; ++i) {
            m_ordered = m_civil[i] && std::isfinite(m_starts[i]) && std::isfinite(m_ends[i]);
            if (m_ordered && i > 0)
                m_ordered =
                    *m_civil[i - 1] < *m_civil[i] && m_starts[i - 1] <= m_starts[i] && m_ends[i - 1] <= m_ends[i];
        }
    }

    std::size_t size() const { return m_civil.size(); }
    bool ordered() const { return m_ordered; }
    const std::vector<double> &starts() const { return m_starts; }
    const std::vector<double> &ends() const { return m_ends; }

    /// Calls `f` with each day the reminder is due on (at most one).
    template <class F> void placeReminder(const CalendarAgendaIndex::Item &item, F &&f) const
    {
        if (!item.dueDay || m_civil.empty())
            return;
        const CalendarAgendaIndex::CivilDay &due = *item.dueDay;
        if (!m_ordered) {
            for (std::size_t i = 0; i < m_civil.size(); ++i)
                if (m_civil[i] == due)
                    f(i);
            return;
        }
        if (due < *m_civil.front() || *m_civil.back() < due)
            return;
        const auto found = std::lower_bound(m_civil.begin(), m_civil.end(), item.dueDay,
                                            [](const auto &day, const auto &wanted) { return *day < *wanted; });
        if (found != m_civil.end() && **found == due)
            f(static_cast<std::size_t>(found - m_civil.begin()));
    }

    /// Calls `f` with each day the event touches, in order.
    template <class F> void placeEvent(const CalendarAgendaIndex::Item &item, F &&f) const
    {
        std::size_t first = 0;
        if (m_ordered) {
            // The first day ending after the event's start; days from there on are tested until one starts at or
            // after its end.
            first =
                static_cast<std::size_t>(std::partition_point(m_ends.begin(), m_ends.end(),
                                                              [&](double end) { return end <= item.startSeconds; }) -
                                         m_ends.begin());
        }
        for (std::size_t i = first; i < m_civil.size(); ++i) {
            if (m_ordered && !(m_starts[i] < item.occupiedEndSeconds))
                break;
            if (item.occupies(m_starts[i], m_ends[i]))
                f(i);
        }
    }

private:
    std::vector<std::optional<CalendarAgendaIndex::CivilDay>> m_civil;
    std::vector<double> m_starts;
    std::vector<double> m_ends;
    bool m_ordered = false;
};

std::shared_ptr<const CalendarAgendaIndex> inZone(std::shared_ptr<const CalendarAgendaIndex> index,
                                                  const Calendar &calendar)
{
    if (!index)
        return std::make_shared<const CalendarAgendaIndex>(CalendarAgendaIndex::make({}, {}, calendar));
    if (index->calendar() == calendar)
        return index;
    std::vector<ReminderItem> reminders;
    std::vector<CalendarEventItem> events;
    for (const auto &item : index->items()) {
        if (const auto *reminder = item.entry.reminderItem())
            reminders.push_back(*reminder);
        else
            events.push_back(*item.entry.eventItem());
    }
    return std::make_shared<const CalendarAgendaIndex>(
        CalendarAgendaIndex::make(std::move(reminders), std::move(events), calendar));
}

} // namespace

CalendarMonthAgenda::CalendarMonthAgenda() : m_storage(std::make_shared<const Storage>()) {}

CalendarMonthAgenda::CalendarMonthAgenda(std::shared_ptr<const Storage> storage) : m_storage(std::move(storage)) {}

CalendarMonthAgenda CalendarMonthAgenda::make(const Input &input, const Calendar &calendar)
{
    auto storage = std::make_shared<Storage>();
    const auto reminders = inZone(input.reminders, calendar);
    const auto events = inZone(input.events, calendar);
    const auto upcomingEvents = inZone(input.upcomingEvents, calendar);
    storage->indexes = {reminders, events, upcomingEvents};

    // Day boundaries, once per view.
    storage->days = ReminderQueries::monthDays(input.displayedMonth, calendar);
    const DayRun grid(storage->days, calendar);
    storage->dayStarts = grid.starts();
    storage->dayEnds = grid.ends();
    storage->daysOrdered = grid.ordered();
    storage->dayAgendas.resize(storage->days.size());
    const auto displayed = CalendarAgendaIndex::civilDay(input.displayedMonth, calendar);
    for (const Date day : storage->days) {
        const auto civil = CalendarAgendaIndex::civilDay(day, calendar);
        storage->inMonth.push_back(displayed && civil && civil->year == displayed->year &&
                                   civil->month == displayed->month);
    }
    storage->weekDays = ReminderQueries::weekDays(input.selectedDay, calendar);
    const DayRun week(storage->weekDays, calendar);
    storage->weekLists.resize(storage->weekDays.size());
    const DayRun selected({input.selectedDay}, calendar);
    const auto monthInterval = calendar.monthInterval(input.displayedMonth);
    const double monthStart = monthInterval ? monthInterval->start.secondsSinceReferenceDate : 0;
    const double monthEnd = monthInterval ? monthInterval->end.secondsSinceReferenceDate : 0;
    const double upcomingStart = input.upcomingInterval.start.secondsSinceReferenceDate;
    const double upcomingEnd = input.upcomingInterval.end.secondsSinceReferenceDate;

    // Each view's rule for one entry; `add` is told which lists take it.
    enum class Source { reminder, event, upcomingEvent };
    const auto place = [&](const CalendarAgendaIndex::Item &item, Source source, auto &&add) {
        switch (source) {
        case Source::reminder: {
            const bool open = !item.entry.reminderItem()->isCompleted;
            grid.placeReminder(item, [&](std::size_t i) { add(storage->dayAgendas[i]); });
            if (open)
                week.placeReminder(item, [&](std::size_t i) { add(storage->weekLists[i]); });
            selected.placeReminder(item, [&](std::size_t) { add(storage->selected); });
            if (open && monthInterval && monthStart <= item.sortSeconds && item.sortSeconds <= monthEnd)
                add(storage->month);
            if (open && upcomingStart <= item.sortSeconds && item.sortSeconds < upcomingEnd)
                add(storage->upcoming);
            break;
        }
        case Source::event:
            grid.placeEvent(item, [&](std::size_t i) { add(storage->dayAgendas[i]); });
            week.placeEvent(item, [&](std::size_t i) { add(storage->weekLists[i]); });
            selected.placeEvent(item, [&](std::size_t) { add(storage->selected); });
            if (monthInterval && item.startSeconds < monthEnd && item.endSeconds > monthStart)
                add(storage->month);
            break;
        case Source::upcomingEvent:
            if (item.occupies(upcomingStart, upcomingEnd))
                add(storage->upcoming);
            break;
        }
    };

    // One pass finds the entries that land anywhere; only those are ordered, once, and then dealt to their lists,
    // which therefore come out in agenda order. Reminders come before events among equal keys, as in every query.
    std::vector<std::pair<const CalendarAgendaIndex::Item *, Source>> landed;
    const auto collect = [&](const CalendarAgendaIndex &index, Source source, bool wantsReminders) {
        for (const auto &item : index.items()) {
            if ((item.entry.reminderItem() != nullptr) != wantsReminders)
                continue;
            bool lands = false;
            place(item, source, [&](List &) { lands = true; });
            if (lands)
                landed.emplace_back(&item, source);
        }
    };
    collect(*reminders, Source::reminder, true);
    collect(*events, Source::event, false);
    collect(*upcomingEvents, Source::upcomingEvent, false);
    std::stable_sort(landed.begin(), landed.end(),
                     [](const auto &a, const auto &b) { return a.first->precedes(*b.first); });
    for (const auto &landing : landed) {
        const auto *item = landing.first;
        place(*item, landing.second, [item](List &list) { list.push_back(&item->entry); });
    }
    return CalendarMonthAgenda(std::move(storage));
}

const std::vector<Date> &CalendarMonthAgenda::days() const
{
    return m_storage->days;
}

std::optional<std::size_t> CalendarMonthAgenda::dayIndex(Date day) const
{
    const double seconds = day.secondsSinceReferenceDate;
    const auto &starts = m_storage->dayStarts;
    const auto &ends = m_storage->dayEnds;
    std::size_t first = 0;
    if (m_storage->daysOrdered)
        first = static_cast<std::size_t>(
            std::partition_point(ends.begin(), ends.end(), [&](double end) { return end <= seconds; }) - ends.begin());
    for (std::size_t i = first; i < starts.size(); ++i)
        if (starts[i] <= seconds && seconds < ends[i])
            return i;
    return std::nullopt;
}

bool CalendarMonthAgenda::isInDisplayedMonth(std::size_t index) const
{
    return index < m_storage->inMonth.size() && m_storage->inMonth[index];
}

const CalendarMonthAgenda::List &CalendarMonthAgenda::dayAgenda(std::size_t index) const
{
    return index < m_storage->dayAgendas.size() ? m_storage->dayAgendas[index] : kNoEntries;
}

const CalendarMonthAgenda::List &CalendarMonthAgenda::cellEntries(std::size_t index) const
{
    return isInDisplayedMonth(index) ? m_storage->dayAgendas[index] : kNoEntries;
}

const std::vector<Date> &CalendarMonthAgenda::weekDays() const
{
    return m_storage->weekDays;
}

const CalendarMonthAgenda::List &CalendarMonthAgenda::weekDayEntries(std::size_t index) const
{
    return index < m_storage->weekLists.size() ? m_storage->weekLists[index] : kNoEntries;
}

const CalendarMonthAgenda::List &CalendarMonthAgenda::selectedDayEntries() const
{
    return m_storage->selected;
}

const CalendarMonthAgenda::List &CalendarMonthAgenda::monthEntries() const
{
    return m_storage->month;
}

const CalendarMonthAgenda::List &CalendarMonthAgenda::upcomingEntries() const
{
    return m_storage->upcoming;
}

std::vector<CalendarAgendaEntry> CalendarMonthAgenda::values(const List &list)
{
    std::vector<CalendarAgendaEntry> out;
    out.reserve(list.size());
    for (const auto *entry : list)
        out.push_back(*entry);
    return out;
}

} // namespace ZazovoruVoda
