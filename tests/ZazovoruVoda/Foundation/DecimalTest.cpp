/*
 * Tests exact decimal arithmetic: parsing to a canonical text, equality, sums, ordering and
 * conversion from integers. Test values usually enter through d(), which turns a text into a
 * Decimal or throws, and results are compared either as text, where the canonical form matters, or
 * as values. The random test uses 128-bit integers counting units of the twelfth decimal place as
 * a second way to reach the same sums and order.
 */
#include "ZazovoruVoda/Foundation/Decimal.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

using namespace ZazovoruVoda;

namespace DecimalTestCases {

namespace {

// An exception here fails the running test with the offending text, where dereferencing an empty
// optional would be undefined behaviour.
Decimal d(const char *text)
{
    auto value = Decimal::parse(text);
    if (!value)
        throw std::invalid_argument(std::string("not a decimal: ") + text);
    return *value;
}

struct ParseCase
{
    const char *name;
    const char *text;
    std::optional<std::string> canonical; // none when the text must be refused
};

// An exponent only shifts the point, so 1.5E-2 reads as 0.015. Its upper limit of 4096 bounds how
// many zeros a short text can demand: 1e4096 still parses into a one and 4096 zeros, 1e4097 is
// refused.
const ParseCase kParseCases[] = {
    {"integer", "42", "42"},
    {"fraction keeps its digits", "12.5", "12.5"},
    {"trailing fraction zeros are not part of the value", "110.00", "110"},
    {"leading zeros", "000001", "1"},
    {"negative fraction below one", "-0.01", "-0.01"},
    {"negative zero is plain zero", "-0.000", "0"},
    {"thirty digits survive whole", "123456789012345678.123456789012", "123456789012345678.123456789012"},
    {"more digits than any binary double holds", "0.1000000000000000000000000000000000000001",
     "0.1000000000000000000000000000000000000001"},
    {"exponent of a JSON number token", "1.5E-2", "0.015"},
    {"positive exponent", "25e3", "25000"},
    {"exponent with a plus", "1e+2", "100"},
    {"largest exponent", "1e4096", "1" + std::string(4096, '0')},
    {"exponent beyond the limit", "1e4097", std::nullopt},
    {"empty", "", std::nullopt},
    {"bare minus", "-", std::nullopt},
    {"plus sign", "+1", std::nullopt},
    {"leading blank", " 1", std::nullopt},
    {"trailing blank", "1 ", std::nullopt},
    {"trailing point", "1.", std::nullopt},
    {"leading point", ".5", std::nullopt},
    {"grouping comma", "1,000", std::nullopt},
    {"two points", "1.2.3", std::nullopt},
    {"exponent without digits", "1e", std::nullopt},
    {"full-width digit", "\xEF\xBC\x91", std::nullopt},
    {"infinity", "inf", std::nullopt},
    {"hexadecimal", "0x10", std::nullopt},
};

class DecimalParseTest : public ::testing::TestWithParam<ParseCase>
{
};

} // namespace

TEST_P(DecimalParseTest, ReadsExactlyTheDecimalGrammar)
{
    const auto &param = GetParam();
    const auto value = Decimal::parse(param.text);
    if (!param.canonical) {
        // The streamed text() runs only when the expectation fails, which is when value holds
        // something.
        EXPECT_FALSE(value.has_value()) << value->text();
        return;
    }
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->text(), *param.canonical);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// "two points" becomes two_points and case names must differ in more than punctuation.
INSTANTIATE_TEST_SUITE_P(Texts, DecimalParseTest, ::testing::ValuesIn(kParseCases), [](const auto &info) {
    std::string name = info.param.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(DecimalTest, EqualityIsEqualityOfValue)
{
    EXPECT_EQ(d("110.00"), d("110"));
    EXPECT_EQ(d("0.5"), d("0.50000"));
    EXPECT_EQ(d("-0"), Decimal());
    EXPECT_EQ(d("1e3"), d("1000"));
    // As doubles these two would be the same number.
    EXPECT_NE(d("0.1"), d("0.10000000000000000001"));
    EXPECT_NE(d("1"), d("-1"));
}

struct SumCase
{
    const char *name;
    const char *a;
    const char *b;
    const char *sum;
};

const SumCase kSumCases[] = {
    {"carry through every digit", "999999999999999999.999999999999", "0.000000000001", "1000000000000000000"},
    {"thirty-one significant digits", "999999999999999999.999999999999", "999999999999999999.999999999999",
     "1999999999999999999.999999999998"},
    {"different scales", "10.00", "100", "110"},
    {"cancels to zero", "123.456", "-123.456", "0"},
    {"borrow across the point", "1000", "-0.001", "999.999"},
    {"smaller positive and larger negative", "0.25", "-1", "-0.75"},
    {"two negatives", "-0.5", "-0.75", "-1.25"},
    {"zero is neutral", "0", "-7.5", "-7.5"},
};

TEST(DecimalTest, SumsAreExact)
{
    for (const auto &c : kSumCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((d(c.a) + d(c.b)).text(), c.sum);
        EXPECT_EQ((d(c.b) + d(c.a)).text(), c.sum);
        // Compared as values, since an operand such as "10.00" is not canonical and its text would
        // come back as 10.
        EXPECT_EQ((d(c.sum) - d(c.b)), d(c.a));
    }
}

TEST(DecimalTest, OrdersByValue)
{
    // Must stay strictly ascending, because the index order serves as the expected result for each
    // pair, including a value against itself.
    const char *ascending[] = {"-1000", "-999.999",       "-0.5", "-0.000000000001",
                               "0",     "0.000000000001", "0.1",  "0.10001",
                               "1",     "9.99",           "10",   "1e4"};
    for (std::size_t i = 0; i < std::size(ascending); ++i)
        for (std::size_t j = 0; j < std::size(ascending); ++j) {
            SCOPED_TRACE(std::string(ascending[i]) + " vs " + ascending[j]);
            EXPECT_EQ(d(ascending[i]) <=> d(ascending[j]), i <=> j);
        }
}

namespace {

/// The text of `units` millionths-of-a-millionth (12 fraction digits) as Decimal would write it.
std::string scaledText(__int128 units)
{
    const bool negative = units < 0;
    // The negation needs units above the smallest __int128; the test's sums stay within 2 * 10^30,
    // far inside the limit of about 1.7 * 10^38.
    unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-units) : units;
    std::string digits;
    // A do loop, so zero still yields one digit.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // At least 13 digits are needed to leave one before the point: 5 units become 0000000000005
    // and then 0.000000000005. Whole amounts keep twelve zeros, so the result is for parsing, not
    // for comparing with text().
    if (digits.size() <= 12)
        digits.insert(0, 13 - digits.size(), '0');
    digits.insert(digits.size() - 12, ".");
    return (negative ? "-" : "") + digits;
}

__int128 randomUnits(std::mt19937_64 &random)
{
    // Up to 18 integer and 12 fraction digits, the widest amount the balance texts allow.
    const __int128 high = static_cast<__int128>(random() % 1000000000000000000ULL);
    const __int128 low = static_cast<__int128>(random() % 1000000000000ULL);
    const __int128 value = high * 1000000000000 + low;
    return random() % 2 == 0 ? value : -value;
}

} // namespace

TEST(DecimalTest, AgreesWithWideIntegerArithmeticOnRandomAmounts)
{
    // A fixed seed gives the same amounts in each run, so a failure can be repeated.
    std::mt19937_64 random(20240601);
    for (int i = 0; i < 2000; ++i) {
        const __int128 a = randomUnits(random);
        const __int128 b = randomUnits(random);
        SCOPED_TRACE(scaledText(a) + " + " + scaledText(b));
        const Decimal sum = d(scaledText(a).c_str()) + d(scaledText(b).c_str());
        EXPECT_EQ(sum, d(scaledText(a + b).c_str()));
        EXPECT_EQ(d(scaledText(a).c_str()) <=> d(scaledText(b).c_str()), a <=> b);
    }
}

TEST(DecimalTest, FromIntegerCoversTheWholeRange)
{
    EXPECT_EQ(Decimal::fromInteger(0).text(), "0");
    EXPECT_EQ(Decimal::fromInteger(-120).text(), "-120");
    // The magnitude of INT64_MIN does not fit in an int64_t, so a plain sign change would
    // overflow.
    EXPECT_EQ(Decimal::fromInteger(INT64_MIN).text(), "-9223372036854775808");
    EXPECT_EQ(Decimal::fromInteger(INT64_MAX), d("9223372036854775807"));
}

} // namespace DecimalTestCases
