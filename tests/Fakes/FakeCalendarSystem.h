#pragma once

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZazovoruVodaTests {

/// A system calendar held in memory. It implements only what every source must offer, so the optional requirements
/// keep their default behaviour; it records what it was asked and can be made to fail.
class FakeCalendarSystem : public ZazovoruVoda::CalendarSystemProviding
{
public:
    using CalendarSystemProviding::events;

    ZazovoruVoda::CalendarAccess reminderAccess = ZazovoruVoda::CalendarAccess::granted;
    ZazovoruVoda::CalendarAccess eventAccess = ZazovoruVoda::CalendarAccess::granted;
    /// What `requestAccess` answers (and then sets the access to).
    bool grantsOnRequest = true;
    /// Thrown by every requirement that can fail, when set.
    std::optional<ZazovoruVoda::ReminderError> failure;

    std::vector<ZazovoruVoda::CalendarEventItem> storedEvents;
    std::vector<ZazovoruVoda::ReminderItem> storedReminders;
    std::vector<ZazovoruVoda::ReminderCalendar> lists{{"list-1", "提醒"}};

    int authorizationQueries = 0;
    std::vector<std::pair<ZazovoruVoda::ReminderItem, bool>> saves;
    std::vector<ZazovoruVoda::ReminderItem> deletions;

    ZazovoruVoda::CalendarAccess authorizationStatus(bool reminders) override
    {
        ++authorizationQueries;
        return reminders ? reminderAccess : eventAccess;
    }

    bool requestAccess(bool reminders) override
    {
        failIfAsked();
        const auto answer =
            grantsOnRequest ? ZazovoruVoda::CalendarAccess::granted : ZazovoruVoda::CalendarAccess::denied;
        (reminders ? reminderAccess : eventAccess) = answer;
        return grantsOnRequest;
    }

    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval) override
    {
        failIfAsked();
        std::vector<ZazovoruVoda::CalendarEventItem> overlapping;
        for (const auto &event : storedEvents)
            if (event.overlaps(interval))
                overlapping.push_back(event);
        return overlapping;
    }

    std::vector<ZazovoruVoda::ReminderItem> reminders() override
    {
        failIfAsked();
        return storedReminders;
    }

    std::vector<ZazovoruVoda::ReminderCalendar> writableReminderCalendars() override { return lists; }

    /// A new reminder gets the next "SYS-<n>" identifier and the first list when it names none; an update replaces
    /// the stored reminder with the same identifier.
    ZazovoruVoda::ReminderItem saveReminder(const ZazovoruVoda::ReminderItem &reminder, bool creating) override
    {
        saves.emplace_back(reminder, creating);
        failIfAsked();
        ZazovoruVoda::ReminderItem stored = reminder;
        if (creating) {
            stored.id = "SYS-" + std::to_string(storedReminders.size() + 1);
            if (!stored.calendarID && !lists.empty()) {
                stored.calendarID = lists.front().id;
                stored.calendarName = lists.front().title;
            }
            storedReminders.push_back(stored);
            return stored;
        }
        for (auto &existing : storedReminders)
            if (existing.id == reminder.id)
                return existing = stored;
        throw ZazovoruVoda::ReminderError::unavailable("找不到这个系统提醒。");
    }

    void deleteReminder(const ZazovoruVoda::ReminderItem &reminder) override
    {
        deletions.push_back(reminder);
        failIfAsked();
        std::erase_if(storedReminders, [&](const auto &existing) { return existing.id == reminder.id; });
    }

private:
    void failIfAsked() const
    {
        if (failure)
            throw *failure;
    }
};

} // namespace ZazovoruVodaTests
