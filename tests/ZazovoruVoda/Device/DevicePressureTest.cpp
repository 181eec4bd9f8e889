/*
 * Checks the fixed texts that stand for pressure, thermal state and thermal level, both directly
 * and as JSON. The texts are matched exactly in both directions, and a text that belongs to
 * another of these types is refused: enumFromRawValue() returns nothing, while decodeJson() throws
 * DecodingError.
 */
#include "ZazovoruVoda/Device/DevicePressure.h"

#include "ZazovoruVoda/Device/DeviceThermalLevel.h"
#include "ZazovoruVoda/Device/DeviceThermalState.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace DevicePressureTestCases {

namespace {

// The table must list every case in declaration order, because it is also compared with
// allCases(). A new case therefore fails here until its text is added.
template <class E> void expectRawTexts(const std::vector<std::pair<E, std::string_view>> &expected)
{
    std::vector<E> cases;
    for (const auto &[value, raw] : expected) {
        cases.push_back(value);
        EXPECT_EQ(rawValue(value), raw);
        EXPECT_EQ(enumFromRawValue<E>(raw), value) << raw;
    }
    EXPECT_EQ(allCases<E>(), cases);
    // No case of the three types has one of these texts, so one list serves them all. Letter case,
    // a trailing blank and a trailing newline each prevent a match.
    for (const char *raw : {"Normal", "", "nominal ", "high", "NOMINAL", "critical\n"}) {
        EXPECT_EQ(enumFromRawValue<E>(raw), std::nullopt) << raw;
    }
}

} // namespace

TEST(DevicePressureTest, RawTextsOfTheThreeLevelRecords)
{
    expectRawTexts<DevicePressure>({{DevicePressure::normal, "normal"},
                                    {DevicePressure::warning, "warning"},
                                    {DevicePressure::critical, "critical"},
                                    {DevicePressure::unknown, "unknown"}});
    expectRawTexts<DeviceThermalState>({{DeviceThermalState::nominal, "nominal"},
                                        {DeviceThermalState::fair, "fair"},
                                        {DeviceThermalState::serious, "serious"},
                                        {DeviceThermalState::critical, "critical"},
                                        {DeviceThermalState::unknown, "unknown"}});
    expectRawTexts<DeviceThermalLevel>({{DeviceThermalLevel::normal, "normal"},
                                        {DeviceThermalLevel::warning, "warning"},
                                        {DeviceThermalLevel::critical, "critical"},
                                        {DeviceThermalLevel::unknown, "unknown"}});
}

TEST(DevicePressureTest, JsonIsTheRawTextAndOtherTextsFailToRead)
{
    // The value is written as a bare JSON string, with no object around it.
    EXPECT_EQ(encodeJson(DevicePressure::warning), Json("warning"));
    EXPECT_EQ(encodeJson(DeviceThermalState::serious), Json("serious"));
    EXPECT_EQ(decodeJson<DevicePressure>(Json("critical"), "pressure"), DevicePressure::critical);
    EXPECT_EQ(decodeJson<DeviceThermalState>(Json("fair"), "thermal"), DeviceThermalState::fair);

    // A thermal state is not a pressure level and the other way round.
    EXPECT_THROW(decodeJson<DevicePressure>(Json("nominal"), "pressure"), DecodingError);
    EXPECT_THROW(decodeJson<DeviceThermalState>(Json("normal"), "thermal"), DecodingError);
    EXPECT_THROW(decodeJson<DevicePressure>(Json("Warning"), "pressure"), DecodingError);
    // A number is refused too; it is not taken as the position of a case.
    EXPECT_THROW(decodeJson<DeviceThermalState>(Json(2), "thermal"), DecodingError);
}

} // namespace DevicePressureTestCases
