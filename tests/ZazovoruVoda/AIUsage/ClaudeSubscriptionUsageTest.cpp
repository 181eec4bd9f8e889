/*
 * Checks how text from the Claude client becomes a quota reading, using fixed strings and a fixed
 * time instead of running the client. A status document is first classified as an Authentication,
 * and loginReading turns that into a reading that asks for a login, or into nothing for a
 * subscription. A usage document then gives a reading that is ready with a snapshot, or that
 * carries a message saying why there is none. Failure output from the client takes a separate path
 * and is sorted by the words in it. The last test covers the environment variables prepared for
 * the client.
 */
#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionUsage.h"

#include "Support/DeepJson.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;
namespace ClaudeSubscriptionUsageTestCases {

using Authentication = ClaudeSubscriptionUsage::Authentication;
using Kind = ClaudeSubscriptionReading::Kind;

namespace {

const Date kNow = Date::fromUnixSeconds(1797000000);
const std::string kUnsupported = "Claude 额度格式暂不受支持，请更新官方 Claude Code 后重试。";

// The formatted text is dereferenced without a check, so offsets have to stay near kNow, where the
// date can be written. A negative offset gives a time already passed.
std::string isoAfterNow(double seconds)
{
    return *AIDocumentDate::formatISO8601(kNow.addingSeconds(seconds));
}

// Both arguments are raw JSON, not strings to be quoted. Since extra lands right after the value
// true, it must begin with its own comma, as in ,"subscription_type":"max".
std::string usage(const std::string &rateLimits, const std::string &extra = "")
{
    return R"({"rate_limits_available":true)" + extra + R"(,"rate_limits":)" + rateLimits + "}";
}

} // namespace

TEST(ClaudeSubscriptionUsageTest, StatusDocumentClassifiesTheLogin)
{
    struct Case
    {
        const char *name;
        std::string status;
        std::optional<Authentication> expected;
    };
    // The checks have an order. loggedIn false decides first, whatever the other keys say; then an
    // apiProvider other than firstParty outranks the method, so claude.ai on bedrock is
    // otherProvider. For api_key the source decides: absent or the managed key of /login means
    // consoleLogin, while a variable name means configuredKey. A method that is text but unknown
    // is still an answer, other, whereas a missing or null method, a wrong type or unreadable text
    // gives no value at all.
    const Case cases[] = {
        {"subscription", R"({"loggedIn":true,"authMethod":"claude.ai"})", Authentication::subscription},
        {"subscription on the vendor's own service",
         R"({"loggedIn":true,"authMethod":"claude.ai","apiProvider":"firstParty"})", Authentication::subscription},
        {"another platform wins over the method",
         R"({"loggedIn":true,"authMethod":"claude.ai","apiProvider":"bedrock"})", Authentication::otherProvider},
        {"null platform is absent", R"({"loggedIn":true,"authMethod":"claude.ai","apiProvider":null})",
         Authentication::subscription},
        {"console key", R"({"loggedIn":true,"authMethod":"api_key"})", Authentication::consoleLogin},
        {"console managed key", R"({"loggedIn":true,"authMethod":"api_key","apiKeySource":"/login managed key"})",
         Authentication::consoleLogin},
        {"key from the environment", R"({"loggedIn":true,"authMethod":"api_key","apiKeySource":"ANTHROPIC_API_KEY"})",
         Authentication::configuredKey},
        {"key helper", R"({"loggedIn":true,"authMethod":"api_key_helper"})", Authentication::configuredKey},
        {"other method", R"({"loggedIn":true,"authMethod":"oauth_token"})", Authentication::other},
        {"method differs in case", R"({"loggedIn":true,"authMethod":"Claude.ai"})", Authentication::other},
        {"signed out whatever else", R"({"loggedIn":false,"authMethod":"claude.ai","apiProvider":"vertex"})",
         Authentication::signedOut},
        {"method missing", R"({"loggedIn":true})", std::nullopt},
        {"method null", R"({"loggedIn":true,"authMethod":null})", std::nullopt},
        {"logged in as text", R"({"loggedIn":"true","authMethod":"claude.ai"})", std::nullopt},
        {"platform of wrong type", R"({"loggedIn":true,"authMethod":"claude.ai","apiProvider":1})", std::nullopt},
        {"not an object", R"(["loggedIn"])", std::nullopt},
        {"not JSON", "Not logged in", std::nullopt},
        {"nested deeper than any document may be",
         ZazovoruVodaTests::DeepJson::withDeepMember(R"({"loggedIn":true,"authMethod":"claude.ai"})"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClaudeSubscriptionUsage::authentication(c.status), c.expected);
    }
    // Builds a document of exactly the permitted size. The opening part is 47 bytes and the
    // closing quote and brace take 2, so with a maximum of 262,144 the filler is 262,095 bytes.
    std::string large = R"({"loggedIn":true,"authMethod":"claude.ai","x":")";
    large.append(ClaudeSubscriptionUsage::maximumDocumentBytes - large.size() - 2, 'x');
    large += "\"}";
    EXPECT_EQ(ClaudeSubscriptionUsage::authentication(large), Authentication::subscription);
    // The extra byte goes inside the filler text, before the closing quote and brace. The document
    // stays valid JSON, so its size is the only reason left to refuse it.
    large.insert(large.size() - 2, "x");
    EXPECT_FALSE(ClaudeSubscriptionUsage::authentication(large));
    // The subscription method is a setting.
    EXPECT_EQ(ClaudeSubscriptionUsage::authentication(R"({"loggedIn":true,"authMethod":"sub"})", "sub"),
              Authentication::subscription);
}

TEST(ClaudeSubscriptionUsageTest, LoginReadingsOfferTheMatchingRemedy)
{
    struct Case
    {
        Authentication authentication;
        std::optional<ClaudeLoginRemedy> remedy;
    };
    // Only a subscription yields no reading, which means that nothing stands in the way of asking
    // for the usage. The two kinds of key login differ: consoleLogin can be switched in the
    // terminal, while configuredKey needs a separate login.
    const Case cases[] = {
        {Authentication::subscription, std::nullopt},
        {Authentication::signedOut, ClaudeLoginRemedy::signIn},
        {Authentication::consoleLogin, ClaudeLoginRemedy::switchInTerminal},
        {Authentication::configuredKey, ClaudeLoginRemedy::separateLogin},
        {Authentication::otherProvider, ClaudeLoginRemedy::separateLogin},
        {Authentication::other, ClaudeLoginRemedy::separateLogin},
    };
    for (const auto &c : cases) {
        const auto reading = ClaudeSubscriptionUsage::loginReading(c.authentication);
        // Stops the test on a mismatch, because the lines below use the reading and the remedy
        // together.
        ASSERT_EQ(reading.has_value(), c.remedy.has_value());
        if (!reading)
            continue;
        EXPECT_EQ(reading->kind(), Kind::loginRequired);
        EXPECT_EQ(reading->remedy(), c.remedy);
        EXPECT_FALSE(reading->snapshot());
    }
    EXPECT_EQ(ClaudeSubscriptionUsage::loginReading(Authentication::signedOut)->message(),
              "本机 Claude Code 尚未登录会员。点击「登录 Claude 会员」，在官方网页完成授权后显示额度。");
    EXPECT_EQ(ClaudeSubscriptionUsage::loginReading(Authentication::consoleLogin)->message(),
              "本机 Claude Code 登录的是 Anthropic Console（API 计费）账号，不是会员登录；Claude "
              "桌面版的会员登录不会同步到这里。"
              "请在终端切换为会员登录后重新检测。");
}

TEST(ClaudeSubscriptionUsageTest, UsageDocumentBecomesAValidatedReading)
{
    // A whole number of seconds, so the time survives formatting and parsing unchanged and the
    // windows can be compared for equality.
    const std::string inAnHour = isoAfterNow(3600);
    const auto reading =
        ClaudeSubscriptionUsage::readingFromUsage(usage(R"({"five_hour":{"utilization":42,"resets_at":")" + inAnHour +
                                                            R"("},"seven_day":{"utilization":12.5,"resets_at":null}})",
                                                        R"(,"subscription_type":"max")"),
                                                  kNow);
    ASSERT_EQ(reading.kind(), Kind::ready);
    const AIQuotaSnapshot &snapshot = *reading.snapshot();
    EXPECT_EQ(snapshot.provider, AIProvider::claude);
    EXPECT_EQ(snapshot.source, AIQuotaSource::claudeCLI);
    // The time of the reading is the one passed in; the usage document built above holds no such
    // time.
    EXPECT_EQ(snapshot.observedAt, kNow);
    // Window lengths are in minutes: five hours is 5 × 60 = 300, and seven days is 7 × 1440 =
    // 10080. The weekly reset is null in the document, which keeps the window and leaves its reset
    // empty.
    EXPECT_EQ(snapshot.shortWindow, AIQuotaWindow::make(42, 300, kNow.addingSeconds(3600)));
    EXPECT_EQ(snapshot.weeklyWindow, AIQuotaWindow::make(12.5, 10080));
    EXPECT_EQ(snapshot.accountPlan, AIAccountPlan::max);
}

