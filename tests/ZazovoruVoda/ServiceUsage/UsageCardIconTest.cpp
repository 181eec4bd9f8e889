/*
 * Pins the JSON form of a card icon and the checks made on its payload. An icon is an object with
 * one case key, whose own object holds the payload under "_0". Decoding and validation are
 * separate steps: fromJson() settles the shape and the brand, while validate() judges symbol names
 * and image names, so an icon can decode and still be refused afterwards. Tables cover both steps,
 * and a round trip ties toJson() to fromJson().
 */
#include "ZazovoruVoda/ServiceUsage/UsageCardIcon.h"

#include "UsageOutcome.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::usageOutcome;

namespace UsageCardIconTestCases {

namespace {

// A lower-case UUID followed by .png, 40 characters in total, is the form that passes as a managed
// name.
const std::string kImageName = "0e984725-c51c-4bf4-9960-e1c80e27aba0.png";

struct DecodeCase
{
    const char *name;
    const char *json;
    std::optional<UsageCardIcon> icon; // none: decoding fails
    // Read only when icon is empty, so rows that decode can leave it out.
    const char *failure = "";
};

// The case keys are what gets counted, not the keys as a whole: "symbol" beside "colour" decodes,
// while "brand" beside "symbol" makes two cases and "colour" alone makes none, both a
// typeMismatch. An unknown brand fails here because it has no enum value to become, whereas an
// unknown symbol is plain text and waits for validate().
const DecodeCase kDecodeCases[] = {
    {"automatic", R"({"automatic":{}})", UsageCardIcon::automatic()},
    {"automatic ignores its contents", R"({"automatic":{"_0":"x"}})", UsageCardIcon::automatic()},
    {"brand", R"({"brand":{"_0":"claude"}})", UsageCardIcon::brand(UsageBrandIcon::claude)},
    {"symbol", R"({"symbol":{"_0":"cpu"}})", UsageCardIcon::symbol("cpu")},
    {"symbol beside an unrelated key", R"({"symbol":{"_0":"cpu"},"colour":"red"})", UsageCardIcon::symbol("cpu")},
    {"image", R"({"image":{"_0":"0e984725-c51c-4bf4-9960-e1c80e27aba0.png"}})", UsageCardIcon::image(kImageName)},
    {"unknown symbol decodes and is refused later", R"({"symbol":{"_0":"memorychip"}})",
     UsageCardIcon::symbol("memorychip")},
    {"brand and symbol", R"({"brand":{"_0":"claude"},"symbol":{"_0":"cpu"}})", std::nullopt, "decoding typeMismatch"},
    {"no case key", R"({})", std::nullopt, "decoding typeMismatch"},
    {"only unrelated keys", R"({"colour":"red"})", std::nullopt, "decoding typeMismatch"},
    {"unknown brand", R"({"brand":{"_0":"gemini"}})", std::nullopt, "decoding typeMismatch"},
    {"payload missing", R"({"symbol":{}})", std::nullopt, "decoding keyNotFound"},
    {"payload not text", R"({"image":{"_0":7}})", std::nullopt, "decoding typeMismatch"},
    {"automatic not an object", R"({"automatic":true})", std::nullopt, "decoding typeMismatch"},
    {"flat text", R"("automatic")", std::nullopt, "decoding typeMismatch"},
};

} // namespace

TEST(UsageCardIconTest, DecodesExactlyOneCaseKey)
{
    for (const auto &c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        const Json json = Json::parse(c.json);
        if (c.icon) {
            EXPECT_EQ(UsageCardIcon::fromJson(json, "icon"), *c.icon);
        } else {
            EXPECT_EQ(usageOutcome([&] { (void)UsageCardIcon::fromJson(json, "icon"); }), c.failure);
        }
    }
}

TEST(UsageCardIconTest, NamesTheDecodingFailureOfAWrongKeyCount)
{
    try {
        (void)UsageCardIcon::fromJson(Json::parse(R"({"brand":{"_0":"claude"},"image":{"_0":"x"}})"), "cards.x.icon");
        FAIL() << "decoded";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
        // The path comes back just as the caller passed it, so a failure deep in a larger document
        // can be traced to its card.
        EXPECT_EQ(error.codingPath(), "cards.x.icon");
        // The text is searched for, not compared whole, which leaves room for other words around
        // it in the message.
        EXPECT_NE(error.message().find("Invalid number of keys found, expected one."), std::string::npos);
    }
}

TEST(UsageCardIconTest, EncodesTheCaseWithItsPayloadUnderUnderscoreZero)
{
    EXPECT_EQ(UsageCardIcon::automatic().toJson(), Json::parse(R"({"automatic":{}})"));
    EXPECT_EQ(UsageCardIcon::brand(UsageBrandIcon::deepseek).toJson(), Json::parse(R"({"brand":{"_0":"deepseek"}})"));
    EXPECT_EQ(UsageCardIcon::symbol("bolt").toJson(), Json::parse(R"({"symbol":{"_0":"bolt"}})"));
    EXPECT_EQ(UsageCardIcon::image(kImageName).toJson()["image"]["_0"], kImageName);
    // One icon of each case goes out and back, so the writer and the reader can't drift apart on
    // the key names.
    for (const auto &icon : {UsageCardIcon::automatic(), UsageCardIcon::brand(UsageBrandIcon::chatgpt),
                             UsageCardIcon::symbol("square.stack.3d.up"), UsageCardIcon::image(kImageName)})
        EXPECT_EQ(UsageCardIcon::fromJson(icon.toJson(), "icon"), icon);
}

TEST(UsageCardIconTest, SymbolsMustBeOneOfTheTenChoices)
{
    EXPECT_EQ(UsageCardIcon::symbolChoices(),
              (std::vector<std::string>{"sparkles", "terminal", "server.rack", "globe", "network", "externaldrive",
                                        "cpu", "bolt", "cloud", "square.stack.3d.up"}));
    for (const auto &choice : UsageCardIcon::symbolChoices())
        EXPECT_EQ(usageOutcome([&] { UsageCardIcon::symbol(choice).validate(); }), "ok") << choice;
    // Matching is exact, with no trimming or case folding: "cpu" is a choice, but "CPU", "cpu "
    // and " cpu" are refused.
    for (const char *name : {"CPU", "cpu ", " cpu", "memorychip", ""})
        EXPECT_EQ(usageOutcome([&] { UsageCardIcon::symbol(name).validate(); }), "invalid") << name;
    for (const auto brand : allCases<UsageBrandIcon>())
        EXPECT_EQ(usageOutcome([&] { UsageCardIcon::brand(brand).validate(); }), "ok");
}

TEST(UsageCardIconTest, ImagesMustBeManagedNames)
{
    // Each refused name departs from the managed form in some way, such as capitals, another
    // extension, a lost hyphen or a directory in front. Length alone can't decide: the "../" row
    // drops three digits to make up for its prefix and so has the right 40 characters, as does the
    // row ending in "abag", where g is no hex digit.
    const std::pair<std::string, bool> cases[] = {
        {kImageName, true},
        {"0E984725-C51C-4BF4-9960-E1C80E27ABA0.png", false},
        {"0e984725-c51c-4bf4-9960-e1c80e27aba0.PNG", false},
        {"0e984725-c51c-4bf4-9960-e1c80e27aba0.jpg", false},
        {"0e984725c51c-4bf4-9960-e1c80e27aba0.png", false},
        {"0e984725-c51c-4bf4-9960-e1c80e27aba0x.png", false},
        {"../0e984725-c51c-4bf4-9960-e1c80e27a.png", false},
        {"/tmp/0e984725-c51c-4bf4-9960-e1c80e27aba0.png", false},
        {"0e984725-c51c-4bf4-9960-e1c80e27abag.png", false},
        {"", false},
    };
    for (const auto &[name, managed] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(UsageCardIcon::isManagedImageName(name), managed);
        EXPECT_EQ(usageOutcome([&] { UsageCardIcon::image(name).validate(); }), managed ? "ok" : "invalid");
    }
}

TEST(UsageBrandIconTest, AllCasesInOrder)
{
    EXPECT_EQ(allCases<UsageBrandIcon>(),
              (std::vector<UsageBrandIcon>{UsageBrandIcon::chatgpt, UsageBrandIcon::claude, UsageBrandIcon::deepseek}));
}

} // namespace UsageCardIconTestCases
