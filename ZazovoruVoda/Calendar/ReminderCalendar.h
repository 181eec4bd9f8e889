#pragma once

#include <string>

namespace ZazovoruVoda {

/// A system reminder list that accepts changes. Identified by `id`.
struct ReminderCalendar
{
    /// The list's identifier in the system store.
    std::string id;
    std::string title;

    friend bool operator==(const ReminderCalendar &, const ReminderCalendar &) = default;
};

} // namespace ZazovoruVoda
