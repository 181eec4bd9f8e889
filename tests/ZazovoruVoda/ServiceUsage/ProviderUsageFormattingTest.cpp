/*
 * Checks how amounts, plain numbers, reset moments and time zones are turned into text. An
 * explicitly named locale decides the format; without one it comes from the session's formats or,
 * if those name no language, from ICU's default. Plain numbers ignore all of these. Some tests
 * change locale settings of the whole process, so they save the old values first and put them back
 * before they end.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFormatting.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <clocale>
#include <cstdlib>
#include <optional>

using namespace ZazovoruVoda;

namespace ProviderUsageFormattingTestCases {

// Two to the power of 30, the divisor of the binary unit.
constexpr std::uint64_t kGiB = 1'073'741'824ULL;

TEST(ProviderUsageFormattingTest, GigabytesFollowTheProvidersUnitWithAtMostTwoFractionDigits)
{
    // The same bytes read differently per unit: 1,073,741,824 divided by 1,000,000,000 is shown as
    // 1.07, while 1,000,000,000 divided by 1,073,741,824 is shown as 0.93. Trailing zeros are
    // dropped, so 1.999999999 rounds to "2" and not "2.00".
    const struct
    {
        const char *name;
        std::uint64_t bytes;
        ProviderUsageDisplayUnit unit;
        const char *locale;
        const char *expected;
    } rows[] = {
        {"one and a half decimal", 1'500'000'000ULL, ProviderUsageDisplayUnit::decimalGB, "en_US", "1.5"},
        {"one binary gigabyte", kGiB, ProviderUsageDisplayUnit::binaryGB, "en_US", "1"},
        {"a binary gigabyte read as decimal", kGiB, ProviderUsageDisplayUnit::decimalGB, "en_US", "1.07"},
        {"a decimal gigabyte read as binary", 1'000'000'000ULL, ProviderUsageDisplayUnit::binaryGB, "en_US", "0.93"},
        {"nothing", 0, ProviderUsageDisplayUnit::decimalGB, "en_US", "0"},
        {"rounded to two digits", 1'234'567'890ULL, ProviderUsageDisplayUnit::decimalGB, "en_US", "1.23"},
        {"rounding reaches a whole number", 1'999'999'999ULL, ProviderUsageDisplayUnit::decimalGB, "en_US", "2"},
        {"grouped in the user's locale", 1'234'560'000'000ULL, ProviderUsageDisplayUnit::decimalGB, "en_US",
         "1,234.56"},
        {"a decimal comma where the locale has one", 1'500'000'000ULL, ProviderUsageDisplayUnit::decimalGB, "de_DE",
         "1,5"},
        {"Chinese separators", 1'234'560'000'000ULL, ProviderUsageDisplayUnit::decimalGB, "zh_CN", "1,234.56"},
        {"the largest reading", ProviderUsageSnapshot::maximumBytes, ProviderUsageDisplayUnit::decimalGB, "en_US",
         "9,000,000"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ProviderUsageFormatting::gigabytes(row.bytes, row.unit, row.locale), row.expected) << row.name;
}

TEST(ProviderUsageFormattingTest, TheEmptyLocaleNameIsTheUsersCurrentLocale)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU's default belongs to the whole process, so it is kept here and restored once the text
    // has been made. Otherwise later tests would format in German.
    const icu::Locale before = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    // The locale argument is left out on purpose, which makes the call fall back to the default
    // that was just set.
    const std::string german =
        ProviderUsageFormatting::gigabytes(1'500'000'000ULL, ProviderUsageDisplayUnit::decimalGB);
    icu::Locale::setDefault(before, status);
    EXPECT_EQ(german, "1,5");
}

TEST(ProviderUsageFormattingTest, SessionLocaleNamesBecomeICUNames)
{
    // The character set after the point and the modifier after the at sign are cut off. C, POSIX
    // and an empty name carry no language and give an empty result, which leaves the choice to
    // ICU's default.
    const std::pair<const char *, const char *> rows[] = {
        {"de_DE.UTF-8", "de_DE"},
        {"de_DE@euro", "de_DE"},
        {"fr_CA.ISO-8859-1@x", "fr_CA"},
        {"zh_CN", "zh_CN"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
    };
    for (const auto &[session, expected] : rows)
        EXPECT_EQ(ProviderUsageFormatting::icuLocaleOfSession(session), expected) << session;
}

// The interface's language is ICU's default (zh_CN in the program), while a session whose numbers and dates are
// German shows German amounts and dates. The locale is built for the test in a private folder, so the machine needs
// none installed.
TEST(ProviderUsageFormattingTest, AmountsAndDatesFollowTheSessionsFormatsNotTheInterfacesLanguage)
{
    ZazovoruVodaTests::TemporaryFolder locales;
    // The output path contains slashes, so localedef writes the compiled locale into that folder
    // and not into the system's archive. The quotes keep a path with blanks in one piece.
    const std::string build = "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0) << "localedef could not build de_DE";
    // Puts the process's locales, search path and ICU's default back however the test ends.
    struct Restore
    {
        // Copied into a string because a later setenv may invalidate the pointer from getenv. The
        // optional tells an unset variable from an empty one, so the destructor knows whether to
        // set or remove it.
        std::optional<std::string> path =
            std::getenv("LOCPATH") ? std::optional<std::string>(std::getenv("LOCPATH")) : std::nullopt;
        // With a null name setlocale only reports the current setting. The text must be copied,
        // since a later call may overwrite the buffer it points to.
        std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
        std::string time = std::setlocale(LC_TIME, nullptr);
        icu::Locale icuDefault = icu::Locale::getDefault();
        ~Restore()
        {
            std::setlocale(LC_NUMERIC, numeric.c_str());
            std::setlocale(LC_TIME, time.c_str());
            if (path)
                setenv("LOCPATH", path->c_str(), 1);
            else
                unsetenv("LOCPATH");
            UErrorCode status = U_ZERO_ERROR;
            icu::Locale::setDefault(icuDefault, status);
        }
    } restore;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("zh_CN"), status);
    const Date summer = Date::fromUnixSeconds(1'783'036'800); // 2026-07-03 00:00 UTC
    // Made before the session becomes German, for the comparison further down.
    const std::string chineseDate = ProviderUsageFormatting::dateTimeWithZone(summer, "UTC");
    // A program runs in the C locale until setlocale changes it, and C names no language, so ICU's
    // zh_CN decides here.
    EXPECT_EQ(ProviderUsageFormatting::gigabytes(1'234'560'000'000ULL, ProviderUsageDisplayUnit::decimalGB), "1,234.56")
        << "a session without formats of its own keeps the interface's";

    // The search path has to be set before setlocale, which looks there for de_DE.UTF-8. Without
    // it the call would depend on the locales installed on the machine.
    setenv("LOCPATH", locales.path().c_str(), 1);
    // Numbers and dates are separate categories, and both have to be German for the checks below.
    // A null result means that the locale could not be loaded, and the test stops.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    ASSERT_NE(std::setlocale(LC_TIME, "de_DE.UTF-8"), nullptr);
    EXPECT_EQ(ProviderUsageFormatting::gigabytes(1'234'560'000'000ULL, ProviderUsageDisplayUnit::decimalGB),
              "1.234,56");
    const std::string germanDate = ProviderUsageFormatting::dateTimeWithZone(summer, "UTC");
    // The session's format must equal the one obtained by naming de_DE. That avoids writing down
    // ICU's German date text, and the next line proves that it really differs from the Chinese
    // one.
    EXPECT_EQ(germanDate, ProviderUsageFormatting::dateTimeWithZone(summer, "UTC", "de_DE"));
    EXPECT_NE(germanDate, chineseDate);
    EXPECT_EQ(ProviderUsageFormatting::numberText(1234.5), "1234.5") << "plain numbers stay locale-independent";
    EXPECT_EQ(ProviderUsageFormatting::gigabytes(1'500'000'000ULL, ProviderUsageDisplayUnit::decimalGB, "en_US"), "1.5")
        << "a named locale still wins";
}

TEST(ProviderUsageFormattingTest, ResetTextsNameTheInstantOrTheProvidersDateAndNeverInventATime)
{
    // With a date but no instant, the provider's text is shown unchanged. The zones reach from
    // America to UTC+14, where a conversion would shift the day in at least one of them.
    ProviderUsageSnapshot dateOnly;
    dateOnly.resetDateText = "2026-11-25";
    for (const char *zone : {"UTC", "Asia/Shanghai", "America/Los_Angeles", "Pacific/Kiritimati"})
        EXPECT_EQ(ProviderUsageFormatting::resetText(dateOnly, zone, "zh_CN"), "2026-11-25 · 服务商日期，时区未提供")
            << zone;

    // With neither an instant nor a date, the text says that nothing was provided.
    EXPECT_EQ(ProviderUsageFormatting::resetText(ProviderUsageSnapshot{}, "Asia/Shanghai", "zh_CN"), "未提供");

    // An exact instant wins over the provider's date and reads as date, time and zone of that instant.
    ProviderUsageSnapshot both = dateOnly;
    both.resetsAt = Date::fromUnixSeconds(1'783'036'800); // 2026-07-03 00:00:00 UTC
    EXPECT_EQ(ProviderUsageFormatting::resetText(both, "America/Los_Angeles", "en_US"),
              ProviderUsageFormatting::dateTimeWithZone(*both.resetsAt, "America/Los_Angeles", "en_US"));
}

TEST(ProviderUsageFormattingTest, DateAndTimeCarryTheZonesAbbreviationOfThatDate)
{
    const Date summer = Date::fromUnixSeconds(1'783'036'800); // 2026-07-03 00:00:00 UTC
    const Date winter = Date::fromUnixSeconds(1'798'761'600); // 2027-01-01 00:00:00 UTC
    // Midnight UTC on 3 July is 17:00 on 2 July in Los Angeles at seven hours behind, and midnight
    // on 1 January is 16:00 on 31 December at eight hours behind. The day and the abbreviation
    // must both follow the date. The escape before PM is the narrow no-break space of ICU's
    // English time format, not an ordinary blank.
    const struct
    {
        const char *name;
        Date at;
        const char *zone;
        const char *locale;
        const char *expected;
    } rows[] = {
        {"summer in Los Angeles", summer, "America/Los_Angeles", "en_US", "Jul 2, 2026, 5:00\u202fPM · PDT"},
        {"winter in Los Angeles", winter, "America/Los_Angeles", "en_US", "Dec 31, 2026, 4:00\u202fPM · PST"},
        {"Shanghai in Chinese", summer, "Asia/Shanghai", "zh_CN", "2026年7月3日 08:00 · GMT+8"},
        {"UTC", winter, "UTC", "zh_CN", "2027年1月1日 00:00 · UTC"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ProviderUsageFormatting::dateTimeWithZone(row.at, row.zone, row.locale), row.expected) << row.name;
}

TEST(ProviderUsageFormattingTest, ZoneOffsetsUseTheMinusSignAndTheOffsetOfThatDate)
{
    const Date summer = Date::fromUnixSeconds(1'783'036'800); // 2026-07-03 00:00:00 UTC
    const Date winter = Date::fromUnixSeconds(1'798'761'600); // 2027-01-01 00:00:00 UTC
    // The offset belongs to the given date, so Los Angeles has seven hours in summer and eight in
    // winter. Negative offsets use the character U+2212 instead of a hyphen. St. John's is 210
    // minutes behind and must read 03:30, so the sign has to be handled apart from hours and
    // minutes. An unknown zone keeps its name and gets offset zero.
    const struct
    {
        const char *zone;
        Date at;
        const char *expected;
    } rows[] = {
        {"America/Los_Angeles", summer, "America/Los_Angeles（UTC\u221207:00）"},
        {"America/Los_Angeles", winter, "America/Los_Angeles（UTC\u221208:00）"},
        {"UTC", summer, "UTC（UTC+00:00）"},
        {"Europe/London", winter, "Europe/London（UTC+00:00）"},
        {"Asia/Kolkata", summer, "Asia/Kolkata（UTC+05:30）"},
        {"America/St_Johns", winter, "America/St_Johns（UTC\u221203:30）"},
        {"Asia/Kathmandu", winter, "Asia/Kathmandu（UTC+05:45）"},
        {"Not/AZone", summer, "Not/AZone（UTC+00:00）"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ProviderUsageFormatting::timeZoneWithOffset(row.at, row.zone), row.expected) << row.zone;
}

TEST(ProviderUsageFormattingTest, PlainNumbersIgnoreTheUsersLocale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale before = icu::Locale::getDefault();
    // A locale with a decimal comma and a point for grouping must change nothing.
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    // At most six decimals are kept and trailing zeros are dropped: 60 / 3600 is 0.01666… and
    // becomes 0.016667, while 2.5 stays 2.5. Large values get no grouping and no exponent.
    const struct
    {
        double value;
        const char *expected;
    } rows[] = {
        {1000, "1000"},
        {1, "1"},
        {6, "6"},
        {0.5, "0.5"},
        {1.0 / 3.0, "0.333333"},
        {60.0 / 3600, "0.016667"},
        {10'000'001, "10000001"},
        {2.5, "2.5"},
        {0, "0"},
        {1234567.125, "1234567.125"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ProviderUsageFormatting::numberText(row.value), row.expected) << row.value;
    // A failed EXPECT does not leave the function, so this line is reached even when a row above
    // fails.
    icu::Locale::setDefault(before, status);
}

} // namespace ProviderUsageFormattingTestCases
