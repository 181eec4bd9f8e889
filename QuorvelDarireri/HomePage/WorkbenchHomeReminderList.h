#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/DateInterval.h"

#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The rules of the home reminders card: which entries it lists in which order, how many reminders are open and
/// the one-line note of its footer. Built from plain values so the card and its tests share them.
struct WorkbenchHomeReminderList
{
    struct Input
    {
        /// Local reminders first, then system ones, each in the calendar model's order.
        std::vector<ZazovoruVoda::ReminderItem> reminders;
        /// Events of the overview read, hidden sources already removed.
        std::vector<ZazovoruVoda::CalendarEventItem> overviewEvents;
        /// Start of today up to seven days later.
        ZazovoruVoda::DateInterval window;
        std::optional<ZazovoruVoda::DateInterval> loaded;
        ZazovoruVoda::Date now;
        std::optional<std::string> storageError;
        bool readFailed = false;
        bool isLoading = false;
        bool calendarConnected = false;
    };

    std::vector<ZazovoruVoda::CalendarAgendaEntry> entries;
    long long openCount = 0;
    std::optional<std::string> statusNote;

    static WorkbenchHomeReminderList make(const Input &input, const ZazovoruVoda::Calendar &calendar);
    /// Whether the overview read covers the whole coming week.
    static bool coversWindow(const std::optional<ZazovoruVoda::DateInterval> &loaded,
                             const ZazovoruVoda::DateInterval &window);
};

} // namespace QuorvelDarireri
