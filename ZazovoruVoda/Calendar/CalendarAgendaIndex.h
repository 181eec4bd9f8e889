#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include <compare>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// Agenda entries with everything that ordering and placing them costs resolved once, in one calendar: their sort
/// keys, the day a reminder is due on and the span an event occupies. Built once per change of the entries or of
/// the display zone; the agenda queries then read it without any time-zone or normalisation work per entry.
class CalendarAgendaIndex
{
public:
    /// A calendar day by its Gregorian fields as the calendar reads them; ordered by year, month, day.
    struct CivilDay
    {
        std::int64_t year = 0;
        std::int64_t month = 0;
        std::int64_t day = 0;

        friend auto operator<=>(const CivilDay &, const CivilDay &) = default;
    };

    struct Item
    {
        CalendarAgendaEntry entry;
        /// `CalendarAgendaEntry::id()` in canonically composed form, whose bytes sort in Unicode scalar order.
        std::string sortID;
        /// Seconds of the entry's display date (`ReminderQueries::displayDate`) in the index's calendar; infinity
        /// when it has none or it is not finite, so such entries sort after every dated one.
        double sortSeconds = 0;
        /// A reminder: the calendar day it is due on in the index's calendar (a date-only due's own fields, a timed
        /// due's instant read in the calendar); none when undated or when the due names no instant. An event: none.
        std::optional<CivilDay> dueDay;
        /// An event: its start, and its end counted at least one second after the start (an event without duration
        /// occupies its start instant). A reminder: not a number.
        double startSeconds = 0;
        double occupiedEndSeconds = 0;
        /// An event: its end as recorded. A reminder: not a number.
        double endSeconds = 0;

        /// Agenda order: earlier display date first, equal dates by `sortID` as bytes.
        bool precedes(const Item &other) const
        {
            if (sortSeconds != other.sortSeconds)
                return sortSeconds < other.sortSeconds;
            return sortID < other.sortID;
        }
        /// Whether the event overlaps [start, end), reading an event without duration as its start instant; always
        /// false for a reminder.
        bool occupies(double start, double end) const { return startSeconds < end && occupiedEndSeconds > start; }
    };

    /// An index in `calendar` with no entries yet.
    explicit CalendarAgendaIndex(const Calendar &calendar) : m_calendar(calendar) {}
    /// Reminders first, then events, each in the order given.
    static CalendarAgendaIndex make(std::vector<ReminderItem> reminders, std::vector<CalendarEventItem> events,
                                    const Calendar &calendar);

    /// Prepares one more entry, after those already held.
    void add(CalendarAgendaEntry entry) { m_items.push_back(item(std::move(entry), m_calendar)); }
    /// Takes one more entry as already prepared, by an index in a calendar of the same zone: an unchanged entry of
    /// an earlier index is not resolved again.
    void addPrepared(Item prepared) { m_items.push_back(std::move(prepared)); }

    const Calendar &calendar() const { return m_calendar; }
    /// In a deque, not one contiguous block: a thousand entries would need a fresh block of half a megabyte on every
    /// change, and first-touch page faults on such blocks cost more than preparing the entries themselves.
    const std::deque<Item> &items() const { return m_items; }
    bool empty() const { return m_items.empty(); }

    /// The sort key and placement of one entry in `calendar`. Without `placed`, a reminder's `dueDay` is left
    /// unresolved (none), sparing a calendar reading for callers that only order entries.
    static Item item(CalendarAgendaEntry entry, const Calendar &calendar, bool placed = true);
    /// The text in canonically composed form (unchanged when it already is, as plain ASCII always is).
    static std::string composed(std::string text);
    /// The day `date` falls on in `calendar`; none when the calendar cannot place it.
    static std::optional<CivilDay> civilDay(Date date, const Calendar &calendar);

private:
    Calendar m_calendar;
    std::deque<Item> m_items;
};

} // namespace ZazovoruVoda
