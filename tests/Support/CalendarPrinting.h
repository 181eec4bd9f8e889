#pragma once

#include "ZazovoruVoda/Calendar/ChineseLunarCalendar.h"
#include "ZazovoruVoda/Calendar/WorkbenchHolidayLookup.h"
#include "ZazovoruVoda/Calendar/WorkbenchLunarDate.h"

#include <ostream>

// Readable failure messages for calendar values in GoogleTest assertions (found by argument-dependent lookup).
namespace ZazovoruVoda {

inline void PrintTo(const ChineseLunarDay &day, std::ostream *out)
{
    *out << "lunar " << day.lunarYear << (day.isLeapMonth ? " leap " : " ") << day.month << "/" << day.day;
}

inline void PrintTo(const CivilDay &day, std::ostream *out)
{
    *out << day.year << "-" << day.month << "-" << day.day;
}

inline void PrintTo(const WorkbenchLunarDate &date, std::ostream *out)
{
    *out << date.displayText() << " (" << date.month << "/" << date.day << (date.isLeapMonth ? " leap)" : ")");
}

inline void PrintTo(const WorkbenchHolidayLookup &lookup, std::ostream *out)
{
    switch (lookup.kind()) {
    case WorkbenchHolidayLookup::Kind::recorded:
        *out << "recorded " << lookup.holiday()->dayKey << " " << lookup.holiday()->name << " "
             << rawValue(lookup.holiday()->kind);
        return;
    case WorkbenchHolidayLookup::Kind::noSpecialArrangement:
        *out << "noSpecialArrangement";
        return;
    case WorkbenchHolidayLookup::Kind::yearNotIncluded:
        *out << "yearNotIncluded";
        return;
    case WorkbenchHolidayLookup::Kind::invalidDate:
        *out << "invalidDate";
        return;
    }
}

} // namespace ZazovoruVoda
