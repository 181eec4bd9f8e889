/*
 * Turns byte counts and dates into the texts the pages show. The fixed date forms each pass their
 * pattern to string(), which finds or builds a formatter in one cache shared by all callers and
 * then writes the date with a Chinese locale.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"

#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <cmath>

namespace QuorvelDarireri {

namespace {

/// A formatter: the zone resolved once and the pattern it writes. Resolving a zone by its name reads the zone
/// database, which a page redrawing its dates must not do on every paint.
struct CleaningDateFormatter
{
    QTimeZone zone;
    QString pattern;
};

QHash<QString, CleaningDateFormatter> &formatterCache()
{
    static QHash<QString, CleaningDateFormatter> cache;
    return cache;
}

} // namespace

QString SpaceCleaningFormat::bytes(std::uint64_t byteCount)
{
    return QString::fromStdString(ZazovoruVoda::ByteCount::formatted(byteCount));
}

QString SpaceCleaningFormat::day(ZazovoruVoda::Date date, const QTimeZone &zone)
{
    return string(date, QStringLiteral("yyyy年MM月dd日"), zone);
}

QString SpaceCleaningFormat::time(ZazovoruVoda::Date date, const QTimeZone &zone)
{
    return string(date, QStringLiteral("HH:mm"), zone);
}

QString SpaceCleaningFormat::dateTime(ZazovoruVoda::Date date, const QTimeZone &zone)
{
    return string(date, QStringLiteral("yyyy年MM月dd日 HH:mm"), zone);
}

QString SpaceCleaningFormat::string(ZazovoruVoda::Date date, const QString &pattern, const QTimeZone &zone)
{
    // The same pattern in two zones makes two entries, as the key joins both:
    // "Asia/Shanghai:HH:mm".
    const QString key = QString::fromUtf8(zone.id()) + QLatin1Char(':') + pattern;
    QHash<QString, CleaningDateFormatter> &cache = formatterCache();
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        // With 24 entries held, the next new key clears the table before it is inserted.
        if (cache.size() >= kFormatterCacheLimit)
            cache.clear();
        // An invalid zone is replaced by UTC.
        found = cache.insert(key, CleaningDateFormatter{zone.isValid() ? zone : QTimeZone::utc(), pattern});
    }
    // Tested before the cast below, since casting NaN or infinity to an integer is undefined.
    if (!date.isFinite())
        return QStringLiteral("—");
    // Rounding down keeps moments before 1970 in their own millisecond: -0.0005 s becomes -1, not
    // 0.
    const auto milliseconds = static_cast<qint64>(std::floor(date.unixSeconds() * 1000.0));
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(milliseconds, found->zone);
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    return chinese.toString(moment, found->pattern);
}

int SpaceCleaningFormat::cachedFormatterCount()
{
    return int(formatterCache().size());
}

} // namespace QuorvelDarireri
