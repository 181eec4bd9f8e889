/*
 * Checks that a cycle count is reported only when exactly one internal battery comes with exactly
 * one value that is a whole number from 0 to 4294967295. Each row hands a battery count and a list
 * of values to the resolver, and other input must give no count rather than a rounded or clamped
 * one.
 */
#include "ZazovoruVoda/Device/DeviceBatteryCycleCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZazovoruVoda;

namespace DeviceBatteryCycleCountTestCases {

TEST(DeviceBatteryCycleCountTest, OneInternalBatteryWithOneWholeCount)
{
    struct Row
    {
        const char *label;
        int internalBatteries;
        std::vector<std::optional<Json>> values;
        std::optional<std::uint32_t> count;
    };
    // An empty list, an absent entry and a JSON null are three different inputs with the same
    // answer. 487.0 passes because it has no fraction, and 4294967296 is refused because narrowing
    // it to 32 bits would turn it into 0.
    const Row rows[] = {
        {"one battery, 487", 1, {Json(487)}, 487u},
        {"a whole real number", 1, {Json(487.0)}, 487u},
        {"zero", 1, {Json(0)}, 0u},
        {"negative zero counts as 0", 1, {Json(-0.0)}, 0u},
        {"largest 32-bit count", 1, {Json(4'294'967'295ULL)}, 4'294'967'295u},
        {"beyond 32 bits", 1, {Json(4'294'967'296ULL)}, std::nullopt},
        {"two internal batteries", 2, {Json(487)}, std::nullopt},
        {"no internal battery", 0, {Json(487)}, std::nullopt},
        {"two values", 1, {Json(487), Json(12)}, std::nullopt},
        {"no value", 1, {}, std::nullopt},
        {"absent value", 1, {std::nullopt}, std::nullopt},
        {"null value", 1, {Json(nullptr)}, std::nullopt},
        {"fraction", 1, {Json(12.5)}, std::nullopt},
        {"negative", 1, {Json(-3)}, std::nullopt},
        {"text", 1, {Json("487")}, std::nullopt},
        {"Boolean", 1, {Json(true)}, std::nullopt},
        {"NaN", 1, {Json(std::nan(""))}, std::nullopt},
        {"infinity", 1, {Json(std::numeric_limits<double>::infinity())}, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DeviceBatteryCycleCount::resolve(row.internalBatteries, row.values), row.count) << row.label;
}

} // namespace DeviceBatteryCycleCountTestCases
