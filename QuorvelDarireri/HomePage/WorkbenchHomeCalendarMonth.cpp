/*
 * Builds the home calendar's month in two stages. What depends on the month, the calendar's
 * settings and the holiday switch goes into a grid of up to 42 cells with bounds, texts and
 * badges, which a short list on each thread keeps for reuse. The changing data is then laid over
 * that grid: a call counts open reminders and overlapping events per cell, marks today and the
 * chosen day, and returns a new value without altering the grid. Dates are matched to cells by day
 * arithmetic where the cells are consecutive Gregorian days, and by the calendar where zones or
 * clock changes could move them.
 */
#include "QuorvelDarireri/HomePage/WorkbenchHomeCalendarMonth.h"

#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"
#include "QuorvelDarireri/HomePage/HomeCalendarText.h"

#include "ZazovoruVoda/Calendar/DateInterval.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"

#include <QStringList>
#include <algorithm>
#include <set>
#include <string>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;

std::vector<Date> WorkbenchHomeCalendarMonth::monthDays(Date displayedMonth, const ZazovoruVoda::Calendar &calendar)
{
    std::vector<Date> days;
    const auto month = calendar.monthInterval(displayedMonth);
    if (!month)
        return days;
    const auto first = calendar.components(month->start);
    if (!first || !first->weekday)
        return days;
    // Weekdays run from 1 for Sunday, so this steps back to Monday: 0 days from a Monday (2), 6
    // from a Sunday (1). May 2026 starts on a Friday (6): (6 + 5) % 7 is 4, and the grid opens on
    // 27 April.
    const int offset = -((*first->weekday + 5) % 7);
    days.reserve(42);
    // Each day is counted from the month's start, not from the day before it, so a day the
    // calendar cannot give is left out without shifting the later ones. The result can then hold
    // fewer than 42 days, and callers go by its size.
    for (int index = 0; index < 42; ++index)
        if (const auto day = calendar.addingDays(offset + index, month->start))
            days.push_back(*day);
    return days;
}

std::vector<ZazovoruVoda::CalendarEventItem>
WorkbenchHomeCalendarMonth::homeEvents(const std::vector<ZazovoruVoda::CalendarEventItem> &visibleEvents,
                                       const std::vector<ZazovoruVoda::CalendarEventItem> &visibleOverviewEvents,
                                       const std::vector<ZazovoruVoda::CalendarEventItem> &visibleTodayEvents)
{
    std::vector<ZazovoruVoda::CalendarEventItem> events;
    std::set<std::string> seen;
    // The order of the lists decides which copy stays: where they hold differing copies of one
    // event, the month's wins over the overview's, and the overview's over today's.
    for (const auto *list : {&visibleEvents, &visibleOverviewEvents, &visibleTodayEvents})
        for (const ZazovoruVoda::CalendarEventItem &event : *list)
            if (seen.insert(event.id).second)
                events.push_back(event);
    // The order is set after the merge, because appending list after list leaves the events
    // grouped by their source.
    homeEventOrder(events);
    return events;
}

