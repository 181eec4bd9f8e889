/*
 * Pins how AIDocumentDate reads and writes dates in usage documents. The parsing tests check which
 * ISO 8601 texts are accepted and to what precision, first against a table of instants, then bit
 * for bit between zone spellings and fraction lengths. The writing test covers the way back, where
 * fractions are dropped and dates that do not fit the form are refused. The last test ties both
 * document forms, ISO text and a plain number of seconds, to the JSON type that each one accepts.
 */
#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace ZazovoruVoda;

namespace AIDocumentDateTestCases {

// An empty optional stands for refused text, so parseISO8601 reports bad input without throwing. A
// zone is required, either Z or a signed offset with a colon, and nothing may follow it. An offset
// is subtracted to reach UTC: 10:00 at -05:30 is 15:30 UTC, 19800 s after the first row's
// 1792404000. Calendar rules count as well: 2000 has a 29 February and 1900 has none, and a
// seconds field of 60 is refused.
TEST(AIDocumentDateTest, ParsesInternetDateAndTime)
{
    struct Case
    {
        const char *text;
        std::optional<double> unixSeconds;
    };
    const Case cases[] = {
        {"2026-10-19T10:00:00Z", 1792404000.0},
        {"2026-10-19T18:00:00.250+08:00", 1792404000.25},
        {"2026-10-19T10:00:00-05:30", 1792423800.0},
        {"2025-01-31T08:15:30.123Z", 1738311330.123},
        {"2024-02-29T00:00:00Z", 1709164800.0},
        {"0001-01-01T00:00:00Z", -62135596800.0},
        {"9999-12-31T23:59:59Z", 253402300799.0},
        {"2026-10-19T10:00:00", std::nullopt},
        {"2026-10-19", std::nullopt},
        {"2026-10-19 10:00:00Z", std::nullopt},
        {"2026-02-29T00:00:00Z", std::nullopt},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-10-19T24:00:00Z", std::nullopt},
        {"2026-10-19T10:60:00Z", std::nullopt},
        {"2026-10-19T10:00:00.Z", std::nullopt},
        {"2026-10-19T10:00:00+0800", std::nullopt},
        {"2026-10-19T10:00:00+24:00", std::nullopt},
        {"2026-10-19T10:00:00Z ", std::nullopt},
        {"26-10-19T10:00:00Z", std::nullopt},
        {"", std::nullopt},
        {"请填写采集时间", std::nullopt},
        // The form session logs write, at each of its places.
        {"2000-02-29T12:00:00.5Z", 951825600.5},
        {"1900-02-29T00:00:00Z", std::nullopt},
        {"2026-04-31T00:00:00Z", std::nullopt},
        {"2026-00-10T00:00:00Z", std::nullopt},
        {"2026-10-00T00:00:00Z", std::nullopt},
        {"2026-1a-19T10:00:00Z", std::nullopt},
        {"2026-10-19T1:00:000Z", std::nullopt},
        {"2026-10-19T10:00:60Z", std::nullopt},
        {"2026-10-19T10:00:00.12aZ", std::nullopt},
        {"2026-10-19T10:00:00,5Z", std::nullopt},
        {"2026-10-19T10:00:00.5ZZ", std::nullopt},
        {"2026-10-19T10:00:00.5", std::nullopt},
        {"2026-10-19T10:00:00Z0", std::nullopt},
        {"-026-10-19T10:00:00Z", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = AIDocumentDate::parseISO8601(c.text);
        // Must stay an ASSERT: a row that parses where nothing was expected would otherwise go on
        // to dereference an empty optional below.
        ASSERT_EQ(date.has_value(), c.unixSeconds.has_value());
        if (date) {
            // A tolerance is needed because fractions such as .123 have no exact double; near
            // 1.8e9 neighbouring doubles lie about 2.4e-7 apart, well inside 1e-6.
            EXPECT_NEAR(date->unixSeconds(), *c.unixSeconds, 1e-6);
        }
    }
}

// One instant written in UTC with "Z" and with a zero offset reads as the same date to the last bit, fraction or not.
TEST(AIDocumentDateTest, TheSameInstantReadsAlikeWithZAndWithAZeroOffset)
{
    // Long fractions and the ends of the year range are included because rounding shows there. A
    // double near year 9999 cannot hold a nanosecond, so both spellings have to lose it in the
    // same way.
    const char *const times[] = {"2026-12-10T08:00:00",    "2025-01-31T08:15:30.123", "2024-02-29T23:59:59.999999",
                                 "1970-01-01T00:00:00.1",  "0001-01-01T00:00:00",     "9999-12-31T23:59:59.000000001",
                                 "2026-10-19T10:00:00.250"};
    for (const char *time : times) {
        SCOPED_TRACE(time);
        const auto utc = AIDocumentDate::parseISO8601(std::string(time) + "Z");
        const auto offset = AIDocumentDate::parseISO8601(std::string(time) + "+00:00");
        ASSERT_TRUE(utc.has_value());
        ASSERT_TRUE(offset.has_value());
        // Exact equality on purpose, unlike the tolerance in the table test: a last-bit difference
        // would make two spellings of one instant compare as different dates.
        EXPECT_EQ(utc->unixSeconds(), offset->unixSeconds());
    }
}

// A fraction of any length, in the form session logs write and with an offset, reads as its digits add up one by
// one, each worth a tenth of the one before it: the dates stored so far, to the last bit of a stored date, past the
// digits whose worth is kept in a table too.
TEST(AIDocumentDateTest, FractionsOfEveryLengthReadToTheLastBitAsTheirDigitsAddUp)
{
    const std::string digits = "9081726354453627180918273645";
    for (std::size_t length = 1; length <= digits.size(); ++length) {
        const std::string fraction = digits.substr(0, length);
        SCOPED_TRACE(fraction);
        double expected = 0;
        double scale = 0.1;
        // This loop is the reference result, and its order of operations matters. For "908" it
        // adds 0.9, then 0, then about 0.008, with scale divided by ten after each digit. Reading
        // the digits as one integer and dividing once could round differently in the last bit.
        for (const char digit : fraction) {
            expected += scale * (digit - '0');
            scale /= 10;
        }
        for (const char *zone : {"Z", "+00:00"}) {
            const auto date = AIDocumentDate::parseISO8601("2026-12-10T08:00:00." + fraction + zone);
            ASSERT_TRUE(date.has_value());
            // 1796889600 is 2026-12-10T08:00:00Z. The expected value also passes through Date, so
            // it undergoes the same rounding between epochs as the parsed one and the two can be
            // compared exactly.
            EXPECT_EQ(date->unixSeconds(), Date::fromUnixSeconds(1796889600.0 + expected).unixSeconds()) << zone;
        }
    }
}

// Fractions are rounded down, not towards zero: .999 stays in its second, and -0.5 becomes the
// last second of 1969 instead of 1970-01-01. The range ends with the last second that has a
// four-digit year, so 253402300800, one second later, gives no text, as does infinity.
TEST(AIDocumentDateTest, WritesWholeSecondsInUTC)
{
    struct Case
    {
        double unixSeconds;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {1792404000.0, "2026-10-19T10:00:00Z"},
        {1792404000.999, "2026-10-19T10:00:00Z"},
        {-0.5, "1969-12-31T23:59:59Z"},
        {-62135596800.0, "0001-01-01T00:00:00Z"},
        {253402300799.0, "9999-12-31T23:59:59Z"},
        {253402300800.0, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unixSeconds);
        EXPECT_EQ(AIDocumentDate::formatISO8601(Date::fromUnixSeconds(c.unixSeconds)), c.text);
    }
    // Where formatISO8601 returns an empty optional, encode throws, so a date that cannot be
    // written does not end up in a document as a missing value.
    EXPECT_THROW(AIDocumentDate::encode(Date{std::numeric_limits<double>::quiet_NaN()}, AIDocumentDateForm::iso8601),
                 EncodingError);
}

TEST(AIDocumentDateTest, EachFormRefusesTheOthersValues)
{
    const Json number = 5.0;
    const Json text = "2026-10-19T10:00:00Z";
    // In the numeric form the JSON number is the date's own count from the reference date, without
    // a shift from the Unix epoch: 5.0 becomes Date{5}.
    EXPECT_EQ(AIDocumentDate::decode(number, "d", AIDocumentDateForm::secondsSinceReferenceDate), Date{5});
    EXPECT_THROW(AIDocumentDate::decode(text, "d", AIDocumentDateForm::secondsSinceReferenceDate), DecodingError);
    EXPECT_EQ(AIDocumentDate::decode(text, "d", AIDocumentDateForm::iso8601), Date::fromUnixSeconds(1792404000));
    EXPECT_THROW(AIDocumentDate::decode(number, "d", AIDocumentDateForm::iso8601), DecodingError);
    // A boolean is refused in both forms; it must not slip through the numeric form as 1.
    for (const auto form : {AIDocumentDateForm::secondsSinceReferenceDate, AIDocumentDateForm::iso8601})
        EXPECT_THROW(AIDocumentDate::decode(Json(true), "d", form), DecodingError);
}

} // namespace AIDocumentDateTestCases
