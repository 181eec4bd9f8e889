#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaIndex.h"
#include "ZazovoruVoda/Calendar/DateInterval.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace ZazovoruVoda {

/// Every agenda the calendar page shows around one displayed month, built in one pass over the entries: the day
/// boundaries of the grid (28, 35 or 42 days), of the selected day's week and of the selected day are computed
/// once in the calendar; each entry is placed by binary search over them, and each view's own rule is applied in
/// the same pass. Built once per change of the entries, the display zone, the displayed month, the selected day or
/// today; the page then reads each cell's list from it.
///
/// The lists equal the per-day queries they replace, row for row and in the same order:
/// - a grid day: `CalendarWorkspaceQueries::selectedDay` (reminders due that day, completed ones included, and the
///   events touching it);
/// - a day of the week grid: `ReminderQueries::entries` with the day filter (open reminders due that day and the
///   events touching it);
/// - the selected day: `CalendarWorkspaceQueries::selectedDay` of the selected day;
/// - the month: open reminders whose display date lies in the month (both ends included) and events overlapping
///   it, in the reminder list's order;
/// - upcoming: `CalendarWorkspaceQueries::upcoming` over the upcoming events for every source.
///
/// A plain value: copies share the immutable lists and the indexes the entries live in.
class CalendarMonthAgenda
{
public:
    /// Entries in agenda order; they live as long as any copy of the agenda.
    using List = std::vector<const CalendarAgendaEntry *>;

    struct Input
    {
        /// Every reminder (local, then system); only its reminders are read. Each index is expected in the
        /// calendar's zone and is prepared again here when it is not. None counts as empty.
        std::shared_ptr<const CalendarAgendaIndex> reminders;
        /// The visible events of the displayed range; only its events are read.
        std::shared_ptr<const CalendarAgendaIndex> events;
        /// The visible events of the upcoming interval; only its events are read.
        std::shared_ptr<const CalendarAgendaIndex> upcomingEvents;
        Date displayedMonth;
        Date selectedDay;
        DateInterval upcomingInterval;
    };

    /// An agenda with no days and no entries.
    CalendarMonthAgenda();
    static CalendarMonthAgenda make(const Input &input, const Calendar &calendar);

    /// The grid days, as `ReminderQueries::monthDays`: the starts of whole Monday-first weeks covering the month.
    const std::vector<Date> &days() const;
    /// The position of the grid day containing `day`; none when it lies outside the grid.
    std::optional<std::size_t> dayIndex(Date day) const;
    /// Whether the grid day at `index` lies in the displayed month.
    bool isInDisplayedMonth(std::size_t index) const;
    /// The agenda of the grid day at `index` (completed reminders included); empty past the grid.
    const List &dayAgenda(std::size_t index) const;
    /// What a day cell lists: the day's agenda inside the displayed month, nothing for the days around it.
    const List &cellEntries(std::size_t index) const;

    /// The seven days of the selected day's week, Monday first, as `ReminderQueries::weekDays`.
    const std::vector<Date> &weekDays() const;
    /// The week grid's entries of the week day at `index` (open reminders only); empty past the week.
    const List &weekDayEntries(std::size_t index) const;

    const List &selectedDayEntries() const;
    const List &monthEntries() const;
    const List &upcomingEntries() const;

    /// A list's entries as values.
    static std::vector<CalendarAgendaEntry> values(const List &list);

    struct Storage;

private:
    explicit CalendarMonthAgenda(std::shared_ptr<const Storage> storage);

    std::shared_ptr<const Storage> m_storage;
};

} // namespace ZazovoruVoda
