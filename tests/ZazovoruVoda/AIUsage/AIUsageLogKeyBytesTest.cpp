#include "ZazovoruVoda/AIUsage/AIUsageLogKeyBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace AIUsageLogKeyBytesTestCases {

namespace {

struct FindCase
{
    const char *name;
    AIProvider provider;
    std::string text;
    /// Where the first key form starts; npos for none.
    std::size_t expected;
};

constexpr std::size_t kNone = std::string::npos;

std::size_t positionIn(const AIUsageLogKeyBytes &keys, const std::string &text)
{
    const char *found = keys.find(text.data(), text.data() + text.size());
    return found == text.data() + text.size() ? kNone : static_cast<std::size_t>(found - text.data());
}

} // namespace

TEST(AIUsageLogKeyBytesTest, FindsEveryFormAKeyCanBeWrittenInAndNothingElse)
{
    const std::string filler(100, 'x');
    const FindCase cases[] = {
        {"a Claude usage member", AIProvider::claude, R"({"message":{"usage":{}}})", 12},
        {"the word inside a text, quoted by escapes", AIProvider::claude, R"({"text":"see \"usage\" here"})", kNone},
        {"the word inside a text, unquoted", AIProvider::claude, R"({"text":"usage"})", 8},
        {"a name spelled with an escape of a letter", AIProvider::claude, R"({"us\u0061ge":1})", 4},
        {"an escape of a capital letter", AIProvider::claude, R"({"a":"\u0041"})", 6},
        {"an escape of a control character only", AIProvider::claude, R"({"a":"\u001b[0m"})", kNone},
        {"an escape of a non-Latin character only", AIProvider::claude, R"({"a":"\u4e2d"})", kNone},
        {"an escape cut by the end of the range", AIProvider::claude, R"({"a":"\u00)", 6},
        {"an escape cut by the end of a long range", AIProvider::claude, filler + R"("a":"\u00)", 105},
        {"the name cut by the end of the range", AIProvider::claude, R"({"message":{"usa)", kNone},
        {"no key at all", AIProvider::claude, R"({"type":"user","message":{"content":"hi"}})", kNone},
        {"a Codex turn context", AIProvider::codex, R"({"type":"turn_context","payload":{}})", 8},
        {"a Codex token count", AIProvider::codex, R"({"payload":{"type":"token_count"}})", 19},
        {"a Codex response item", AIProvider::codex, R"({"type":"response_item","payload":{"usage":1}})", kNone},
        {"a Claude name in a Codex line", AIProvider::codex, R"({"usage":{}})", kNone},
        {"a Codex text with an escaped underscore", AIProvider::codex, R"({"type":"token\u005fcount"})", 14},
        {"the first of two keys", AIProvider::claude, filler + R"("usage" "usage")", 100},
        {"empty", AIProvider::claude, "", kNone},
    };
    for (const FindCase &c : cases) {
        SCOPED_TRACE(c.name);
        const AIUsageLogKeyBytes keys(c.provider);
        EXPECT_EQ(positionIn(keys, c.text), c.expected);
        EXPECT_EQ(keys.occursIn(c.text), c.expected != kNone);
    }
}

// The search goes a block or two of bytes at a time and byte by byte over the rest, forwards for `find` and, for a
// Claude line, backwards for `occursIn`: a key is found at every position of a line, across block boundaries and in
// the first and last bytes, and never past the end of the range it is given.
TEST(AIUsageLogKeyBytesTest, FindsAKeyAtEveryPositionAndNeverPastTheRange)
{
    struct Form
    {
        AIProvider provider;
        std::string key;
    };
    const Form forms[] = {{AIProvider::claude, "\"usage\""},
                          {AIProvider::claude, "\\u0067"},
                          {AIProvider::codex, "\"turn_context\""},
                          {AIProvider::codex, "\"token_count\""}};
    for (const Form &form : forms) {
        SCOPED_TRACE(form.key);
        const AIUsageLogKeyBytes keys(form.provider);
        for (std::size_t length : {0u, 1u, 15u, 31u, 32u, 33u, 57u, 61u, 62u, 64u, 100u, 121u, 122u, 131u, 200u}) {
            // No key within the range, one right after it.
            const std::string plain = std::string(length, 'u') + form.key;
            ASSERT_FALSE(keys.occursIn(std::string_view(plain).substr(0, length))) << "length " << length;
            for (std::size_t at = 0; at <= length; ++at) {
                std::string text(length, 'u');
                text.insert(at, form.key);
                // The bytes after the range hold a key too; the search must not see them.
                const std::string withTail = text + form.key;
                const char *found = keys.find(withTail.data(), withTail.data() + text.size());
                ASSERT_EQ(found - withTail.data(), static_cast<std::ptrdiff_t>(at)) << "length " << length;
                ASSERT_TRUE(keys.occursIn(std::string_view(withTail).substr(0, text.size())))
                    << "length " << length << ", at " << at;
                // Cut one byte short, the key is not whole within the range.
                const std::string cut = text.substr(0, at + form.key.size() - 1);
                if (form.key.starts_with('"')) {
                    ASSERT_FALSE(keys.occursIn(cut)) << "length " << length << ", at " << at;
                }
            }
        }
    }
}

TEST(AIUsageLogKeyBytesTest, TellsLinesShapedAsObjectsFromTheRest)
{
    struct Case
    {
        const char *name;
        std::string line;
        bool outline;
    };
    const Case cases[] = {
        {"an object", R"({"type":"user"})", true},
        {"an empty object", "{}", true},
        {"white space around it", " \t{\"a\":1} \t", true},
        {"a byte-order mark before it", "\xEF\xBB\xBF{\"a\":1}", true},
        {"cut short by a crash", R"({"type":"user","message":{"con)", false},
        {"an array", R"(["not","an","object"])", false},
        {"a number", "42", false},
        {"a lone brace", "{", false},
        {"a closing brace alone", "}", false},
        {"text", "hello", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AIUsageLogKeyBytes::hasObjectOutline(c.line), c.outline);
    }
}

} // namespace AIUsageLogKeyBytesTestCases
