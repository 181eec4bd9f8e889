/*
 * Holds Base64::encode and Base64::decode to known pairs, to round trips over slices of rising
 * byte values, and to a list of malformed texts. Decoding answers bad input with nullopt instead
 * of throwing or skipping characters, so a caller has to test the result before using it.
 */
#include "ZazovoruVoda/Foundation/Base64.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace Base64TestCases {

namespace {

Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

} // namespace

TEST(Base64Test, StandardVectorsBothWays)
{
    const struct
    {
        const char *plain;
        const char *encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(Base64::encode(bytesOf(row.plain)), row.encoded) << row.plain;
        EXPECT_EQ(Base64::decode(row.encoded), bytesOf(row.plain)) << row.encoded;
    }
}

TEST(Base64Test, EveryByteValueRoundTripsAndUsesTheStandardAlphabet)
{
    Bytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    // A step of 37 leaves remainder 1 when divided by 3, so the lengths 0, 37 and 74 end in no
    // padding, two signs and one sign, and the cycle repeats.
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        const Bytes slice(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        const std::string encoded = Base64::encode(slice);
        EXPECT_EQ(encoded.size() % 4, 0u);
        EXPECT_EQ(Base64::decode(encoded), slice) << length;
    }
    // The 24 bits split into the six-bit values 62, 63, 62, 63, the two places where the URL-safe
    // alphabet differs.
    EXPECT_EQ(Base64::encode(Bytes{0xFB, 0xFF, 0xBF}), "+/+/");
}

TEST(Base64Test, DecodingIsStrict)
{
    const struct
    {
        const char *name;
        const char *text;
    } refused[] = {
        {"missing padding", "Zg"},
        {"short padding", "Zg="},
        {"three padding characters", "Z==="},
        {"four padding characters", "===="},
        {"padding in the middle", "Zg==Zm9v"},
        {"character after padding", "Zg=a"},
        {"trailing newline", "Zm9v\n"},
        {"leading space", " Zm9v"},
        {"space inside", "Zm9v Zm9v"},
        {"URL-safe minus", "Zm9-"},
        {"URL-safe underscore", "Zm9_"},
        {"non-ASCII byte", "Zm9\xC3"},
    };
    for (const auto &row : refused)
        EXPECT_EQ(Base64::decode(row.text), std::nullopt) << row.name;
    // The explicit length keeps the NUL in the view; built from a plain C string it would end
    // after three characters.
    EXPECT_EQ(Base64::decode(std::string_view("Zm9\0", 4)), std::nullopt) << "embedded NUL";
}

} // namespace Base64TestCases
