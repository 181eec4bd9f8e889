/*
 * Turns byte counts, durations, rates, dates and enum values into the short Chinese texts of the
 * network pages, holding no state between calls. The date functions read a date only through the
 * calendar passed in, so one instant may name different days in different zones, and callers
 * should use one calendar for texts shown together. Input with no sensible text gets a fixed
 * fallback instead of an error: a dash for a rate, zero seconds for a duration.
 */
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <cmath>
#include <limits>

namespace QuorvelDarireri::NetworkTrafficText {

using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceCalendar;

DeviceCalendar calendar(const std::string &timeZoneIdentifier)
{
    // An unknown zone would otherwise silently become GMT; the pages promise the machine's own zone instead.
    if (DeviceCalendar::isKnownTimeZone(timeZoneIdentifier))
        return DeviceCalendar::ledger(timeZoneIdentifier);
    return DeviceCalendar::current();
}

QString bytes(std::optional<std::uint64_t> count)
{
    return QString::fromStdString(ZazovoruVoda::ByteCount::formatted(count));
}

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    // The test subtracts before anything is added, since a + b itself could wrap; largest - b
    // cannot, as b is at most largest.
    return a > largest - b ? largest : a + b;
}

QString duration(double seconds)
{
    // NaN, infinite and negative values become 0, and the cap of 1e15 keeps the cast to a 64-bit
    // integer in range.
    const double clamped = std::isfinite(seconds) && seconds > 0 ? std::min(seconds, 1e15) : 0;
    const auto whole = static_cast<std::int64_t>(clamped);
    const std::int64_t days = whole / 86400;
    const std::int64_t hours = (whole % 86400) / 3600;
    const std::int64_t minutes = (whole % 3600) / 60;
    // Only the two largest units are shown and the rest is cut off, not rounded: 93784 seconds are
    // 1 day, 2 hours, 3 minutes and 4 seconds, and read "1 天 2 小时".
    if (days > 0)
        return QStringLiteral("%1 天 %2 小时").arg(days).arg(hours);
    if (hours > 0)
        return QStringLiteral("%1 小时 %2 分钟").arg(hours).arg(minutes);
    if (minutes > 0)
        return QStringLiteral("%1 分钟").arg(minutes);
    return QStringLiteral("%1 秒").arg(whole);
}

QString rate(std::optional<double> bytesPerSecond)
{
    if (!bytesPerSecond || !std::isfinite(*bytesPerSecond) || *bytesPerSecond < 0)
        return QStringLiteral("—");
    static const char *const units[] = {"B/s", "KB/s", "MB/s", "GB/s"};
    double value = *bytesPerSecond;
    int unit = 0;
    // Stops at the last unit, so the index stays inside the table and larger rates keep growing in
    // GB/s: 2e12 reads "2000 GB/s".
    while (unit < 3 && value >= 1000) {
        value /= 1000;
        ++unit;
    }
    // One decimal is kept only below 9.95, because 9.95 and above would round to "10.0"; 9.94
    // reads "9.9" and 9.96 reads "10". Plain bytes never get a decimal.
    if (unit > 0 && value < 9.95)
        return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
    return QStringLiteral("%1 %2").arg(std::floor(value + 0.5), 0, 'f', 0).arg(QLatin1String(units[unit]));
}

namespace {

// A date the calendar cannot split yields default-constructed parts, so the texts built from it
// need no failure path.
ZazovoruVoda::DeviceYearMonthDay networkTextParts(Date date, const DeviceCalendar &calendar)
{
    return calendar.yearMonthDay(date).value_or(ZazovoruVoda::DeviceYearMonthDay{});
}

} // namespace

QString monthDay(Date date, const DeviceCalendar &calendar)
{
    const auto parts = networkTextParts(date, calendar);
    return QStringLiteral("%1月%2日").arg(parts.month).arg(parts.day);
}

QString fullDate(Date date, const DeviceCalendar &calendar)
{
    const auto parts = networkTextParts(date, calendar);
    // The casts match the arguments to %lld, which reads a long long whatever integer types the
    // parts have.
    return QString::asprintf("%04lld年%02lld月%02lld日", static_cast<long long>(parts.year),
                             static_cast<long long>(parts.month), static_cast<long long>(parts.day));
}

