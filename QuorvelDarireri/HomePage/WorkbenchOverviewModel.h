#pragma once

#include "QuorvelDarireri/HomePage/HomeCalendarText.h"
#include "QuorvelDarireri/HomePage/HomeDeviceReading.h"
#include "QuorvelDarireri/HomePage/HomeStorageFigures.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCalendarMonth.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeReminderList.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateContext.h"
#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

class CalendarGlanceSource;
class DeviceGlanceSource;
class HomeStorageCleaningSource;
class WorkbenchContextGlanceSource;

/// The home page's model: what its six sections show, derived once per change of the device, calendar, context or
/// cleaning model, and the page's own state (the chosen day, the calendar card's month and whether its day details
/// are open). The sections read it and send their intents back through it; it never writes a model other than
/// through that model's operations. Any model may be missing: its sections then show their empty states.
class WorkbenchOverviewModel final : public QObject
{
    Q_OBJECT

public:
    struct Models
    {
        DeviceGlanceSource *device = nullptr;
        CalendarGlanceSource *calendar = nullptr;
        WorkbenchContextGlanceSource *context = nullptr;
        HomeStorageCleaningSource *cleaning = nullptr;
        std::function<void(ZazovoruVoda::WorkbenchRoute)> navigate;
        /// The time of day; none: the context's (the root's clock), or the system's without a context.
        const ZazovoruVoda::WallClock *clock = nullptr;
    };

    explicit WorkbenchOverviewModel(Models models, QObject *parent = nullptr);
    ~WorkbenchOverviewModel() override;

    DeviceGlanceSource *device() const { return m_models.device; }
    CalendarGlanceSource *calendar() const { return m_models.calendar; }
    WorkbenchContextGlanceSource *context() const { return m_models.context; }
    ZazovoruVoda::Date now() const;

    // ----- derived, rebuilt when a model publishes -----
    const HomeDeviceReading &deviceReading() const { return m_deviceReading; }
    const HomeStorageFigures &storage() const { return m_storage; }
    const WorkbenchHomeReminderList &reminders() const { return m_reminders; }
    const WorkbenchHomeCalendarMonth &month() const { return m_month; }
    /// The chosen day's agenda (completed reminders included), in agenda order.
    const std::vector<ZazovoruVoda::CalendarAgendaEntry> &dayEntries() const { return m_dayEntries; }
    /// The display calendar: Gregorian in the workbench's zone, Monday first.
    const ZazovoruVoda::Calendar &displayCalendar() const { return m_calendar; }
    HomeClock clock() const;

    // ----- page state -----
    const std::optional<ZazovoruVoda::Date> &selectedDay() const { return m_selectedDay; }
    ZazovoruVoda::Date displayedMonth() const { return m_displayedMonth; }
    bool showingDay() const { return m_showingDay; }
    /// The day of the day details: the chosen day, or today.
    ZazovoruVoda::Date agendaDay() const { return m_selectedDay.value_or(now()); }

    // ----- intents -----
    void navigate(ZazovoruVoda::WorkbenchRoute route);
    void chooseDay(ZazovoruVoda::Date day);
    void moveMonth(int months);
    void goToToday();
    /// The card comes on screen: the grid shows the chosen day's month, and the calendar model follows.
    void syncWithModel();
    /// "查看": the calendar page on the agenda day.
    void openDayInCalendar();
    void addEntryForDay();
    void addReminder();
    void connectSystemCalendar();
    void undo();
    void complete(const ZazovoruVoda::ReminderItem &reminder);
    void open(const ZazovoruVoda::CalendarAgendaEntry &entry);
    /// The page is shown: asks for a fresh disk capacity.
    void pageShown();

    /// Rebuilds every derived value now (the page also does it on each change).
    void rebuild();

Q_SIGNALS:
    void deviceChanged();
    void calendarChanged();
    void contextChanged();
    void storageChanged();

private:
    void rebuildDevice();
    void rebuildStorage();
    void rebuildCalendar();
    void contextPublished();

    Models m_models;
    HomeDeviceReading m_deviceReading;
    HomeStorageFigures m_storage;
    WorkbenchHomeReminderList m_reminders;
    WorkbenchHomeCalendarMonth m_month;
    std::vector<ZazovoruVoda::CalendarAgendaEntry> m_dayEntries;
    ZazovoruVoda::Calendar m_calendar;
    std::string m_zone;
    std::optional<ZazovoruVoda::Date> m_selectedDay;
    ZazovoruVoda::Date m_displayedMonth;
    bool m_showingDay = false;
};

} // namespace QuorvelDarireri
