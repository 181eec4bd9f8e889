/*
 * Picks the one calendar event and the one open reminder to show and turns them into finished
 * texts. `inputs` copies what the two models hold into a plain struct, and `make` works from that
 * struct alone, so the same inputs give the same lines. The event and the reminder are chosen
 * independently, each by a single pass that keeps the best candidate so far. Status lines are set
 * separately from the items, so one can be present beside a found event or reminder.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaData.h"

#include "QuorvelDarireri/Calendar/CalendarGlance.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniContextData.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"

namespace QuorvelDarireri {

using ZazovoruVoda::Calendar;
using ZazovoruVoda::CalendarEventItem;
using ZazovoruVoda::Date;
using ZazovoruVoda::ReminderItem;

namespace {

// A reminder without a due counts as day-only too; `make` tests for a missing date before this
// result matters.
bool miniAgendaDayOnly(const ReminderItem &reminder)
{
    return !reminder.due || !reminder.due->hasTime();
}

QString miniAgendaTimePattern(bool twelveHour)
{
    return twelveHour ? QStringLiteral("MM/dd · a h:mm") : QStringLiteral("MM/dd · HH:mm");
}

} // namespace

std::optional<Date> WorkbenchMiniAgendaData::agendaDate(const ReminderItem &reminder, const Calendar &calendar)
{
    if (!reminder.due)
        return std::nullopt;
    const ZazovoruVoda::ReminderDue &due = *reminder.due;
    // Noon puts a day-only reminder in the middle of its day: it sorts after one due at 09:00 and
    // before one due at 15:00 in the same calendar.
    if (!due.hasTime())
        return calendar.date(due.year, due.month, due.day, 12);
    return due.date();
}

bool WorkbenchMiniAgendaData::precedes(const ReminderItem &a, const ReminderItem &b, const Calendar &calendar)
{
    // Equal dates, two missing ones included, fall to the stable ID, so the choice does not depend
    // on the order of the list. Past that test at most one date is missing.
    const std::optional<Date> da = agendaDate(a, calendar);
    const std::optional<Date> db = agendaDate(b, calendar);
    // An undated reminder counts as the distant future.
    if (da == db)
        return a.stableID() < b.stableID();
    if (!da)
        return false;
    if (!db)
        return true;
    return *da < *db;
}

WorkbenchMiniAgendaData WorkbenchMiniAgendaData::make(const WorkbenchMiniAgendaInputs &in)
{
    WorkbenchMiniAgendaData data;
    const Calendar &cal = in.calendar;
    const Date now = in.now;
    const Date dayStart = cal.startOfDay(now).value_or(now);
    // The window is counted from the start of today, not from `now`: on the 3rd at 15:00 it ends
    // as the 10th begins. Should the calendar give no such day, it shrinks to `now` and only
    // events already begun can match.
    const Date windowEnd = cal.addingDays(7, dayStart).value_or(now);

    const bool readable = in.calendarConnected && in.calendarAccess == ZazovoruVoda::CalendarAccess::granted;
    const CalendarEventItem *next = nullptr;
    if (readable) {
        for (const CalendarEventItem &event : in.events) {
            // An event lasts at least one second here, so one whose end equals or precedes its
            // start still counts at its starting instant instead of being over at once.
            const Date end = event.end > event.start.addingSeconds(1) ? event.end : event.start.addingSeconds(1);
            if (!(event.start < windowEnd) || !(end > now))
                continue;
            // The earliest start wins, so a running event comes before a later one, and an equal
            // start goes to the smaller `id`. The pointer stays valid because `in.events` is not
            // changed here.
            if (next == nullptr || event.start < next->start || (event.start == next->start && event.id < next->id))
                next = &event;
        }
    }
    if (next != nullptr) {
        WorkbenchMiniAgendaItem item;
        item.title = QString::fromStdString(next->title);
        item.dateText = miniDateText(
            next->start, cal, next->isAllDay ? QStringLiteral("MM/dd · '全天'") : miniAgendaTimePattern(in.twelveHour));
        // A read error takes the note first, since the event shown may be an old one. An all-day
        // event gets no "进行中".
        if (in.eventError)
            item.note = QStringLiteral("上次日程 · 读取失败");
        else if (!next->isAllDay && !(next->start > now))
            item.note = QStringLiteral("进行中");
        data.event = item;
    }
    if (in.eventError)
        data.eventStatus = *in.eventError;
    else if (!in.calendarConnected)
        data.eventStatus = QStringLiteral("日历未连接");
    else if (in.calendarAccess != ZazovoruVoda::CalendarAccess::granted)
        data.eventStatus = QStringLiteral("日历访问未允许");
    else if (in.loading)
        data.eventStatus = QStringLiteral("正在读取日程");
    else
        data.eventStatus = QStringLiteral("未来 7 天暂无日程");

    const ReminderItem *first = nullptr;
    // Past reminders are not filtered out, so the oldest overdue one is shown before those still
    // to come.
    for (const ReminderItem &reminder : in.reminders) {
        if (reminder.isCompleted)
            continue;
        if (first == nullptr || precedes(reminder, *first, cal))
            first = &reminder;
    }
    if (first != nullptr) {
        WorkbenchMiniAgendaItem item;
        item.title = QString::fromStdString(first->title);
        const std::optional<Date> date = agendaDate(*first, cal);
        const bool dayOnly = miniAgendaDayOnly(*first);
        if (!date)
            item.dateText = QStringLiteral("未定日期");
        else
            item.dateText =
                miniDateText(*date, cal, dayOnly ? QStringLiteral("MM/dd") : miniAgendaTimePattern(in.twelveHour));
        // A day-only reminder is overdue only once its day has passed: due on the 4th, it is not
        // overdue at 18:00 that day but is on the 5th. A timed one is overdue right after its
        // instant.
        bool overdue = false;
        if (date) {
            if (dayOnly)
                overdue = cal.startOfDay(*date).value_or(*date) < dayStart;
            else
                overdue = *date < now;
        }
        if (in.reminderError)
            item.note = QStringLiteral("部分来源不可用");
        else if (overdue)
            item.note = QStringLiteral("已逾期");
        data.reminder = item;
    }
    if (in.reminderError)
        data.reminderStatus = QStringLiteral("待办读取失败");
    else if (in.loading)
        data.reminderStatus = QStringLiteral("正在读取待办");
    else
        data.reminderStatus = QStringLiteral("暂无未完成待办");
    return data;
}

WorkbenchMiniAgendaInputs WorkbenchMiniAgendaData::inputs(const CalendarGlanceSource &source,
                                                          const WorkbenchContextGlanceSource &context, Date now)
{
    const CalendarGlance &calendar = source.glance();
    WorkbenchMiniAgendaInputs in;
    in.events = calendar.visibleOverviewEvents;
    in.reminders = calendar.allReminders;
    in.calendar = miniDisplayCalendar(context);
    in.twelveHour = context.glance().settings.twelveHour;
    in.now = now;
    in.calendarConnected = calendar.preferences.calendarConnected;
    in.calendarAccess = calendar.calendarAccess;
    if (calendar.overviewReadError)
        in.eventError = QString::fromStdString(*calendar.overviewReadError);
    // A storage error hides a reminder read error, as there is room for one text.
    if (calendar.storageError)
        in.reminderError = QString::fromStdString(*calendar.storageError);
    else if (calendar.remindersReadError)
        in.reminderError = QString::fromStdString(*calendar.remindersReadError);
    in.loading = calendar.isLoading;
    return in;
}

WorkbenchMiniAgendaData WorkbenchMiniAgendaData::make(const CalendarGlanceSource &calendar,
                                                      const WorkbenchContextGlanceSource &context, Date now)
{
    return make(inputs(calendar, context, now));
}

} // namespace QuorvelDarireri
