#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAccess.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QString>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class CalendarGlanceSource;
class WorkbenchContextGlanceSource;

/// One agenda line of the Mini window, every text ready to draw.
struct WorkbenchMiniAgendaItem
{
    QString title;
    QString dateText;
    /// "进行中", "已逾期", "上次日程 · 读取失败" or "部分来源不可用".
    std::optional<QString> note;

    friend bool operator==(const WorkbenchMiniAgendaItem &, const WorkbenchMiniAgendaItem &) = default;
};

/// What the agenda builder reads, named so that a check can hand it exactly what it wants to see built.
struct WorkbenchMiniAgendaInputs
{
    std::vector<ZazovoruVoda::CalendarEventItem> events;
    std::vector<ZazovoruVoda::ReminderItem> reminders;
    ZazovoruVoda::Calendar calendar = ZazovoruVoda::Calendar("UTC", 2);
    bool twelveHour = false;
    ZazovoruVoda::Date now;
    bool calendarConnected = true;
    ZazovoruVoda::CalendarAccess calendarAccess = ZazovoruVoda::CalendarAccess::granted;
    std::optional<QString> eventError;
    std::optional<QString> reminderError;
    bool loading = false;
};

/// The user's next calendar event of the coming seven days and first open reminder, with a status line for each
/// source (set whether or not an item was found). A disconnected or refused calendar shows no event, whatever the
/// model still holds.
struct WorkbenchMiniAgendaData
{
    std::optional<WorkbenchMiniAgendaItem> event;
    std::optional<WorkbenchMiniAgendaItem> reminder;
    QString eventStatus;
    QString reminderStatus;

    static WorkbenchMiniAgendaData make(const WorkbenchMiniAgendaInputs &inputs);
    /// The inputs as the calendar and context models hold them now.
    static WorkbenchMiniAgendaInputs inputs(const CalendarGlanceSource &calendar,
                                            const WorkbenchContextGlanceSource &context, ZazovoruVoda::Date now);
    static WorkbenchMiniAgendaData make(const CalendarGlanceSource &calendar,
                                        const WorkbenchContextGlanceSource &context, ZazovoruVoda::Date now);
    /// The reminders' order: by agenda date (an undated one last), then by reference key.
    static bool precedes(const ZazovoruVoda::ReminderItem &a, const ZazovoruVoda::ReminderItem &b,
                         const ZazovoruVoda::Calendar &calendar);
    /// A reminder's agenda date in `calendar`: noon of a day-only due's day there, a timed due's instant in its own
    /// zone, none without a due.
    static std::optional<ZazovoruVoda::Date> agendaDate(const ZazovoruVoda::ReminderItem &reminder,
                                                        const ZazovoruVoda::Calendar &calendar);

    friend bool operator==(const WorkbenchMiniAgendaData &, const WorkbenchMiniAgendaData &) = default;
};

} // namespace QuorvelDarireri
