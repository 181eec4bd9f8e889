// The session-log parser against the nlohmann reference it replaced: line by line, both must leave the same state
// (records, readings, the Codex model, total and counter) and tell the same outcome, over the fixture logs, a table of
// lines at the edges of JSON and a generated corpus of both assistants' lines, intact and damaged.

#include "ZazovoruVoda/AIUsage/AIUsageLogParser.h"
#include "ZazovoruVoda/AIUsage/Reference/ReferenceAIUsageLogParser.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::ReferenceParser::ReferenceAIUsageLogParser;

namespace AIUsageLogParserDifferentialTestCases {

namespace {

// A fixed instant rather than the present time, so that both parsers and repeated runs get the
// same fallback.
const Date kFallback = Date::fromUnixSeconds(1797000000);

// Shortens a line for failure messages, as lines near the length limit would flood the output: one
// of 1000 bytes shows its first 300 and then the size. The cut goes by bytes and may split a
// character.
std::string shown(std::string_view line)
{
    std::string text(line.substr(0, 300));
    if (line.size() > 300)
        text += "…(" + std::to_string(line.size()) + " bytes)";
    return text;
}

// Feeds lines to the parser and the reference side by side and stops at the first line after which they differ.
class Pair
{
public:
    // Assistant and fallback date stay fixed for the pair's life, because both parsers build up
    // state over a session; another combination needs a new pair.
    Pair(AIProvider provider, std::optional<Date> fallback) : m_provider(provider), m_fallback(fallback) {}

    // Returns false (after reporting) at the first difference.
    bool feed(std::string_view line)
    {
        // Both sides take the line before anything is compared, with the same key and date, so a
        // difference can come only from the parsers.
        const auto outcome = m_parser.consume(line, m_provider, "key", m_fallback);
        const auto expected = m_reference.consume(line, m_provider, "key", m_fallback);
        // Counted by the reference's answer, so the tally of the corpus does not depend on the
        // parser under test. The value is used as an index, so it must stay below the array's four
        // slots.
        ++m_outcomes[static_cast<std::size_t>(expected)];
        // Compared as integers, so the outcomes of both sides have to keep the same numeric
        // values.
        EXPECT_EQ(static_cast<int>(outcome), static_cast<int>(expected)) << "outcome of " << shown(line);
        // Both only ever append: comparing what this line added compares the whole state, without going over every
        // record again after each line.
        EXPECT_TRUE(sameTail(m_parser.records, m_reference.records, m_records)) << "records after " << shown(line);
        EXPECT_TRUE(sameTail(m_parser.snapshots, m_reference.snapshots, m_snapshots))
            << "readings after " << shown(line);
        // This and the next two are single values that a later line can replace, so they are
        // compared whole after each line.
        EXPECT_EQ(m_parser.model, m_reference.model) << "model after " << shown(line);
        EXPECT_EQ(m_parser.previousTotal, m_reference.previousTotal) << "total after " << shown(line);
        EXPECT_EQ(m_parser.counter, m_reference.counter) << "counter after " << shown(line);
        // Looks at the whole running test, not just at this line: after one difference, a new pair
        // in the same test also reports false on its first line, which keeps the output short.
        return !::testing::Test::HasFailure();
    }

    // Lets a test ask what the lines produced; as long as `feed` returned true, the same holds for
    // the parser's records and readings.
    const ReferenceAIUsageLogParser &reference() const { return m_reference; }
    std::size_t count(ReferenceAIUsageLogParser::LineOutcome outcome) const
    {
        return m_outcomes[static_cast<std::size_t>(outcome)];
    }

private:
    // Compares the entries past `checked` and then moves it on: with 3 checked and 5 entries on
    // both sides, it looks at the entries at index 3 and 4 and sets `checked` to 5.
    template <typename T>
    static bool sameTail(const std::vector<T> &actual, const std::vector<T> &expected, std::size_t &checked)
    {
        // The sizes come first because std::equal gets no end for the second range and would read
        // past a shorter `expected`; fewer entries than already checked would put the start behind
        // the end.
        if (actual.size() != expected.size() || actual.size() < checked)
            return false;
        const bool same = std::equal(actual.begin() + static_cast<std::ptrdiff_t>(checked), actual.end(),
                                     expected.begin() + static_cast<std::ptrdiff_t>(checked));
        checked = actual.size();
        return same;
    }

