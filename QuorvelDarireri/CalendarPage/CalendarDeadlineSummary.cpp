/*
 * Works out a draft's deadline and puts it into words. resolve() does the calculation, and
 * calendarDeadlineSummary() takes its result as an argument instead of repeating it, so both must
 * be given the same draft.
 */
#include "QuorvelDarireri/CalendarPage/CalendarDeadlineSummary.h"

#include "ZazovoruVoda/Calendar/ReminderDeadlineCalculator.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <exception>

namespace QuorvelDarireri {

using ZazovoruVoda::ReminderDayBasis;
using ZazovoruVoda::ReminderDeadlineMode;

CalendarDeadlineResolution CalendarDeadlineResolution::resolve(const ZazovoruVoda::CalendarReminderDraft &draft)
{
    CalendarDeadlineResolution resolution;
    switch (draft.deadlineMode) {
    case ReminderDeadlineMode::none:
        break;
    case ReminderDeadlineMode::date:
        resolution.date = draft.date;
        break;
    case ReminderDeadlineMode::days:
        // If the calculator throws a std::exception, the assignment does not happen: date stays
        // empty and the exception's message becomes the error.
        try {
            resolution.date = ZazovoruVoda::ReminderDeadlineCalculator::resolve(
                draft.deadlineDaysText, draft.deadlineAnchor, draft.countingRule, draft.calendar);
        } catch (const std::exception &error) {
            resolution.error = error.what();
        }
        break;
    }
    return resolution;
}

std::string calendarDeadlineSummary(const ZazovoruVoda::CalendarReminderDraft &draft,
                                    const CalendarDeadlineResolution &resolution)
{
    if (draft.deadlineMode == ReminderDeadlineMode::none)
        return "长期待办，没有任何期限限制";
    // An error, a missing date and a date the calendar cannot read share one text. The last is
    // tested here because the formatting below needs a readable date.
    if (resolution.failed() || !resolution.date || !draft.calendar.components(*resolution.date))
        return "请调整期限设置";
    std::string summary = ZazovoruVoda::WorkbenchDateText::monthDayWeekday(*resolution.date, draft.calendar) + " 截止";
    // The rule is spelled out for counted days alone, since a chosen date does not depend on it.
    if (draft.deadlineMode == ReminderDeadlineMode::days) {
        summary += " · ";
        summary += draft.countingRule.daysBasis == ReminderDayBasis::weekdays ? "周一至周五" : "每天";
        if (draft.countingRule.skipHolidays)
            summary += "，跳过节假日";
        if (draft.countingRule.includeMakeupWorkdays)
            summary += "，计入调休上班日";
    }
    return summary;
}

std::string calendarDeadlineAnchorText(const ZazovoruVoda::CalendarReminderDraft &draft)
{
    return ZazovoruVoda::WorkbenchDateText::monthDay(draft.deadlineAnchor, draft.calendar);
}

} // namespace QuorvelDarireri
