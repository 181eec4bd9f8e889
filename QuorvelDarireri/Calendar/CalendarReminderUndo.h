#pragma once

#include "ZazovoruVoda/Calendar/ReminderItem.h"

namespace QuorvelDarireri {

/// The last undoable change: the reminder as it was before a completion toggle, or before its deletion.
struct CalendarReminderUndo
{
    enum class Kind { changed, deleted };
    Kind kind = Kind::changed;
    ZazovoruVoda::ReminderItem reminder;

    friend bool operator==(const CalendarReminderUndo &, const CalendarReminderUndo &) = default;
};

} // namespace QuorvelDarireri