    AIProvider m_provider;
    std::optional<Date> m_fallback;
    // Both parsers live as long as the pair, since the Codex model, total and counter carry over
    // from line to line.
    AIUsageLogParser m_parser;
    ReferenceAIUsageLogParser m_reference;
    // How many records, and below it how many readings, were already compared after earlier lines;
    // the two lists grow independently.
    std::size_t m_records = 0;
    std::size_t m_snapshots = 0;
    std::array<std::size_t, 4> m_outcomes{};
};

// Runs the lines through every combination of assistant and fallback date.
void expectAgreement(const std::vector<std::string> &lines)
{
    // Lines of either assistant go through all four combinations, so a line read as the wrong
    // assistant's must be handled alike too.
    for (const AIProvider provider : {AIProvider::claude, AIProvider::codex}) {
        for (const std::optional<Date> fallback : {std::optional<Date>(), std::optional<Date>(kFallback)}) {
            SCOPED_TRACE(provider == AIProvider::claude ? "as Claude" : "as Codex");
            SCOPED_TRACE(fallback ? "with a fallback date" : "without a fallback date");
            Pair pair(provider, fallback);
            for (const auto &line : lines)
                if (!pair.feed(line))
                    return;
        }
    }
}

std::vector<std::string> fixtureLines(const std::string &name)
{
    std::ifstream in(ZazovoruVodaTests::TestPaths::sourceDirectory() + "/tests/ZazovoruVoda/AIUsage/fixtures/" + name);
    // An expectation and not an assertion, since the ASSERT macros need a function that returns
    // void. A missing file gives an empty list, on which the caller stops.
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(AIUsageLogParserDifferentialTest, FixtureLogsReadTheSameLineByLine)
{
    for (const char *name :
         {"claude-session.jsonl", "claude-resumed.jsonl", "claude-damaged.jsonl", "codex-session.jsonl"}) {
        SCOPED_TRACE(name);
        const auto lines = fixtureLines(name);
        ASSERT_FALSE(lines.empty());
        // The whole log goes in as one session, in file order, because running totals make a
        // line's result depend on those before it.
        expectAgreement(lines);
    }
}

// Lines at the edges of JSON and of the members the parse reads. Each row is a single line in a Claude and in a
// Codex frame (or on its own) and must read the same as with the reference.
struct EdgeCase
{
    // A row has no expected outcome: whatever the reference makes of the line is the answer.
    const char *name;
    std::string line;
};

// The frame is complete by itself, with an id, a time and counts, so a broken member added behind
// it tests whether the whole line is refused. Being last, an added `type` or `message` repeats the
// earlier one, which shows which of the two counts.
std::string claudeWith(const std::string &members)
{
    return R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"msg_e","model":"m","usage":{"input_tokens":5,"output_tokens":7}})" +
           (members.empty() ? std::string() : "," + members) + "}";
}

// Both arguments are pasted in as raw JSON values, so they can be of the wrong kind, such as [1,2]
// for the limits. The brace after `total` closes `info`; the last two close the payload and the
// line.
std::string codexWith(const std::string &rateLimits,
                      const std::string &total = R"({"input_tokens":10,"output_tokens":2})")
{
    return R"({"timestamp":"2026-12-10T10:00:00Z","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":)" +
           total + R"(},"rate_limits":)" + rateLimits + "}}";
}

const std::vector<EdgeCase> &edgeCases()
{
    // Built on the first call and shared by the loops that walk it. The number rows sit on type
    // limits: 9223372036854775808 is one past the largest signed 64-bit integer,
    // 18446744073709551615 is the largest unsigned one, and the 30-digit values fit neither. The
    // row where the last type wins back drops the frame's own opening brace with substr(1), to put
    // another `type` in front.
    static const std::vector<EdgeCase> cases = {
        {"byte-order mark before the object", "\xEF\xBB\xBF" + claudeWith("")},
        {"half a byte-order mark", "\xEF\xBB" + claudeWith("")},
        {"byte-order mark inside", " \xEF\xBB\xBF" + claudeWith("")},
        {"trailing white space", claudeWith("") + " \t "},
        {"trailing second object", claudeWith("") + "{}"},
        {"trailing closing brace", claudeWith("") + "}"},
        {"trailing garbage", claudeWith("") + "x"},
        {"comment after the object", claudeWith("") + "//c"},
        {"empty line", ""},
        {"only spaces", "   "},
        {"an array", "[" + claudeWith("") + "]"},
        {"a number", "42"},
        {"a huge number", "1e400"},
        {"a string", R"("{}")"},
        {"null", "null"},
        {"empty object", "{}"},
        {"missing comma in the conversation", claudeWith(R"("content":[{"a":1}{"b":2}])")},
        {"missing colon in the conversation", claudeWith(R"("content":{"a" 1})")},
        {"empty element in an array", claudeWith(R"("content":[1,,2])")},
        {"trailing comma in an object", claudeWith(R"("content":{"a":1,})")},
        {"misspelt literal in the conversation", claudeWith(R"("content":tru)")},
        {"literal run on", claudeWith(R"("content":truex)")},
        {"null misspelt", claudeWith(R"("content":nul)")},
        {"leading zero in a dropped number", claudeWith(R"("content":012)")},
        {"plus sign in a dropped number", claudeWith(R"("content":+1)")},
        {"bare dot in a dropped number", claudeWith(R"("content":1.)")},
        {"exponent without digits", claudeWith(R"("content":1e)")},
        {"integer past 64 bits in the conversation", claudeWith(R"("content":123456789012345678901234567890)")},
        {"negative integer past 64 bits", claudeWith(R"("content":-123456789012345678901234567890)")},
        {"number out of double range dropped", claudeWith(R"("content":1e400)")},
        {"tiny number", claudeWith(R"("content":1e-400)")},
        {"invalid escape in a dropped text", claudeWith(R"("content":"a\qb")")},
        {"short unicode escape", claudeWith(R"("content":"\u12")")},
        {"lone high surrogate dropped", claudeWith(R"("content":"\ud83d")")},
        {"lone low surrogate dropped", claudeWith(R"("content":"\ude00")")},
        {"reversed surrogates", claudeWith(R"("content":"\ude00\ud83d")")},
        {"surrogate pair", claudeWith(R"("content":"\ud83d\ude00")")},
        {"surrogate pair in capitals", claudeWith(R"("content":"\uD83D\uDE00")")},
        {"high surrogate before another escape", claudeWith(R"("content":"\ud83d\n")")},
        {"two high surrogates", claudeWith(R"("content":"\ud83d\ud83d\ude00")")},
        {"high surrogate at the end", claudeWith(R"("content":"ab\udbff")")},
        {"capital U escape", claudeWith(R"("content":"\U0041")")},
        {"escaped backslash at the end", claudeWith(R"("content":"ab\\")")},
        {"escaped quote at the end", claudeWith(R"("content":"ab\"")")},
        {"every short escape", claudeWith(R"("content":"\"\\\/\b\f\n\r\t")")},
        {"escape then white space after the text", claudeWith(R"("content":"a\n"   ,"b":1)")},
        {"invalid escape in a dropped member name", claudeWith(R"("con\qtent":1)")},
        {"escaped NUL", claudeWith(R"("content":"a\u0000b")")},
        {"raw tab in a text", claudeWith("\"content\":\"a\tb\"")},
        {"raw control character in a text", claudeWith("\"content\":\"a\x01z\"")},
        {"DEL in a text", claudeWith("\"content\":\"a\x7fz\"")},
        {"invalid UTF-8 in a text", claudeWith("\"content\":\"a\xff\"")},
        {"overlong UTF-8 in a text", claudeWith("\"content\":\"\xc0\xaf\"")},
        {"encoded surrogate in UTF-8", claudeWith("\"content\":\"\xed\xa0\x80\"")},
        {"invalid UTF-8 in a key", claudeWith("\"con\xfftent\":1")},
        {"unclosed text",
         R"({"type":"assistant","message":{"id":"x","usage":{"input_tokens":1,"output_tokens":1}},"timestamp":"2026-12-10T08:00:00Z","c":"ab)"},
        {"cut after a colon",
         R"({"type":"assistant","message":{"id":"x","usage":{"input_tokens":1,"output_tokens":1}},"timestamp":)"},
        {"cut before the last brace", claudeWith("").substr(0, claudeWith("").size() - 1)},
        {"deep nesting", claudeWith(R"("content":)" + std::string(200, '[') + std::string(200, ']'))},
        {"escaped member name",
         R"({"typ\u0065":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"\u0069d":"msg_k","usage":{"input_tokens":1,"output_tokens":2}}})"},
        {"escaped value",
         R"({"type":"assist\u0061nt","timestamp":"2026-12-10T08:00:00Z","message":{"id":"m\"q\\\/","usage":{"input_tokens":1,"output_tokens":2}}})"},
        {"unicode model and id",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"消息-\ud83d\ude00","model":"模型\u00e9🙂","usage":{"input_tokens":1,"output_tokens":2}}})"},
        {"repeated type: the last wins", claudeWith(R"("type":"user")")},
        {"repeated type: the last wins back", R"({"type":"user",)" + claudeWith("").substr(1)},
        {"repeated message", claudeWith(R"("message":{"id":"msg_2","usage":{"input_tokens":9,"output_tokens":9}})")},
        {"repeated usage member",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"d","usage":{"input_tokens":1,"output_tokens":2,"input_tokens":30}}})"},
        {"message is an array",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":[{"id":"d","usage":{"input_tokens":1,"output_tokens":2}}]})"},
        {"usage is text",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"d","usage":"{}"}})"},
        {"counts as texts",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"d","usage":{"input_tokens":"1","output_tokens":2}}})"},
        {"counts as booleans",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"d","usage":{"input_tokens":true,"output_tokens":false}}})"},
        {"counts null",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"d","usage":{"input_tokens":null,"output_tokens":2}}})"},
        {"fractional and exponent counts",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"d","usage":{"input_tokens":12.9,"output_tokens":1e3,"cache_read_input_tokens":-0.0,"cache_creation_input_tokens":-0}}})"},
        {"counts at and past the limit",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"d","usage":{"input_tokens":1000000000000,"output_tokens":1000000000001}}})"},
        {"count past 63 bits",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"d","usage":{"input_tokens":18446744073709551615,"output_tokens":1}}})"},
        {"count past 64 bits",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"d","usage":{"input_tokens":123456789012345678901234567890,"output_tokens":1}}})"},
        {"negative count",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"d","usage":{"input_tokens":-1,"output_tokens":1}}})"},
        {"id is a number, uuid stands in",
         R"({"type":"assistant","uuid":"u-1","timestamp":"2026-12-10T08:00:00Z","message":{"id":7,"usage":{"input_tokens":1,"output_tokens":2}}})"},
        {"time stamp as seconds",
         R"({"type":"assistant","timestamp":1797000000.25,"message":{"id":"d","usage":{"input_tokens":1,"output_tokens":2}}})"},
        {"time stamp past 64 bits",
         R"({"type":"assistant","timestamp":123456789012345678901234567890,"message":{"id":"d","usage":{"input_tokens":1,"output_tokens":2}}})"},
        {"time stamp as an unsigned 64-bit integer",
         R"({"type":"assistant","timestamp":18446744073709551615,"message":{"id":"d","usage":{"input_tokens":1,"output_tokens":2}}})"},
        {"time stamp true",
         R"({"type":"assistant","timestamp":true,"message":{"id":"d","usage":{"input_tokens":1,"output_tokens":2}}})"},
        {"time stamp zero",
         R"({"type":"assistant","timestamp":0,"message":{"id":"d","usage":{"input_tokens":1,"output_tokens":2}}})"},
        {"time stamp with escapes",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00\u005a","message":{"id":"d","usage":{"input_tokens":1,"output_tokens":2}}})"},
        {"time stamp without zone",
         R"({"type":"assistant","timestamp":"2026-12-10T08:00:00","message":{"id":"d","usage":{"input_tokens":1,"output_tokens":2}}})"},
        {"Codex model announced", R"({"type":"turn_context","payload":{"model":"gpt-5-codex\u00e9"}})"},
        {"Codex model long", R"({"type":"turn_context","payload":{"model":")" + std::string(150, 'm') + "\"}}"},
        {"Codex model not text", R"({"type":"turn_context","payload":{"model":5}})"},
        {"Codex windows",
         codexWith(
             R"({"primary":{"used_percent":12.5,"window_minutes":300,"resets_at":1797000000},"secondary":{"usedPercent":40,"windowDurationMins":10080,"resetsAt":"2026-12-12T00:00:00Z"},"plan_type":"plus"})")},
        {"Codex window minutes as fractions",
         codexWith(
             R"({"primary":{"used_percent":1,"window_minutes":300.0},"secondary":{"used_percent":1,"window_minutes":300.5}})")},
        {"Codex window minutes huge",
         codexWith(
             R"({"primary":{"used_percent":1,"window_minutes":9223372036854775808},"secondary":{"used_percent":1,"window_minutes":1e300}})")},
        {"Codex window minutes past 64 bits",
         codexWith(R"({"primary":{"used_percent":1,"window_minutes":123456789012345678901234567890}})")},
        {"Codex window minutes as booleans", codexWith(R"({"primary":{"used_percent":1,"window_minutes":true}})")},
        {"Codex percent out of range",
         codexWith(
             R"({"primary":{"used_percent":100.5,"window_minutes":300},"secondary":{"used_percent":-1,"window_minutes":300}})")},
        {"Codex both spellings",
         codexWith(
             R"({"primary":{"used_percent":"x","usedPercent":5,"window_minutes":null,"windowDurationMins":300}})")},
        {"Codex other limit", codexWith(R"({"limit_id":"other","primary":{"used_percent":1,"window_minutes":300}})")},
        {"Codex limit id not text", codexWith(R"({"limit_id":5,"primary":{"used_percent":1,"window_minutes":300}})")},
        {"Codex rate limits not an object", codexWith(R"([1,2])")},
        {"Codex cached above input",
         codexWith("{}",
                   R"({"input_tokens":10,"output_tokens":2,"cached_input_tokens":50,"cache_write_input_tokens":3})")},
        {"Codex total with a last",
         R"({"timestamp":"2026-12-10T10:00:00Z","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":100,"output_tokens":2},"last_token_usage":{"input_tokens":7,"output_tokens":1}}}})"},
        {"Codex payload type escaped",
         R"({"timestamp":"2026-12-10T10:00:00Z","type":"event_msg","payload":{"type":"token_\u0063ount","info":{"total_token_usage":{"input_tokens":300,"output_tokens":2}}}})"},
    };
    return cases;
}

