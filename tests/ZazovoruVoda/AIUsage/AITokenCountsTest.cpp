/*
 * Checks the arithmetic and JSON form of a set of four token counts. Building and combining counts
 * clamps negatives to zero and holds large results at the 64-bit maximum, while decoding JSON
 * keeps a negative number as it stands. The arithmetic tests therefore also feed in negative
 * fields, as decoded data may carry them.
 */
#include "ZazovoruVoda/AIUsage/AITokenCounts.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;

namespace AITokenCountsTestCases {

TEST(AITokenCountsTest, InitializerStoresNegativeCountsAsZero)
{
    const AITokenCounts counts(-5, 7, -1, 3);
    EXPECT_EQ(counts.input, 0);
    EXPECT_EQ(counts.output, 7);
    EXPECT_EQ(counts.cacheRead, 0);
    EXPECT_EQ(counts.cacheWrite, 3);
    EXPECT_EQ(counts.total(), 10);
}

TEST(AITokenCountsTest, ArithmeticNeverGoesBelowZero)
{
    struct Case
    {
        const char *name;
        AITokenCounts result;
        AITokenCounts expected;
    };
    const AITokenCounts larger(100, 50, 30, 20);
    const AITokenCounts smaller(40, 50, 10, 0);
    // The fields are assigned one by one because the four-argument constructor would turn these
    // negatives into zeros.
    AITokenCounts negative;
    negative.input = -10;
    negative.output = -3;
    // The clamp applies to the result, not to each operand: -10 + 4 gives -6 and becomes 0,
    // whereas clamping the operands first would leave 4.
    const Case cases[] = {
        {"growth since a smaller total", larger.subtracting(smaller), AITokenCounts(60, 0, 20, 20)},
        {"smaller minus larger is zero, not negative", smaller.subtracting(larger), AITokenCounts(0, 0, 0, 0)},
        {"sum", larger + smaller, AITokenCounts(140, 100, 40, 20)},
        {"sum with decoded negatives is clamped", negative + AITokenCounts(4, 1, 0, 0), AITokenCounts(0, 0, 0, 0)},
        {"component-wise maximum", AITokenCounts(10, 5, 0, 1).componentwiseMax(AITokenCounts(8, 9, 2, 0)),
         AITokenCounts(10, 9, 2, 1)},
        {"maximum of two negatives is zero", negative.componentwiseMax(negative), AITokenCounts(0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(AITokenCountsTest, SumsNearTheLimitSaturateInsteadOfWrapping)
{
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const AITokenCounts huge(kMax, kMax, 1, 0);
    EXPECT_EQ((huge + huge).input, kMax);
    EXPECT_EQ(huge.total(), kMax);
    AITokenCounts veryNegative;
    veryNegative.input = std::numeric_limits<std::int64_t>::min();
    // 1 minus the smallest 64-bit value is 2^63 + 1, which is past kMax, so a subtraction can also
    // saturate upwards.
    EXPECT_EQ(AITokenCounts(1, 0, 0, 0).subtracting(veryNegative).input, kMax);
}

TEST(AITokenCountsTest, JsonKeepsDecodedNumbersAsTheyAre)
{
    // The unknown key "extra" is ignored, and -5 survives so that later validation can still see
    // it.
    const auto counts = decodeJson<AITokenCounts>(
        Json::parse(R"({"input": -5, "output": 2, "cacheRead": 3, "cacheWrite": 4, "extra": true})"));
    EXPECT_EQ(counts.input, -5);
    EXPECT_EQ(counts.cacheWrite, 4);
    EXPECT_EQ(decodeJson<AITokenCounts>(encodeJson(counts)), counts);
    EXPECT_EQ(encodeJson(AITokenCounts(1, 2, 3, 4)),
              Json::parse(R"({"input":1,"output":2,"cacheRead":3,"cacheWrite":4})"));
}

TEST(AITokenCountsTest, JsonRefusesMissingOrMistypedCounts)
{
    // Each document is well-formed JSON with one defect of shape: a missing key, null, a boolean,
    // a fraction, a string, or an array instead of an object. None is coerced to a number.
    const char *documents[] = {
        R"({"input": 1, "output": 2, "cacheRead": 3})",
        R"({"input": 1, "output": 2, "cacheRead": 3, "cacheWrite": null})",
        R"({"input": true, "output": 2, "cacheRead": 3, "cacheWrite": 4})",
        R"({"input": 1.5, "output": 2, "cacheRead": 3, "cacheWrite": 4})",
        R"({"input": "1", "output": 2, "cacheRead": 3, "cacheWrite": 4})",
        R"([1, 2, 3, 4])",
    };
    for (const char *document : documents) {
        SCOPED_TRACE(document);
        EXPECT_THROW(decodeJson<AITokenCounts>(Json::parse(document)), DecodingError);
    }
}

} // namespace AITokenCountsTestCases
