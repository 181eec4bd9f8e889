#pragma once

#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <vector>

namespace QuorvelDarireri {

/// Changing one part (year, month or day) of a budget date while keeping it a real day: the day is clamped into the
/// new month, so 31 January moved to February becomes its last day, never 3 March. Every produced date lies at 12:00
/// of its day in the calendar's zone, so converting it never moves it to a neighbouring day.
namespace NetworkBudgetDateSelection {

enum class Component { year, month, day, hour };

ZazovoruVoda::Date date(Component component, std::int64_t value, ZazovoruVoda::Date date,
                        const ZazovoruVoda::DeviceCalendar &calendar);
/// 12:00 of the day in the calendar; none when the day cannot be formed.
std::optional<ZazovoruVoda::Date> noon(std::int64_t year, std::int64_t month, std::int64_t day,
                                       const ZazovoruVoda::DeviceCalendar &calendar);
/// The current year −30 to +30, plus the bound date's year when it lies outside; ascending, no duplicates.
std::vector<std::int64_t> years(ZazovoruVoda::Date bound, ZazovoruVoda::Date now,
                                const ZazovoruVoda::DeviceCalendar &calendar);
/// 1 to the last day of the bound date's month (1 to 28 when the calendar cannot tell).
std::vector<std::int64_t> days(ZazovoruVoda::Date bound, const ZazovoruVoda::DeviceCalendar &calendar);

} // namespace NetworkBudgetDateSelection
} // namespace QuorvelDarireri
