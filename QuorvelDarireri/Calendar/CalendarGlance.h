#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAccess.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/DateInterval.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Calendar/ReminderPreferences.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class CalendarModel;

/// What the home, the Mini and the desktop cards show of the agenda: the reminders and events in view (hidden sources
/// left out), the state of the reads and the writes, and the choices they are shown under.
struct CalendarGlance
{
    /// Local reminders, then the system's.
    std::vector<ZazovoruVoda::ReminderItem> allReminders;
    /// The displayed month's events.
    std::vector<ZazovoruVoda::CalendarEventItem> visibleEvents;
    /// The seven-day overview's events.
    std::vector<ZazovoruVoda::CalendarEventItem> visibleOverviewEvents;
    std::vector<ZazovoruVoda::CalendarEventItem> visibleTodayEvents;
    std::optional<ZazovoruVoda::DateInterval> overviewLoadedInterval;
    ZazovoruVoda::Date displayedMonth;
    /// Gregorian in the calendar's display zone, Monday first.
    ZazovoruVoda::Calendar calendar = ZazovoruVoda::Calendar("UTC", 2);
    ZazovoruVoda::ReminderPreferences preferences;
    ZazovoruVoda::CalendarAccess calendarAccess = ZazovoruVoda::CalendarAccess::notDetermined;
    std::optional<std::string> storageError;
    std::optional<std::string> remindersReadError;
    std::optional<std::string> overviewReadError;
    std::optional<std::string> undoMessage;
    bool isLoading = false;
    bool isWorking = false;
    bool isCalendarConnected = false;
    bool hasUnconnectedSystemSource = false;
    bool holidaysEnabled = false;
};

/// A hold on one Mini agenda read: cancelling it (any copy) means the read's answer is not waited for.
class CalendarGlanceRead
{
public:
    CalendarGlanceRead() = default;
    CalendarGlanceRead(std::function<void()> cancel, std::function<bool()> isCancelled)
        : m_cancel(std::move(cancel)), m_isCancelled(std::move(isCancelled))
    {
    }

    void cancel() const
    {
        if (m_cancel)
            m_cancel();
    }
    bool isCancelled() const { return m_isCancelled && m_isCancelled(); }

private:
    std::function<void()> m_cancel;
    std::function<bool()> m_isCancelled;
};

/// The calendar module's glance and the few requests the home and the Mini send it. The value is taken afresh on
/// the first read after the calendar model published.
class CalendarGlanceSource final : public QObject
{
    Q_OBJECT

public:
    explicit CalendarGlanceSource(CalendarModel &model, QObject *parent = nullptr);

    const CalendarGlance &glance() const;
    /// Today and the six days after it, on the calendar's clock at the moment of asking.
    ZazovoruVoda::DateInterval upcomingInterval() const;
    /// Today's agenda (the day filter) at the moment of asking.
    std::vector<ZazovoruVoda::CalendarAgendaEntry> todayEntries() const;

    void selectDay(ZazovoruVoda::Date day);
    void showToday();
    void beginNewEntry(std::optional<ZazovoruVoda::Date> day);
    void beginEditing(const ZazovoruVoda::ReminderItem &item);
    void setSelectedEvent(std::optional<ZazovoruVoda::CalendarEventItem> event);
    void complete(const ZazovoruVoda::ReminderItem &reminder);
    void undo();
    void openSources(bool returnToPrivacy);
    /// Reads the seven days from today in `timeZone` for the compact surfaces, shared with other callers.
    CalendarGlanceRead readMiniAgenda(const std::string &timeZone);

Q_SIGNALS:
    void changed();

private:
    CalendarModel &m_model;
    mutable CalendarGlance m_glance;
    mutable bool m_stale = true;
};

} // namespace QuorvelDarireri
