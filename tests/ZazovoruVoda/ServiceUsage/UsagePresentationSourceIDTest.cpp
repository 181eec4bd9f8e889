/*
 * Fixes the text form of source identifiers, which serve as card keys and as entries of the source
 * order in the stored preferences. The builders and isValid() must agree: what a builder returns
 * is accepted, and near variants of it are refused.
 */
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZazovoruVoda;

namespace UsagePresentationSourceIDTestCases {

TEST(UsagePresentationSourceIDTest, BuildsTheThreeForms)
{
    // Parsed from capitals on purpose. The built identifiers must come out in lowercase, so that
    // one source has one spelling.
    const Uuid id = *Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0");
    EXPECT_EQ(UsagePresentationSourceID::ai(AIProvider::codex), "ai.codex");
    EXPECT_EQ(UsagePresentationSourceID::ai(AIProvider::claude), "ai.claude");
    EXPECT_EQ(UsagePresentationSourceID::service(id), "service.0e984725-c51c-4bf4-9960-e1c80e27aba0");
    EXPECT_EQ(UsagePresentationSourceID::api(id), "api.0e984725-c51c-4bf4-9960-e1c80e27aba0");
}

TEST(UsagePresentationSourceIDTest, AcceptsOnlyWhatTheBuildersGive)
{
    // The false rows each change one thing: an unknown provider, a capital, missing hyphens, a
    // trailing space, a digit too few, or a missing or unknown prefix. A UUID that would parse is
    // still refused in capitals.
    const std::pair<const char *, bool> cases[] = {
        {"ai.codex", true},
        {"ai.claude", true},
        {"service.0e984725-c51c-4bf4-9960-e1c80e27aba0", true},
        {"api.0e984725-c51c-4bf4-9960-e1c80e27aba0", true},
        {"ai.gemini", false},
        {"ai.", false},
        {"AI.codex", false},
        {"service.0E984725-C51C-4BF4-9960-E1C80E27ABA0", false},
        {"service.0e984725c51c4bf49960e1c80e27aba0", false},
        {"api.0e984725-c51c-4bf4-9960-e1c80e27aba0 ", false},
        {"api.0e984725-c51c-4bf4-9960-e1c80e27aba", false},
        {"service.", false},
        {"0e984725-c51c-4bf4-9960-e1c80e27aba0", false},
        {"device.0e984725-c51c-4bf4-9960-e1c80e27aba0", false},
        {"", false},
    };
    for (const auto &[identifier, valid] : cases)
        EXPECT_EQ(UsagePresentationSourceID::isValid(identifier), valid) << identifier;
}

TEST(UsagePresentationSourceIDTest, EveryBuiltIdentifierIsValid)
{
    // Random ids reach digit patterns that the fixed ones above do not. The id is printed on
    // failure, because the next run will draw others.
    for (int i = 0; i < 200; ++i) {
        const Uuid id = Uuid::random();
        EXPECT_TRUE(UsagePresentationSourceID::isValid(UsagePresentationSourceID::service(id))) << id.text();
        EXPECT_TRUE(UsagePresentationSourceID::isValid(UsagePresentationSourceID::api(id))) << id.text();
    }
}

} // namespace UsagePresentationSourceIDTestCases