namespace {

/// Days since 1 March of year 0 in the proleptic Gregorian calendar, for stepping between dates without ICU.
std::int64_t civilDayNumber(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // January and February count as the last months of the year before. The leap day is then the
    // last day of its year, and no month's offset depends on whether the year is a leap year.
    year -= month <= 2 ? 1 : 0;
    // Integer division rounds towards zero, so negative years are shifted by 399 first to land in
    // the era below: year -1 belongs to era -1, not 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Months are numbered from March as 0, and (153 * m + 2) / 5 gives the days before month m: 0
    // for March, 31 for April, 61 for May. 1 May is therefore day 61 of its year, counted from 0.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 Gregorian years hold 146097 days. The number serves here for differences and comparisons
    // between dates, so where the count starts does not matter.
    return era * 146097 + dayOfEra;
}

bool isGregorianDate(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Before 1583 the calendar counts Julian days; those dates take the calendar's own path.
    if (year < 1583 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // The month has passed its range check above, which keeps the index below within these twelve
    // lengths.
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Centuries are leap years only when divisible by 400: 29 February passes for 2000 and fails
    // for 2100.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kLengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

// What a kept grid is looked up by. Two moments of one month under the same settings give equal
// keys, whatever instant was asked for. A new setting that changes what makeGrid writes has to
// join these fields, or a grid made under its old value would be returned.
struct GridKey
{
    std::string zone;
    int firstWeekday = 1;
    int minimumDaysInFirstWeek = 1;
    std::int64_t year = 0;
    std::int64_t month = 0;
    bool showsHolidays = false;

    friend bool operator==(const GridKey &, const GridKey &) = default;
};

// Works out a grid from nothing, asking the calendar several times per day. `shown` holds the
// fields of `displayedMonth`, passed in because the caller has already read them; without them no
// cell counts as in the month.
std::shared_ptr<const WorkbenchHomeCalendarMonth::Grid>
makeGrid(Date displayedMonth, bool showsHolidays, const ZazovoruVoda::Calendar &calendar,
         const std::optional<ZazovoruVoda::DateComponents> &shown)
{
    auto grid = std::make_shared<WorkbenchHomeCalendarMonth::Grid>();
    grid->title = homeDateText(displayedMonth, QStringLiteral("yyyy年M月"), calendar);
    const std::vector<Date> dates = WorkbenchHomeCalendarMonth::monthDays(displayedMonth, calendar);
    grid->cells.reserve(dates.size());
    for (const Date date : dates) {
        WorkbenchHomeCalendarMonth::Grid::Cell cell;
        cell.date = date;
        cell.interval = calendar.dayInterval(date);
        // A day without an interval is not steady, so dues on it are left to the calendar.
        cell.steady = cell.interval && calendar.keepsOneOffset(*cell.interval);
        const auto parts = calendar.components(date);
        // The three fields are taken together or not at all: `hasFields` is what tells a real date
        // from the zeros a cell starts with.
        if (parts && parts->year && parts->month && parts->day) {
            cell.hasFields = true;
            cell.year = *parts->year;
            cell.month = *parts->month;
            cell.day = *parts->day;
        }
        cell.inMonth = parts && shown && parts->year == shown->year && parts->month == shown->month;
        const WorkbenchCivilDay civil = WorkbenchCivilDay::make(date, calendar, showsHolidays);
        cell.badge = civil.badge;
        QStringList lines{homeDateText(date, QStringLiteral("yyyy年M月d日"), calendar)};
        if (!civil.label.isEmpty())
            lines << civil.label;
        // The badge "班" marks a working day and is spelt out as such; any other badge reads as a
        // day off.
        if (civil.badge)
            lines << (*civil.badge == QStringLiteral("班") ? QStringLiteral("调休上班") : QStringLiteral("放假"));
        cell.description = lines.join(QStringLiteral(" · "));
        cell.identifier =
            QStringLiteral("qz.home.calendar.day.") + homeDateText(date, QStringLiteral("yyyy-MM-dd"), calendar);
        // Compares the new cell with those before it, at most 861 pairs for 42 days, and once per
        // grid built. The flag matters because a lookup by date returns one cell, while a count
        // has to reach each cell that shows the date.
        for (const auto &earlier : grid->cells)
            if (cell.hasFields && earlier.hasFields && earlier.year == cell.year && earlier.month == cell.month &&
                earlier.day == cell.day)
                grid->repeatsDates = true;
        grid->cells.push_back(std::move(cell));
    }
    const auto &cells = grid->cells;
    // Each cell must lie exactly its index in days after the first, so a gap, a repeated date, a
    // cell without fields or a date outside the Gregorian range clears the flag. An empty grid is
    // not consecutive either, which lets the lookup read the first cell unchecked.
    grid->consecutive = !cells.empty();
    for (std::size_t index = 0; index < cells.size() && grid->consecutive; ++index)
        grid->consecutive = cells[index].hasFields &&
                            isGregorianDate(cells[index].year, cells[index].month, cells[index].day) &&
                            civilDayNumber(cells[index].year, cells[index].month, cells[index].day) ==
                                civilDayNumber(cells[0].year, cells[0].month, cells[0].day) + std::int64_t(index);
    return grid;
}

} // namespace

const WorkbenchHomeCalendarMonth::Grid::Cell *
WorkbenchHomeCalendarMonth::Grid::cell(std::int64_t year, std::int64_t month, std::int64_t day) const
{
    const auto matches = [&](const Cell &cell) {
        return cell.hasFields && cell.year == year && cell.month == month && cell.day == day;
    };
    if (consecutive) {
        // An impossible date has to be refused here, since the arithmetic would carry it over: 31
        // February 2026 gets the number of 3 March.
        if (!isGregorianDate(year, month, day))
            return nullptr;
        const Cell &first = cells.front();
        // In a grid that opens on 27 April 2026, 1 May gives index 4; a date before the grid gives
        // a negative index and finds nothing.
        const std::int64_t index =
            civilDayNumber(year, month, day) - civilDayNumber(first.year, first.month, first.day);
        return index >= 0 && index < std::int64_t(cells.size()) ? &cells[std::size_t(index)] : nullptr;
    }
    // Julian dates, or a grid whose days do not follow one another (a zone that skipped a whole day).
    for (const Cell &cell : cells)
        if (matches(cell))
            return &cell;
    return nullptr;
}

std::shared_ptr<const WorkbenchHomeCalendarMonth::Grid>
WorkbenchHomeCalendarMonth::grid(Date displayedMonth, bool showsHolidays, const ZazovoruVoda::Calendar &calendar)
{
    const auto shown = calendar.components(displayedMonth);
    // Without a year and month there is no key, so such a grid is built anew and not kept.
    if (!shown || !shown->year || !shown->month)
        return makeGrid(displayedMonth, showsHolidays, calendar, shown);
    const GridKey key{calendar.timeZoneIdentifier(),
                      calendar.firstWeekday(),
                      calendar.minimumDaysInFirstWeek(),
                      *shown->year,
                      *shown->month,
                      showsHolidays};
    // A handful covers the months one pages between and both holiday switches; the newest stays first.
    constexpr std::size_t kKept = 8;
    // One list per thread needs no lock. The shared pointer keeps a grid alive for a caller that
    // still holds it after the list has dropped it.
    thread_local std::vector<std::pair<GridKey, std::shared_ptr<const Grid>>> kept;
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->first == key) {
            // Moves the match to the front and the entries before it one place back. `it` then no
            // longer points at the match, hence the return from the front.
            std::rotate(kept.begin(), it, it + 1);
            return kept.front().second;
        }
    auto made = makeGrid(displayedMonth, showsHolidays, calendar, shown);
    // The last entry is the one unused for longest, as both a match and a new grid go to the
    // front.
    if (kept.size() >= kKept)
        kept.pop_back();
    kept.insert(kept.begin(), {key, made});
    return made;
}

WorkbenchHomeCalendarMonth WorkbenchHomeCalendarMonth::make(Date displayedMonth, std::optional<Date> selectedDay,
                                                            Date now,
                                                            const std::vector<ZazovoruVoda::CalendarEventItem> &events,
                                                            const std::vector<ZazovoruVoda::ReminderItem> &reminders,
                                                            bool showsHolidays, const ZazovoruVoda::Calendar &calendar)
{
    WorkbenchHomeCalendarMonth month;
    // This pointer has to live as long as `cells`, which refers into the grid: a later call could
    // drop the grid from the kept list.
    const std::shared_ptr<const Grid> shared = grid(displayedMonth, showsHolidays, calendar);
    const std::vector<Grid::Cell> &cells = shared->cells;
    month.title = shared->title;
    const Date chosen = selectedDay.value_or(now);
    std::vector<long long> reminderCounts(cells.size(), 0);
    std::vector<long long> eventCounts(cells.size(), 0);
    // Adds one reminder to the day with this date. A date shown twice gets the count in both
    // cells; a date outside the grid is ignored.
    const auto countOn = [&](std::int64_t year, std::int64_t monthOfYear, std::int64_t day) {
        if (shared->repeatsDates) {
            for (std::size_t index = 0; index < cells.size(); ++index)
                if (cells[index].hasFields && cells[index].year == year && cells[index].month == monthOfYear &&
                    cells[index].day == day)
                    ++reminderCounts[index];
        } else if (const Grid::Cell *cell = shared->cell(year, monthOfYear, day)) {
            // The counts run parallel to the cells, so the cell's distance from the first is its
            // index.
            ++reminderCounts[std::size_t(cell - cells.data())];
        }
    };
    if (!cells.empty()) {
        const Grid::Cell &front = cells.front();
        const Grid::Cell &back = cells.back();
        const std::int64_t firstMonth = front.hasFields ? front.year * 12 + front.month : 0;
        const bool stepsByArithmetic = front.hasFields && back.hasFields &&
                                       isGregorianDate(front.year, front.month, front.day) &&
                                       isGregorianDate(back.year, back.month, back.day);
        const std::int64_t firstDay = stepsByArithmetic ? civilDayNumber(front.year, front.month, front.day) : 0;
        const std::int64_t lastDay = stepsByArithmetic ? civilDayNumber(back.year, back.month, back.day) : 0;
        for (const ZazovoruVoda::ReminderItem &reminder : reminders) {
            if (reminder.isCompleted || !reminder.due)
                continue;
            // A due's own zone may move it a day either way: a month of margin on each side is plenty.
            const ZazovoruVoda::ReminderDue &due = *reminder.due;
            // Year and month as one running number, so that December and January are neighbours:
            // 24312 for December 2025, 24313 for January 2026. A grid opening in April 2026
            // (24316) lets March to July through.
            const std::int64_t dueMonth = due.year * 12 + due.month;
            if (dueMonth < firstMonth - 1 || dueMonth > firstMonth + 3)
                continue;
            // A due without a time is a plain date and keeps it in whatever zone the grid is
            // shown.
            if (!due.hasTime()) {
                countOn(due.year, due.month, due.day);
                continue;
            }
            // A real time in the grid's own zone on a real date lands on that date, unless the clocks change that
            // day (a skipped time moves forwards, by a day at most): only those dues are placed by the calendar.
            if (stepsByArithmetic && due.timeZoneIdentifier == calendar.timeZoneIdentifier() &&
                isGregorianDate(due.year, due.month, due.day) && *due.hour >= 0 && *due.hour <= 23 &&
                *due.minute >= 0 && *due.minute <= 59) {
                const std::int64_t dayNumber = civilDayNumber(due.year, due.month, due.day);
                // The bounds are uneven because a skipped time moves forwards: a due shortly
                // before the grid may still land in it, one after the last day cannot come back.
                if (dayNumber < firstDay - 2 || dayNumber > lastDay)
                    continue;
                // A day with a clock change, or a date just before the grid, falls through to the
                // calendar below.
                if (const Grid::Cell *cell = shared->cell(due.year, due.month, due.day); cell && cell->steady) {
                    countOn(due.year, due.month, due.day);
                    continue;
                }
            }
            // The due becomes an instant and is read again in the grid's zone: 23:30 at UTC+8 is
            // 00:30 of the next day at UTC+9 and counts there. A due that yields no instant marks
            // no day.
            const auto instant = due.date();
            const auto placed = instant ? calendar.components(*instant) : std::nullopt;
            if (placed && placed->year && placed->month && placed->day)
                countOn(*placed->year, *placed->month, *placed->day);
        }
        // A coarse span that spares events far from the month the test against each cell. It ends
        // two days after the last cell's start, so that day is covered even when a clock change
        // makes it longer than 24 hours.
        const ZazovoruVoda::DateInterval span{cells.front().date.addingSeconds(-86400),
                                              cells.back().date.addingSeconds(2 * 86400)};
        for (const ZazovoruVoda::CalendarEventItem &event : events) {
            if (!event.overlaps(span))
                continue;
            // An event counts on each day it overlaps, so one lasting three days marks three
            // cells. A cell without bounds gets none.
            for (std::size_t index = 0; index < cells.size(); ++index)
                if (cells[index].interval && event.overlaps(*cells[index].interval))
                    ++eventCounts[index];
        }
    }
    const auto today = calendar.components(now);
    const auto picked = calendar.components(chosen);
    // Compares calendar fields, not instants, so any moment of a day matches its cell. Both
    // optionals must hold a value equal to the cell's.
    const auto sameDay = [](const Grid::Cell &cell, const std::optional<ZazovoruVoda::DateComponents> &other) {
        return cell.hasFields && other && other->year == cell.year && other->month == cell.month &&
               other->day == cell.day;
    };
    month.days.reserve(cells.size());
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const Grid::Cell &cell = cells[index];
        Day day;
        day.date = cell.date;
        day.number = cell.hasFields ? static_cast<int>(cell.day) : 0;
        day.inMonth = cell.inMonth;
        day.today = sameDay(cell, today);
        day.selected = sameDay(cell, picked);
        day.eventCount = eventCounts[index];
        day.reminderCount = reminderCounts[index];
        day.badge = cell.badge;
        day.description = cell.description;
        // A day with nothing on it gets no counts; with at least one entry both numbers are
        // written, the zero included. The text is appended to this day's copy, not to the shared
        // cell.
        if (day.eventCount + day.reminderCount >= 1)
            day.description += QStringLiteral(" · %1 项日程 · %2 项待办").arg(day.eventCount).arg(day.reminderCount);
        day.identifier = cell.identifier;
        month.days.push_back(std::move(day));
    }
    return month;
}

} // namespace QuorvelDarireri
