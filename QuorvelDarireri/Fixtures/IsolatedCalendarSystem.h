#pragma once

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The system calendar of an isolated check, test or benchmark stack, held in memory: it answers from what it was
/// given (events, calendars, reminders, lists), never passes anything on, and counts every attempt to ask, read or
/// write, so a run's end can prove none was made. Made plainly it shows nothing, grants nothing and refuses every
/// write. The calendar model calls it on its worker, hence the lock and the atomics.
class IsolatedCalendarSystem final : public ZazovoruVoda::CalendarSystemProviding
{
public:
    /// `access` is what the store reports for both kinds; a refused save or delete carries its sentence.
    explicit IsolatedCalendarSystem(ZazovoruVoda::CalendarAccess access = ZazovoruVoda::CalendarAccess::notDetermined,
                                    std::string saveRefusal = "隔离验证禁止系统写入",
                                    std::string deleteRefusal = "隔离验证禁止系统删除");

    std::atomic<int> permissionRequests = 0;
    std::atomic<int> reads = 0;
    std::atomic<int> writes = 0;

    std::atomic<ZazovoruVoda::CalendarAccess> calendarAccess;
    std::atomic<ZazovoruVoda::CalendarAccess> remindersAccess;
    /// Off, a request is refused and leaves the access as it was. On, it answers whether that kind is granted, and
    /// an undetermined event access becomes denied, as a user who closes the prompt leaves it.
    std::atomic<bool> answersRequests = false;
    /// While set, reading events fails as a store that stopped answering.
    std::atomic<bool> failEvents = false;
    /// On, a reminder save hands back what it was given and a delete succeeds, neither keeping anything; off, both
    /// are refused with their sentences.
    std::atomic<bool> acceptsReminderWrites = false;

    /// The events the store holds, those created through it included.
    void setEvents(std::vector<ZazovoruVoda::CalendarEventItem> events);
    std::vector<ZazovoruVoda::CalendarEventItem> storedEvents();
    void setSources(std::vector<ZazovoruVoda::CalendarSourceDescriptor> sources);
    /// Which of the calendars accept new events, by identifier; a creation aimed elsewhere is refused with
    /// `refusal`.
    void setWritableEventCalendarIDs(std::vector<std::string> ids, std::string refusal = "此来源不支持创建日程。");
    void setReminders(std::vector<ZazovoruVoda::ReminderItem> reminders);
    void setReminderLists(std::vector<ZazovoruVoda::ReminderCalendar> lists);

    ZazovoruVoda::CalendarAccess authorizationStatus(bool reminders) override;
    bool requestAccess(bool reminders) override;
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval) override;
    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval,
                                                        const ZazovoruVoda::Calendar &calendar) override;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> calendarSources() override;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> writableEventCalendars() override;
    /// Keeps the event under a new identifier in the first writable calendar, which must be the one it names.
    ZazovoruVoda::CalendarEventItem createEvent(const ZazovoruVoda::CalendarEventItem &event,
                                                const ZazovoruVoda::Calendar &calendar) override;
    std::vector<ZazovoruVoda::ReminderItem> reminders() override;
    std::vector<ZazovoruVoda::ReminderCalendar> writableReminderCalendars() override;
    ZazovoruVoda::ReminderItem saveReminder(const ZazovoruVoda::ReminderItem &reminder, bool creating) override;
    void deleteReminder(const ZazovoruVoda::ReminderItem &reminder) override;

private:
    std::vector<ZazovoruVoda::CalendarEventItem> overlapping(const ZazovoruVoda::DateInterval &interval);
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> writableLocked() const;

    std::string m_saveRefusal;
    std::string m_deleteRefusal;
    std::mutex m_mutex;
    std::vector<ZazovoruVoda::CalendarEventItem> m_events;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> m_sources;
    std::vector<std::string> m_writableCalendarIDs;
    std::string m_createRefusal = "此来源不支持创建日程。";
    std::vector<ZazovoruVoda::ReminderItem> m_reminders;
    std::vector<ZazovoruVoda::ReminderCalendar> m_lists;
};

} // namespace QuorvelDarireri
