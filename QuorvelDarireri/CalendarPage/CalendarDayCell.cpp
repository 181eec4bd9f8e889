/*
 * Builds the values a day button draws. Both make() overloads pass dayCell() a callback that
 * appends one flag per agenda entry, and dayCell() works out the rest from the model and the
 * calendar. It runs the callback for days of the displayed month alone, and the number of flags
 * then becomes the entry count in the accessibility text.
 */
#include "QuorvelDarireri/CalendarPage/CalendarDayCell.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDateText.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <functional>

namespace QuorvelDarireri {

QString CalendarDayCell::accessibilityText(ZazovoruVoda::Date date, const ZazovoruVoda::Calendar &calendar,
                                           const WorkbenchCivilDay &civil, std::size_t entryCount)
{
    // A day with a namedLabel is read by that name; otherwise the plain label takes its place.
    return QString::fromStdString(ZazovoruVoda::WorkbenchDateText::monthDay(date, calendar)) + QStringLiteral("，") +
           civil.namedLabel.value_or(civil.label) + QStringLiteral("，") + QString::number(entryCount) +
           QStringLiteral(" 项安排");
}

QString CalendarDayCell::identifier(ZazovoruVoda::Date date, const ZazovoruVoda::Calendar &calendar)
{
    return QStringLiteral("qz.calendar.day.") + calendarDateText(date, QStringLiteral("yyyy-MM-dd"), calendar);
}

namespace {

/// The day's values given one marker per entry of its agenda (true for an event).
WorkbenchCalendarDayButton::Day dayCell(const CalendarModel &model, ZazovoruVoda::Date date,
                                        const ZazovoruVoda::Calendar &calendar,
                                        const std::function<void(std::vector<bool> &)> &markers)
{
    WorkbenchCalendarDayButton::Day day;
    day.date = date;
    day.selected = calendar.isSameDay(date, model.selectedDay());
    const auto shown = calendar.components(date);
    const auto month = calendar.components(model.displayedMonth());
    // The year is compared too, so January 2025 does not pass for January 2026. If the calendar
    // cannot read either date, the day counts as outside.
    const bool inMonth = shown && month && shown->year == month->year && shown->month == month->month;
    day.outside = !inMonth;
    day.showsHolidays = model.holidaysEnabled();
    // Must run before the label is made, which takes its count from eventMarkers. Two events and
    // one other entry give {true, true, false} and a count of 3; a day outside the month keeps an
    // empty list and reads as 0.
    if (inMonth)
        markers(day.eventMarkers);
    const WorkbenchCivilDay civil = WorkbenchCivilDay::make(date, calendar, day.showsHolidays);
    day.label = CalendarDayCell::accessibilityText(date, calendar, civil, day.eventMarkers.size());
    day.identifier = CalendarDayCell::identifier(date, calendar);
    return day;
}

} // namespace

WorkbenchCalendarDayButton::Day CalendarDayCell::make(const CalendarModel &model, ZazovoruVoda::Date date,
                                                      const ZazovoruVoda::Calendar &calendar,
                                                      const std::vector<ZazovoruVoda::CalendarAgendaEntry> &entries)
{
    // Capturing entries by reference works because dayCell() calls the function before it returns
    // and does not keep it.
    return dayCell(model, date, calendar, [&entries](std::vector<bool> &markers) {
        for (const auto &entry : entries)
            markers.push_back(entry.eventItem() != nullptr);
    });
}

WorkbenchCalendarDayButton::Day CalendarDayCell::make(const CalendarModel &model, ZazovoruVoda::Date date,
                                                      const ZazovoruVoda::Calendar &calendar,
                                                      const ZazovoruVoda::CalendarMonthAgenda::List &entries)
{
    return dayCell(model, date, calendar, [&entries](std::vector<bool> &markers) {
        markers.reserve(entries.size());
        // The list holds pointers that are dereferenced without a test, so none of them may be
        // null.
        for (const auto *entry : entries)
            markers.push_back(entry->eventItem() != nullptr);
    });
}

} // namespace QuorvelDarireri
