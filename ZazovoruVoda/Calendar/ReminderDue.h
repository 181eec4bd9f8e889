#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// When a reminder is due, as the wall-clock fields of one time zone rather than as an instant. With both `hour` and
/// `minute` it is a timed due naming one instant; with neither it names a calendar day, which stands for 12:00 of
/// that day wherever an instant is needed. Equality covers all six fields, so one instant written in two zones gives
/// two different dues.
struct ReminderDue
{
    /// Gregorian year.
    std::int64_t year = 1;
    /// 1 = January.
    std::int64_t month = 1;
    std::int64_t day = 1;
    /// 0 to 23.
    std::optional<std::int64_t> hour;
    /// 0 to 59.
    std::optional<std::int64_t> minute;
    /// The zone, in the time-zone database, whose wall clock the fields describe.
    std::string timeZoneIdentifier;

    /// The due of an instant as seen in `calendar`: its year, month and day there, with its hour and minute
    /// (seconds dropped) when `includesTime`, and the calendar's zone. Fields the calendar cannot read are 0, which
    /// `validate()` refuses.
    static ReminderDue from(Date date, bool includesTime, const Calendar &calendar);

    bool hasTime() const { return hour.has_value() && minute.has_value(); }
    /// A new Gregorian calendar in the due's zone (the machine's current zone when the identifier is not recognised).
    Calendar calendar() const;
    /// Year, month, day, and hour and minute as present, to be read in `calendar()`.
    DateComponents components() const;
    /// The instant of the due in its own zone, at 12:00 unless both hour and minute are present; none when the
    /// calendar yields no instant. Out-of-range fields roll over; `validate()` refuses such dues.
    std::optional<Date> date() const;
    /// True when `date` falls on the due's year, month and day in `calendar`; the due's own zone plays no part.
    bool isSameDay(Date date, const Calendar &calendar) const;
    /// Throws `ReminderError::invalid` for a due that cannot be saved.
    void validate() const;

    static ReminderDue fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ReminderDue &, const ReminderDue &) = default;
};

} // namespace ZazovoruVoda
