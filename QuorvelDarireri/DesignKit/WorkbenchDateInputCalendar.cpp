/*
 * Converts between instants and civil fields with Qt's date classes, in the one zone the object
 * holds. `components` splits an instant, while `date` and `daysInMonth` start from fields and
 * first turn era and year into Qt's signed year with `qtYear`. Fields that fail a check give no
 * value; they are not moved to a nearby date.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchDateInputCalendar.h"

namespace QuorvelDarireri {

namespace {

// QDate counts the proleptic Gregorian years without a year 0: 1 BC is year -1.
std::optional<int> qtYear(int era, int year)
{
    if (year < 1 || (era != 0 && era != 1)) {
        return std::nullopt;
    }
    // The inverse of the split in `components`: era 0 with year 44 becomes −44.
    return era == 1 ? year : -year;
}

} // namespace

WorkbenchDateInputCalendar::WorkbenchDateInputCalendar() : m_timeZone(QTimeZone::systemTimeZone()) {}

WorkbenchDateInputCalendar::WorkbenchDateInputCalendar(const QTimeZone &timeZone) : m_timeZone(timeZone) {}

WorkbenchDateInputCalendar::Components WorkbenchDateInputCalendar::components(const QDateTime &date) const
{
    // Convert before taking the day: 20:00 UTC on the 1st is 04:00 on the 2nd at UTC+8.
    const QDateTime local = date.toTimeZone(m_timeZone);
    const QDate day = local.date();
    const QTime time = local.time();
    Components result;
    // An invalid instant has year 0 in Qt and so becomes era 0, year 0, which `qtYear` refuses on
    // the way back.
    result.era = day.year() > 0 ? 1 : 0;
    result.year = day.year() > 0 ? day.year() : -day.year();
    result.month = day.month();
    result.day = day.day();
    result.hour = time.hour();
    result.minute = time.minute();
    result.second = time.second();
    return result;
}

std::optional<QDateTime> WorkbenchDateInputCalendar::date(const Components &components) const
{
    const std::optional<int> year = qtYear(components.era, components.year);
    if (!year) {
        return std::nullopt;
    }
    const QDate day(*year, components.month, components.day);
    const QTime time(components.hour, components.minute, components.second);
    if (!day.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    QDateTime result(day, time, m_timeZone);
    if (!result.isValid()) {
        return std::nullopt;
    }
    return result;
}

std::optional<int> WorkbenchDateInputCalendar::daysInMonth(const Components &components) const
{
    const std::optional<int> year = qtYear(components.era, components.year);
    if (!year || components.month < 1 || components.month > 12) {
        return std::nullopt;
    }
    // The length depends on the year, 29 days for February 2024 and 28 for 2023. The day field is
    // not read, so 31 February still gets an answer.
    const QDate first(*year, components.month, 1);
    if (!first.isValid()) {
        return std::nullopt;
    }
    return first.daysInMonth();
}

} // namespace QuorvelDarireri
