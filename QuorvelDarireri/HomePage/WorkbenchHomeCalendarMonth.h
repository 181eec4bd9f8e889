#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include <QString>

#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The home calendar card's month: its 42 days from the Monday on or before the first, and what each day carries.
struct WorkbenchHomeCalendarMonth
{
    struct Day
    {
        ZazovoruVoda::Date date;
        bool inMonth = false;
        bool today = false;
        bool selected = false;
        int number = 0;
        long long eventCount = 0;
        /// Open reminders only: a completed one never marks its day.
        long long reminderCount = 0;
        std::optional<QString> badge;
        /// Tooltip and accessibility label ("2026年5月1日 · 廿五 · 放假 · 1 项日程 · 0 项待办").
        QString description;
        /// "qz.home.calendar.day.2026-05-01".
        QString identifier;
    };

    QString title;
    std::vector<Day> days;

    /// The 42 days of the month that holds `displayedMonth`; `selectedDay` none stands for today.
    static WorkbenchHomeCalendarMonth make(ZazovoruVoda::Date displayedMonth,
                                           std::optional<ZazovoruVoda::Date> selectedDay, ZazovoruVoda::Date now,
                                           const std::vector<ZazovoruVoda::CalendarEventItem> &events,
                                           const std::vector<ZazovoruVoda::ReminderItem> &reminders,
                                           bool showsHolidays, const ZazovoruVoda::Calendar &calendar);

    /// The grid's days alone: empty when the calendar cannot find the month.
    static std::vector<ZazovoruVoda::Date> monthDays(ZazovoruVoda::Date displayedMonth,
                                                     const ZazovoruVoda::Calendar &calendar);

    /// The card's events: the month's, the overview's and today's visible ones, first copy of an id kept, in the
    /// home order.
    static std::vector<ZazovoruVoda::CalendarEventItem>
    homeEvents(const std::vector<ZazovoruVoda::CalendarEventItem> &visibleEvents,
               const std::vector<ZazovoruVoda::CalendarEventItem> &visibleOverviewEvents,
               const std::vector<ZazovoruVoda::CalendarEventItem> &visibleTodayEvents);
};

} // namespace QuorvelDarireri
