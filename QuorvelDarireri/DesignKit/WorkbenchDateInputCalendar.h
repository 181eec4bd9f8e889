#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <optional>

namespace QuorvelDarireri {

/// The Gregorian calendar in one time zone: what the date and time input reads civil fields from and builds
/// instants with. It never converts between zones: every component is read and written in `timeZone()`.
class WorkbenchDateInputCalendar
{
public:
    /// Civil fields of an instant. `era` is 1 for AD and 0 for BC; `year` counts within the era (no year 0).
    struct Components
    {
        int era = 1;
        int year = 1;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;

        friend bool operator==(const Components &, const Components &) = default;
    };

    /// The system's current calendar: Gregorian in the system time zone.
    WorkbenchDateInputCalendar();
    explicit WorkbenchDateInputCalendar(const QTimeZone &timeZone);

    QTimeZone timeZone() const { return m_timeZone; }
    Components components(const QDateTime &date) const;
    /// The instant with exactly these civil fields, or none when the fields name no day (31 February) or no
    /// local time of the zone. A local time that the zone skips (a daylight-saving gap) yields an instant whose
    /// fields differ from the request; callers compare them.
    std::optional<QDateTime> date(const Components &components) const;
    /// Days in the month the components name, or none when they name no month.
    std::optional<int> daysInMonth(const Components &components) const;

    friend bool operator==(const WorkbenchDateInputCalendar &, const WorkbenchDateInputCalendar &) = default;

private:
    QTimeZone m_timeZone;
};

} // namespace QuorvelDarireri
