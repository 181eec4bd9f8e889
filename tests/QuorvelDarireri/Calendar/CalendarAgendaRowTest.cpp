// The texts of an agenda row: its trailing time, its details line and its completion label.

#include "QuorvelDarireri/Calendar/CalendarAgendaRow.h"

#include <gtest/gtest.h>

namespace CalendarAgendaRowTestCases {

using QuorvelDarireri::CalendarAgendaRow;
using ZazovoruVoda::Calendar;
using ZazovoruVoda::CalendarAgendaEntry;
using ZazovoruVoda::CalendarEventItem;
using ZazovoruVoda::ReminderDue;
using ZazovoruVoda::ReminderItem;

const Calendar kShanghai("Asia/Shanghai", 2);

CalendarEventItem event(const char *title, ZazovoruVoda::Date start, ZazovoruVoda::Date end, bool allDay,
                        const char *calendarName)
{
    return CalendarEventItem{"ev", title, "", start, end, allDay, calendarName, "", "cal"};
}

ZazovoruVoda::Date at(int month, int day, int hour = 0, int minute = 0)
{
    return *kShanghai.date(2026, month, day, hour, minute);
}

ReminderItem reminder(std::optional<ReminderDue> due, ZazovoruVoda::ReminderOrigin origin,
                      std::optional<std::string> listName = std::nullopt)
{
    ReminderItem item;
    item.id = "r1";
    item.title = "交报告";
    item.origin = origin;
    item.calendarName = std::move(listName);
    item.due = std::move(due);
    return item;
}

struct RowCase
{
    const char *name;
    CalendarAgendaEntry entry;
    const char *time;
    const char *detail;
};

TEST(CalendarAgendaRow, TimeAndDetailTexts)
{
    using ZazovoruVoda::ReminderOrigin;
    const RowCase rows[] = {
        {"timed event", CalendarAgendaEntry::event(event("周会", at(6, 15, 9), at(6, 15, 10, 30), false, "工作")),
         "09:00–10:30", "09:00–10:30 · 1 小时 30 分钟 · 工作"},
        {"one-day all-day event", CalendarAgendaEntry::event(event("出游", at(6, 15), at(6, 16), true, "家庭")), "全天",
         "全天 · 1 天 · 家庭"},
        {"two-day all-day event with its exclusive end",
         CalendarAgendaEntry::event(event("出游", at(6, 15), at(6, 17), true, "家庭")), "全天", "全天 · 2 天 · 家庭"},
        {"across midnight", CalendarAgendaEntry::event(event("夜会", at(6, 15, 23, 30), at(6, 16, 0, 15), false, "")),
         "23:30–00:15", "23:30–00:15 · 45 分钟 · "},
        {"end before start", CalendarAgendaEntry::event(event("错", at(6, 15, 10), at(6, 15, 9), false, "工作")),
         "10:00–09:00", "10:00–09:00 · 0 分钟 · 工作"},
        {"exactly two hours", CalendarAgendaEntry::event(event("课", at(6, 15, 8), at(6, 15, 10), false, "学习")),
         "08:00–10:00", "08:00–10:00 · 2 小时 · 学习"},
        {"a day and more", CalendarAgendaEntry::event(event("长", at(6, 15, 8), at(6, 16, 10, 5), false, "工作")),
         "08:00–10:05", "08:00–10:05 · 26 小时 5 分钟 · 工作"},
        {"timed local to-do",
         CalendarAgendaEntry::reminder(
             reminder(ReminderDue{2026, 6, 15, 18, 0, "Asia/Shanghai"}, ReminderOrigin::local)),
         "18:00 截止", "6月15日 18:00 截止 · Quorvel 本机"},
        {"date-only to-do",
         CalendarAgendaEntry::reminder(
             reminder(ReminderDue{2026, 6, 15, std::nullopt, std::nullopt, "Asia/Shanghai"}, ReminderOrigin::local)),
         "当天截止", "6月15日 截止 · Quorvel 本机"},
        {"undated system to-do of an unnamed list",
         CalendarAgendaEntry::reminder(reminder(std::nullopt, ReminderOrigin::system)), "无期限", "无期限 · 提醒事项"},
        {"system to-do of a named list",
         CalendarAgendaEntry::reminder(reminder(std::nullopt, ReminderOrigin::system, "家务")), "无期限",
         "无期限 · 家务"},
        {"due in another zone shows the display clock",
         CalendarAgendaEntry::reminder(reminder(ReminderDue{2026, 6, 15, 9, 0, "UTC"}, ReminderOrigin::local)),
         "17:00 截止", "6月15日 17:00 截止 · Quorvel 本机"},
    };
    for (const RowCase &row : rows) {
        EXPECT_EQ(CalendarAgendaRow::timeText(row.entry, kShanghai).toStdString(), row.time) << row.name;
        EXPECT_EQ(CalendarAgendaRow::detailText(row.entry, kShanghai).toStdString(), row.detail) << row.name;
    }
}

TEST(CalendarAgendaRow, CompletionLabelNamesTheAction)
{
    ReminderItem item = reminder(std::nullopt, ZazovoruVoda::ReminderOrigin::local);
    EXPECT_EQ(CalendarAgendaRow::completionLabel(item), QStringLiteral("完成待办：交报告"));
    item.isCompleted = true;
    EXPECT_EQ(CalendarAgendaRow::completionLabel(item), QStringLiteral("恢复待办：交报告"));
}

} // namespace CalendarAgendaRowTestCases
