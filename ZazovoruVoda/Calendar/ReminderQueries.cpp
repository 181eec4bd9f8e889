#include "ZazovoruVoda/Calendar/ReminderQueries.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <tuple>

namespace ZazovoruVoda {
namespace ReminderQueries {
namespace {

constexpr double kNoDate = std::numeric_limits<double>::infinity();

/// Seconds of an optional instant for sorting: none (or an instant that is not finite) after every real instant.
double sortSeconds(const std::optional<Date> &date)
{
    return date && date->isFinite() ? date->secondsSinceReferenceDate : kNoDate;
}

/// The instants of wall-clock times, worked out a day at a time: many entries share a day, and on a day whose zone
/// keeps one offset throughout, a time is the day's start plus its hours and minutes. Instants formed from fields
/// are whole seconds, so the sums equal what the calendar forms; any other day or field goes to the calendar.
class WallClockInstants
{
public:
    std::optional<Date> at(const Calendar &calendar, std::int64_t year, std::int64_t month, std::int64_t day,
                           std::int64_t hour, std::int64_t minute)
    {
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || year < 1 || year > 9999 || month < 1 || month > 12 ||
            day < 1 || day > 31)
            return calendar.date(year, month, day, hour, minute);
        const Key key{calendar.timeZoneIdentifier(), year, month, day};
        auto found = m_days.find(key);
        if (found == m_days.end())
            found = m_days.emplace(key, steadyStart(calendar, year, month, day)).first;
        if (!found->second)
            return calendar.date(year, month, day, hour, minute);
        return found->second->addingSeconds(static_cast<double>(hour * 3600 + minute * 60));
    }

    /// The calendar of a due's zone, made once per zone.
    const Calendar &zone(const std::string &identifier)
    {
        auto found = m_zones.find(identifier);
        if (found == m_zones.end())
            found = m_zones.emplace(identifier, Calendar(identifier)).first;
        return found->second;
    }

private:
    using Key = std::tuple<std::string, std::int64_t, std::int64_t, std::int64_t>;

    /// The start of the named day when the zone keeps one offset all of it (so the start is midnight); else none.
    static std::optional<Date> steadyStart(const Calendar &calendar, std::int64_t year, std::int64_t month,
                                           std::int64_t day)
    {
        const auto noon = calendar.date(year, month, day, 12, 0);
        const auto interval = noon ? calendar.dayInterval(*noon) : std::nullopt;
        if (!interval || !calendar.keepsOneOffset(*interval))
            return std::nullopt;
        // A day that does not exist (31 April) rolls into another: that one is not the named day.
        const auto fields = calendar.components(interval->start);
        if (!fields || *fields->year != year || *fields->month != month || *fields->day != day || *fields->hour != 0 ||
            *fields->minute != 0 || *fields->second != 0)
            return std::nullopt;
        return interval->start;
    }