TEST(AIUsageLogParserDifferentialTest, LinesAtTheEdgesOfJsonReadTheSame)
{
    // Alone first: a failure is then reported under the row's name and does not hang on earlier
    // rows.
    for (const auto &c : edgeCases()) {
        SCOPED_TRACE(c.name);
        expectAgreement({c.line});
    }
    // And all of them in one session, so that each line meets the state the earlier ones left.
    std::vector<std::string> all;
    for (const auto &c : edgeCases())
        all.push_back(c.line);
    // Many rows share the message id "d" or "msg_e", so this run also compares how both sides
    // treat an id they have met before.
    expectAgreement(all);
}

TEST(AIUsageLogParserDifferentialTest, BytesAfterTheLineAreNeverRead)
{
    // The reader hands over lines that lie in a larger buffer. Whatever follows a line there (the next line, half of
    // one, a stray quote) must not change how the line reads.
    const std::vector<std::string> followers = {
        "\n" + claudeWith(""), R"(,"type":"user"})",  "\"",           "\\",       "}", "]",
        "                ",    std::string(64, '\0'), "0123456789e+", "\xff\xfe",
    };
    // Several lines are unfinished so that a follower would complete or extend them: { before },
    // an open text before a quote, 12 before more digits. A parse that ran past the end could then
    // give another outcome.
    const std::vector<std::string> lines = {
        claudeWith(""),
        claudeWith("").substr(0, 40),
        R"({"type":"assistant")",
        "12",
        "tru",
        R"("abc)",
        "{",
        R"({"timestamp":"2026-12-10T10:00:00Z","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":1,"output_tokens":1}}}})",
    };
    for (const AIProvider provider : {AIProvider::claude, AIProvider::codex}) {
        for (const auto &line : lines) {
            ReferenceAIUsageLogParser reference;
            const auto expected = reference.consume(line, provider, "key");
            for (const auto &follower : followers) {
                // The follower starts right behind the line, and the x bytes after it are no JSON
                // white space, so the length passed in has to tell where the line ends.
                std::string buffer = line + follower;
                buffer.append(64, 'x'); // the padding the parser may look at
                AIUsageLogParser parser;
                // The view bounds the line and the second argument gives the size of the whole
                // readable buffer; the other tests here go through `consume` instead.
                const auto outcome =
                    parser.consumePadded(std::string_view(buffer.data(), line.size()), buffer.size(), provider, "key");
                EXPECT_EQ(static_cast<int>(outcome), static_cast<int>(expected))
                    << shown(line) << " followed by " << shown(follower);
                EXPECT_EQ(parser.records, reference.records) << shown(line) << " followed by " << shown(follower);
            }
        }
    }
}

