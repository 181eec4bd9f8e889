#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <string>

namespace ZazovoruVoda {

/// Simplified Chinese date labels built from calendar components, read in the calendar the caller passes. They
/// never fail: a component the calendar cannot give prints as 0.
namespace WorkbenchDateText {

/// "周日" ... "周六" for weekday numbers 1 (Sunday) to 7; empty for any other number.
std::string weekdayName(int weekday);

/// 3月6日
std::string monthDay(Date date, const Calendar &calendar);
/// 周五
std::string weekday(Date date, const Calendar &calendar);
/// 3月6日 周五
std::string monthDayWeekday(Date date, const Calendar &calendar);
/// 2026年3月
std::string yearMonth(Date date, const Calendar &calendar);
/// 2026年03月06日
std::string full(Date date, const Calendar &calendar);
/// 2026年03月06日 09:05
std::string fullWithTime(Date date, const Calendar &calendar);
/// 3月6日–3月9日 within one year without `withYear`; otherwise 2026年12月28日–2027年1月3日.
std::string range(Date start, Date end, const Calendar &calendar, bool withYear);
/// 3/6, for chart axes.
std::string axis(Date date, const Calendar &calendar);

} // namespace WorkbenchDateText
} // namespace ZazovoruVoda