    std::map<Key, std::optional<Date>> m_days;
    std::map<std::string, Calendar> m_zones;
};

} // namespace

DayMatch::DayMatch(Date day, const Calendar &calendar) : m_calendar(calendar), m_day(calendar.components(day)) {}

bool DayMatch::occurs(const ReminderItem &reminder) const
{
    if (!reminder.due || !m_day)
        return false;
    const ReminderDue &due = *reminder.due;
    if (!due.hasTime())
        return due.year == *m_day->year && due.month == *m_day->month && due.day == *m_day->day;
    const auto instant = due.date();
    const auto placed = instant ? m_calendar.components(*instant) : std::nullopt;
    return placed && *placed->year == *m_day->year && *placed->month == *m_day->month && *placed->day == *m_day->day;
}

bool occurs(const ReminderItem &reminder, Date day, const Calendar &calendar)
{
    return DayMatch(day, calendar).occurs(reminder);
}

std::optional<Date> displayDate(const CalendarAgendaEntry &entry, const Calendar &calendar)
{
    if (const auto *event = entry.eventItem())
        return event->start;
    const auto &due = entry.reminderItem()->due;
    if (!due)
        return std::nullopt;
    if (!due->hasTime())
        return calendar.date(due->year, due->month, due->day, 12, 0);
    return due->date();
}

void sortInAgendaOrder(std::vector<CalendarAgendaEntry> &entries, const Calendar &calendar)
{
    // Each key is computed once, not once per comparison: a display date can cost a zone lookup. The sort moves
    // indices, not keys or entries, and compares identifiers only between equal instants.
    struct Key
    {
        double seconds;
        std::string id;
    };
    WallClockInstants instants;
    std::vector<Key> keys;
    keys.reserve(entries.size());
    for (const CalendarAgendaEntry &entry : entries) {
        std::optional<Date> date;
        if (const auto *event = entry.eventItem()) {
            date = event->start;
        } else if (const auto &due = entry.reminderItem()->due) {
            date = due->hasTime() ? instants.at(instants.zone(due->timeZoneIdentifier), due->year, due->month, due->day,
                                                *due->hour, *due->minute)
                                  : instants.at(calendar, due->year, due->month, due->day, 12, 0);
        }
        keys.push_back({sortSeconds(date), CalendarAgendaIndex::composed(entry.id())});
    }
    std::vector<std::uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) {
        if (keys[a].seconds != keys[b].seconds)
            return keys[a].seconds < keys[b].seconds;
        return keys[a].id < keys[b].id;
    });
    std::vector<CalendarAgendaEntry> sorted;
    sorted.reserve(entries.size());
    for (const std::uint32_t index : order)
        sorted.push_back(std::move(entries[index]));
    entries = std::move(sorted);
}

void sortInAgendaOrder(std::vector<const CalendarAgendaIndex::Item *> &items)
{
    std::stable_sort(
        items.begin(), items.end(),
        [](const CalendarAgendaIndex::Item *a, const CalendarAgendaIndex::Item *b) { return a->precedes(*b); });
}

namespace {

bool admitsReminder(const ReminderItem &reminder, ReminderFilter filter)
{
    switch (filter) {
    case ReminderFilter::day:
    case ReminderFilter::all:
        return !reminder.isCompleted;
    case ReminderFilter::undated:
        return !reminder.isCompleted && !reminder.due;
    case ReminderFilter::completed:
        return reminder.isCompleted;
    }
    return false;
}

void keepMatching(std::vector<const CalendarAgendaIndex::Item *> &items, std::string_view search)
{
    const std::string query = Text::trimmed(search);
    if (query.empty())
        return;
    const std::string needle = Text::folded(query);
    std::erase_if(items, [&](const CalendarAgendaIndex::Item *item) {
        return Text::folded(item->entry.searchText()).find(needle) == std::string::npos;
    });
}

std::vector<CalendarAgendaEntry> copied(const std::vector<const CalendarAgendaIndex::Item *> &items)
{
    std::vector<CalendarAgendaEntry> list;
    list.reserve(items.size());
    for (const auto *item : items)
        list.push_back(item->entry);
    return list;
}

} // namespace

std::vector<CalendarAgendaEntry> entries(const std::vector<ReminderItem> &reminders,
                                         const std::vector<CalendarEventItem> &events, ReminderFilter filter, Date day,
                                         std::string_view search, const Calendar &calendar)
{
    // Only what the filter admits is prepared: a day's agenda never pays for the reminders of other days.
    const DayMatch onDay(day, calendar);
    std::deque<CalendarAgendaIndex::Item> prepared;
    for (const auto &reminder : reminders)
        if (admitsReminder(reminder, filter) && (filter != ReminderFilter::day || onDay.occurs(reminder)))
            prepared.push_back(CalendarAgendaIndex::item(CalendarAgendaEntry::reminder(reminder), calendar, false));
    if (filter == ReminderFilter::day || filter == ReminderFilter::all) {
        const auto dayInterval = filter == ReminderFilter::day ? calendar.dayInterval(day) : std::nullopt;
        for (const auto &event : events)
            if (filter == ReminderFilter::all || (dayInterval && event.overlaps(*dayInterval)))
                prepared.push_back(CalendarAgendaIndex::item(CalendarAgendaEntry::event(event), calendar, false));
    }
    std::vector<const CalendarAgendaIndex::Item *> items;
    items.reserve(prepared.size());
    for (const auto &item : prepared)
        items.push_back(&item);
    keepMatching(items, search);
    sortInAgendaOrder(items);
    return copied(items);
}

