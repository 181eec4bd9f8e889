#include "ZazovoruVoda/Calendar/CalendarEventDraft.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Foundation/Text.h"

namespace ZazovoruVoda {
namespace {

constexpr int kDefaultStartHour = 9;

} // namespace

CalendarEventDraft::CalendarEventDraft(Uuid id, std::string title, std::string notes, Date day, Calendar calendar,
                                       std::optional<std::string> calendarID, Date now)
    : id(id), title(std::move(title)), notes(std::move(notes)), start(day), end(day), calendarID(std::move(calendarID)),
      m_calendar(std::move(calendar))
{
    int hour = kDefaultStartHour;
    if (m_calendar.isSameDay(day, now))
        if (const auto fields = m_calendar.components(now))
            hour = static_cast<int>(*fields->hour);
    start = m_calendar.settingTime(hour, 0, 0, day).value_or(day);
    end = m_calendar.addingHours(1, start).value_or(start);
}

CalendarEventItem CalendarEventDraft::event() const
{
    const std::string trimmedTitle = Text::trimmed(title);
    if (trimmedTitle.empty())
        throw ReminderError::invalid("请先填写日程标题。");
    if (!calendarID || calendarID->empty())
        throw ReminderError::invalid("请选择保存日程的日历。");

    Date eventStart = start;
    Date eventEnd = end;
    if (isAllDay) {
        const auto firstDay = m_calendar.startOfDay(start);
        const auto lastDay = m_calendar.startOfDay(end);
        const auto lastDayInterval = lastDay ? m_calendar.dayInterval(*lastDay) : std::nullopt;
        if (!firstDay || !lastDay || *lastDay < *firstDay || !lastDayInterval)
            throw ReminderError::invalid("结束日期不能早于开始日期。");
        eventStart = *firstDay;
        eventEnd = lastDayInterval->end;
    }
    if (!(eventEnd > eventStart))
        throw ReminderError::invalid("结束时间须晚于开始时间。");

    return CalendarEventItem{id.text(), trimmedTitle,  Text::trimmed(notes), eventStart, eventEnd,
                             isAllDay,  std::string(), std::string(),        calendarID};
}

} // namespace ZazovoruVoda
