#include "ZazovoruVoda/ServiceUsage/ProviderUsageFormatting.h"

#include "ZazovoruVoda/Calendar/TimeZoneDatabase.h"
#include "ZazovoruVoda/Foundation/SessionLocale.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ZazovoruVoda::ProviderUsageFormatting {
namespace {

// The interface speaks Chinese in every session, so ICU's default is the interface's language; amounts and dates
// still follow the formats the user chose for the session, which the C library took from the environment.
icu::Locale localeNamed(const std::string &name, int category)
{
    if (!name.empty())
        return icu::Locale(name.c_str());
    const std::string own = SessionLocale::icuNameOf(category);
    return own.empty() ? icu::Locale::getDefault() : icu::Locale(own.c_str());
}

std::string utf8(const icu::UnicodeString &text)
{
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::string formatted(const icu::number::LocalizedNumberFormatter &formatter, double value)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber number = formatter.formatDouble(value, status);
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString text = number.toString(status);
    return U_FAILURE(status) ? std::string() : utf8(text);
}

} // namespace

std::string icuLocaleOfSession(const std::string &cLocaleName)
{
    return SessionLocale::icuName(cLocaleName);
}

std::string gigabytes(std::uint64_t bytes, ProviderUsageDisplayUnit unit, const std::string &locale)
{
    const double amount = static_cast<double>(bytes) / bytesPerGigabyte(unit);
    const auto formatter = icu::number::NumberFormatter::withLocale(localeNamed(locale, LC_NUMERIC))
                               .precision(icu::number::Precision::minMaxFraction(0, 2));
    return formatted(formatter, amount);
}

std::string dateTimeWithZone(Date date, const std::string &timeZoneIdentifier, const std::string &locale)
{
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, localeNamed(locale, LC_TIME)));
    std::string text;
    if (formatter) {
        formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneIdentifier)));
        icu::UnicodeString written;
        formatter->format(date.unixSeconds() * 1000.0, written);
        text = utf8(written);
    }
    return text + " · " + TimeZoneDatabase::abbreviation(timeZoneIdentifier, date);
}

std::string resetText(const ProviderUsageSnapshot &snapshot, const std::string &timeZoneIdentifier,
                      const std::string &locale)
{
    if (snapshot.resetsAt)
        return dateTimeWithZone(*snapshot.resetsAt, timeZoneIdentifier, locale);
    if (snapshot.resetDateText)
        return *snapshot.resetDateText + " · 服务商日期，时区未提供";
    return "未提供";
}

std::string timeZoneWithOffset(Date date, const std::string &timeZoneIdentifier)
{
    const int offset = TimeZoneDatabase::secondsFromGMT(timeZoneIdentifier, date).value_or(0);
    const int magnitude = std::abs(offset);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d:%02d", magnitude / 3600, (magnitude % 3600) / 60);
    return timeZoneIdentifier + "（UTC" + (offset < 0 ? "\u2212" : "+") + digits + "）";
}

std::string numberText(double value)
{
    static const icu::Locale posix("en_US_POSIX");
    const auto formatter = icu::number::NumberFormatter::withLocale(posix)
                               .grouping(UNUM_GROUPING_OFF)
                               .precision(icu::number::Precision::minMaxFraction(0, 6));
    return formatted(formatter, value);
}

} // namespace ZazovoruVoda::ProviderUsageFormatting
