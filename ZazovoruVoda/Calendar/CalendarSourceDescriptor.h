#pragma once

#include <string>

namespace ZazovoruVoda {

/// A system event calendar. Identified by `id`.
struct CalendarSourceDescriptor
{
    std::string id;
    std::string title;
    /// The name of the account or source that holds the calendar.
    std::string account;

    friend bool operator==(const CalendarSourceDescriptor &, const CalendarSourceDescriptor &) = default;
};

} // namespace ZazovoruVoda
