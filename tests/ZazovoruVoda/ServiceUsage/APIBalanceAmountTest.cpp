/*
 * Checks how balance amounts are read, compared, shown and stored. A text first has to match the
 * decimal pattern; validate then requires a known currency and a total exactly equal to the
 * granted plus the topped-up part. Arithmetic works on the decimal value, while display and JSON
 * keep the text as it came, so "110.00" equals 110 in a sum but is never rewritten. The tables
 * pair an input with the outcome text expected from usageOutcome.
 */
#include "ZazovoruVoda/ServiceUsage/APIBalanceAmount.h"

#include "UsageOutcome.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::usageOutcome;

namespace APIBalanceAmountTestCases {

namespace {

struct TextCase
{
    const char *name;
    std::string text;
    bool accepted;
};

// The limits are tried from both sides: 18 integer and 12 fraction digits pass, 19 or 13 do not. A
// point needs digits before and after it, and only ASCII digits count; the full-width entry is
// U+FF11 U+FF10 in UTF-8.
const TextCase kTextCases[] = {
    {"fraction", "12.5", true},
    {"negative cents", "-0.01", true},
    {"leading zeros", "000001", true},
    {"widest text", std::string(18, '9') + "." + std::string(12, '9'), true},
    {"one digit", "0", true},
    {"exponent", "1e3", false},
    {"plus sign", "+1", false},
    {"leading blank", " 1", false},
    {"trailing blank", "1 ", false},
    {"trailing line break", "1\n", false},
    {"ends in a point", "1.", false},
    {"starts with a point", ".5", false},
    {"minus before a point", "-.5", false},
    {"grouping comma", "1,000", false},
    {"nineteen integer digits", std::string(19, '1'), false},
    {"thirteen fraction digits", "1." + std::string(13, '1'), false},
    {"empty", "", false},
    {"bare minus", "-", false},
    {"two minus signs", "--1", false},
    {"full-width digits", "\xEF\xBC\x91\xEF\xBC\x90", false},
    {"decimal comma", "1,5", false},
    {"not a number", "NaN", false},
};

} // namespace

TEST(APIBalanceAmountTest, DecimalTextsFollowTheBalancePattern)
{
    for (const auto &c : kTextCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(APIBalanceAmount::decimal(c.text).has_value(), c.accepted);
    }
}

TEST(APIBalanceAmountTest, DecimalValuesKeepEveryDigitSent)
{
    // Thirty significant digits, far more than the roughly 17 a double can carry, so any detour
    // through floating point would change the text.
    const std::string widest = "123456789012345678.123456789012";
    ASSERT_TRUE(APIBalanceAmount::decimal(widest));
    EXPECT_EQ(APIBalanceAmount::decimal(widest)->text(), widest);
    // These compare by value, not by spelling: leading and trailing zeros make no difference.
    EXPECT_EQ(*APIBalanceAmount::decimal("000001"), *Decimal::parse("1"));
    EXPECT_EQ(*APIBalanceAmount::decimal("110.00"), *Decimal::parse("110"));
}

namespace {

struct AmountCase
{
    const char *name;
    APIBalanceAmount amount;
    const char *outcome;
};

// The amounts are listed as currency, total, granted, topped up. The malformed texts are chosen so
// that lenient reading would balance: "1e2" as 100 equals 100 + 0, " 1" trimmed gives 1 = 1 + 0,
// and "" taken as zero gives 1 = 1 + 0. In the case past the widest text the sum is also right,
// but the total has 19 integer digits and so is no valid decimal text.
const AmountCase kAmountCases[] = {
    {"total equals the parts, trailing zeros ignored", {"CNY", "110.00", "10.00", "100"}, "ok"},
    {"dollars", {"USD", "5", "0", "5"}, "ok"},
    {"negative balance", {"CNY", "-5", "-10", "5"}, "ok"},
    {"one cent off", {"CNY", "110.01", "10.00", "100"}, "invalidResponse"},
    // A binary double would take both sides for 1e17 and let this pass.
    {"difference past double precision",
     {"CNY", "100000000000000000.000000000001", "100000000000000000", "0"},
     "invalidResponse"},
    {"sum at full width",
     {"CNY", "999999999999999999.999999999999", "999999999999999999.999999999998", "0.000000000001"},
     "ok"},
    {"sum past the widest text is not a balance",
     {"CNY", "1000000000000000000", "999999999999999999.999999999999", "0.000000000001"},
     "invalidResponse"},
    {"other currency", {"EUR", "1", "0", "1"}, "invalidResponse"},
    {"lower-case currency", {"cny", "1", "0", "1"}, "invalidResponse"},
    {"total not a decimal text", {"CNY", "1e2", "100", "0"}, "invalidResponse"},
    {"granted not a decimal text", {"CNY", "1", " 1", "0"}, "invalidResponse"},
    {"topped up not a decimal text", {"CNY", "1", "1", ""}, "invalidResponse"},
};

} // namespace

TEST(APIBalanceAmountTest, TotalMustEqualGrantedPlusToppedUpExactly)
{
    for (const auto &c : kAmountCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(usageOutcome([&] { c.amount.validate(); }), c.outcome);
    }
}

TEST(APIBalanceAmountTest, DisplayTextIsTheCurrencyAndTheTotalAsSent)
{
    const APIBalanceAmount amount{"CNY", "110.00", "10.00", "100"};
    EXPECT_EQ(amount.displayText(), "CNY 110.00");
}

TEST(APIBalanceAmountTest, JsonKeepsTheTextsUntouched)
{
    // The zeros are uneven on purpose: writing the numbers back from their values would turn
    // "10.000000000000" into 10 and "000100" into 100.
    const APIBalanceAmount amount{"CNY", "110.00", "10.000000000000", "000100"};
    const Json json = amount.toJson();
    EXPECT_EQ(json, Json::parse(R"({"currency":"CNY","totalBalance":"110.00","grantedBalance":"10.000000000000",
                                   "toppedUpBalance":"000100"})"));
    EXPECT_EQ(APIBalanceAmount::fromJson(Json::parse(json.dump()), "balance"), amount);
}

TEST(APIBalanceAmountTest, BalancesAsJsonNumbersAreRefused)
{
    // Numbers would pass through a binary double; only the texts the provider sent are accepted.
    const char *documents[] = {
        R"({"currency":"CNY","totalBalance":110.00,"grantedBalance":"10","toppedUpBalance":"100"})",
        R"({"currency":"CNY","totalBalance":"110","grantedBalance":"10"})",
        R"({"currency":"CNY","totalBalance":"110","grantedBalance":null,"toppedUpBalance":"100"})",
    };
    // Matched to the documents by index, so a new document needs its outcome at the same position.
    // A number, an absent key and an explicit null are three different failures.
    const char *outcomes[] = {"decoding typeMismatch", "decoding keyNotFound", "decoding valueNotFound"};
    for (std::size_t i = 0; i < std::size(documents); ++i) {
        SCOPED_TRACE(documents[i]);
        EXPECT_EQ(usageOutcome([&] { (void)APIBalanceAmount::fromJson(Json::parse(documents[i]), "b"); }), outcomes[i]);
    }
}

} // namespace APIBalanceAmountTestCases
