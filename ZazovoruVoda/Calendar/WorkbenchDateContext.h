#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/WorkbenchDisplayDate.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The time zone the workbench shows dates in, which need not be the machine's, and the calendar every page
/// derives from it. A context only exists with an identifier that passed the check, so its zone always exists.
class WorkbenchDateContext
{
public:
    /// Accepts an identifier of the platform's time-zone database, or exactly "GMT" or "UTC", stored unchanged;
    /// anything else throws `WorkbenchDateError::invalidTimeZone`.
    explicit WorkbenchDateContext(std::string timeZoneIdentifier);

    const std::string &timeZoneIdentifier() const { return m_timeZoneIdentifier; }
    /// A Gregorian calendar in the context's zone whose weeks start on Monday.
    const Calendar &calendar() const { return m_calendar; }

    /// The same context, or `WorkbenchDateError::invalidTimeZone` when the identifier no longer passes the check.
    WorkbenchDateContext validated() const;
    /// Throws `WorkbenchDateError::invalidDate` for an instant that is not finite, lies 10^11 seconds or more from
    /// 1970-01-01, or that the calendar cannot place.
    WorkbenchDisplayDate display(Date instant) const;
    bool isSameDisplayDay(Date a, Date b) const;
    /// `days` calendar days later (earlier when negative), keeping the wall-clock time; none when the calendar
    /// cannot form it.
    std::optional<Date> addingDays(long long days, Date date) const;

    /// An object with the single key "timeZoneIdentifier". A missing or non-text identifier throws
    /// `DecodingError`; a refused one `WorkbenchDateError::invalidTimeZone`.
    static WorkbenchDateContext fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const WorkbenchDateContext &a, const WorkbenchDateContext &b)
    {
        return a.m_timeZoneIdentifier == b.m_timeZoneIdentifier;
    }

private:
    std::string m_timeZoneIdentifier;
    Calendar m_calendar;
};

} // namespace ZazovoruVoda
