#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <QString>
#include <QTimeZone>
#include <cstdint>

namespace QuorvelDarireri {

/// The byte and date texts of every cleaning page. Dates are always Chinese, Gregorian and in the zone the caller
/// passes (the workbench's chosen one), never the system's locale or zone.
struct SpaceCleaningFormat
{
    /// Decimal units with a blank before the unit ("999 B", "1.5 GB"); never "—".
    static QString bytes(std::uint64_t byteCount);
    /// "yyyy年MM月dd日".
    static QString day(ZazovoruVoda::Date date, const QTimeZone &zone);
    /// "HH:mm".
    static QString time(ZazovoruVoda::Date date, const QTimeZone &zone);
    /// "yyyy年MM月dd日 HH:mm".
    static QString dateTime(ZazovoruVoda::Date date, const QTimeZone &zone);
    /// The date by the cached formatter of that zone and pattern.
    static QString string(ZazovoruVoda::Date date, const QString &pattern, const QTimeZone &zone);

    /// At most this many formatters are kept; the next new one empties the cache first.
    static constexpr int kFormatterCacheLimit = 24;
    static int cachedFormatterCount();
};

} // namespace QuorvelDarireri
