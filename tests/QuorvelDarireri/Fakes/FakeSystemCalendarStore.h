/*
 * Keeps events and reminders in plain vectors and serves them through the system calendar
 * interface. Events are stored as calendar fields, turned into instants by one shared helper, then
 * projected onto the caller's display calendar, both when listed and when just created. Reminders
 * are stored as items and get their list's name and writability attached each time they are
 * returned. Turning `answering` off makes the reads and writes of events and reminders throw,
 * while the calls that list calendars or task lists return nothing.
 */
#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Foundation/AIDecimalText.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// A system calendar store held in memory that keeps the whole calendar contract: all-day events as days of the
/// machine's zone shown on the display calendar's days, repeating events expanded with an id per occurrence, task
/// lists with a default and read-only ones, the last deleted reminder kept for an undo, alarms of timed dues, and a
/// store that can stop answering.
class FakeSystemCalendarStore : public ZazovoruVoda::CalendarSystemProviding
{
public:
    // Serves for task lists and event calendars alike; clearing `writable` makes writes into it
    // throw.
    struct List
    {
        std::string id;
        std::string title;
        bool writable = true;
    };

    /// An event as a store keeps it: all-day ones as a first day and a number of days, timed ones as the wall clock
    /// of a zone; `repeatDays` apart, `count` times.
    struct StoredEvent
    {
        std::string uid;
        std::string title;
        std::string notes;
        std::string calendarID;
        bool isAllDay = false;
        // For an all-day event these are days in the machine's zone; for a timed one they are read
        // in `zone` together with `hour` and `minute`.
        int year = 2026, month = 1, day = 1;
        // Read only for all-day events, as `durationSeconds` is only for timed ones.
        int days = 1;
        std::string zone;
        int hour = 0, minute = 0;
        double durationSeconds = 3600;
        int repeatDays = 0;
        // The number of occurrences including the first, so 0 keeps the event stored but never
        // listed.
        int count = 1;
    };

    static constexpr const char *kNoService = "未找到系统日历服务，无法读取系统日历和提醒。";

    bool answering = true;
    std::string defaultListID = "fake-default";
    std::vector<List> lists{{"fake-default", "个人", true}};
    std::vector<List> calendars{{"fake-calendar", "个人日历", true}};
    std::vector<StoredEvent> storedEvents;
    std::vector<ZazovoruVoda::ReminderItem> storedReminders;
    /// Absolute alarm instants by reminder id.
    std::map<std::string, std::vector<ZazovoruVoda::Date>> alarms;

    // The argument is ignored: events and reminders share one answer, taken from `answering`.
    ZazovoruVoda::CalendarAccess authorizationStatus(bool) override
    {
        return answering ? ZazovoruVoda::CalendarAccess::granted : ZazovoruVoda::CalendarAccess::restricted;
    }

    bool requestAccess(bool reminders) override
    {
        return authorizationStatus(reminders) == ZazovoruVoda::CalendarAccess::granted;
    }