TEST(ClaudeSubscriptionUsageTest, UsageDocumentCasesGiveTheirReadings)
{
    struct Case
    {
        const char *name;
        std::string document;
        Kind kind;
        std::string message;
        // For a ready reading an empty value here, as in weeklyPercent, means that the window must
        // be absent, not that it goes unchecked.
        std::optional<double> shortPercent;
        std::optional<double> weeklyPercent;
    };
    const std::string noWindows = "Claude 暂未提供有效的五小时或每周额度，请稍后刷新。缺失窗口不会按零计算。";
    const std::string notYet = "Claude 已登录，但官方客户端暂未返回额度。请稍后刷新，或在 Claude Code 中查看 /usage。";
    // 64 rows of another kind followed by a valid session row make 65. The session row would give
    // 10 if the list were used, so an unavailable reading shows that the whole list was set aside
    // for its length.
    std::string rows65 = "[";
    for (int i = 0; i < 64; ++i)
        rows65 += R"({"kind":"other"},)";
    rows65 += R"({"kind":"session","percent":10}])";
    // A broken document or value fails the whole reading; a sound one without a usable window is
    // unavailable; one good window is enough for ready. A reset at or before kNow drops its own
    // window only: five_hour resetting now beside seven_day at 1 leaves the weekly 1. An absent or
    // null meter falls back to the first row of its kind, session or weekly_all, while {} counts
    // as present and hides that row. Rows of other kinds are skipped, whatever they hold.
    const Case cases[] = {
        {"no permission",
         R"({"rate_limits_available":false})",
         Kind::loginRequired,
         "Claude 会员登录缺少读取额度的权限，请重新登录 Claude 会员。",
         {},
         {}},
        {"no limits yet", R"({"rate_limits_available":true})", Kind::unavailable, notYet, {}, {}},
        {"null limits", R"({"rate_limits_available":true,"rate_limits":null})", Kind::unavailable, notYet, {}, {}},
        {"availability missing", R"({"rate_limits":{}})", Kind::failed, kUnsupported, {}, {}},
        {"availability null", R"({"rate_limits_available":null})", Kind::failed, kUnsupported, {}, {}},
        {"not JSON", "upgrade required", Kind::failed, kUnsupported, {}, {}},
        {"reset already passed",
         usage(R"({"five_hour":{"utilization":42,"resets_at":")" + isoAfterNow(-1) + R"("}})"),
         Kind::unavailable,
         noWindows,
         {},
         {}},
        {"reset exactly now",
         usage(R"({"five_hour":{"utilization":42,"resets_at":")" + isoAfterNow(0) +
               R"("},"seven_day":{"utilization":1}})"),
         Kind::ready,
         "",
         {},
         1.0},
        {"session row stands in", usage(R"({"limits":[{"kind":"session","percent":10}]})"), Kind::ready, "", 10.0, {}},
        {"weekly row stands in",
         usage(R"({"limits":[{"kind":"weekly_all","percent":30,"resets_at":")" + isoAfterNow(60) + R"("}]})"),
         Kind::ready,
         "",
         {},
         30.0},
        {"first matching row wins",
         usage(R"({"limits":[{"kind":"session","percent":10},{"kind":"session","percent":20}]})"),
         Kind::ready,
         "",
         10.0,
         {}},
        {"present meter without value hides the rows",
         usage(R"({"five_hour":{},"limits":[{"kind":"session","percent":10}],"seven_day":{"utilization":2}})"),
         Kind::ready,
         "",
         {},
         2.0},
        {"null meter consults the rows",
         usage(R"({"five_hour":null,"limits":[{"kind":"session","percent":10}]})"),
         Kind::ready,
         "",
         10.0,
         {}},
        {"session row without percent",
         usage(R"({"limits":[{"kind":"session"}]})"),
         Kind::failed,
         kUnsupported,
         {},
         {}},
        {"session row with text percent",
         usage(R"({"limits":[{"kind":"session","percent":"10"}]})"),
         Kind::failed,
         kUnsupported,
         {},
         {}},
        {"session row with numeric reset",
         usage(R"({"limits":[{"kind":"session","percent":10,"resets_at":5}]})"),
         Kind::failed,
         kUnsupported,
         {},
         {}},
        {"other rows may hold anything",
         usage(
             R"({"limits":[7,{"kind":3},{"kind":"opus","percent":"x","resets_at":[]},{"kind":"session","percent":4}]})"),
         Kind::ready,
         "",
         4.0,
         {}},
        {"65 rows count as none", usage(R"({"limits":)" + rows65 + "}"), Kind::unavailable, noWindows, {}, {}},
        {"100 is accepted", usage(R"({"five_hour":{"utilization":100}})"), Kind::ready, "", 100.0, {}},
        {"over 100", usage(R"({"five_hour":{"utilization":100.1}})"), Kind::failed, kUnsupported, {}, {}},
        {"negative", usage(R"({"seven_day":{"utilization":-1}})"), Kind::failed, kUnsupported, {}, {}},
        {"boolean utilization", usage(R"({"five_hour":{"utilization":true}})"), Kind::failed, kUnsupported, {}, {}},
        {"reset text of 101 bytes",
         usage(R"({"five_hour":{"utilization":1,"resets_at":")" + std::string(101, '9') + R"("}})"),
         Kind::failed,
         kUnsupported,
         {},
         {}},
        {"unreadable reset text",
         usage(R"({"five_hour":{"utilization":1,"resets_at":"tomorrow"}})"),
         Kind::failed,
         kUnsupported,
         {},
         {}},
        {"meter of wrong type", usage(R"({"five_hour":[1]})"), Kind::failed, kUnsupported, {}, {}},
        {"plan of wrong type",
         usage(R"({"five_hour":{"utilization":1}})", R"(,"subscription_type":7)"),
         Kind::failed,
         kUnsupported,
         {},
         {}},
        {"empty limits", usage("{}"), Kind::unavailable, noWindows, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reading = ClaudeSubscriptionUsage::readingFromUsage(c.document, kNow);
        EXPECT_EQ(reading.kind(), c.kind);
        // Only these readings have their message checked. They must also carry no snapshot, so a
        // partly read document can't pass for a result.
        if (c.kind != Kind::ready) {
            EXPECT_EQ(reading.message(), c.message);
            EXPECT_FALSE(reading.snapshot());
            continue;
        }
        ASSERT_TRUE(reading.snapshot());
        const auto &snapshot = *reading.snapshot();
        EXPECT_EQ(snapshot.shortWindow.has_value(), c.shortPercent.has_value());
        EXPECT_EQ(snapshot.weeklyWindow.has_value(), c.weeklyPercent.has_value());
        if (c.shortPercent) {
            // Compared without a tolerance, since the percentage must come through as written,
            // neither scaled nor rounded.
            EXPECT_EQ(snapshot.shortWindow->usedPercent, *c.shortPercent);
        }
        if (c.weeklyPercent) {
            EXPECT_EQ(snapshot.weeklyWindow->usedPercent, *c.weeklyPercent);
        }
    }
    // A plan name in other capitals is text but not a known plan, so the reading stays ready and
    // just lacks the plan. A plan that isn't text, such as 7 in the table above, fails the reading
    // instead.
    EXPECT_EQ(ClaudeSubscriptionUsage::readingFromUsage(
                  usage(R"({"five_hour":{"utilization":1}})", R"(,"subscription_type":"Max")"), kNow)
                  .snapshot()
                  ->accountPlan,
              std::nullopt);
}

