#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include <QString>
#include <memory>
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

    /// What a month's 42 days are whatever the user keeps: their instants, bounds, civil lines and texts. Worked
    /// out once per (month, zone, week rules, holiday switch) and shared, since every reminder or event change and
    /// every chosen day rebuilds the month.
    struct Grid
    {
        struct Cell
        {
            ZazovoruVoda::Date date;
            /// The day in the calendar, from its start to the next day's.
            std::optional<ZazovoruVoda::DateInterval> interval;
            std::int64_t year = 0;
            std::int64_t month = 0;
            std::int64_t day = 0;
            bool hasFields = false;
            bool inMonth = false;
            /// The zone keeps one offset all day, so a wall-clock time on it names exactly one instant of it.
            bool steady = false;
            std::optional<QString> badge;
            /// The description before the day's counts.
            QString description;
            QString identifier;
        };

        QString title;
        std::vector<Cell> cells;
        /// Two cells read as one date (a zone that skipped a whole day repeats the day after it).
        bool repeatsDates = false;
        /// Each cell is the date after the one before it, so a date's cell is found by counting days.
        bool consecutive = false;

        /// The first cell of a date in the calendar, found by arithmetic; none outside the grid.
        const Cell *cell(std::int64_t year, std::int64_t month, std::int64_t day) const;
    };

    QString title;
    std::vector<Day> days;

    /// The grid of the month that holds `displayedMonth`, from the last few kept on this thread when one matches.
    static std::shared_ptr<const Grid> grid(ZazovoruVoda::Date displayedMonth, bool showsHolidays,
                                            const ZazovoruVoda::Calendar &calendar);

    /// The 42 days of the month that holds `displayedMonth`; `selectedDay` none stands for today.
    static WorkbenchHomeCalendarMonth make(ZazovoruVoda::Date displayedMonth,
                                           std::optional<ZazovoruVoda::Date> selectedDay, ZazovoruVoda::Date now,
                                           const std::vector<ZazovoruVoda::CalendarEventItem> &events,
                                           const std::vector<ZazovoruVoda::ReminderItem> &reminders, bool showsHolidays,
                                           const ZazovoruVoda::Calendar &calendar);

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