    using CalendarSystemProviding::events;
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval) override
    {
        return events(interval, ZazovoruVoda::Calendar::current());
    }

    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval,
                                                        const ZazovoruVoda::Calendar &display) override
    {
        requireAnswer(kNoService);
        const ZazovoruVoda::Calendar system = systemCalendar(display);
        std::vector<ZazovoruVoda::CalendarEventItem> result;
        for (const StoredEvent &stored : storedEvents) {
            for (int occurrence = 0; occurrence < stored.count; ++occurrence) {
                // With `repeatDays` 7 and `count` 3 the offsets are 0, 7 and 14 days from the
                // stored date.
                ZazovoruVoda::CalendarEventItem item = occurrenceOf(stored, occurrence * stored.repeatDays, system);
                // Projection comes before the overlap test because the interval is meant in the
                // display calendar's terms, and an all-day event may cover other instants there
                // than in the machine's zone.
                item = item.projected(system, display);
                if (item.overlaps(interval))
                    result.push_back(item);
            }
        }
        // Events with the same start keep the order of `storedEvents`, which gives tests a fixed
        // result.
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
        return result;
    }

    std::vector<ZazovoruVoda::CalendarSourceDescriptor> calendarSources() override
    {
        std::vector<ZazovoruVoda::CalendarSourceDescriptor> result;
        if (!answering)
            return result;
        for (const List &calendar : calendars)
            result.push_back({calendar.id, calendar.title, ""});
        return result;
    }

    std::vector<ZazovoruVoda::CalendarSourceDescriptor> writableEventCalendars() override
    {
        std::vector<ZazovoruVoda::CalendarSourceDescriptor> result;
        if (!answering)
            return result;
        for (const List &calendar : calendars)
            if (calendar.writable)
                result.push_back({calendar.id, calendar.title, ""});
        return result;
    }

    ZazovoruVoda::CalendarEventItem createEvent(const ZazovoruVoda::CalendarEventItem &event,
                                                const ZazovoruVoda::Calendar &display) override
    {
        requireAnswer("日历权限已关闭，请重新接入系统日历。");
        const auto calendar = std::find_if(calendars.begin(), calendars.end(), [&](const List &c) {
            return event.calendarID && c.id == *event.calendarID;
        });
        // A missing calendar id, an unknown one and a read-only calendar all end in the same
        // error, before anything is stored.
        if (calendar == calendars.end() || !calendar->writable)
            throw ZazovoruVoda::ReminderError::unavailable("所选日历不可写入，请重新选择。");
        const ZazovoruVoda::Calendar system = systemCalendar(display);
        // The reverse of the projection done when listing: the event goes from the display
        // calendar to the machine's before its fields are taken.
        const ZazovoruVoda::CalendarEventItem anchored = event.projected(display, system);
        StoredEvent stored;
        stored.uid = "fake-event-" + std::to_string(++m_serial);
        stored.title = event.title;
        stored.notes = event.notes;
        stored.calendarID = calendar->id;
        stored.isAllDay = event.isAllDay;
        // The fields must be read in the zone `occurrenceOf` will rebuild them in: the machine's
        // for all-day events, the display calendar's, saved as `zone`, for timed ones.
        const ZazovoruVoda::Calendar &wallClock = event.isAllDay ? system : display;
        const auto fields = wallClock.components(anchored.start);
        stored.year = static_cast<int>(*fields->year);
        stored.month = static_cast<int>(*fields->month);
        stored.day = static_cast<int>(*fields->day);
        stored.zone = display.timeZoneIdentifier();
        stored.hour = static_cast<int>(*fields->hour);
        stored.minute = static_cast<int>(*fields->minute);
        stored.durationSeconds = anchored.end.secondsSinceReferenceDate - anchored.start.secondsSinceReferenceDate;
        if (event.isAllDay) {
            // The store keeps whole days: the last day is the one holding the instant before the end.
            const ZazovoruVoda::Date last =
                anchored.end > anchored.start ? anchored.end.addingSeconds(-1) : anchored.start;
            int days = 1;
            // From 3 March 00:00 to 5 March 00:00 the last instant falls on 4 March, so the count
            // stops at 2. If a day can't be computed, `value_or(last)` ends the loop, and the
            // limit keeps a very long event from counting past 3660.
            while (!system.isSameDay(system.addingDays(days - 1, anchored.start).value_or(last), last) && days < 3660)
                ++days;
            stored.days = days;
        }
        storedEvents.push_back(stored);
        // Built the same way as in `events`, so the caller gets the id and times a later listing
        // will show for the first occurrence.
        return occurrenceOf(stored, 0, system).projected(system, display);
    }

    std::vector<ZazovoruVoda::ReminderItem> reminders() override
    {
        requireAnswer(kNoService);
        std::vector<ZazovoruVoda::ReminderItem> result;
        // Reminders come grouped by list, the default list first, and in stored order within a
        // list. One whose list id matches no entry of `lists` is left out.
        for (const List &list : orderedLists())
            for (const auto &reminder : storedReminders)
                if (reminder.calendarID == list.id)
                    result.push_back(withList(reminder, list));
        return result;
    }

    std::vector<ZazovoruVoda::ReminderCalendar> writableReminderCalendars() override
    {
        std::vector<ZazovoruVoda::ReminderCalendar> result;
        if (!answering)
            return result;
        for (const List &list : orderedLists())
            if (list.writable)
                result.push_back({list.id, list.title});
        return result;
    }

    ZazovoruVoda::ReminderItem saveReminder(const ZazovoruVoda::ReminderItem &reminder, bool creating) override
    {
        requireAnswer("提醒事项访问已关闭，请重新接入。");
        ZazovoruVoda::ReminderItem stored = reminder;
        stored.origin = ZazovoruVoda::ReminderOrigin::system;
        stored.notificationsEnabled = true;
        // Keeps completion and its date in step: a completed reminder has a date, its own if it
        // came with one, and an open reminder has none.
        if (stored.isCompleted && !stored.completedAt)
            stored.completedAt = ZazovoruVoda::Date::now();
        if (!stored.isCompleted)
            stored.completedAt.reset();
        // A new reminder counts as changed, so its alarm is set below unless it restores a deleted
        // one with the same due.
        bool dueChanged = true;
        if (creating) {
            const List *list = findList(reminder.calendarID.value_or(defaultListID));
            if (!list || !list->writable)
                throw ZazovoruVoda::ReminderError::unavailable(
                    "没有可写入的提醒列表。请先在系统提醒事项中创建一个列表。");
            // Creating a reminder under the id of the last deleted one is an undo. It gets a new
            // id but takes over the old alarms, which survive only if the due is also unchanged.
            if (m_deleted && m_deleted->first.id == reminder.id) {
                dueChanged = m_deleted->first.due != reminder.due;
                // Must name the id assigned just below: with `m_serial` at 4, both give
                // "fake-reminder-5". Raising the serial in between would leave the alarms under an
                // id no reminder has.
                alarms["fake-reminder-" + std::to_string(m_serial + 1)] = m_deleted->second;
                m_deleted.reset();
            }
            stored.id = "fake-reminder-" + std::to_string(++m_serial);
            stored.calendarID = list->id;
            storedReminders.push_back(stored);
        } else {
            auto existing = std::find_if(storedReminders.begin(), storedReminders.end(),
                                         [&](const auto &r) { return r.id == reminder.id; });
            if (existing == storedReminders.end())
                throw ZazovoruVoda::ReminderError::unavailable("这条系统提醒已被删除或移动，请刷新后重试。");
            // Stored reminders need a list id, since it is read here without a check; tests that
            // fill `storedReminders` directly have to set one.
            const List *list = findList(*existing->calendarID);
            if (!list || !list->writable)
                throw ZazovoruVoda::ReminderError::unavailable("这个系统提醒列表为只读。");
            dueChanged = existing->due != reminder.due;
            // An edit can't move a reminder to another list: the id passed in is replaced by the
            // stored one.
            stored.calendarID = existing->calendarID;
            *existing = stored;
        }
        // Alarms are rebuilt only when the due differs, so changing a title keeps alarms a test
        // put in place by hand.
        if (dueChanged) {
            auto &rings = alarms[stored.id];
            rings.clear();
            // A due with no time of day gets no alarm, and a removed due leaves the list of alarms
            // empty.
            if (stored.due && stored.due->hasTime())
                if (const auto at = stored.due->date())
                    rings.push_back(*at);
        }
        // The list exists here, as both branches above have already looked it up and thrown
        // otherwise.
        return withList(stored, *findList(*stored.calendarID));
    }

    void deleteReminder(const ZazovoruVoda::ReminderItem &reminder) override
    {
        requireAnswer("提醒事项访问已关闭，无法删除。");
        auto existing = std::find_if(storedReminders.begin(), storedReminders.end(),
                                     [&](const auto &r) { return r.id == reminder.id; });
        if (existing == storedReminders.end())
            throw ZazovoruVoda::ReminderError::unavailable("这条系统提醒已不存在，请刷新列表。");
        const List *list = findList(*existing->calendarID);
        if (!list || !list->writable)
            throw ZazovoruVoda::ReminderError::unavailable("这个系统提醒列表为只读。");
        // Copies the reminder and its alarms before both are erased. Only one deletion is
        // remembered, so the next one replaces it and the earlier reminder can no longer get its
        // alarms back.
        m_deleted.emplace(*existing, alarms[existing->id]);
        alarms.erase(existing->id);
        storedReminders.erase(existing);
    }

