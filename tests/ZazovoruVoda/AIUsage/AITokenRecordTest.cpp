/*
 * Checks that AITokenRecord shortens long model names when it is built, and that a record survives
 * the way to JSON and back. Length is counted in characters as a reader sees them, so neither
 * bytes nor code points may decide where a name is cut. Decoding is strict: an unknown provider, a
 * missing field or a value of the wrong type ends in DecodingError.
 */
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace AITokenRecordTestCases {

TEST(AITokenRecordTest, InitializerKeepsTheFirstHundredCharactersOfTheModel)
{
    struct Case
    {
        const char *name;
        std::string model;
        std::string expected;
    };
    // "e" followed by a combining acute accent is one character of three bytes.
    const std::string accented = "e\xCC\x81";
    std::string hundredAccented;
    for (int i = 0; i < 100; ++i)
        hundredAccented += accented;
    // The accented case has 102 characters in 306 bytes and keeps 100 of them in 300 bytes; a cut
    // at 100 bytes or 100 code points would lose far more of the name.
    const Case cases[] = {
        {"short name kept", "gpt-5-codex", "gpt-5-codex"},
        {"150 characters cut to 100", std::string(150, 'm'), std::string(100, 'm')},
        {"combined characters count once", hundredAccented + accented + accented, hundredAccented},
        {"Chinese name", "未标注模型", "未标注模型"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AITokenRecord record("id", AIProvider::claude, Date{5}, c.model, AITokenCounts(1, 2, 3, 4));
        EXPECT_EQ(record.model, c.expected);
        EXPECT_EQ(Text::characterCount(record.model), Text::characterCount(c.expected));
        EXPECT_EQ(record.id, "id");
        EXPECT_EQ(record.tokens, AITokenCounts(1, 2, 3, 4));
    }
}

TEST(AITokenRecordTest, JsonRoundTripsWithDatesAsSecondsSince2001)
{
    // The half second can be held exactly in a double, so plain equality is enough to show that
    // fractions are kept.
    const AITokenRecord record("msg_01", AIProvider::claude, Date{800000000.5}, "claude-sonnet-4",
                               AITokenCounts(10, 20, 30, 40));
    const Json json = encodeJson(record);
    EXPECT_EQ(json.at("provider"), "claude");
    EXPECT_EQ(json.at("timestamp"), 800000000.5);
    EXPECT_EQ(json.at("tokens").at("cacheRead"), 30);
    EXPECT_EQ(decodeJson<AITokenRecord>(json), record);
}

TEST(AITokenRecordTest, JsonRefusesDocumentsMissingAFieldOrWithAWrongType)
{
    const Json valid = Json::parse(
        R"({"id":"a","provider":"codex","timestamp":1,"model":"m","tokens":{"input":1,"output":1,"cacheRead":0,"cacheWrite":0}})");
    // The unchanged document must decode first; otherwise the refusals below could have a cause
    // other than the field each case changes.
    EXPECT_NO_THROW(decodeJson<AITokenRecord>(valid));
    struct Case
    {
        const char *name;
        const char *key;
        Json value;
    };
    // A null value here tells the loop to remove the key; it is not written into the document.
    const Case cases[] = {
        {"unknown provider", "provider", "gemini"},
        {"timestamp as boolean", "timestamp", true},
        {"timestamp as text", "timestamp", "2026-01-01T00:00:00Z"},
        {"model missing", "model", nullptr},
        {"id as number", "id", 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so one document carries one fault at a time.
        Json broken = valid;
        if (c.value.is_null())
            broken.erase(c.key);
        else
            broken[c.key] = c.value;
        EXPECT_THROW(decodeJson<AITokenRecord>(broken), DecodingError);
    }
}

} // namespace AITokenRecordTestCases
