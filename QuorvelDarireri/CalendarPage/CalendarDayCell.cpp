#include "QuorvelDarireri/CalendarPage/CalendarDayCell.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarDateText.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

namespace QuorvelDarireri {

QString CalendarDayCell::accessibilityText(ZazovoruVoda::Date date, const ZazovoruVoda::Calendar &calendar,
                                           const CalendarCivilDay &civil, std::size_t entryCount)
{
    return QString::fromStdString(ZazovoruVoda::WorkbenchDateText::monthDay(date, calendar)) + QStringLiteral("，") +
           civil.namedLabel.value_or(civil.label) + QStringLiteral("，") + QString::number(entryCount) +
           QStringLiteral(" 项安排");
}

QString CalendarDayCell::identifier(ZazovoruVoda::Date date, const ZazovoruVoda::Calendar &calendar)
{
    return QStringLiteral("qz.calendar.day.") + calendarDateText(date, QStringLiteral("yyyy-MM-dd"), calendar);
}

WorkbenchCalendarDayButton::Day CalendarDayCell::make(const CalendarModel &model, ZazovoruVoda::Date date,
                                                      const ZazovoruVoda::Calendar &calendar,
                                                      const std::vector<ZazovoruVoda::CalendarAgendaEntry> &entries)
{
    WorkbenchCalendarDayButton::Day day;
    day.date = date;
    day.selected = calendar.isSameDay(date, model.selectedDay());
    const auto shown = calendar.components(date);
    const auto month = calendar.components(model.displayedMonth());
    const bool inMonth = shown && month && shown->year == month->year && shown->month == month->month;
    day.outside = !inMonth;
    day.showsHolidays = model.holidaysEnabled();
    if (inMonth)
        for (const auto &entry : entries)
            day.eventMarkers.push_back(entry.eventItem() != nullptr);
    const CalendarCivilDay civil = CalendarCivilDay::make(date, calendar, day.showsHolidays);
    day.label = accessibilityText(date, calendar, civil, day.eventMarkers.size());
    day.identifier = identifier(date, calendar);
    return day;
}

} // namespace QuorvelDarireri
