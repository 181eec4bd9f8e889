#pragma once

#include "ZazovoruVoda/Calendar/CalendarAccess.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/ReminderCalendar.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class CalendarModel;

/// What one shared read of the seven days from today for the compact surfaces is keyed by: callers that ask with
/// the same key at once share one read.
struct CalendarMiniReadKey
{
    std::string timeZone;
    ZazovoruVoda::Date start;
    bool calendarConnected = false;
    bool remindersConnected = false;

    friend bool operator==(const CalendarMiniReadKey &, const CalendarMiniReadKey &) = default;
};

/// What the worker read for one Mini agenda read.
struct CalendarMiniReadResult
{
    std::optional<std::vector<ZazovoruVoda::CalendarEventItem>> events;
    std::optional<std::vector<ZazovoruVoda::ReminderItem>> reminders;
    std::optional<std::string> eventError;
    std::optional<std::string> reminderError;
    ZazovoruVoda::CalendarAccess notificationAccess = ZazovoruVoda::CalendarAccess::notDetermined;
    /// Read on the worker after the reads, for the apply step.
    ZazovoruVoda::CalendarAccess calendarAccess = ZazovoruVoda::CalendarAccess::notDetermined;
    ZazovoruVoda::CalendarAccess remindersAccess = ZazovoruVoda::CalendarAccess::notDetermined;
    std::vector<ZazovoruVoda::ReminderCalendar> writableCalendars;
};

/// A caller's hold on one Mini agenda read. Cancelling (or dropping every copy of the handle with `cancel`
/// called) means the caller's `done` never runs; a read whose every caller cancelled applies nothing.
class CalendarMiniAgendaRead
{
public:
    CalendarMiniAgendaRead() = default;
    void cancel()
    {
        if (m_cancelled)
            *m_cancelled = true;
    }
    bool isCancelled() const { return m_cancelled && *m_cancelled; }

private:
    friend class CalendarModel;
    explicit CalendarMiniAgendaRead(std::shared_ptr<bool> cancelled) : m_cancelled(std::move(cancelled)) {}
    std::shared_ptr<bool> m_cancelled;
};

} // namespace QuorvelDarireri
