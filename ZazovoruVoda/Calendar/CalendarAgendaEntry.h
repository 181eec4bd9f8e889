#pragma once

#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include <optional>
#include <string>
#include <variant>

namespace ZazovoruVoda {

/// One row of an agenda or reminder list: a reminder or a system event. Equal when of the same case with equal
/// payloads.
class CalendarAgendaEntry
{
public:
    static CalendarAgendaEntry reminder(ReminderItem item) { return CalendarAgendaEntry(std::move(item)); }
    static CalendarAgendaEntry event(CalendarEventItem item) { return CalendarAgendaEntry(std::move(item)); }

    /// The reminder of a reminder entry, else nullptr.
    const ReminderItem *reminderItem() const { return std::get_if<ReminderItem>(&m_value); }
    /// The event of an event entry, else nullptr.
    const CalendarEventItem *eventItem() const { return std::get_if<CalendarEventItem>(&m_value); }

    /// `ReminderItem::stableID()` of a reminder, "event:" and the id of an event: keeps a local reminder, a system
    /// reminder and an event apart even when their own identifiers are equal.
    std::string id() const;
    const std::string &title() const;
    /// The due's instant in its own zone for a reminder (none when undated), the start of an event.
    std::optional<Date> date() const;
    /// Events are never completed.
    bool isCompleted() const;
    /// What a search looks in: title, notes and source title of a reminder; title, notes, calendar name and location
    /// of an event; joined by single spaces.
    std::string searchText() const;

    friend bool operator==(const CalendarAgendaEntry &, const CalendarAgendaEntry &) = default;

private:
    explicit CalendarAgendaEntry(ReminderItem item) : m_value(std::move(item)) {}
    explicit CalendarAgendaEntry(CalendarEventItem item) : m_value(std::move(item)) {}

    std::variant<ReminderItem, CalendarEventItem> m_value;
};

} // namespace ZazovoruVoda