private:
    static ZazovoruVoda::Calendar systemCalendar(const ZazovoruVoda::Calendar &display)
    {
        // Takes the zone from the machine but the week settings from the display calendar, so the
        // two can differ only in zone here.
        return ZazovoruVoda::Calendar(ZazovoruVoda::Calendar::current().timeZoneIdentifier(), display.firstWeekday(),
                                      display.minimumDaysInFirstWeek());
    }

    ZazovoruVoda::CalendarEventItem occurrenceOf(const StoredEvent &stored, int dayOffset,
                                                 const ZazovoruVoda::Calendar &system) const
    {
        ZazovoruVoda::CalendarEventItem item;
        item.title = stored.title.empty() ? "未命名日程" : stored.title;
        item.notes = stored.notes;
        item.isAllDay = stored.isAllDay;
        item.calendarID = stored.calendarID;
        for (const List &calendar : calendars)
            if (calendar.id == stored.calendarID)
                item.calendarName = calendar.title;
        if (stored.isAllDay) {
            // The offset is added to the day number alone, so day 28 with offset 7 asks for day
            // 35; this relies on `date` carrying days into the next month.
            item.start = *system.date(stored.year, stored.month, stored.day + dayOffset);
            // The end is exclusive: one day starting on the 3rd ends at the start of the 4th.
            item.end = *system.date(stored.year, stored.month, stored.day + dayOffset + stored.days);
        } else {
            const ZazovoruVoda::Calendar zone(stored.zone);
            // Each occurrence is rebuilt from the wall clock, so a 09:00 event stays at 09:00
            // across a change of daylight saving time, while its length stays fixed in seconds.
            item.start = *zone.date(stored.year, stored.month, stored.day + dayOffset, stored.hour, stored.minute);
            item.end = item.start.addingSeconds(stored.durationSeconds);
        }
        // The start instant sets occurrences of one event apart, so moving an event also changes
        // its ids.
        item.id = stored.uid + ":" + ZazovoruVoda::shortestDecimalText(item.start.unixSeconds());
        return item;
    }

    std::vector<List> orderedLists() const
    {
        std::vector<List> ordered = lists;
        std::stable_sort(ordered.begin(), ordered.end(), [&](const List &a, const List &b) {
            // Only when exactly one of the two is the default list does this decide; otherwise the
            // titles do.
            if ((a.id == defaultListID) != (b.id == defaultListID))
                return a.id == defaultListID;
            return ZazovoruVoda::Text::localizedStandardCompare(a.title, b.title) < 0;
        });
        return ordered;
    }

    // The pointer leads into `lists` and holds only until that vector is changed; null means no
    // such list.
    const List *findList(const std::string &id) const
    {
        for (const List &list : lists)
            if (list.id == id)
                return &list;
        return nullptr;
    }

    static ZazovoruVoda::ReminderItem withList(ZazovoruVoda::ReminderItem reminder, const List &list)
    {
        // Overwrites whatever the stored item says, so renaming a list or making it read-only
        // shows at the next read.
        reminder.calendarName = list.title;
        reminder.isWritable = list.writable;
        return reminder;
    }

    void requireAnswer(const char *message) const
    {
        if (!answering)
            throw ZazovoruVoda::ReminderError::unavailable(message);
    }

    // Shared by events and reminders: an event created first and a reminder second become
    // "fake-event-1" and "fake-reminder-2".
    int m_serial = 0;
    std::optional<std::pair<ZazovoruVoda::ReminderItem, std::vector<ZazovoruVoda::Date>>> m_deleted;
};

} // namespace QuorvelDarireri
