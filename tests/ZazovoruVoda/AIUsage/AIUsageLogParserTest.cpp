/*
 * Feeds AIUsageLogParser single JSON lines and checks what it gathers: token records, quota
 * snapshots, and the counter, previous total and model it carries from line to line. Small
 * builders splice raw JSON pieces into Claude and Codex lines, so a case can vary one piece and
 * keep the rest valid. Table tests over log lines take a fresh parser for each row, while the
 * Codex sequence tests keep one parser going, because a cumulative total means something only
 * against the total before it. The static helpers for counts, time stamps and quota objects are
 * also called directly. Two fixture tests run whole session files and pass the records on to
 * AIUsageAggregation::deduplicated.
 */
#include "ZazovoruVoda/AIUsage/AIUsageLogParser.h"

#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"

#include "Support/DeepJson.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace ZazovoruVoda;

namespace AIUsageLogParserTestCases {

namespace {

// Codex records carry this key as the prefix of their ids, as in "k:1:110". Claude ids come from
// the line itself, so the key does not show up in them.
const std::string kKey = "k";
using Outcome = AIUsageLogParser::LineOutcome;

std::string fixturePath(const std::string &name)
{
    return ZazovoruVodaTests::TestPaths::sourceDirectory() + "/tests/ZazovoruVoda/AIUsage/fixtures/" + name;
}

// Keeps one parser over the whole file, so line order matters for Codex totals. The outcome of
// consume is not looked at here; a line that fails to parse shows up only in the counts and sums
// the caller checks.
AIUsageLogParser parseFixture(const std::string &name, AIProvider provider, const std::string &key = kKey)
{
    std::ifstream in(fixturePath(name));
    // A non-fatal check, because gtest's ASSERT macros need a function returning void. With a
    // missing file the loop reads nothing and the caller gets an empty parser, so its own size
    // assertions fail next.
    EXPECT_TRUE(in.good()) << name;
    AIUsageLogParser parser;
    std::string line;
    while (std::getline(in, line))
        parser.consume(line, provider, key);
    return parser;
}

// The text must be a complete time with a zone, because the optional is dereferenced without a
// check. One of the Claude rows below shows that a text without a zone is no time.
Date iso(const char *text)
{
    return *AIDocumentDate::parseISO8601(text);
}

// The arguments are pasted in as raw JSON. Usage is a complete value, while extra and message are
// bare member lists without outer braces or commas at their ends; neither may be empty, or two
// commas would meet and the line would no longer be JSON. Replacing extra also removes the default
// time stamp, which is how the cases without one are made.
std::string claudeLine(const std::string &usage, const std::string &extra = R"("timestamp":"2026-12-10T08:00:00Z")",
                       const std::string &message = R"("id":"msg_1","model":"claude-sonnet-4-5")")
{
    return R"({"type":"assistant",)" + extra + R"(,"message":{)" + message + R"(,"usage":)" + usage + "}}";
}

// An empty info or rateLimits leaves the member out, whereas "null" writes a JSON null, so both
// forms of absence can be tested. The time stamp is raw JSON too: a text needs its own quotes, and
// false or null can be passed as they are.
std::string codexCount(const std::string &info, const std::string &rateLimits = "",
                       const std::string &timestamp = R"("2026-12-10T10:00:00Z")")
{
    std::string payload = R"({"type":"token_count")";
    if (!info.empty())
        payload += R"(,"info":)" + info;
    if (!rateLimits.empty())
        payload += R"(,"rate_limits":)" + rateLimits;
    // The payload was opened above without being closed; the two braces here close first the
    // payload and then the line's object.
    return R"({"timestamp":)" + timestamp + R"(,"type":"event_msg","payload":)" + payload + "}}";
}

// Builds only the running total and no last counts, which drives the parser into using the whole
// total when there is no smaller earlier total to subtract.
std::string total(int input, int output, int cached = 0)
{
    return R"({"total_token_usage":{"input_tokens":)" + std::to_string(input) + R"(,"output_tokens":)" +
           std::to_string(output) + R"(,"cached_input_tokens":)" + std::to_string(cached) + "}}";
}

// The last counts are chosen by the callers to differ from the growth of the total, so the
// resulting record tells which of the two the parser used.
std::string totalAndLast(int input, int output, int lastInput, int lastOutput)
{
    return R"({"total_token_usage":{"input_tokens":)" + std::to_string(input) + R"(,"output_tokens":)" +
           std::to_string(output) + R"(},"last_token_usage":{"input_tokens":)" + std::to_string(lastInput) +
           R"(,"output_tokens":)" + std::to_string(lastOutput) + "}}";
}

// Adds up the records as they are, repeated ids included, so callers that want each exchange
// counted once must de-duplicate first.
AITokenCounts sum(const std::vector<AITokenRecord> &records)
{
    AITokenCounts counts;
    for (const auto &record : records)
        counts += record.tokens;
    return counts;
}

} // namespace

// Input and output are required: if either is missing, boolean or above the limit, the line gives
// no record. The cache counts are optional, and a bad one becomes 0 while the record stays.
TEST(AIUsageLogParserTest, ClaudeLinesBecomeRecordsByTheirUsage)
{
    struct Case
    {
        const char *name;
        std::string line;
        // Empty means that the line must leave no record behind.
        std::optional<AITokenRecord> expected;
    };
    // Must equal the default time stamp in claudeLine, since the rows that do not pass their own
    // rely on it.
    const Date at = iso("2026-12-10T08:00:00Z");
    // AITokenCounts takes input, output, cache read and cache write, in that order. The limit of
    // 1e12 is inclusive: 1000000000000 is kept, and one more is refused. Fractions are cut, not
    // rounded, so 2.9 gives 2, and 1e3 is read as 1000. In the row with an offset,
    // 08:15:30.123+08:00 is 00:15:30.123 UTC, hence 1738282530.123.
    const Case cases[] = {
        {"all four counts",
         claudeLine(
             R"({"input_tokens":4,"output_tokens":5,"cache_read_input_tokens":6,"cache_creation_input_tokens":7})"),
         AITokenRecord("msg_1", AIProvider::claude, at, "claude-sonnet-4-5", AITokenCounts(4, 5, 6, 7))},
        {"user line adds nothing",
         R"({"type":"user","timestamp":"2026-12-10T08:00:00Z","message":{"id":"m","usage":{"input_tokens":4,"output_tokens":5}}})",
         std::nullopt},
        {"zero tokens add nothing", claudeLine(R"({"input_tokens":0,"output_tokens":0})"), std::nullopt},
        {"input only counts", claudeLine(R"({"input_tokens":3,"output_tokens":0})"),
         AITokenRecord("msg_1", AIProvider::claude, at, "claude-sonnet-4-5", AITokenCounts(3, 0, 0, 0))},
        {"uuid stands in for a missing message id",
         claudeLine(R"({"input_tokens":1,"output_tokens":1})", R"("timestamp":"2026-12-10T08:00:00Z","uuid":"u-1")",
                    R"("model":"m")"),
         AITokenRecord("u-1", AIProvider::claude, at, "m", AITokenCounts(1, 1, 0, 0))},
        {"message id wins over uuid",
         claudeLine(R"({"input_tokens":1,"output_tokens":1})", R"("timestamp":"2026-12-10T08:00:00Z","uuid":"u-1")",
                    R"("id":"msg_9","model":"m")"),
         AITokenRecord("msg_9", AIProvider::claude, at, "m", AITokenCounts(1, 1, 0, 0))},
        {"numeric message id falls back to uuid",
         claudeLine(R"({"input_tokens":1,"output_tokens":1})", R"("timestamp":"2026-12-10T08:00:00Z","uuid":"u-2")",
                    R"("id":17,"model":"m")"),
         AITokenRecord("u-2", AIProvider::claude, at, "m", AITokenCounts(1, 1, 0, 0))},
        {"no identity at all",
         claudeLine(R"({"input_tokens":1,"output_tokens":1})", R"("timestamp":"2026-12-10T08:00:00Z")",
                    R"("model":"m")"),
         std::nullopt},
        {"missing model is unlabelled",
         claudeLine(R"({"input_tokens":1,"output_tokens":1})", R"("timestamp":"2026-12-10T08:00:00Z")",
                    R"("id":"a","model":null)"),
         AITokenRecord("a", AIProvider::claude, at, "未标注模型", AITokenCounts(1, 1, 0, 0))},
        {"negative cache read counts 0",
         claudeLine(R"({"input_tokens":2,"output_tokens":1,"cache_read_input_tokens":-1})"),
         AITokenRecord("msg_1", AIProvider::claude, at, "claude-sonnet-4-5", AITokenCounts(2, 1, 0, 0))},
        {"boolean cache read counts 0",
         claudeLine(R"({"input_tokens":2,"output_tokens":1,"cache_read_input_tokens":true})"),
         AITokenRecord("msg_1", AIProvider::claude, at, "claude-sonnet-4-5", AITokenCounts(2, 1, 0, 0))},
        {"cache count above 1e12 counts 0",
         claudeLine(R"({"input_tokens":2,"output_tokens":1,"cache_creation_input_tokens":1000000000001})"),
         AITokenRecord("msg_1", AIProvider::claude, at, "claude-sonnet-4-5", AITokenCounts(2, 1, 0, 0))},
        {"fractions are cut", claudeLine(R"({"input_tokens":2.9,"output_tokens":1e3})"),
         AITokenRecord("msg_1", AIProvider::claude, at, "claude-sonnet-4-5", AITokenCounts(2, 1000, 0, 0))},
        {"1e12 is still a count", claudeLine(R"({"input_tokens":1000000000000,"output_tokens":0})"),
         AITokenRecord("msg_1", AIProvider::claude, at, "claude-sonnet-4-5", AITokenCounts(1000000000000, 0, 0, 0))},
        {"boolean input yields nothing", claudeLine(R"({"input_tokens":true,"output_tokens":1})"), std::nullopt},
        {"missing output yields nothing", claudeLine(R"({"input_tokens":5})"), std::nullopt},
        {"input above 1e12 yields nothing", claudeLine(R"({"input_tokens":1000000000001,"output_tokens":1})"),
         std::nullopt},
        {"usage not an object", claudeLine(R"([1,2])"), std::nullopt},
        {"numeric seconds since 1970",
         claudeLine(R"({"input_tokens":1,"output_tokens":0})", R"("timestamp":1797000000)"),
         AITokenRecord("msg_1", AIProvider::claude, Date::fromUnixSeconds(1797000000), "claude-sonnet-4-5",
                       AITokenCounts(1, 0, 0, 0))},
        {"time without fraction",
         claudeLine(R"({"input_tokens":1,"output_tokens":0})", R"("timestamp":"2025-01-01T00:00:00Z")"),
         AITokenRecord("msg_1", AIProvider::claude, iso("2025-01-01T00:00:00Z"), "claude-sonnet-4-5",
                       AITokenCounts(1, 0, 0, 0))},
        {"time with offset and fraction",
         claudeLine(R"({"input_tokens":1,"output_tokens":0})", R"("timestamp":"2025-01-31T08:15:30.123+08:00")"),
         AITokenRecord("msg_1", AIProvider::claude, Date::fromUnixSeconds(1738282530.123), "claude-sonnet-4-5",
                       AITokenCounts(1, 0, 0, 0))},
        {"time without zone is no time",
         claudeLine(R"({"input_tokens":1,"output_tokens":0})", R"("timestamp":"2025-01-01T00:00:00")"), std::nullopt},
        {"boolean time stamp is no time", claudeLine(R"({"input_tokens":1,"output_tokens":0})", R"("timestamp":true)"),
         std::nullopt},
        {"zero time stamp is no time", claudeLine(R"({"input_tokens":1,"output_tokens":0})", R"("timestamp":0)"),
         std::nullopt},
        {"missing time stamp", claudeLine(R"({"input_tokens":1,"output_tokens":0})", R"("uuid":"u")"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AIUsageLogParser parser;
        parser.consume(c.line, AIProvider::claude, kKey);
        if (c.expected) {
            // Fatal, because records[0] is read next. A failure here leaves the whole test, so
            // later rows do not run.
            ASSERT_EQ(parser.records.size(), 1u);
            EXPECT_EQ(parser.records[0], *c.expected);
            // Checks the time on its own to within a millisecond, which is fine enough to notice a
            // lost ".123" in the row with a fraction.
            EXPECT_NEAR(parser.records[0].timestamp.secondsSinceReferenceDate,
                        c.expected->timestamp.secondsSinceReferenceDate, 1e-3);
        } else {
            EXPECT_TRUE(parser.records.empty());
        }
        // Claude lines leave the Codex state untouched. The model of a Claude line goes into its
        // record only; parser.model keeps the unlabelled default even after a line naming
        // "claude-sonnet-4-5".
        EXPECT_TRUE(parser.snapshots.empty());
        EXPECT_EQ(parser.counter, 0);
        EXPECT_FALSE(parser.previousTotal);
        EXPECT_EQ(parser.model, "未标注模型");
    }
}

// The first line has a uuid but no time stamp and would give no record without the fallback; the
// second has its own time, which must win over the fallback.
TEST(AIUsageLogParserTest, FallbackDateStandsInOnlyForAMissingTimeStamp)
{
    const Date fallback = Date::fromUnixSeconds(1790000000);
    AIUsageLogParser parser;
    parser.consume(claudeLine(R"({"input_tokens":1,"output_tokens":0})", R"("uuid":"u")"), AIProvider::claude, kKey,
                   fallback);
    parser.consume(claudeLine(R"({"input_tokens":1,"output_tokens":0})", R"("timestamp":"2026-12-10T08:00:00Z")"),
                   AIProvider::claude, kKey, fallback);
    // Both lines carry the default id "msg_1" and still give two records: the parser does not
    // merge equal ids, that is left to the aggregation.
    ASSERT_EQ(parser.records.size(), 2u);
    EXPECT_EQ(parser.records[0].timestamp, fallback);
    EXPECT_EQ(parser.records[1].timestamp, iso("2026-12-10T08:00:00Z"));
}

// Separates three ways of failing: a JSON object of another kind is unrecognized, anything that is
// not a readable object is malformed, and a line over the size limit is oversized.
TEST(AIUsageLogParserTest, LinesThatAreNotObjectsOrTooLongAreTold)
{
    struct Case
    {
        const char *name;
        std::string line;
        Outcome expected;
    };
    const std::string valid = claudeLine(R"({"input_tokens":1,"output_tokens":0})");
    // Pads the object with blanks inside it so that the padded line stays valid JSON.
    const auto padded = [&](std::size_t size) {
        std::string line = valid;
        // Inserts right after the opening brace, where JSON allows blanks. The requested size must
        // not be below valid.size(), because the unsigned subtraction would wrap round to a huge
        // count.
        line.insert(1, size - valid.size(), ' ');
        return line;
    };
    // The size limit is inclusive: kMaximumLineBytes passes and one byte more does not. The
    // cut-off row drops the three closing braces of usage, message and line. The nested rows put
    // the deep member in front of otherwise valid content, so depth alone decides: with the line's
    // object as level one, kMaximumNestingDepth - 1 arrays just reach the bound.
    const Case cases[] = {
        {"valid", valid, Outcome::recognized},
        {"other kind of object", R"({"type":"summary","summary":"x"})", Outcome::unrecognized},
        {"cut off", valid.substr(0, valid.size() - 3), Outcome::malformed},
        {"array", "[1,2,3]", Outcome::malformed},
        {"number", "42", Outcome::malformed},
        {"empty", "", Outcome::malformed},
        {"invalid UTF-8 inside a text", "{\"type\":\"assistant\",\"x\":\"\xff\"}", Outcome::malformed},
        {"exactly 2 MiB", padded(AIUsageLogParser::kMaximumLineBytes), Outcome::recognized},
        {"one byte over 2 MiB", padded(AIUsageLogParser::kMaximumLineBytes + 1), Outcome::oversized},
        // The line's own object is the first level.
        {"a member nested to the bound",
         "{\"x\":" + ZazovoruVodaTests::DeepJson::nestedArrays(JsonDocument::kMaximumNestingDepth - 1) + "," +
             valid.substr(1),
         Outcome::recognized},
        {"a member nested past the bound", ZazovoruVodaTests::DeepJson::withDeepMember(valid), Outcome::malformed},
        {"a member nested past the bound after a byte-order mark",
         "\xEF\xBB\xBF" + ZazovoruVodaTests::DeepJson::withDeepMember(valid), Outcome::malformed},
        {"a member of 100,000 nested arrays",
         ZazovoruVodaTests::DeepJson::withDeepMember(valid, ZazovoruVodaTests::DeepJson::kStackExhaustingLevels),
         Outcome::malformed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AIUsageLogParser parser;
        EXPECT_EQ(parser.consume(c.line, AIProvider::claude, kKey), c.expected);
        // Ties the outcome to its effect: the recognized rows all hold the valid line's usage and
        // give one record, and every other outcome must leave none.
        EXPECT_EQ(parser.records.size(), c.expected == Outcome::recognized ? 1u : 0u);
    }
}

// Codex reports cached tokens as part of the input, so they are taken out of it in order: cache
// read is capped at the input, cache write at what is then left, and the rest stays as input. With
// input 100, cached 90 and cache write 20 this gives read 90, write 10 and input 0.
TEST(AIUsageLogParserTest, CodexUsageSplitsCacheTokensOutOfTheInput)
{
    struct Case
    {
        const char *name;
        const char *usage;
        // Empty when a required count is missing or is not a number. Bad optional counts, such as
        // the text "30" or -2, are taken as 0 instead.
        std::optional<AITokenCounts> expected;
    };
    const Case cases[] = {
        {"plain", R"({"input_tokens":100,"output_tokens":7})", AITokenCounts(100, 7, 0, 0)},
        {"cached above input is limited",
         R"({"input_tokens":100,"cached_input_tokens":150,"cache_write_input_tokens":10,"output_tokens":1})",
         AITokenCounts(0, 1, 100, 0)},
        {"all parts",
         R"({"input_tokens":100,"cached_input_tokens":30,"cache_write_input_tokens":20,"output_tokens":7})",
         AITokenCounts(50, 7, 30, 20)},
        {"cache write limited to what is left",
         R"({"input_tokens":100,"cached_input_tokens":90,"cache_write_input_tokens":20,"output_tokens":0})",
         AITokenCounts(0, 0, 90, 10)},
        {"invalid optional counts are 0",
         R"({"input_tokens":100,"cached_input_tokens":"30","cache_write_input_tokens":-2,"output_tokens":0})",
         AITokenCounts(100, 0, 0, 0)},
        {"missing output", R"({"input_tokens":100})", std::nullopt},
        {"boolean input", R"({"input_tokens":false,"output_tokens":1})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Json usage = Json::parse(c.usage);
        const auto counts = AIUsageLogParser::codexTokenCounts(&usage);
        EXPECT_EQ(counts, c.expected);
        // The parts must not add up to more than the reported input, or cached tokens would be
        // counted twice. Counts being present means that the input was readable, so tokenCount can
        // be dereferenced.
        if (counts) {
            const Json *input = &usage.at("input_tokens");
            EXPECT_LE(counts->input + counts->cacheRead + counts->cacheWrite, *AIUsageLogParser::tokenCount(input));
        }
    }
}

// One parser takes a series of running totals, and each step builds on the previousTotal left by
// the one before, so the steps cannot be reordered. The cases are growth, repetition, an equal sum
// with another split, and a drop with and without last counts.
TEST(AIUsageLogParserTest, CodexCumulativeTotalsBecomeGrowthRecords)
{
    AIUsageLogParser parser;
    // First total without last counts: the whole total.
    parser.consume(codexCount(total(100, 10)), AIProvider::codex, kKey);
    ASSERT_EQ(parser.records.size(), 1u);
    // The id is key, counter and the sum of the running total: first accepted total, 100 + 10 =
    // 110.
    EXPECT_EQ(parser.records[0].id, "k:1:110");
    EXPECT_EQ(parser.records[0].tokens, AITokenCounts(100, 10, 0, 0));
    EXPECT_EQ(parser.records[0].model, "未标注模型");

    // The same total again changes nothing.
    const AIUsageLogParser before = parser;
    parser.consume(codexCount(total(100, 10)), AIProvider::codex, kKey);
    // Compares the parser as a whole, so the counter must stand still as well. That is why the
    // next record is number 2 and not 3.
    EXPECT_EQ(parser, before);

    // A larger total gives its growth; the last counts are not used then.
    parser.consume(codexCount(totalAndLast(250, 30, 999, 999)), AIProvider::codex, kKey);
    ASSERT_EQ(parser.records.size(), 2u);
    // The last part is the new total, 250 + 30 = 280, and not the growth of 170 that the record
    // holds.
    EXPECT_EQ(parser.records[1].id, "k:2:280");
    EXPECT_EQ(parser.records[1].tokens, AITokenCounts(150, 20, 0, 0));

    // The same sum with a different split: only the positive differences count.
    parser.consume(codexCount(totalAndLast(260, 20, 5, 5)), AIProvider::codex, kKey);
    ASSERT_EQ(parser.records.size(), 3u);
    // The sum is again 280, so only the counter keeps this id apart from "k:2:280". Without it the
    // de-duplication could not tell the two records apart.
    EXPECT_EQ(parser.records[2].id, "k:3:280");
    // Input grew from 250 to 260 and gives 10; output fell from 30 to 20 and gives 0 rather than
    // -10. The last counts of 5 and 5 are ignored because the sum did not fall.
    EXPECT_EQ(parser.records[2].tokens, AITokenCounts(10, 0, 0, 0));

    // Totals went down (a new session total): the last counts.
    parser.consume(codexCount(totalAndLast(40, 4, 30, 3)), AIProvider::codex, kKey);
    ASSERT_EQ(parser.records.size(), 4u);
    // The tokens come from the last counts, but the id still uses the running total, 40 + 4 = 44.
    EXPECT_EQ(parser.records[3].id, "k:4:44");
    EXPECT_EQ(parser.records[3].tokens, AITokenCounts(30, 3, 0, 0));

    // Totals went down without last counts: the whole total.
    parser.consume(codexCount(total(20, 1)), AIProvider::codex, kKey);
    ASSERT_EQ(parser.records.size(), 5u);
    EXPECT_EQ(parser.records[4].tokens, AITokenCounts(20, 1, 0, 0));
    EXPECT_EQ(parser.counter, 5);
    // What is remembered is the total as reported, not the tokens put into the record, because the
    // next line is measured against it.
    EXPECT_EQ(parser.previousTotal, AITokenCounts(20, 1, 0, 0));
}

// A total is accepted once it is readable, even if it yields no tokens. Counter and previous total
// move on then, while a record is added only for a growth above zero.
TEST(AIUsageLogParserTest, CodexTotalWithoutGrowthStillAdvancesTheCounter)
{
    AIUsageLogParser parser;
    // A first total of zero: accepted, no record.
    parser.consume(codexCount(total(0, 0)), AIProvider::codex, kKey);
    EXPECT_TRUE(parser.records.empty());
    EXPECT_EQ(parser.counter, 1);
    // The previous total is now present and holds zeros, which differs from the empty optional of
    // a parser that has seen no total.
    EXPECT_EQ(parser.previousTotal, AITokenCounts());
    parser.consume(codexCount(total(5, 0)), AIProvider::codex, kKey);
    ASSERT_EQ(parser.records.size(), 1u);
    // Number 2, because the zero total took number 1 without leaving a record.
    EXPECT_EQ(parser.records[0].id, "k:2:5");
}

// The lines fail in turn for want of info, a null info, last counts without a running total, a
// total without output, an unusable time stamp, and a wrong type in the payload or on the line
// itself. If one of them moved the counter or the previous total, the ids and growth of later
// records would shift.
TEST(AIUsageLogParserTest, CodexTokenCountsThatCannotCountLeaveTheStateAlone)
{
    const std::string lines[] = {
        codexCount(""),
        codexCount("null"),
        codexCount(R"({"last_token_usage":{"input_tokens":1,"output_tokens":1}})"),
        codexCount(R"({"total_token_usage":{"input_tokens":1}})"),
        codexCount(total(5, 5), "", "false"),
        codexCount(total(5, 5), "", "null"),
        R"({"timestamp":"2026-12-10T10:00:00Z","type":"event_msg","payload":{"type":"agent_message","info":{"total_token_usage":{"input_tokens":1,"output_tokens":1}}}})",
        R"({"timestamp":"2026-12-10T10:00:00Z","type":"response_item","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":1,"output_tokens":1}}}})",
        // A Claude line fed to the Codex parse is not recognised.
        claudeLine(R"({"input_tokens":1,"output_tokens":1})"),
    };
    for (const auto &line : lines) {
        SCOPED_TRACE(line);
        AIUsageLogParser parser;
        parser.consume(line, AIProvider::codex, kKey);
        // Equality with a new parser covers records, snapshots and running state in one check.
        EXPECT_EQ(parser, AIUsageLogParser());
    }
    // And the other way round.
    AIUsageLogParser parser;
    // The provider argument alone decides how a line is read; the parser does not guess it from
    // the content.
    parser.consume(codexCount(total(5, 5)), AIProvider::claude, kKey);
    EXPECT_EQ(parser, AIUsageLogParser());
}

// The announced model is parser state that is copied into records from then on. Records made
// earlier keep their label.
TEST(AIUsageLogParserTest, CodexModelAnnouncementsApplyToLaterRecords)
{
    AIUsageLogParser parser;
    parser.consume(codexCount(total(1, 0)), AIProvider::codex, kKey);
    parser.consume(R"({"type":"turn_context","payload":{"model":")" + std::string(150, 'g') + R"("}})",
                   AIProvider::codex, kKey);
    // Names are cut to 100 characters: 150 go in and 100 are kept.
    EXPECT_EQ(parser.model, std::string(100, 'g'));
    parser.consume(codexCount(total(2, 0)), AIProvider::codex, kKey);
    // Without a model the announcement changes nothing.
    parser.consume(R"({"type":"turn_context","payload":{"cwd":"/tmp"}})", AIProvider::codex, kKey);
    parser.consume(R"({"type":"turn_context","payload":{"model":7}})", AIProvider::codex, kKey);
    // The totals 1, 2 and 3 grow by one each time, so every count line gives a record whose model
    // can be checked.
    parser.consume(codexCount(total(3, 0)), AIProvider::codex, kKey);
    ASSERT_EQ(parser.records.size(), 3u);
    EXPECT_EQ(parser.records[0].model, "未标注模型");
    EXPECT_EQ(parser.records[1].model, std::string(100, 'g'));
    EXPECT_EQ(parser.records[2].model, std::string(100, 'g'));
}

// Only a text limit_id other than "codex" suppresses the reading. A null or numeric id is treated
// like a missing one.
TEST(AIUsageLogParserTest, CodexRateLimitsBecomeReadingsOfTheCodexLimitOnly)
{
    const std::string limits =
        R"({"primary":{"used_percent":12.5,"window_minutes":300,"resets_at":1797000000},"secondary":{"used_percent":40,"window_minutes":10080}})";
    struct Case
    {
        const char *name;
        // A raw member with its comma at the end, placed in front of the limits; empty when the
        // row has no id.
        std::string limitId;
        bool expectReading;
    };
    const Case cases[] = {
        {"no limit id", "", true},
        {"codex limit", R"("limit_id":"codex",)", true},
        {"null limit id", R"("limit_id":null,)", true},
        {"numeric limit id", R"("limit_id":5,)", true},
        {"other limit", R"("limit_id":"codex_mini",)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AIUsageLogParser parser;
        // substr(1) drops the opening brace of limits, so that the id can become the first member
        // behind a new brace.
        parser.consume(codexCount(total(10, 1), "{" + c.limitId + limits.substr(1)), AIProvider::codex, kKey);
        // Tokens count whether or not the line carries a reading.
        EXPECT_EQ(parser.records.size(), 1u);
        ASSERT_EQ(parser.snapshots.size(), c.expectReading ? 1u : 0u);
        if (!c.expectReading)
            continue;
        const AIQuotaSnapshot &snapshot = parser.snapshots[0];
        EXPECT_EQ(snapshot.provider, AIProvider::codex);
        EXPECT_EQ(snapshot.source, AIQuotaSource::localSession);
        EXPECT_EQ(snapshot.observedAt, iso("2026-12-10T10:00:00Z"));
        // The primary slot becomes the short window and the secondary the weekly one. The
        // secondary here names no reset, so the weekly window is expected without one.
        EXPECT_EQ(snapshot.shortWindow, AIQuotaWindow::make(12.5, 300, Date::fromUnixSeconds(1797000000)));
        EXPECT_EQ(snapshot.weeklyWindow, AIQuotaWindow::make(40, 10080));
        EXPECT_FALSE(snapshot.accountPlan);
    }
    // The reading is taken even when the tokens of the line fail.
    AIUsageLogParser parser;
    parser.consume(codexCount("null", limits), AIProvider::codex, kKey);
    EXPECT_EQ(parser.snapshots.size(), 1u);
    EXPECT_TRUE(parser.records.empty());
    // A line without a time stamp gives no reading either.
    parser.consume(codexCount("null", limits, "\"soon\""), AIProvider::codex, kKey);
    EXPECT_EQ(parser.snapshots.size(), 1u);
}

// A window needs a percentage from 0 to 100 and a whole number of minutes up to 525600, which is
// 365 days of 1440 minutes; the edges count as valid. One bad window does not take the other with
// it, and an unreadable reset costs only the reset.
TEST(AIUsageLogParserTest, CodexQuotaSnapshotReadsEitherSpellingAndDropsBadWindows)
{
    struct Case
    {
        const char *name;
        const char *rateLimits;
        std::optional<AIQuotaWindow> shortWindow;
        std::optional<AIQuotaWindow> weeklyWindow;
        std::optional<AIAccountPlan> plan;
    };
    const Date reset = iso("2026-12-10T14:00:00Z");
    // The snake case key is looked up first and, if present, decides: "used_percent":"x" loses the
    // window although usedPercent holds a good 14. Plan names are matched with their case, so
    // "Pro" gives no plan. Slots are not sorted by length, so a primary of 10080 minutes still
    // lands in the short window.
    const Case cases[] = {
        {"camel case",
         R"({"primary":{"usedPercent":14,"windowDurationMins":300,"resetsAt":"2026-12-10T14:00:00Z"},"planType":"prolite"})",
         AIQuotaWindow::make(14, 300, reset), std::nullopt, AIAccountPlan::prolite},
        {"snake case key wins even when useless",
         R"({"primary":{"used_percent":"x","usedPercent":14,"window_minutes":300}})", std::nullopt, std::nullopt,
         std::nullopt},
        {"percentage over 100 drops the window",
         R"({"primary":{"used_percent":100.5,"window_minutes":300},"secondary":{"used_percent":3,"window_minutes":10080}})",
         std::nullopt, AIQuotaWindow::make(3, 10080), std::nullopt},
        {"missing length drops the window",
         R"({"primary":{"used_percent":10},"secondary":{"used_percent":3,"window_minutes":10080}})", std::nullopt,
         AIQuotaWindow::make(3, 10080), std::nullopt},
        {"fractional length drops the window", R"({"primary":{"used_percent":10,"window_minutes":299.5}})",
         std::nullopt, std::nullopt, std::nullopt},
        {"length over a year", R"({"primary":{"used_percent":10,"window_minutes":525601}})", std::nullopt, std::nullopt,
         std::nullopt},
        {"boolean percentage", R"({"primary":{"used_percent":true,"window_minutes":300}})", std::nullopt, std::nullopt,
         std::nullopt},
        {"edges accepted",
         R"({"primary":{"used_percent":0,"window_minutes":1},"secondary":{"used_percent":100,"window_minutes":525600}})",
         AIQuotaWindow::make(0, 1), AIQuotaWindow::make(100, 525600), std::nullopt},
        {"unreadable reset keeps the window", R"({"primary":{"used_percent":5,"window_minutes":300,"resets_at":true}})",
         AIQuotaWindow::make(5, 300), std::nullopt, std::nullopt},
        {"capitalised plan is no plan", R"({"primary":{"used_percent":5,"window_minutes":300},"plan_type":"Pro"})",
         AIQuotaWindow::make(5, 300), std::nullopt, std::nullopt},
        {"slots follow the source not the length",
         R"({"primary":{"used_percent":5,"window_minutes":10080},"secondary":{"used_percent":6,"window_minutes":300}})",
         AIQuotaWindow::make(5, 10080), AIQuotaWindow::make(6, 300), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The observation time is an arbitrary value, since only the windows and the plan are
        // compared below.
        const auto snapshot =
            AIUsageLogParser::codexQuotaSnapshot(Json::parse(c.rateLimits), Date{1}, AIQuotaSource::localSession);
        // Without any usable window there is no snapshot at all, rather than one with both windows
        // empty.
        if (!c.shortWindow && !c.weeklyWindow) {
            EXPECT_FALSE(snapshot);
            continue;
        }
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->shortWindow, c.shortWindow);
        EXPECT_EQ(snapshot->weeklyWindow, c.weeklyWindow);
        EXPECT_EQ(snapshot->accountPlan, c.plan);
    }
}

// The status line object names its windows but gives no lengths, so the parser supplies them: five
// hours are 300 minutes and seven days are 10080. The two resets differ in spelling and form, one
// in numeric seconds and one as text, and both must be read.
TEST(AIUsageLogParserTest, ClaudeStatusLineObjectBecomesAReading)
{
    const Date now = Date::fromUnixSeconds(1797000000);
    const auto both = AIUsageLogParser::claudeStatusLineSnapshot(
        Json::parse(
            R"({"five_hour":{"used_percentage":20,"resets_at":1797003600},"seven_day":{"used_percentage":55.5,"resetsAt":"2026-12-20T00:00:00Z"}})"),
        now);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->provider, AIProvider::claude);
    EXPECT_EQ(both->source, AIQuotaSource::claudeStatusLine);
    EXPECT_EQ(both->observedAt, now);
    EXPECT_EQ(both->shortWindow, AIQuotaWindow::make(20, 300, Date::fromUnixSeconds(1797003600)));
    EXPECT_EQ(both->weeklyWindow, AIQuotaWindow::make(55.5, 10080, iso("2026-12-20T00:00:00Z")));

    // One window is enough for a reading; the other simply stays empty.
    const auto weeklyOnly =
        AIUsageLogParser::claudeStatusLineSnapshot(Json::parse(R"({"seven_day":{"used_percentage":1}})"), now);
    ASSERT_TRUE(weeklyOnly);
    EXPECT_FALSE(weeklyOnly->shortWindow);
    EXPECT_EQ(weeklyOnly->weeklyWindow->durationMinutes, 10080);

    // The percentage key here is used_percentage; the Codex spelling used_percent does not count.
    // Each of these inputs has no usable window, so the result is empty, and an array is refused
    // in the same way without failing.
    EXPECT_FALSE(AIUsageLogParser::claudeStatusLineSnapshot(Json::parse(R"({"five_hour":{"used_percent":1}})"), now));
    EXPECT_FALSE(
        AIUsageLogParser::claudeStatusLineSnapshot(Json::parse(R"({"five_hour":{"used_percentage":-1}})"), now));
    EXPECT_FALSE(AIUsageLogParser::claudeStatusLineSnapshot(Json::parse("[]"), now));
}

// The fixtures reproduce the shapes of real session logs: summaries, user turns, tool results, one exchange written
// over several lines, synthetic error messages, compaction markers, side chains out of time order.
TEST(AIUsageLogParserTest, ClaudeFixtureGivesExactTotalsAfterDeduplication)
{
    const AIUsageLogParser parser = parseFixture("claude-session.jsonl", AIProvider::claude);
    EXPECT_EQ(parser.records.size(), 6u); // msg_01AAAA three times, then msg_01BBBB, msg_01CCCC and one by uuid
    // Six records with four different ids shrink to four, in order of time, which the index checks
    // below depend on.
    const auto records = AIUsageAggregation::deduplicated(parser.records);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(sum(records), AITokenCounts(140, 131, 2000, 1300));
    // Ordered by time: the side chain line came later in the file but earlier in time.
    EXPECT_EQ(records[0].id, "msg_01CCCC");
    EXPECT_EQ(records[0].model, "claude-opus-4-1-20250805");
    EXPECT_EQ(records[1].id, "msg_01AAAA");
    // The exchange written three times counts once. Taken from the sum above, this leaves 130, 91,
    // 0 and 300 for the other three records.
    EXPECT_EQ(records[1].tokens, AITokenCounts(10, 40, 2000, 1000));
    EXPECT_EQ(records[1].timestamp, iso("2026-12-10T08:00:07Z"));
    EXPECT_EQ(records[3].id, "a1b2c3d4-0010-4000-8000-000000000010");
}

TEST(AIUsageLogParserTest, CodexFixtureGivesExactTotalsAndReadings)
{
    // Uses another key than the remaining tests, which shows that the id prefix follows the
    // argument.
    const AIUsageLogParser parser = parseFixture("codex-session.jsonl", AIProvider::codex, "abc");
    ASSERT_EQ(parser.records.size(), 4u);
    EXPECT_EQ(parser.records[0].id, "abc:1:1050");
    // The cached 600 are taken out of an input of 1000, and 400 + 50 + 600 gives the 1050 in the
    // id.
    EXPECT_EQ(parser.records[0].tokens, AITokenCounts(400, 50, 600, 0));
    EXPECT_EQ(parser.records[0].model, "gpt-5-codex");
    EXPECT_EQ(parser.records[1].id, "abc:2:3120");
    // A growth of 200 + 70 + 1800 = 2070 on top of 1050 leads to the 3120 in the id.
    EXPECT_EQ(parser.records[1].tokens, AITokenCounts(200, 70, 1800, 0));
    EXPECT_EQ(parser.records[2].id, "abc:3:5300");
    EXPECT_EQ(parser.records[2].model, "gpt-5");
    // The running total drops from 5300 to 830 here, yet the counter goes on from 3 to 4, so ids
    // stay distinct across the drop.
    EXPECT_EQ(parser.records[3].id, "abc:4:830");
    EXPECT_EQ(parser.records[3].tokens, AITokenCounts(800, 30, 0, 0));
    // Also pins down the third record, whose tokens are not checked on their own: 2000 input and
    // 180 output remain for it, matching the step from 3120 to 5300.
    EXPECT_EQ(sum(parser.records), AITokenCounts(3400, 330, 2400, 0));
    EXPECT_EQ(parser.counter, 4);

    // The limit of another id gives no reading; the repeated event gives its reading again.
    ASSERT_EQ(parser.snapshots.size(), 5u);
    // Lengths are kept as reported: 299 and 10079 minutes are not rounded to 300 and 10080.
    EXPECT_EQ(parser.snapshots[0].shortWindow, AIQuotaWindow::make(8, 299));
    EXPECT_EQ(parser.snapshots[0].weeklyWindow, AIQuotaWindow::make(30, 10079));
    EXPECT_FALSE(parser.snapshots[0].accountPlan);
    EXPECT_EQ(parser.snapshots[1].shortWindow, AIQuotaWindow::make(9.5, 300, Date::fromUnixSeconds(1797000000)));
    EXPECT_EQ(parser.snapshots[2].weeklyWindow, parser.snapshots[1].weeklyWindow);
    // The repeated event has the same weekly window but a later time, so it stays a separate
    // reading although it adds no tokens.
    EXPECT_LT(parser.snapshots[1].observedAt, parser.snapshots[2].observedAt);
    EXPECT_EQ(parser.snapshots[1].accountPlan, AIAccountPlan::plus);
    EXPECT_EQ(parser.snapshots[3].shortWindow->usedPercent, 12.5);
    EXPECT_EQ(parser.snapshots[4].shortWindow, AIQuotaWindow::make(14, 300, iso("2026-12-10T14:00:00Z")));
    EXPECT_EQ(parser.snapshots[4].accountPlan, AIAccountPlan::plus);

    // Reading the same file again reproduces the identities, so that the de-duplication merges them.
    const AIUsageLogParser again = parseFixture("codex-session.jsonl", AIProvider::codex, "abc");
    std::vector<AITokenRecord> both = parser.records;
    both.insert(both.end(), again.records.begin(), again.records.end());
    // Key, counter and total are the same in both runs, so the ids match and the doubled list sums
    // to a single reading of the file. This holds only while a file is read from its start with
    // the same key.
    EXPECT_EQ(sum(AIUsageAggregation::deduplicated(both)), sum(parser.records));
}

// Numbers are seconds since 1970 and must be above zero. Texts are read as ISO 8601 only, so the
// digits "1797000000" in quotes are no time.
TEST(AIUsageLogParserTest, TimestampReadsNumbersAndTextsButNeverBooleans)
{
    struct Case
    {
        const char *name;
        // Held as Json so that true and the number 1 stay different types; a conversion to a
        // number would turn true into a time one second after 1970.
        Json value;
        std::optional<Date> expected;
    };
    const Case cases[] = {
        {"integer seconds", 1797000000, Date::fromUnixSeconds(1797000000)},
        {"fractional seconds", 1.5, Date::fromUnixSeconds(1.5)},
        {"true", true, std::nullopt},
        {"false", false, std::nullopt},
        {"zero", 0, std::nullopt},
        {"negative", -5, std::nullopt},
        {"text with fraction", "2025-01-31T08:15:30.123Z", Date::fromUnixSeconds(1738311330.123)},
        {"text without fraction", "2025-01-31T08:15:30+08:00", Date::fromUnixSeconds(1738282530)},
        {"numeric text", "1797000000", std::nullopt},
        {"null", nullptr, std::nullopt},
        {"object", Json::object(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto date = AIUsageLogParser::timestamp(&c.value);
        // Presence is compared first, because both optionals are dereferenced below.
        ASSERT_EQ(date.has_value(), c.expected.has_value());
        if (date) {
            EXPECT_NEAR(date->secondsSinceReferenceDate, c.expected->secondsSinceReferenceDate, 1e-3);
        }
    }
    // A null pointer stands for a member that is not there, as opposed to the JSON null in the
    // table; both give no time.
    EXPECT_FALSE(AIUsageLogParser::timestamp(nullptr));
}

} // namespace AIUsageLogParserTestCases
