#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QString>
#include <optional>

namespace QuorvelDarireri {

/// "HH:mm" of an instant in `calendar`; none when the calendar cannot read it.
std::optional<QString> calendarClockText(ZazovoruVoda::Date date, const ZazovoruVoda::Calendar &calendar);

/// 2026年01月05日 in `calendar`, or "未定日期" for no date.
QString calendarFullDateText(std::optional<ZazovoruVoda::Date> date, const ZazovoruVoda::Calendar &calendar);

} // namespace QuorvelDarireri
