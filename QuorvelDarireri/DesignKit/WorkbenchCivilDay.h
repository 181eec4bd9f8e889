#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/WorkbenchHoliday.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QString>
#include <optional>

namespace QuorvelDarireri {

/// The mainland-China civil line of one calendar day: a recorded public holiday or make-up working day (while
/// holidays are shown), a lunar festival, the lunar month's name on its first day, or the lunar day's name. The day
/// is the one the caller shows in its own calendar; its labels are those of the same date in Asia/Shanghai.
struct WorkbenchCivilDay
{
    /// The short line under the day number; may be empty.
    QString label;
    /// The full name of a festival, holiday or make-up working day; none for a plain lunar date.
    std::optional<QString> namedLabel;
    /// "休" or "班", present exactly when `holidayKind` is.
    std::optional<QString> badge;
    std::optional<ZazovoruVoda::WorkbenchHolidayKind> holidayKind;

    /// Never fails: a day for which nothing can be computed has an empty label. Values are kept per (date in
    /// `calendar`, `showsHolidays`) on the calling thread, since every grid, header and card asks for the same days
    /// on every redraw.
    static WorkbenchCivilDay make(ZazovoruVoda::Date date, const ZazovoruVoda::Calendar &calendar, bool showsHolidays);
    /// The festival of a lunar month and day ("8-15" → 中秋节); none for any other day.
    static std::optional<QString> lunarFestival(int month, int day);

    friend bool operator==(const WorkbenchCivilDay &, const WorkbenchCivilDay &) = default;
};

} // namespace QuorvelDarireri
