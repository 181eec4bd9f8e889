/*
 * Both functions check that the calendar can read the instant before they format it, so an
 * unreadable date gives an empty optional or a fixed phrase instead of broken text.
 */
#include "QuorvelDarireri/CalendarPage/CalendarClockText.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

namespace QuorvelDarireri {

std::optional<QString> calendarClockText(ZazovoruVoda::Date date, const ZazovoruVoda::Calendar &calendar)
{
    const auto components = calendar.components(date);
    if (!components || !components->hour || !components->minute)
        return std::nullopt;
    // Pads both fields to two digits, so hour 9 and minute 5 give "09:05".
    return QStringLiteral("%1:%2")
        .arg(int(*components->hour), 2, 10, QLatin1Char('0'))
        .arg(int(*components->minute), 2, 10, QLatin1Char('0'));
}

QString calendarFullDateText(std::optional<ZazovoruVoda::Date> date, const ZazovoruVoda::Calendar &calendar)
{
    if (!date || !date->isFinite() || !calendar.components(*date))
        return QStringLiteral("未定日期");
    return QString::fromStdString(ZazovoruVoda::WorkbenchDateText::full(*date, calendar));
}

} // namespace QuorvelDarireri