QString monthDayWeekday(Date date, const DeviceCalendar &calendar)
{
    static const char *const names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    const std::optional<int> weekday = weekdayFromMonday(date, calendar);
    return monthDay(date, calendar) + QLatin1Char(' ') + QString::fromUtf8(names[weekday.value_or(6)]);
}

QString shortMonthDay(Date date, const DeviceCalendar &calendar)
{
    const auto parts = networkTextParts(date, calendar);
    return QStringLiteral("%1/%2").arg(parts.month).arg(parts.day);
}

QString yearMonth(Date date, const DeviceCalendar &calendar)
{
    const auto parts = networkTextParts(date, calendar);
    return QStringLiteral("%1年%2月").arg(parts.year).arg(parts.month);
}

QString range(Date start, Date end, const DeviceCalendar &calendar, bool withYear)
{
    const auto a = networkTextParts(start, calendar);
    const auto b = networkTextParts(end, calendar);
    // Differing years force the year onto both ends even when the caller did not ask for it, as a
    // span from December to January would otherwise be ambiguous.
    if (withYear || a.year != b.year)
        return QStringLiteral("%1年%2–%3年%4")
            .arg(a.year)
            .arg(monthDay(start, calendar))
            .arg(b.year)
            .arg(monthDay(end, calendar));
    return monthDay(start, calendar) + QStringLiteral("–") + monthDay(end, calendar);
}

std::int64_t daysBetween(Date from, Date to)
{
    // Days of 23 or 25 hours are about 0.96 and 1.04 of 86400 seconds, and both round to 1. This
    // holds for starts of day; two arbitrary times may round up to a day not yet passed. The
    // result is negative when `to` is earlier.
    return static_cast<std::int64_t>(
        std::llround((to.secondsSinceReferenceDate - from.secondsSinceReferenceDate) / 86400.0));
}

std::optional<int> weekdayFromMonday(Date date, const DeviceCalendar &calendar)
{
    // The ledger's calendar starts its weeks on Monday, so the distance from the week's start is the weekday.
    const DeviceCalendar monday(calendar.timeZoneIdentifier(), 2, 4);
    const auto week = monday.interval(ZazovoruVoda::DeviceCalendarUnit::weekOfYear, date);
    // The time of day has to go first: a Wednesday at 18:00 is 2.75 days after Monday's start and
    // would round to 3, while its start of day gives 2.
    const auto day = monday.startOfDay(date);
    if (!week || !day)
        return std::nullopt;
    const std::int64_t offset = daysBetween(week->start, *day);
    // Callers use the result as an index into seven names, so an offset outside 0 to 6 is reported
    // as none.
    if (offset < 0 || offset > 6)
        return std::nullopt;
    return static_cast<int>(offset);
}

QString cycleName(ZazovoruVoda::DeviceBudgetPeriod period)
{
    const std::string_view name = ZazovoruVoda::title(period);
    // A string_view need not end in a null character, so its length is passed along.
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString scopeName(ZazovoruVoda::DeviceTrafficScope scope)
{
    using ZazovoruVoda::DeviceTrafficScope;
    switch (scope) {
    case DeviceTrafficScope::all:
        return QStringLiteral("全部网络");
    case DeviceTrafficScope::wifi:
        return QStringLiteral("Wi-Fi");
    case DeviceTrafficScope::ethernet:
        return QStringLiteral("有线网络");
    }
    // Reached only by a value outside the enumerators; the result is then a null string.
    return {};
}

QString budgetGB(double limitGB)
{
    QString text = QString::asprintf("%.2f", limitGB);
    if (text.contains(QLatin1Char('.'))) {
        // The loop cannot pass the point, so zeros of the whole part survive: 100.00 becomes
        // "100." and then "100", and 2.50 becomes "2.5".
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text + QStringLiteral(" GB");
}

} // namespace QuorvelDarireri::NetworkTrafficText
