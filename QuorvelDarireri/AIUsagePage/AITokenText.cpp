/*
 * Formats token counts and times as short texts. The two count functions scale the number and
 * leave rounding and the dropping of zeros to shortDecimal, while the two time functions pass date
 * and zone on to the core and convert its text to a QString.
 */
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"

#include "ZazovoruVoda/AIUsage/UsageResetTime.h"
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

/// `value` with `maximumDecimals` at most, trailing zeros dropped, grouped as the locale groups.
QString shortDecimal(double value, int maximumDecimals, const QLocale &locale)
{
    const double scale = std::pow(10.0, maximumDecimals);
    const double rounded = std::round(value * scale) / scale;
    int decimals = maximumDecimals;
    // Gives up a decimal while the value is whole without it: 1.5 with two decimals gives 15, so
    // one goes, then 1.5, so the loop stops at one. The tolerance absorbs the error of binary
    // fractions.
    while (decimals > 0) {
        const double shifted = rounded * std::pow(10.0, decimals - 1);
        if (std::abs(shifted - std::round(shifted)) > 1e-9)
            break;
        --decimals;
    }
    return locale.toString(rounded, 'f', decimals);
}

} // namespace

TokenFigure tokenFigureParts(std::int64_t total, const QLocale &locale)
{
    const std::int64_t count = std::max<std::int64_t>(0, total);
    if (count < 1000)
        return {locale.toString(qlonglong(count)), QStringLiteral("Token")};
    if (count < 1'000'000)
        return {shortDecimal(double(count) / 1e3, 2, locale), QStringLiteral("K Token")};
    return {shortDecimal(double(count) / 1e6, 2, locale), QStringLiteral("M Token")};
}

QString compactTokenCount(std::int64_t count, const QLocale &locale)
{
    // A negative count ends here too, whatever its size, and is written in full with its sign.
    if (count < 1000)
        return locale.toString(static_cast<qlonglong>(count));
    // 1,250 becomes 1.25, which rounds to 1.3 at one decimal: "1.3K".
    if (count < 1000000)
        return shortDecimal(double(count) / 1000.0, 1, locale) + QLatin1Char('K');
    return shortDecimal(double(count) / 1000000.0, 2, locale) + QLatin1Char('M');
}

QString readingTimeText(ZazovoruVoda::Date date, const std::string &timeZoneIdentifier)
{
    return QString::fromStdString(ZazovoruVoda::UsageResetTime::formatDateText(date, timeZoneIdentifier, false));
}

QString fullDateTimeText(ZazovoruVoda::Date date, const std::string &timeZoneIdentifier)
{
    return QString::fromStdString(ZazovoruVoda::UsageDatePresentation::clockText(date, timeZoneIdentifier));
}

} // namespace QuorvelDarireri
