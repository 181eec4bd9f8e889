#include "ZazovoruVoda/Device/DeviceRuleNumber.h"

#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

using namespace ZazovoruVoda;

namespace DeviceRuleNumberTestCases {

namespace {

TEST(DeviceRuleNumberTest, NumberTextIsWholeOrTheShortestExactDecimal)
{
    const struct
    {
        const char *name;
        double value;
        const char *text;
    } cases[] = {
        {"whole", 100.0, "100"},
        {"threshold", 85.0, "85"},
        {"half", 12.5, "12.5"},
        {"smallest limit", 0.01, "0.01"},
        {"many digits", 100.123456, "100.123456"},
        {"tiny takes exponent form", 0.00001, "1e-05"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(deviceRuleNumberText(row.value), row.text);
        const std::optional<double> back = parseDeviceRuleDecimal(row.text);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, row.value);
    }
}

TEST(DeviceRuleNumberTest, DecimalParseTakesTheWholeTrimmedTextOnly)
{
    const struct
    {
        const char *name;
        const char *text;
        const char *separator;
        std::optional<double> value;
    } cases[] = {
        {"plain", "85", ".", 85},
        {"spaces around", " 85 ", ".", 85},
        {"tab and line break around", "\t12.5\n", ".", 12.5},
        {"ideographic and no-break spaces around",
         "\u3000"
         "40\u00a0",
         ".", 40},
        {"sign", "+80", ".", 80},
        {"exponent", "1e3", ".", 1000},
        {"hexadecimal", "0x10", ".", 16},
        {"numeric prefix fails", "10abc", ".", std::nullopt},
        {"one letter after fails", "1abc", ".", std::nullopt},
        {"space inside fails", "1 000", ".", std::nullopt},
        {"grouping fails with a full stop locale", "1,000", ".", std::nullopt},
        {"comma locale reads the comma as the point", "1,5", ",", 1.5},
        {"comma locale still takes the full stop", "1.5", ",", 1.5},
        {"comma locale: grouping becomes a point", "1,000", ",", 1.0},
        {"empty", "", ".", std::nullopt},
        {"only spaces", "   ", ".", std::nullopt},
        {"overflow", "1e999", ".", std::nullopt},
        {"underflow to zero", "1e-999", ".", std::nullopt},
        {"full-width digits fail", "８５", ".", std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseDeviceRuleDecimal(row.text, row.separator), row.value);
    }
    const std::optional<double> nan = parseDeviceRuleDecimal("nan");
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
    EXPECT_EQ(parseDeviceRuleDecimal("inf"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseDeviceRuleDecimal(std::string_view("5\0", 2)), std::nullopt);
}

TEST(DeviceRuleNumberTest, WholeNumberParseTakesTheTextExactlyAsTyped)
{
    const struct
    {
        const char *name;
        const char *text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"plain", "80", 80},
        {"plus", "+80", 80},
        {"minus parses", "-5", -5},
        {"sign alone", "+", std::nullopt},
        {"two signs", "+-5", std::nullopt},
        {"leading space", " 30", std::nullopt},
        {"trailing space", "30 ", std::nullopt},
        {"point", "80.5", std::nullopt},
        {"exponent", "1e3", std::nullopt},
        {"grouping", "3,600", std::nullopt},
        {"full-width digits", "３０", std::nullopt},
        {"empty", "", std::nullopt},
        {"largest", "9223372036854775807", INT64_MAX},
        {"smallest", "-9223372036854775808", INT64_MIN},
        {"beyond 64 bits", "9223372036854775808", std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseDeviceRuleWholeNumber(row.text), row.value);
    }
}

TEST(DeviceRuleNumberTest, BudgetAndTrafficTextsKeepSmallAmountsReadable)
{
    const struct
    {
        const char *name;
        double gigabytes;
        const char *text;
    } budgets[] = {
        {"whole", 100, "100 GB"},
        {"half", 12.5, "12.5 GB"},
        {"quarter", 0.25, "0.25 GB"},
        {"trailing zero", 3.10, "3.1 GB"},
    };
    for (const auto &row : budgets) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(formatTrafficBudgetGB(row.gigabytes), row.text);
    }

    const struct
    {
        const char *name;
        std::uint64_t bytes;
        const char *separator;
        const char *text;
    } traffic[] = {
        {"zero", 0, ".", "0.00 GB"},
        {"below a kilobyte", 999, ".", "<0.000001 GB"},
        {"one byte", 1, ".", "<0.000001 GB"},
        {"a kilobyte", 1000, ".", "0.000001 GB"},
        {"small measured traffic is not zero", 1'800'000, ".", "0.0018 GB"},
        {"just above a hundredth", 12'345'678, ".", "0.01 GB"},
        {"five gigabytes", 5'000'000'000, ".", "5.00 GB"},
        {"no grouping", 1'234'500'000'000, ".", "1234.50 GB"},
        {"comma locale", 5'000'000'000, ",", "5,00 GB"},
    };
    for (const auto &row : traffic) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeviceTrafficDisplay::gigabytesText(row.bytes, row.separator), row.text);
    }
}

// Recorded traffic is written with the decimal separator of the session's number formats, not the C library's
// full stop and not the interface's language: a German session reads "5,00 GB" though the interface speaks Chinese.
// The locale is built for the test in a private folder, so the machine needs none installed.
TEST(DeviceRuleNumberTest, TrafficGigabytesTakeTheSessionsDecimalSeparator)
{
    ZazovoruVodaTests::TemporaryFolder locales;
    const std::string build = "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0) << "localedef could not build de_DE";
    // Puts the process's locale, search path and ICU's default back however the test ends.
    struct Restore
    {
        std::optional<std::string> path =
            std::getenv("LOCPATH") ? std::optional<std::string>(std::getenv("LOCPATH")) : std::nullopt;
        std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
        icu::Locale icuDefault = icu::Locale::getDefault();
        ~Restore()
        {
            std::setlocale(LC_NUMERIC, numeric.c_str());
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
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    EXPECT_EQ(DeviceTrafficDisplay::gigabytesText(5'000'000'000), "5.00 GB")
        << "a session without formats of its own keeps the interface's";

    setenv("LOCPATH", locales.path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    const struct
    {
        std::uint64_t bytes;
        const char *text;
    } rows[] = {
        {5'000'000'000, "5,00 GB"},
        {1'800'000, "0,0018 GB"},
        {1'234'500'000'000, "1234,50 GB"},
        {999, "<0.000001 GB"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(DeviceTrafficDisplay::gigabytesText(row.bytes), row.text) << row.bytes;
}

} // namespace

} // namespace DeviceRuleNumberTestCases