std::vector<CalendarAgendaEntry> entries(const CalendarAgendaIndex &reminders, const CalendarAgendaIndex &events,
                                         ReminderFilter filter, Date day, std::string_view search,
                                         std::optional<ReminderOrigin> origin)
{
    const Calendar &calendar = reminders.calendar();
    std::optional<CalendarAgendaIndex::CivilDay> onDay;
    std::optional<DateInterval> dayInterval;
    if (filter == ReminderFilter::day) {
        onDay = CalendarAgendaIndex::civilDay(day, calendar);
        dayInterval = calendar.dayInterval(day);
    }
    std::vector<const CalendarAgendaIndex::Item *> items;
    for (const auto &item : reminders.items()) {
        const auto *reminder = item.entry.reminderItem();
        if (!reminder || (origin && reminder->origin != *origin) || !admitsReminder(*reminder, filter))
            continue;
        if (filter == ReminderFilter::day && !(onDay && item.dueDay == onDay))
            continue;
        items.push_back(&item);
    }
    if (filter == ReminderFilter::day || filter == ReminderFilter::all)
        for (const auto &item : events.items()) {
            if (!item.entry.eventItem())
                continue;
            if (filter == ReminderFilter::all ||
                (dayInterval && item.occupies(dayInterval->start.secondsSinceReferenceDate,
                                              dayInterval->end.secondsSinceReferenceDate)))
                items.push_back(&item);
        }
    keepMatching(items, search);
    sortInAgendaOrder(items);
    return copied(items);
}

std::vector<ReminderItem> upcoming(const std::vector<ReminderItem> &reminders, std::int64_t limit)
{
    if (limit <= 0)
        return {};
    struct Key
    {
        double seconds;
        Date createdAt;
        const ReminderItem *reminder;
    };
    std::vector<Key> keys;
    for (const auto &reminder : reminders)
        if (!reminder.isCompleted)
            keys.push_back(
                {sortSeconds(reminder.due ? reminder.due->date() : std::nullopt), reminder.createdAt, &reminder});
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.seconds != b.seconds)
            return a.seconds < b.seconds;
        return a.createdAt < b.createdAt;
    });
    const std::size_t count = std::min<std::uint64_t>(keys.size(), static_cast<std::uint64_t>(limit));
    std::vector<ReminderItem> first;
    first.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        first.push_back(*keys[i].reminder);
    return first;
}

std::vector<Date> weekDays(Date containing, const Calendar &calendar)
{
    const auto start = calendar.startOfDay(containing);
    const auto fields = calendar.components(containing);
    if (!start || !fields)
        return {};
    const int offsetFromMonday = (*fields->weekday + 5) % 7;
    std::vector<Date> days;
    for (int i = 0; i < 7; ++i)
        if (const auto date = calendar.addingDays(i - offsetFromMonday, *start))
            days.push_back(*date);
    return days;
}

std::vector<Date> monthDays(Date containing, const Calendar &calendar)
{
    const auto month = calendar.monthInterval(containing);
    if (!month)
        return {};
    const auto dayCount = calendar.daysInMonth(containing);
    const auto first = calendar.components(month->start);
    if (!dayCount || !first)
        return {};
    const int offset = (*first->weekday + 5) % 7;
    const int cells = (*dayCount + offset + 6) / 7 * 7;
    std::vector<Date> days;
    days.reserve(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i)
        if (const auto date = calendar.addingDays(i - offset, month->start))
            days.push_back(*date);
    return days;
}

} // namespace ReminderQueries
} // namespace ZazovoruVoda
