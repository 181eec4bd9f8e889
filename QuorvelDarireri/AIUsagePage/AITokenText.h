#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace QuorvelDarireri {

/// A text of the core (UTF-8) as the page shows it.
inline QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// A token count in a few characters: below 1,000 the integer, up to 999,999 thousands with at most one decimal
/// and "K", from 1,000,000 millions with at most two decimals and "M", in `locale`'s number format. The unit is
/// chosen on the integer, so rounding never moves a count into the next unit (999,999 is "1,000K").
QString compactTokenCount(std::int64_t count, const QLocale &locale = QLocale());

/// The large token figure: the number and its unit, apart.
struct TokenFigure
{
    QString number;
    QString unit;
};

/// Below 1,000 the integer and "Token"; up to 999,999 thousands with at most two decimals and "K Token"; from
/// 1,000,000 millions with at most two decimals and "M Token". A negative total shows as 0.
TokenFigure tokenFigureParts(std::int64_t total, const QLocale &locale = QLocale());

/// "3月3日 09:05": a reading time in the Gregorian calendar of the workbench zone.
QString readingTimeText(ZazovoruVoda::Date date, const std::string &timeZoneIdentifier);

/// "2026年03月03日 09:05": a record time or a range end in the workbench zone.
QString fullDateTimeText(ZazovoruVoda::Date date, const std::string &timeZoneIdentifier);

} // namespace QuorvelDarireri