// ---- the generated corpus

class CorpusWriter
{
public:
    // One engine drives every choice, so adding or moving a draw changes all that follows. The
    // standard fixes the engine's numbers but not how distributions map them, so a seed may give
    // another corpus with another library; floors on the corpus hold up where exact counts would
    // not.
    explicit CorpusWriter(std::uint64_t seed) : m_random(seed) {}

    std::vector<std::string> session(std::size_t lines)
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < lines; ++i) {
            // Both assistants' lines are mixed whatever the session is later read as, so about
            // half of them are foreign to the reader.
            std::string line = chance(50) ? claudeLine() : codexLine();
            if (chance(12))
                line = damaged(std::move(line));
            out.push_back(std::move(line));
        }
        return out;
    }

private:
    // True in about `percent` of 100 draws: the numbers run from 0 to 99, so 0 is never true and
    // 100 is always true.
    bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(m_random) < percent; }
    // Gives 0 to count - 1; `count` must be at least 1, as a distribution from 0 to -1 is not
    // allowed.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    // Returns a reference into `values`. Callers that pass a temporary vector must copy or append
    // the result within the same expression, since the vector is gone after it.
    template <typename T> const T &oneOf(const std::vector<T> &values)
    {
        return values[static_cast<std::size_t>(pick(static_cast<int>(values.size())))];
    }

    // Returns JSON source for a count, not a number, so it can also be a text, a literal or a
    // container.
    std::string count()
    {
        // Values where conversions can part ways: 9007199254740993 is 2^53 + 1, which a double
        // cannot hold exactly, 1e400 is beyond the range of a double, and 18446744073709551615
        // fits an unsigned 64-bit integer but not a signed one.
        static const std::vector<std::string> odd = {
            "0",
            "-0",
            "12.75",
            "1e3",
            "-4",
            "\"17\"",
            "true",
            "null",
            "1000000000000",
            "1000000000001",
            "1e400",
            "18446744073709551615",
            "123456789012345678901234567890",
            "[]",
            "{}",
            "9007199254740993",
            "2.5e-3",
        };
        if (chance(85))
            return std::to_string(pick(50000));
        return oneOf(odd);
    }

    std::string time()
    {
        // Out of order on purpose: sessions resumed and merged write earlier times after later ones.
        const int day = 1 + pick(28);
        const int second = pick(86400);
        char text[64];
        // Splits the second of the day: 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5,
        // so 01:02:05. About half of the stamps carry milliseconds. The longest text has 26
        // characters and fits the buffer with room to spare.
        std::snprintf(text, sizeof text, "\"2026-11-%02dT%02d:%02d:%02d%sZ\"", day, second / 3600, second / 60 % 60,
                      second % 60, chance(50) ? ".123" : "");
        static const std::vector<std::string> odd = {
            "1797000000",
            "1797000000.5",
            "true",
            "0",
            "-5",
            "\"yesterday\"",
            "\"2026-11-03T10:00:00\"",
            "null",
            "\"2026-11-03T10:00:00+08:00\"",
            "\"2026-11-03T10:00:00\\u005a\"",
            "{}",
        };
        return chance(90) ? std::string(text) : oneOf(odd);
    }

    // Returns the inside of a JSON text. The fragments are already escaped source, so they go
    // between quotes as they are; braces, commas and brackets among them are plain characters
    // there.
    std::string text()
    {
        static const std::vector<std::string> fragments = {
            "plain words ",
            "\\n",
            "\\\"quoted\\\"",
            "\\\\",
            "\\/",
            "\\t",
            "\\u00e9",
            "\\ud83d\\ude00",
            "中文内容",
            "🙂",
            "\\u4e2d",
            "{\\\"json\\\":[1,2]}",
            "\\b\\f\\r",
            "a:b,c}",
            "]",
            "\\u0000",
        };
        std::string out;
        const int count = pick(12);
        for (int i = 0; i < count; ++i)
            out += oneOf(fragments);
        if (chance(1)) // now and then a long tool output, past simdjson's first buffer sizes
            out += std::string(static_cast<std::size_t>(4000 + pick(16000)), 'x');
        return out;
    }

    std::string claudeLine()
    {
        const std::string id = "msg_" + std::to_string(pick(40)); // few ids: the same exchange again and again
        std::string message =
            R"({"id":)" + (chance(95) ? "\"" + id + "\"" : std::string("7")) +
            R"(,"type":"message","role":"assistant","model":)" +
            oneOf(std::vector<std::string>{"\"claude-sonnet-4-5\"", "\"claude-opus-4\"", "\"模型\\u00e9\"", "null", "5",
                                           "\"" + std::string(120, 'n') + "\""}) +
            R"(,"content":[{"type":"text","text":")" + text() + R"("}],"usage":)";
        // About eight of 100 messages get a `usage` that is no object, or one that holds a single
        // count instead of four.
        if (chance(92)) {
            message += R"({"input_tokens":)" + count() + R"(,"cache_creation_input_tokens":)" + count() +
                       R"(,"cache_read_input_tokens":)" + count() + R"(,"output_tokens":)" + count() +
                       R"(,"service_tier":"standard"})";
        } else {
            message += oneOf(std::vector<std::string>{"null", "[]", "\"none\"", R"({"output_tokens":3})"});
        }
        message += "}";
        // `message` comes before the line's own `type` and `timestamp`, so a reader going front to
        // back meets the counts before it can know what kind of line it is in.
        std::string line = R"({"parentUuid":"p","sessionId":"s","message":)" + message + R"(,"type":)" +
                           (chance(85) ? std::string("\"assistant\"")
                                       : oneOf(std::vector<std::string>{"\"user\"", "\"summary\"", "1"})) +
                           R"(,"uuid":"u)" + std::to_string(pick(1000)) + "\"";
        // Without a time the line depends on the fallback date, which the sessions of seeds 1 and
        // 2 do not have.
        if (chance(95))
            line += R"(,"timestamp":)" + time();
        if (chance(3))
            line += R"(,"type":"user")"; // a repeated member: the later one counts
        return line + "}";
    }

    // Keeps the counts in proportion: an input of 3000 gives 1000 cached and 150 to 152 output
    // tokens. Now and then the input is swapped for a value from `count` while the others still
    // follow the argument.
    std::string usage(long long input)
    {
        return R"({"input_tokens":)" + (chance(95) ? std::to_string(input) : count()) + R"(,"cached_input_tokens":)" +
               std::to_string(input / 3) + R"(,"output_tokens":)" + std::to_string(input / 20 + pick(3)) +
               (chance(20) ? R"(,"cache_write_input_tokens":)" + count() : std::string()) + "}";
    }

    std::string codexLine()
    {
        const std::string stamp = R"({"timestamp":)" + time();
        // Three of the five values fall to the default branch, so about 60 of 100 Codex lines are
        // token counts.
        switch (pick(5)) {
        case 0:
            return stamp + R"(,"type":"turn_context","payload":{"cwd":"/home/u","model":)" +
                   oneOf(std::vector<std::string>{"\"gpt-5-codex\"", "\"gpt-5\"", "\"模型-\\ud83d\\ude00\"", "3"}) +
                   "}}";
        case 1:
            return stamp +
                   R"(,"type":"response_item","payload":{"type":"message","content":[{"type":"output_text","text":")" +
                   text() + "\"}]}}";
        // Of 1000 such lines about 100 start over at zero, 135 repeat the last total (15 of 100
        // among the other 900) and 765 grow by 1 to 4000.
        default: {
            // Mostly growing totals, sometimes the same total again, sometimes a fresh start from zero.
            if (chance(10))
                m_total = 0;
            else if (!chance(15))
                m_total += 1 + pick(4000);
            // `last_token_usage` is drawn apart from the growth of the total, so the two seldom
            // agree and a side that used the wrong one would show.
            std::string info = R"({"total_token_usage":)" + usage(m_total) +
                               (chance(70) ? R"(,"last_token_usage":)" + usage(pick(4000)) : std::string()) +
                               R"(,"model_context_window":272000})";
            std::string payload = R"({"type":"token_count","info":)" + (chance(92) ? info : std::string("null"));
            // The optional `limit_id` pieces bring their own comma, so the object stays well
            // formed with or without them. The two windows use different spellings of the same
            // members, so both spellings meet in one line.
            if (chance(60)) {
                payload += R"(,"rate_limits":{)" +
                           (chance(20) ? oneOf(std::vector<std::string>{
                                             R"("limit_id":"codex",)", R"("limit_id":"other",)", R"("limit_id":null,)"})
                                       : std::string()) +
                           R"("primary":{"used_percent":)" +
                           oneOf(std::vector<std::string>{"12.5", "0", "100", "101", "\"5\"", "-1"}) +
                           R"(,"window_minutes":)" +
                           oneOf(std::vector<std::string>{"300", "300.0", "299.5", "0", "true", "600000"}) +
                           R"(,"resets_at":)" +
                           oneOf(std::vector<std::string>{"1797000000", "\"2026-12-01T00:00:00Z\"", "null"}) +
                           R"(},"secondary":{"usedPercent":40,"windowDurationMins":10080},"plan_type":)" +
                           oneOf(std::vector<std::string>{"\"plus\"", "\"pro\"", "\"team\"", "null"}) + "}";
            }
            return stamp + R"(,"type":"event_msg","payload":)" + payload + "}}";
        }
        }
    }

    // Makes one change to a line. Some leave it valid, such as a space at the end or a minus
    // before a number, so what counts is agreement with the reference, not refusal.
    std::string damaged(std::string line)
    {
        switch (pick(9)) {
        case 0: // cut off, as a line still being written
            // Keeps 0 to size - 1 bytes, so at least one is lost and the line may end up empty. It
            // must not be empty beforehand, because `pick` needs at least 1; the generated lines
            // never are.
            line.resize(static_cast<std::size_t>(pick(static_cast<int>(line.size()))));
            return line;
        case 1: { // a byte of JSON's syntax where it does not belong
            static const std::string bytes = "\"\\{}[],:x0 \x01\xff";
            line.insert(static_cast<std::size_t>(pick(static_cast<int>(line.size()) + 1)), 1,
                        bytes[static_cast<std::size_t>(pick(static_cast<int>(bytes.size())))]);
            return line;
        }
        case 2: // a byte dropped
            if (!line.empty())
                line.erase(static_cast<std::size_t>(pick(static_cast<int>(line.size()))), 1);
            return line;
        case 3:
            return "\xEF\xBB\xBF" + line;
        case 4:
            return line + oneOf(std::vector<std::string>{" ", "}", "x", "{}", "\t", ",", " // note"});
        case 5: { // an escape gone wrong
            const auto at = line.find("\\");
            if (at != std::string::npos)
                line.replace(at, 2, oneOf(std::vector<std::string>{"\\q", "\\u12", "\\ud800", "\\udc00x", "\\x"}));
            return line;
        }
        case 6: { // a number gone wrong
            // The text searched for is 9 bytes long, so at + 9 is the first byte of the value: 123
            // turns into 0123, -123, .123 or 1e123.
            const auto at = line.find("_tokens\":");
            if (at != std::string::npos)
                line.insert(at + 9, oneOf(std::vector<std::string>{"0", "-", "+", ".", "1e", "00"}));
            return line;
        }
        case 7:
            return "[" + line + "]";
        default: // two lines run together
            return line + line;
        }
    }

    std::mt19937_64 m_random;
    long long m_total = 0;
};

