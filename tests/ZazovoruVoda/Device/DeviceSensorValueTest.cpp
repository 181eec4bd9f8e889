/*
 * Checks how raw sensor payloads become numbers. A four-character type code decides both how many
 * bytes are needed and how they are read, and payloadSize() and decode() agree on which codes
 * exist. Anything that gives no usable number, such as an unknown code, too few bytes or a float
 * that is not finite, comes back as an empty optional.
 */
#include "ZazovoruVoda/Device/DeviceSensorValue.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace DeviceSensorValueTestCases {

namespace {

using Bytes = std::vector<std::uint8_t>;

/// A float's bytes in the controller's little-endian order.
Bytes floatBytes(float value)
{
    // The shifts take the lowest byte first from the bit pattern, so the result is the same
    // whatever the byte order of the machine running the test.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// Codes match by exact length, case and padding: \"ui8 \" needs its trailing space, \"flt\"
// without one is unknown, and \"sp78 \" with an extra space is as well.
TEST(DeviceSensorValueTest, PayloadSizesCompareTypesExactly)
{
    const struct
    {
        std::string type;
        std::optional<std::size_t> size;
    } cases[] = {
        {"flt ", 4},           {"ui32", 4},
        {"sp78", 2},           {"fpe2", 2},
        {"ui16", 2},           {"ui8 ", 1},
        {"ui8", std::nullopt}, {"FLT ", std::nullopt},
        {"flt", std::nullopt}, {"sp78 ", std::nullopt},
        {"", std::nullopt},    {"si16", std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(DeviceSensorValue::payloadSize(row.type), row.size) << "'" << row.type << "'";
}

// One payload and the number it should give; an empty value means that decoding must refuse it.
struct DecodeCase
{
    const char *name;
    std::string type;
    Bytes bytes;
    std::optional<double> value;
};

// The integer and fixed-point types are big-endian, only flt is little-endian. sp78 is a signed
// 16-bit number divided by 256: 0x2F80 is 12160, which gives 47.5. fpe2 is unsigned and divided by
// 4: 0x0FA0 is 4000, which gives 1000. Bytes beyond the needed size are ignored, whereas a single
// missing byte means no value.
TEST(DeviceSensorValueTest, DecodesEachTypeFromItsFirstBytes)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const DecodeCase cases[] = {
        {"sp78 positive", "sp78", {0x2F, 0x80}, 47.5},
        {"sp78 negative", "sp78", {0xFF, 0x00}, -1},
        {"sp78 most negative", "sp78", {0x80, 0x00}, -128},
        {"fpe2", "fpe2", {0x0F, 0xA0}, 1000},
        {"fpe2 largest", "fpe2", {0xFF, 0xFF}, 16383.75},
        {"ui16 is big-endian", "ui16", {0x01, 0x02}, 258},
        {"ui32 is big-endian", "ui32", {0x01, 0x02, 0x03, 0x04}, 16909060},
        {"ui32 largest stays unsigned", "ui32", {0xFF, 0xFF, 0xFF, 0xFF}, 4294967295.0},
        {"ui32 with five bytes uses the first four", "ui32", {0x00, 0x00, 0x01, 0x00, 0xFF}, 256},
        {"ui8", "ui8 ", {0xC8}, 200},
        {"flt is little-endian", "flt ", floatBytes(36.25f), 36.25},
        {"flt with extra bytes", "flt ",
         [] {
             // The fifth byte must not shift the value: only the first four are the float.
             auto b = floatBytes(-2.5f);
             b.push_back(0x7F);
             return b;
         }(),
         -2.5},
        {"ui32 with three bytes", "ui32", {0x00, 0x00, 0x01}, std::nullopt},
        {"sp78 with one byte", "sp78", {0x2F}, std::nullopt},
        {"ui8 with no bytes", "ui8 ", {}, std::nullopt},
        {"flt infinity", "flt ", floatBytes(kInfinity), std::nullopt},
        {"flt not a number", "flt ", floatBytes(std::numeric_limits<float>::quiet_NaN()), std::nullopt},
        {"unknown type", "si16", {0x00, 0x01}, std::nullopt},
        {"type without its trailing space", "ui8", {0x01}, std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(DeviceSensorValue::decode(row.type, row.bytes), row.value) << row.name;
}

} // namespace

} // namespace DeviceSensorValueTestCases
