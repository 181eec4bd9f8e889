#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace WebURLTemplateTestCases {

namespace {

const std::string kSpecialCharacters = "网页地址无效，请检查地址中的换行或特殊字符。";
const std::string kIncomplete = "请填写完整的 http:// 或 https:// 网页地址。";
const std::string kVariableInHost = "网址变量只能用于路径、查询参数或片段，不能改变网站域名。";
const std::string kUnpaired = "网址变量请使用成对的大括号，例如 {ID} 或 {名字}。";
const std::string kTooMany = "每个网页最多使用 16 个变量。";
const std::string kResolvedTooLong = "生成的网页地址过长，请缩短变量内容。";

using Kind = WebURLTemplate::Segment::Kind;

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

/// The message of the invalid-target failure, or empty when the text parses.
std::string parseFailure(std::string_view text)
{
    try {
        (void)WebURLTemplate(text);
    } catch (const DarireriError &error) {
        EXPECT_EQ(error.kind(), DarireriError::Kind::invalidTarget);
        return error.message();
    }
    return {};
}

std::string fillFailure(const WebURLTemplate &urlTemplate, const std::map<std::string, std::string> &values)
{
    try {
        (void)urlTemplate.resolvedURL(values);
    } catch (const DarireriError &error) {
        EXPECT_EQ(error.kind(), DarireriError::Kind::invalidTarget);
        return error.message();
    }
    return {};
}

struct ParseCase
{
    const char *name;
    std::string text;
    std::string failure; // empty: accepted
};

// Test output names the row, not the bytes of the struct.
void PrintTo(const ParseCase &row, std::ostream *out)
{
    *out << row.name;
}

const ParseCase kParseCases[] = {
    {"plain address", "https://example.com/", ""},
    {"variable in query", "https://example.com/search?q={query}", ""},
    {"variables in path, query and fragment", "https://a.com/{x}/y?q={z}#{w}", ""},
    {"variable right after the host", "https://a.com/{path}", ""},
    {"query straight after the host", "https://a.com?q={q}", ""},
    {"fragment straight after the host", "https://a.com#{q}", ""},
    {"upper-case scheme", "HTTPS://EXAMPLE.COM/{q}", ""},
    {"space inside a name", "https://a.com/?q={first name}", ""},
    {"Chinese name", "https://a.com/?q={名字}", ""},
    {"surrounding spaces and newlines", " \n\t https://a.com/{q} \r\n ", ""},
    {"name of 64 characters", "https://a.com/{" + repeated("n", 64) + "}", ""},
    {"name of 64 Chinese characters", "https://a.com/{" + repeated("名", 64) + "}", ""},

    {"empty", "", kSpecialCharacters},
    {"only white space", " \n ", kSpecialCharacters},
    {"newline inside", "https://a.com/\n{q}", kSpecialCharacters},
    {"tab inside", "https://a.com/\t{q}", kSpecialCharacters},
    {"DEL inside", "https://a.com/\x7f", kSpecialCharacters},
    {"zero-width space in a name", "https://a.com/{a\u200bb}", kSpecialCharacters},
    {"direction override in a name", "https://a.com/{\u202eq}", kSpecialCharacters},
    {"invalid UTF-8 in a name", "https://a.com/{\xff\xfe}", kSpecialCharacters},

    {"bare host", "example.com/{q}", kIncomplete},
    {"scheme without slashes", "https:example.com/{q}", kIncomplete},
    {"ftp scheme", "ftp://example.com/{q}", kIncomplete},
    {"file scheme", "file:///home/{user}", kIncomplete},
    {"user name", "https://user@example.com/{q}", kIncomplete},
    {"user name and password", "https://user:pw@example.com/?q={q}", kIncomplete},
    {"space in the literal", "https://a.com/a b/{q}", kIncomplete},
    {"Chinese in the literal", "https://a.com/中文/{q}", ""},
    {"empty host", "https:///{q}", kIncomplete},
    {"text before the scheme", "open https://a.com/{q}", kIncomplete},

    {"variable as host", "https://{host}/", kVariableInHost},
    {"variable inside host", "https://a{b}.com/x", kVariableInHost},
    {"variable in port", "https://a.com:{port}/x", kVariableInHost},
    {"host without a path", "https://{host}", kVariableInHost},
    {"variable as scheme", "{scheme}://a.com/x", kVariableInHost},
    {"stray closing brace in host", "https://a}.com/x", kVariableInHost},
    {"user info variable", "https://{user}@a.com/", kVariableInHost},

    {"empty name", "https://a.com/{}", kUnpaired},
    {"leading space in name", "https://a.com/{ q}", kUnpaired},
    {"trailing space in name", "https://a.com/{q }", kUnpaired},
    {"name of 65 characters", "https://a.com/{" + repeated("n", 65) + "}", kUnpaired},
    {"stray closing brace", "https://a.com/a}b", kUnpaired},
    {"stray closing brace after a variable", "https://a.com/{q}}", kUnpaired},
    {"stray closing brace before a variable", "https://a.com/}{q}", kUnpaired},
    {"unclosed brace", "https://a.com/{q", kUnpaired},
    {"nested brace", "https://a.com/{a{b}", kUnpaired},
    {"brace in a later part only", "https://a.com/{q}/{", kUnpaired},
};

class WebURLTemplateParseCases : public testing::TestWithParam<ParseCase>
{
};

TEST_P(WebURLTemplateParseCases, AcceptsOrNamesTheFirstFailure)
{
    EXPECT_EQ(parseFailure(GetParam().text), GetParam().failure) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(WebURLTemplateTest, WebURLTemplateParseCases, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase> &info) {
                             std::string name;
                             for (const char c : std::string_view(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(WebURLTemplateTest, LengthLimitCountsCharactersNotBytes)
{
    // "https://a.com/" is 14 characters; each "{名}" is 3 characters but 5 bytes.
    const std::string atLimit = "https://a.com/" + repeated("{名}", (8192 - 14) / 3);
    ASSERT_EQ((8192 - 14) % 3, 0);
    ASSERT_GT(atLimit.size(), 8192u);
    EXPECT_EQ(parseFailure(atLimit), "");
    EXPECT_EQ(parseFailure(atLimit + "a"), kSpecialCharacters);

    const std::string asciiAtLimit = "https://a.com/" + repeated("a", 8192 - 14);
    EXPECT_EQ(parseFailure(asciiAtLimit), "");
    EXPECT_EQ(parseFailure(asciiAtLimit + "a"), kSpecialCharacters);
    EXPECT_EQ(parseFailure("  " + asciiAtLimit + "\n"), "") << "the limit applies after trimming";
}

TEST(WebURLTemplateTest, CountsDistinctVariablesUpToSixteen)
{
    std::string sixteen = "https://a.com/?";
    for (int i = 1; i <= 16; ++i)
        sixteen += "v" + std::to_string(i) + "={v" + std::to_string(i) + "}&";
    EXPECT_EQ(parseFailure(sixteen), "");
    EXPECT_EQ(WebURLTemplate(sixteen).variables().size(), 16u);
    EXPECT_EQ(parseFailure(sixteen + "v17={v17}"), kTooMany);
    EXPECT_EQ(parseFailure(sixteen + "again={v1}"), "") << "a repeated name does not count again";

    const WebURLTemplate same("https://a.com/" + repeated("{q}", 20));
    EXPECT_EQ(same.variables(), std::vector<std::string>{"q"});
    EXPECT_EQ(same.segments().size(), 21u);
}

TEST(WebURLTemplateTest, CutsIntoLiteralsAndVariables)
{
    const WebURLTemplate parsed("  https://a.com/{x}/{y}?q={x}{名字}#end\n");
    EXPECT_EQ(parsed.source(), "https://a.com/{x}/{y}?q={x}{名字}#end");
    EXPECT_EQ(parsed.variables(), (std::vector<std::string>{"x", "y", "名字"}));
    const std::vector<WebURLTemplate::Segment> expected = {
        {Kind::literal, "https://a.com/"},
        {Kind::variable, "x"},
        {Kind::literal, "/"},
        {Kind::variable, "y"},
        {Kind::literal, "?q="},
        {Kind::variable, "x"},
        {Kind::variable, "名字"},
        {Kind::literal, "#end"},
    };
    EXPECT_EQ(parsed.segments(), expected);

    const WebURLTemplate plain("https://a.com/");
    EXPECT_TRUE(plain.variables().empty());
    EXPECT_EQ(plain.segments(), (std::vector<WebURLTemplate::Segment>{{Kind::literal, "https://a.com/"}}));
}

TEST(WebURLTemplateTest, FillingEncodesEverythingOutsideTheUnreservedSet)
{
    const WebURLTemplate search("https://a.com/s/{path}?q={q}#{frag}");
    const struct
    {
        const char *name;
        std::string value;
        std::string encoded;
    } cases[] = {
        {"unreserved kept", "AZaz09-._~", "AZaz09-._~"},
        {"space", "a b", "a%20b"},
        {"slash cannot add a path segment", "../admin", "..%2Fadmin"},
        {"ampersand and equals cannot add a parameter", "x&admin=1", "x%26admin%3D1"},
        {"question mark and hash", "a?b#c", "a%3Fb%23c"},
        {"percent is encoded again", "%41", "%2541"},
        {"plus", "c++", "c%2B%2B"},
        {"at-sign and colon", "u@h:1", "u%40h%3A1"},
        {"Chinese as upper-case UTF-8 escapes", "中文", "%E4%B8%AD%E6%96%87"},
        {"emoji", "👍", "%F0%9F%91%8D"},
        {"newline", "a\nb", "a%0Ab"},
        {"not trimmed", " a ", "%20a%20"},
        {"empty", "", ""},
    };
    for (const auto &row : cases) {
        const std::map<std::string, std::string> values = {{"path", row.value}, {"q", row.value}, {"frag", row.value}};
        EXPECT_EQ(search.resolvedURL(values),
                  "https://a.com/s/" + row.encoded + "?q=" + row.encoded + "#" + row.encoded)
            << row.name;
    }
}

TEST(WebURLTemplateTest, FillingKeepsLiteralsAndIgnoresUnusedValues)
{
    const WebURLTemplate search("HTTPS://Example.com:8443/a%20b;x=1?lang=zh&q={q}");
    EXPECT_EQ(search.resolvedURL({{"q", "v"}, {"unused", "anything at all"}}),
              "HTTPS://Example.com:8443/a%20b;x=1?lang=zh&q=v");
    EXPECT_EQ(WebURLTemplate("https://a.com/").resolvedURL({}), "https://a.com/");
}

TEST(WebURLTemplateTest, FillingNamesTheVariableThatFails)
{
    const WebURLTemplate search("https://a.com/{用户}?q={Query}");
    EXPECT_EQ(fillFailure(search, {{"用户", "x"}}), "请填写网址变量「Query」。");
    EXPECT_EQ(fillFailure(search, {{"用户", "x"}, {"query", "y"}}), "请填写网址变量「Query」。")
        << "names match exactly";
    EXPECT_EQ(fillFailure(search, {}), "请填写网址变量「用户」。") << "the first missing variable in order";

    EXPECT_EQ(fillFailure(search, {{"用户", repeated("a", 4096)}, {"Query", ""}}), "");
    EXPECT_EQ(fillFailure(search, {{"用户", repeated("中", 4096)}, {"Query", ""}}), "")
        << "the limit counts characters, not bytes";
    EXPECT_EQ(fillFailure(search, {{"用户", repeated("a", 4097)}, {"Query", ""}}), "网址变量「用户」的内容过长。");
    EXPECT_EQ(fillFailure(search, {{"用户", "x"}, {"Query", repeated("中", 4097)}}), "网址变量「Query」的内容过长。");
}

TEST(WebURLTemplateTest, FilledAddressIsCappedInBytes)
{
    // "https://a.com/" (14 bytes) + 31 × 4096 bytes of {v} + {w} = 131,072 bytes when w has 4,082.
    const WebURLTemplate big("https://a.com/" + repeated("{v}", 31) + "{w}");
    const std::string v = repeated("a", 4096);
    const std::string fits = big.resolvedURL({{"v", v}, {"w", repeated("b", 4082)}});
    EXPECT_EQ(fits.size(), 131072u);
    EXPECT_EQ(fillFailure(big, {{"v", v}, {"w", repeated("b", 4083)}}), kResolvedTooLong);

    // Encoding counts: 4,096 Chinese characters become 36,864 bytes each time.
    const WebURLTemplate four("https://a.com/{v}{v}{v}{v}");
    EXPECT_EQ(fillFailure(four, {{"v", repeated("中", 4096)}}), kResolvedTooLong);
}

TEST(WebURLTemplateTest, OriginKeepsTheSiteOnly)
{
    const struct
    {
        const char *text;
        const char *origin;
    } cases[] = {
        {"https://Example.com:8443/search?q={q}&lang={lang}#top", "https://Example.com:8443/"},
        {"https://a.com?q={q}", "https://a.com/"},
        {"http://a.com/{x}/y", "http://a.com/"},
        {"HTTPS://a.com", "HTTPS://a.com/"},
        {"http://[::1]:8080/{x}", "http://[::1]:8080/"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(WebURLTemplate(row.text).originURL(), row.origin) << row.text;
}

} // namespace

} // namespace WebURLTemplateTestCases
