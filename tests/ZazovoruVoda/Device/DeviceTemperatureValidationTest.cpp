/*
 * A single table runs readings through DeviceTemperatureValidation::celsius and checks whether the
 * same value comes back or nullopt. The first rows fix the general open range of 0 to 130, and the
 * later ones the narrower range that depends on chip name and on whether the reading is for the
 * processor.
 */
#include "ZazovoruVoda/Device/DeviceTemperatureValidation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZazovoruVoda;

namespace DeviceTemperatureValidationTestCases {

TEST(DeviceTemperatureValidationTest, AcceptsOnlyPlausibleReadings)
{
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    struct Row
    {
        const char *label;
        std::optional<double> reading;
        const char *chip;
        bool isCPU;
        bool accepted;
    };
    // The processor range for the M2 names includes both ends: 10 and 120 pass, 9 and 125 fail.
    // The same 125 passes for M2 graphics, for "Apple M1" and for "apple m2".
    const Row rows[] = {
        {"absent", std::nullopt, "coretemp", true, false},
        {"zero", 0.0, "coretemp", true, false},
        {"negative", -5.0, "coretemp", true, false},
        {"130", 130.0, "coretemp", true, false},
        {"NaN", nan, "coretemp", true, false},
        {"infinity", infinity, "coretemp", true, false},
        {"minus infinity", -infinity, "coretemp", false, false},
        {"129.9 on any chip", 129.9, "k10temp", true, true},
        {"just above zero", 0.1, "k10temp", false, true},
        {"M2 processor reading of 125", 125.0, "Apple M2 Pro", true, false},
        {"M2 graphics reading of 125", 125.0, "Apple M2 Pro", false, true},
        {"M2 processor reading of 9", 9.0, "Apple M2", true, false},
        {"M2 processor reading of 10", 10.0, "Apple M2", true, true},
        {"M2 processor reading of 120", 120.0, "Apple M2 Max", true, true},
        {"chip name test is case-sensitive", 125.0, "apple m2", true, true},
        {"M1 is not limited", 125.0, "Apple M1", true, true},
    };
    for (const Row &row : rows) {
        const auto result = DeviceTemperatureValidation::celsius(row.reading, row.chip, row.isCPU);
        // NaN never equals itself, so a NaN row can be checked only through the nullopt branch.
        if (row.accepted)
            EXPECT_EQ(result, row.reading) << row.label;
        else
            EXPECT_EQ(result, std::nullopt) << row.label;
    }
}

} // namespace DeviceTemperatureValidationTestCases
