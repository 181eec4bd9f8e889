/*
 * Holds a quick reader of session-log lines against the full parse and requires equal node lists
 * wherever the quick one decides. A line goes through expectSameNodes, which parses a padded copy
 * in full, runs the scan on the bare line and, if the scan takes it, compares both lists as text
 * built by describe. Its return value tells whether the scan decided, and the tests check that
 * against a table, a sweep of byte positions or a floor on the fixture logs.
 */
#include "ZazovoruVoda/AIUsage/AIUsageLogLineScan.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace AIUsageLogLineScanTestCases {

namespace {

// Writes the compared fields into one string, a line per node, so a single comparison covers
// kinds, values, texts and the child and sibling links, and a failure prints both lists in
// readable form.
std::string describe(const std::vector<AIUsageLogLine::Node> &nodes)
{
    std::string text;
    for (const auto &node : nodes) {
        // The bits are compared instead of the printed number: std::to_string gives a double six
        // decimals, so 0.0000001 and 0 would both read 0.000000, and the bits also tell 0.0 from
        // -0.0.
        std::uint64_t realBits = 0;
        std::memcpy(&realBits, &node.real, sizeof(realBits));
        text += "[" + std::to_string(static_cast<int>(node.kind)) + " b" + std::to_string(node.boolean) + " i" +
                std::to_string(node.integer) + " u" + std::to_string(node.largeInteger) + " r" +
                std::to_string(realBits) + " k'" + std::string(node.key) + "' t'" + std::string(node.text) + "' c" +
                std::to_string(node.firstChild) + " s" + std::to_string(node.nextSibling) + "]\n";
    }
    return text;
}

/// Reads `line` both ways and checks that the quick scan, where it decides, gives the full parse's nodes. Returns
/// whether the scan decided.
bool expectSameNodes(const std::string &line)
{
    // The full parse is told two lengths: that of the line and that of the larger buffer around
    // it. The spaces added here are the extra bytes, and the view passed below still ends where
    // the line does.
    std::string padded = line + std::string(AIUsageLogLine::kPaddingBytes, ' ');
    AIUsageLogLine parsed;
    const auto outcome = parsed.readParsed(std::string_view(padded.data(), line.size()), padded.size());
    std::vector<AIUsageLogLine::Node> nodes;
    // A declined line ends here without a comparison, so a caller must check the returned value;
    // otherwise a scan that declines everything would look right.
    if (!AIUsageLogLineScan::read(line, nodes))
        return false;
    // Declining valid JSON such as 1e5 is allowed, but taking a line whose full parse does not end
    // as an object is an error.
    EXPECT_EQ(outcome, AIUsageLogLine::Outcome::object) << "the scan took a line the full parse does not";
    std::vector<AIUsageLogLine::Node> expected;
    if (outcome == AIUsageLogLine::Outcome::object)
        for (std::uint32_t i = 0; i < parsed.nodeCount(); ++i)
            expected.push_back(parsed.node(i));
    EXPECT_EQ(describe(nodes), describe(expected));
    return true;
}

// Puts extra members after a complete assistant message, at the outer level of the line. They come
// without a leading comma: "a":0 gives a line ending in }},"a":0}, and an empty argument just
// closes the object.
std::string claudeWith(const std::string &members)
{
    return R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"msg_e","model":"m","usage":{"input_tokens":5,"output_tokens":7}})" +
           (members.empty() ? std::string() : "," + members) + "}";
}

} // namespace

