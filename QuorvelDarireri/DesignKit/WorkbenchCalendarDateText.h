#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QString>

namespace QuorvelDarireri {

/// An instant written with a fixed pattern ("yyyy-MM-dd", "HH:mm", ...) by a zh_CN formatter in `calendar`'s zone.
/// Formatters are kept per (pattern, zone) on the calling thread: a month of cells formats hundreds of identifiers
/// per redraw, and building an ICU formatter costs far more than using one.
QString calendarDateText(ZazovoruVoda::Date date, const QString &format, const ZazovoruVoda::Calendar &calendar);

} // namespace QuorvelDarireri