TEST(AIUsageLogParserDifferentialTest, GeneratedSessionsOfBothAssistantsReadTheSame)
{
    // Each seed reads its session one way (the reference costs most of the test's time); together they cover both
    // assistants with and without a fallback date.
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CorpusWriter writer(seed);
        // Seed 1 reads as Codex and 2 as Claude without a date, 3 as Codex and 4 as Claude with
        // one.
        Pair pair(seed % 2 == 0 ? AIProvider::claude : AIProvider::codex,
                  seed < 3 ? std::optional<Date>() : std::optional<Date>(kFallback));
        for (const auto &line : writer.session(1500))
            if (!pair.feed(line))
                break;
        // The corpus is of use only while it holds every kind of line.
        using Outcome = ReferenceAIUsageLogParser::LineOutcome;
        EXPECT_GT(pair.count(Outcome::recognized), 300u);
        EXPECT_GT(pair.count(Outcome::unrecognized), 100u);
        // About 180 of the 1500 lines go through `damaged` (12 of 100), and some of them stay
        // valid, hence the lower floor.
        EXPECT_GT(pair.count(Outcome::malformed), 50u);
        EXPECT_GT(pair.reference().records.size(), 100u);
        // Odd seeds are the ones read as Codex, whose generated lines carry the rate limits; no
        // readings are demanded of the Claude sessions.
        if (seed % 2 == 1) {
            EXPECT_GT(pair.reference().snapshots.size(), 50u);
        }
    }
}