TEST(ClaudeSubscriptionUsageTest, OversizedUsageDocumentIsRefusedBeforeParsing)
{
    // The filler goes in before the last brace, and the resize then cuts the document off inside
    // it, one byte over the maximum. That leaves broken JSON, so parsing first would give the
    // unsupported format message. Getting the message about size proves that the length is checked
    // before the parser runs.
    std::string document = usage(R"({"five_hour":{"utilization":1}})");
    document.insert(document.size() - 1,
                    ",\"x\":\"" + std::string(ClaudeSubscriptionUsage::maximumDocumentBytes, 'x') + "\"");
    document.resize(ClaudeSubscriptionUsage::maximumDocumentBytes + 1);
    const auto reading = ClaudeSubscriptionUsage::readingFromUsage(document, kNow);
    EXPECT_EQ(reading.kind(), Kind::failed);
    EXPECT_EQ(reading.message(), "Claude 返回的数据过大，请更新官方客户端后重试。");
}

TEST(ClaudeSubscriptionUsageTest, ErrorOutputIsClassifiedByTheFirstMatchingGroup)
{
    struct Case
    {
        const char *name;
        std::string output;
        Kind kind;
        std::string message;
    };
    const std::string rateLimited(ClaudeSubscriptionUsage::rateLimitedMessage);
    const std::string expired = "Claude 会员登录已失效，请重新登录 Claude 会员。";
    const std::string unsupported = "当前 Claude Code 不支持额度读取，请更新官方客户端后重试。";
    const std::string failed = "暂时无法读取 Claude 额度，请检查网络后重试。";
    // The groups are tried in a fixed order: rate limit, then login, then unsupported command, and
    // failed when none matches. That is why "401 then 429" counts as rate limited although 401
    // comes first in the text. Letters are lowered by Unicode rules before matching, so the Kelvin
    // sign, U+212A, becomes k and completes the word unknown. Bytes that aren't valid UTF-8 must
    // not throw; they end up as failed.
    const Case cases[] = {
        {"429 with a complaint", "Error: 429 Too Many Requests", Kind::unavailable, rateLimited},
        {"rate limit words", "API Error: Rate Limit reached", Kind::unavailable, rateLimited},
        {"rate_limit code", "{\"type\":\"rate_limit_error\"}", Kind::unavailable, rateLimited},
        {"429 beats 401", "401 then 429", Kind::unavailable, rateLimited},
        {"unauthorized in capitals", "UNAUTHORIZED", Kind::loginRequired, expired},
        {"403", "HTTP 403", Kind::loginRequired, expired},
        {"not logged in", "You are Not Logged In.", Kind::loginRequired, expired},
        {"unknown option", "error: unknown option '--usage'", Kind::unavailable, unsupported},
        {"unrecognized", "Unrecognized command", Kind::unavailable, unsupported},
        {"Kelvin sign lowers to an ASCII k", "un\xE2\x84\xAAnown command", Kind::unavailable, unsupported},
        {"nothing known", "connection reset by peer", Kind::failed, failed},
        {"invalid bytes", "\xff\xfe fail", Kind::failed, failed},
        {"empty", "", Kind::failed, failed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reading = ClaudeSubscriptionUsage::readingFromFailureOutput(c.output);
        EXPECT_EQ(reading.kind(), c.kind);
        EXPECT_EQ(reading.message(), c.message);
        // An expired login found in the output leads to the same remedy as a signed-out status
        // document.
        if (c.kind == Kind::loginRequired) {
            EXPECT_EQ(reading.remedy(), ClaudeLoginRemedy::signIn);
        }
    }
    // Only the first 262,144 bytes are read.
    const std::string late = std::string(ClaudeSubscriptionUsage::maximumDocumentBytes, ' ') + "429";
    EXPECT_EQ(ClaudeSubscriptionUsage::readingFromFailureOutput(late).kind(), Kind::failed);
}

TEST(ClaudeSubscriptionUsageTest, EnvironmentDropsVariablesThatRedirectTheClient)
{
    // Names are matched with their case, and CLAUDECODE only as a whole: anthropic_lower and
    // CLAUDECODE_X look similar and must stay. The first three entries are the ones to be removed.
    const std::map<std::string, std::string> given = {
        {"ANTHROPIC_API_KEY", "secret"},
        {"CLAUDE_CODE_USE_BEDROCK", "1"},
        {"CLAUDECODE", "1"},
        {"PATH", "/usr/bin"},
        {"anthropic_lower", "kept"},
        {"CLAUDECODE_X", "kept"},
        {"CLAUDE_CONFIG_DIR", "/old"},
    };
    const auto plain = ClaudeSubscriptionUsage::environment(given, std::nullopt);
    // Comparing the whole map catches a variable added by mistake as well as one wrongly dropped.
    // Without a folder argument, a CLAUDE_CONFIG_DIR already present is passed on.
    EXPECT_EQ(plain, (std::map<std::string, std::string>{{"PATH", "/usr/bin"},
                                                         {"anthropic_lower", "kept"},
                                                         {"CLAUDECODE_X", "kept"},
                                                         {"CLAUDE_CONFIG_DIR", "/old"}}));
    const auto separate = ClaudeSubscriptionUsage::environment(given, "/home/u/.local/share/Quorvel/claude");
    // A folder given by the caller replaces the inherited one, so the client doesn't go on using
    // /old.
    EXPECT_EQ(separate.at("CLAUDE_CONFIG_DIR"), "/home/u/.local/share/Quorvel/claude");
    EXPECT_FALSE(separate.contains("ANTHROPIC_API_KEY"));
    // The folder is also added when the environment has none: PATH plus CLAUDE_CONFIG_DIR makes
    // two entries.
    EXPECT_EQ(ClaudeSubscriptionUsage::environment({{"PATH", "/bin"}}, "/c").size(), 2u);
}

} // namespace ClaudeSubscriptionUsageTestCases
