// How a filter's tokens divide among models and what they cost at the configured prices.
#include "QuorvelDarireri/AIUsagePage/AIModelDistribution.h"

#include <gtest/gtest.h>

#include <limits>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace AIModelDistributionTestCases {

namespace {

// The index gives each record its own identifier and a time one second after the one before.
AITokenRecord record(int index, AIProvider provider, const std::string &model, AITokenCounts tokens)
{
    return AITokenRecord("r" + std::to_string(index), provider, Date::fromUnixSeconds(1797408000 + index), model,
                         tokens);
}

} // namespace

TEST(AIModelDistributionTest, RowsSortBySumThenNameAndPricesMatchProviderAndModelExactly)
{
    // The four counts are input, output, cache read and cache write, and the prices follow the
    // same order.
    const std::vector<AITokenRecord> records{
        record(0, AIProvider::codex, "gpt-5", {1000, 0, 0, 0}),
        record(1, AIProvider::claude, "sonnet", {400, 100, 0, 0}),
        record(2, AIProvider::codex, "gpt-5", {0, 0, 2000, 0}),
        record(3, AIProvider::claude, "opus", {500, 0, 0, 0}),
        record(4, AIProvider::claude, "gpt-5", {0, 0, 0, 1000}),
    };
    const std::vector<AITokenPrice> prices{
        AITokenPrice::make(AIProvider::codex, "gpt-5", 1.25, 10, 0.125, 0),
        // The same model name under the other provider prices nothing of Codex's.
        AITokenPrice::make(AIProvider::claude, "sonnet", 3, 15, 0.3, 3.75),
        AITokenPrice::make(AIProvider::codex, "gpt-5", 99, 99, 99, 99),
    };
    const auto made = AIModelDistribution::make(records, prices);
    // Rows are keyed by provider and model together: the two Codex gpt-5 records merge into 1000 +
    // 2000 = 3000, while Claude's gpt-5 stays apart. Opus and sonnet tie at 500, so their names
    // decide the order.
    const std::vector<AIModelDistribution::Row> expected{
        {"Codex · gpt-5", 3000}, {"Claude · gpt-5", 1000}, {"Claude · opus", 500}, {"Claude · sonnet", 500}};
    EXPECT_EQ(made.rows, expected);
    EXPECT_EQ(made.grandTotal, 5000);
    EXPECT_EQ(made.recordCount, 5);
    EXPECT_EQ(made.pricedRecords, 3) << "two Codex gpt-5 records and the sonnet one; the first price wins";
    // Prices are per million tokens: 1250 + 250 + 1200 + 1500 = 4200, divided by 1e6, is 0.0042.
    // Claude's gpt-5 and opus have no matching price and add nothing.
    EXPECT_NEAR(made.estimatedCost, (1000 * 1.25 + 2000 * 0.125 + 400 * 3 + 100 * 15) / 1e6, 1e-12);
    EXPECT_DOUBLE_EQ(made.share(made.rows[0]), 0.6);
}

TEST(AIModelDistributionTest, EmptyAndHugeFilters)
{
    const auto empty = AIModelDistribution::make({}, {});
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.pricedRecords, 0);
    EXPECT_DOUBLE_EQ(empty.share({"x", 0}), 0) << "the share divides by at least 1";

    // Twice this value is 2^63, one above the largest 64-bit count, so the smallest possible
    // overflow is tested. Both records share a model, so the row's sum and the grand total have to
    // saturate.
    const std::int64_t big = std::numeric_limits<std::int64_t>::max() / 2 + 1;
    const auto huge = AIModelDistribution::make(
        {record(0, AIProvider::codex, "m", {big, 0, 0, 0}), record(1, AIProvider::codex, "m", {big, 0, 0, 0})}, {});
    ASSERT_EQ(huge.rows.size(), 1u);
    EXPECT_EQ(huge.rows[0].tokens, std::numeric_limits<std::int64_t>::max()) << "sums saturate, never wrap";
    EXPECT_EQ(huge.grandTotal, std::numeric_limits<std::int64_t>::max());
}

} // namespace AIModelDistributionTestCases
