/*
 * Checks how AITokenPrice is built, how it turns token counts into a cost and how it goes to JSON
 * and back. Refusals are seen through a helper that turns a thrown AIUsageError into its message,
 * so one table can hold accepted and refused input side by side. The limits on model and prices
 * are applied by make and not by decoding, which throws DecodingError only for the shape of the
 * document, such as a missing key or a wrong type.
 */
#include "ZazovoruVoda/AIUsage/AITokenPrice.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;

namespace AITokenPriceTestCases {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kMessage = "请填写有效模型及 0–100000 USD / 百万 Token 的单价。";

// An empty result means that make accepted the values; an exception of another type is not caught
// and fails the test. The defaults of 1 are valid prices, so a failure comes from the arguments a
// case sets itself.
std::string failureOf(const std::string &model, double input, double output = 1, double cacheRead = 1,
                      double cacheWrite = 1)
{
    try {
        AITokenPrice::make(AIProvider::claude, model, input, output, cacheRead, cacheWrite);
    } catch (const AIUsageError &error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(AITokenPriceTest, InitializerChecksModelAndPrices)
{
    // Each of these characters takes three bytes in UTF-8, so a limit counted in bytes would
    // refuse this name at 300.
    std::string hundredChinese;
    for (int i = 0; i < 100; ++i)
        hundredChinese += "模";
    struct Case
    {
        const char *name;
        std::string model;
        double input;
        double output;
        std::string message;
    };
    const Case cases[] = {
        {"100 characters", std::string(100, 'm'), 1, 1, ""},
        {"101 characters", std::string(101, 'm'), 1, 1, kMessage},
        {"100 Chinese characters (300 bytes)", hundredChinese, 1, 1, ""},
        {"empty model", "", 1, 1, kMessage},
        {"model of blanks", "   ", 1, 1, ""},
        {"free model", "m", 0, 0, ""},
        {"highest price", "m", 100000, 100000, ""},
        {"just above the highest", "m", 100000.01, 1, kMessage},
        {"negative", "m", 1, -0.01, kMessage},
        {"not a number", "m", kNaN, 1, kMessage},
        {"infinite", "m", 1, std::numeric_limits<double>::infinity(), kMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.model, c.input, c.output), c.message);
    }
    // The table varies only the input and output prices, so the two cache prices are checked here.
    EXPECT_EQ(failureOf("m", 1, 1, -1, 1), kMessage);
    EXPECT_EQ(failureOf("m", 1, 1, 1, kNaN), kMessage);
}

TEST(AITokenPriceTest, CostIsPerMillionTokens)
{
    const auto price = AITokenPrice::make(AIProvider::codex, "gpt-5", 2.5, 10, 0.25, 3.75);
    // One million input tokens at 2.5 cost 2.5, and half a million output tokens at 10 cost 5,
    // together 7.5.
    EXPECT_DOUBLE_EQ(price.cost(AITokenCounts(1'000'000, 500'000, 0, 0)), 7.5);
    EXPECT_DOUBLE_EQ(price.cost(AITokenCounts(0, 0, 4'000'000, 2'000'000)), 1.0 + 7.5);
    EXPECT_EQ(price.cost(AITokenCounts()), 0.0);
}

TEST(AITokenPriceTest, IdentityAndJson)
{
    const auto price = AITokenPrice::make(AIProvider::claude, "m", 3, 15, 0.3, 3.75);
    EXPECT_EQ(price.id(), "claude:m");
    const Json json = encodeJson(price);
    EXPECT_EQ(json.at("provider"), "claude");
    EXPECT_EQ(json.at("cacheWritePerMillion"), 3.75);
    EXPECT_EQ(decodeJson<AITokenPrice>(json), price);

    // Decoding does not check: the model re-checks what it loads.
    Json unchecked = json;
    unchecked["model"] = "";
    unchecked["inputPerMillion"] = -4;
    EXPECT_EQ(decodeJson<AITokenPrice>(unchecked).inputPerMillion, -4);

    for (const char *key : {"provider", "model", "inputPerMillion", "cacheReadPerMillion"}) {
        SCOPED_TRACE(key);
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(decodeJson<AITokenPrice>(missing), DecodingError);
    }
    // A boolean must be refused and not read as the number 1.
    Json boolean = json;
    boolean["outputPerMillion"] = true;
    EXPECT_THROW(decodeJson<AITokenPrice>(boolean), DecodingError);
}

} // namespace AITokenPriceTestCases