TEST(AIUsageLogParserDifferentialTest, LinesAroundTheLengthLimitReadTheSame)
{
    // A line of the largest size read, one over it, and a record after them: the parser's buffers grow to the limit
    // and must read the next, short line as before.
    const std::string head =
        R"({"type":"assistant","timestamp":"2026-12-10T08:00:00Z","message":{"id":"big","usage":{"input_tokens":1,"output_tokens":2}},"content":")";
    // The 2 bytes taken off are the closing quote and brace, which brings the line to exactly the
    // limit; taking off 1 for `overLimit` makes that line one byte too long.
    std::string atLimit = head + std::string(AIUsageLogParser::kMaximumLineBytes - head.size() - 2, 'z') + "\"}";
    ASSERT_EQ(atLimit.size(), AIUsageLogParser::kMaximumLineBytes);
    std::string overLimit = head + std::string(AIUsageLogParser::kMaximumLineBytes - head.size() - 1, 'z') + "\"}";
    std::string escapedAtLimit = head;
    // Each round adds the two bytes of an escaped line feed as long as two more are left for the
    // quote and brace, so the line ends at the limit or one byte below it, depending on the parity
    // of the head.
    while (escapedAtLimit.size() + 2 + 2 <= AIUsageLogParser::kMaximumLineBytes)
        escapedAtLimit += "\\n";
    escapedAtLimit += "\"}";
    Pair pair(AIProvider::claude, std::nullopt);
    for (const auto *line : {&atLimit, &overLimit, &escapedAtLimit})
        ASSERT_TRUE(pair.feed(*line));
    ASSERT_TRUE(pair.feed(claudeWith("")));
}

} // namespace

} // namespace AIUsageLogParserDifferentialTestCases