TEST(AIUsageLogLineScanTest, DecidesPlainLinesAsTheFullParseAndLeavesTheRestToIt)
{
    // `decided` says whether the scan takes the line, not whether the line is valid: an exponent
    // or an escaped member name is good JSON and still expected to be declined.
    struct Case
    {
        const char *name;
        std::string line;
        bool decided;
    };
    const std::string text(3000, 'x');
    // Neighbouring rows fence in the scan's limits. Sixty brackets inside the object make 61
    // levels and pass, seventy make 71 and do not. Integers of 18 digits always fit 64 signed
    // bits; at 19 digits some no longer do, and the row with 1234567890123456789 is declined
    // although that value would fit.
    const Case cases[] = {
        {"an assistant line", claudeWith(R"("content":[{"type":"text","text":")" + text + R"("}])"), true},
        {"escapes in texts that are not kept",
         claudeWith(R"("content":"a\nb\t\"q\"\\ \/ \b\f\r \u00e9 \ud83d\ude00 \u001b[0m")"), true},
        {"characters of every length", claudeWith(R"("content":"é中😀ｘ")"), true},
        {"a kept text with characters beyond ASCII", R"({"type":"assistant","message":{"model":"模型"}})", true},
        {"numbers of every plain form",
         claudeWith(R"("a":0,"b":-1,"c":123456789012345678,"d":1.5,"e":-0.25,"f":[1,2.5,-3])"), true},
        {"kept numbers", R"({"payload":{"info":{"a":-42,"b":12.5,"c":0.1,"d":123456789012345678}}})", true},
        {"literals", claudeWith(R"("a":true,"b":false,"c":null)"), true},
        {"kept literals", R"({"payload":{"info":{"a":true,"b":false,"c":null}}})", true},
        {"repeated names", R"({"type":"a","type":"assistant","message":{"id":"1","id":"2"}})", true},
        {"white space everywhere", " { \"type\" : \"assistant\" , \"message\" : { \"usage\" : { } } } \t", true},
        {"white space of every kind around arrays", "{\r\n\"payload\" :\t[ 1 ,\n2 ] ,\"a\":[ ] , \"b\" : [\t{ } ]\r}",
         true},
        {"white space before kept values of every kind",
         "{\"payload\":{\"info\":{\"a\": true,\"b\":\t\"x\",\"c\":\n-1,\"d\": [ 1],\"e\":\r{ },\"f\": null}}}", true},
        {"white space where a value is due, then the end", "{\"a\": \t", false},
        {"white space where a name is due, then the end", "{\"a\":1, ", false},
        {"white space where an element is due, then the end", "{\"a\":[1,\n", false},
        {"a missing comma after white space", R"({"a":1 ,"b":2 "c":3})", false},
        {"a trailing comma before white space", R"({"a":[1, ]})", false},
        {"white space before a colon that is missing", "{\"a\" \t1}", false},
        {"empty containers", R"({"message":{},"payload":[],"x":{},"y":[]})", true},
        {"an empty object", "{}", true},
        {"nested objects kept whole", R"({"payload":{"rate_limits":{"primary":{"a":{"b":[{"c":1}]}}}}})", true},
        {"deep but within the scan's depth", claudeWith("\"a\":" + std::string(60, '[') + std::string(60, ']')), true},
        {"deeper than the scan goes", claudeWith("\"a\":" + std::string(70, '[') + std::string(70, ']')), false},
        {"an escape in a member name", R"({"ty\u0070e":"assistant"})", false},
        {"an escape in a kept text", R"({"type":"assist\u0061nt"})", false},
        {"an exponent", claudeWith(R"("a":1e5)"), false},
        {"minus zero", claudeWith(R"("a":-0)"), false},
        {"an integer of 19 digits", claudeWith(R"("a":1234567890123456789)"), false},
        {"an integer past 64 bits", claudeWith(R"("a":123456789012345678901234567890)"), false},
        {"a leading zero", claudeWith(R"("a":012)"), false},
        {"a point without digits", claudeWith(R"("a":1.)"), false},
        {"a lone minus", claudeWith(R"("a":-)"), false},
        {"a misspelt literal", claudeWith(R"("a":ture)"), false},
        {"a literal run on", claudeWith(R"("a":truex)"), false},
        {"a trailing comma", R"({"type":"assistant",})", false},
        {"a missing colon", R"({"type" "assistant"})", false},
        {"a missing comma", R"({"a":1 "b":2})", false},
        {"an unclosed object", R"({"type":"assistant")", false},
        {"an unclosed text", R"({"type":"assist)", false},
        {"bytes after the object", R"({"type":"assistant"} x)", false},
        {"two objects", R"({"a":1}{"b":2})", false},
        {"an array line", R"(["not","an","object"])", false},
        {"a byte-order mark", "\xEF\xBB\xBF{\"a\":1}", false},
        {"a control character in a text", claudeWith("\"a\":\"x\x01y\""), false},
        {"a tab inside a text", claudeWith("\"a\":\"x\ty\""), false},
        {"an unknown escape", claudeWith(R"("a":"\x")"), false},
        {"a short unicode escape", claudeWith(R"("a":"\u12")"), false},
        {"a lone low surrogate", claudeWith(R"("a":"\udc00")"), false},
        {"a lone high surrogate", claudeWith(R"("a":"\ud800x")"), false},
        {"a truncated sequence", claudeWith("\"a\":\"\xE4\xB8\""), false},
        {"an overlong sequence", claudeWith("\"a\":\"\xC0\xAF\""), false},
        {"an encoded surrogate", claudeWith("\"a\":\"\xED\xA0\x80\""), false},
        {"past the last code point", claudeWith("\"a\":\"\xF4\x90\x80\x80\""), false},
        {"a stray continuation byte", claudeWith("\"a\":\"\x80\""), false},
        {"a byte beyond ASCII outside texts", "{\"a\":1\xC3\xA9}", false},
        {"nothing", "", false},
        {"white space only", "   ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expectSameNodes(c.line), c.decided);
    }
}

// Texts are searched a block at a time, the first block apart: a byte that ends or interrupts a text reads alike
// wherever it falls against the blocks, in the text's first block, on its edge and in the blocks after it.
TEST(AIUsageLogLineScanTest, TextsReadAlikeWhereverTheirSpecialBytesFall)
{
    // `special` holds JSON source bytes, not the character meant: the row of the escaped line feed
    // has a backslash and an n.
    struct Case
    {
        const char *name;
        std::string special;
        bool decided;
    };
    const Case cases[] = {
        {"the closing quote", "", true},        {"an escaped line feed", "\\n", true},
        {"an escaped quote", "\\\"", true},     {"a character beyond ASCII", "\xC3\xA9", true},
        {"a control character", "\x01", false}, {"an unknown escape", "\\q", false},
    };
    for (const Case &c : cases) {
        // Moves the special bytes through offsets 0 to 70 of the text, so they meet the edges at
        // 16, 32 and 64 and the bytes on both sides.
        for (std::size_t before = 0; before <= 70; ++before) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(before) + " bytes");
            // Two plain bytes follow, so the search has to go on correctly after the special ones.
            // In the row without special bytes the closing quote therefore stands at offsets 2 to
            // 72.
            const std::string text = std::string(before, 'x') + c.special + "yz";
            // In a text that is only checked, in a kept text and (for what a name may hold) in a member's name.
            EXPECT_EQ(expectSameNodes(claudeWith("\"content\":\"" + text + "\"")), c.decided);
            // A kept text or a name must be free of escapes for the scan to take the line, while
            // raw characters beyond ASCII are fine: an escaped line feed is decided in `content`
            // but not in `model`.
            const bool kept = c.decided && c.special.find('\\') == std::string::npos;
            EXPECT_EQ(expectSameNodes(R"({"type":"assistant","message":{"model":")" + text + R"("}})"), kept);
            EXPECT_EQ(expectSameNodes("{\"" + text + "\":1,\"type\":\"assistant\"}"), kept);
        }
    }
}

TEST(AIUsageLogLineScanTest, FixtureLinesReadAsWithTheFullParse)
{
    for (const char *name :
         {"claude-session.jsonl", "claude-resumed.jsonl", "claude-damaged.jsonl", "codex-session.jsonl"}) {
        SCOPED_TRACE(name);
        std::ifstream in(ZazovoruVodaTests::TestPaths::sourceDirectory() + "/tests/ZazovoruVoda/AIUsage/fixtures/" +
                         name);
        ASSERT_TRUE(in.good());
        // Counts the lines the scan took. Without the floor on it below, a scan that declined
        // every line would pass, as declined lines are not compared.
        std::size_t decided = 0;
        std::size_t lines = 0;
        for (std::string line; std::getline(in, line); ++lines)
            decided += expectSameNodes(line) ? 1 : 0;
        EXPECT_GT(decided, 0u) << "the logs' own lines are of the plain form";
        EXPECT_GT(lines, 0u);
    }
}

} // namespace AIUsageLogLineScanTestCases
