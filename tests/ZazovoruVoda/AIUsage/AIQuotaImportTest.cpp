/*
 * Feeds JSON text to AIQuotaImport and pins down the snapshot or the exact error message that
 * comes back. Most tests take validDocument(), change one key and pass the result to failureOf(),
 * which turns an AIUsageError into its message and success into an empty string. Input goes
 * through a size check, then parsing and decoding, then validation of the finished reading, and
 * these stages answer with different messages. The current time is passed in as kNow, so results
 * do not depend on the clock.
 */
#include "ZazovoruVoda/AIUsage/AIQuotaImport.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZazovoruVoda;

namespace AIQuotaImportTestCases {

namespace {

const std::string kTemplateMessage = "JSON 格式不符。请按导出的模板填写 provider、observedAt 和额度窗口。";
const std::string kSizeMessage = "额度 JSON 不得超过 256 KB。";
const Date kNow = Date::fromUnixSeconds(1792404000); // 2026-10-19T10:00:00Z

// A valid document to damage one key at a time.
Json validDocument()
{
    // The reading lies five minutes before kNow. The null weekly reset and the extra key are both
    // legal, so the unchanged document must decode.
    return Json::parse(R"({
        "provider": "claude",
        "observedAt": "2026-10-19T09:55:00Z",
        "source": "claudeStatusLine",
        "shortWindow": {"usedPercent": 42.5, "durationMinutes": 300, "resetsAt": "2026-10-19T20:00:00+08:00",
                        "resetTimeZoneIdentifier": "Asia/Shanghai"},
        "weeklyWindow": {"usedPercent": 10, "durationMinutes": 10080, "resetsAt": null},
        "accountPlan": "max",
        "comment": "unknown keys are ignored"
    })");
}

// Catches AIUsageError alone, so an exception of another type escapes and fails the test.
std::string failureOf(std::string_view bytes, Date now = kNow)
{
    try {
        AIQuotaImport::decodeSnapshot(bytes, now);
    } catch (const AIUsageError &error) {
        return error.message();
    }
    return {};
}

std::string failureOfJson(const Json &document)
{
    return failureOf(document.dump());
}

} // namespace

TEST(AIQuotaImportTest, ReadsAValidDocumentAsAnImportedReading)
{
    const auto snapshot = AIQuotaImport::decodeSnapshot(validDocument().dump(), kNow);
    // The document names claudeStatusLine, yet imported is expected. 20:00 at +08:00 is 12:00Z,
    // which is 1792411200, and the null weekly reset becomes nullopt.
    const AIQuotaSnapshot expected{AIProvider::claude,
                                   Date::fromUnixSeconds(1792403700),
                                   AIQuotaSource::imported,
                                   AIQuotaWindow{42.5, 300, Date::fromUnixSeconds(1792411200), "Asia/Shanghai"},
                                   AIQuotaWindow{10, 10080, std::nullopt, std::nullopt},
                                   AIAccountPlan::max};
    EXPECT_EQ(snapshot, expected);
}

TEST(AIQuotaImportTest, RefusesDocumentsThatDoNotDecode)
{
    struct Case
    {
        const char *name;
        const char *pointer;
        Json value;
    };
    // Values are not coerced: a number is no date, "42" is no percentage, and names match by exact
    // case, so "Max" fails where "max" decodes.
    const Case cases[] = {
        {"observedAt as seconds", "/observedAt", 1792403700},
        {"observedAt as boolean", "/observedAt", true},
        {"observedAt without zone", "/observedAt", "2026-10-19T09:55:00"},
        {"observedAt as explanatory text", "/observedAt", "填写读数时间，例如 2026-10-19T10:00:00Z"},
        {"observedAt null", "/observedAt", nullptr},
        {"unknown provider", "/provider", "gemini"},
        {"unknown source", "/source", "web"},
        {"capitalised plan", "/accountPlan", "Max"},
        {"null percentage", "/shortWindow/usedPercent", nullptr},
        {"percentage as text", "/shortWindow/usedPercent", "42"},
        {"fractional duration", "/weeklyWindow/durationMinutes", 10080.5},
        {"reset time as boolean", "/shortWindow/resetsAt", true},
        {"reset time as number", "/shortWindow/resetsAt", 1792404000},
        {"window not an object", "/weeklyWindow", "10%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Json document = validDocument();
        // The pointer replaces the value and keeps the key, so the null rows test a present key; a
        // missing key is tested separately below.
        document[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_EQ(failureOfJson(document), kTemplateMessage);
    }
    Json missingProvider = validDocument();
    missingProvider.erase("provider");
    EXPECT_EQ(failureOfJson(missingProvider), kTemplateMessage);
    // Covers empty text, non-JSON, valid JSON that is not an object, a truncated object and a byte
    // that is not valid UTF-8.
    for (const char *text : {"", "not json", "[1, 2]", "\"text\"", "{\"provider\": \"claude\"", "\xFF{}"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(failureOf(std::string_view(text)), kTemplateMessage);
    }
}

TEST(AIQuotaImportTest, RefusesTheUnfilledTemplate)
{
    // The time field still holds its instructions. The example date inside that text must not be
    // picked out and accepted.
    const char *templateDocument = R"({
        "provider": "claude",
        "source": "imported",
        "observedAt": "请替换为读数时间（ISO 8601，例如 2026-10-19T10:00:00+08:00）",
        "shortWindow": {"usedPercent": null, "durationMinutes": 300, "resetsAt": null},
        "weeklyWindow": {"usedPercent": null, "durationMinutes": 10080, "resetsAt": null}
    })";
    EXPECT_EQ(failureOf(std::string_view(templateDocument)), kTemplateMessage);
}

TEST(AIQuotaImportTest, SourceIsAlwaysImported)
{
    Json document = validDocument();
    // A known source name is needed for decoding, as the "web" row above shows, but its value does
    // not reach the snapshot.
    document["source"] = "manual";
    EXPECT_EQ(AIQuotaImport::decodeSnapshot(document.dump(), kNow).source, AIQuotaSource::imported);
}

TEST(AIQuotaImportTest, ValidationMessagesPassThrough)
{
    struct Case
    {
        const char *name;
        const char *pointer;
        Json value;
        std::string message;
    };
    // These documents decode, so the validation message comes through unchanged. Against 10:00, a
    // reading at 10:10 is 600 seconds ahead and refused, while 10:04 is 240 seconds ahead and
    // accepted.
    const Case cases[] = {
        {"observed ten minutes ahead", "/observedAt", "2026-10-19T10:10:00Z",
         "读数需要有效采集时间和至少一个额度窗口。"},
        {"observed four minutes ahead", "/observedAt", "2026-10-19T10:04:00Z", ""},
        {"observed with milliseconds", "/observedAt", "2026-10-19T09:55:00.125Z", ""},
        {"reset before observation", "/shortWindow/resetsAt", "2026-10-19T09:54:59Z", "重置时间不能早于读数采集时间。"},
        {"percentage over 100", "/weeklyWindow/usedPercent", 100.5, "额度比例应在 0–100 之间，窗口时长必须大于 0。"},
        {"unknown zone", "/shortWindow/resetTimeZoneIdentifier", "Mars/Base", "来源时区必须是有效的命名时区。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Json document = validDocument();
        document[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_EQ(failureOfJson(document), c.message);
    }
    // An erased window and a null window both count as absent, which leaves the reading with none.
    Json noWindows = validDocument();
    noWindows.erase("shortWindow");
    noWindows["weeklyWindow"] = nullptr;
    EXPECT_EQ(failureOfJson(noWindows), "读数需要有效采集时间和至少一个额度窗口。");
}

TEST(AIQuotaImportTest, SizeLimitIsCheckedBeforeParsing)
{
    std::string document = validDocument().dump();
    // Trailing spaces are legal JSON, so the padding reaches the limit exactly without changing
    // the content.
    document.append(AIQuotaImport::kMaximumBytes - document.size(), ' ');
    ASSERT_EQ(document.size(), 262144U);
    EXPECT_EQ(failureOf(document), "");
    document.push_back(' ');
    EXPECT_EQ(failureOf(document), kSizeMessage);
    // This text is malformed too; getting the size message shows that the length is tested before
    // the parser runs.
    EXPECT_EQ(failureOf(std::string(262145, '{')), kSizeMessage);
}

TEST(AIQuotaImportTest, DeeplyNestedInputIsRefusedWithoutCrashing)
{
    // 260000 brackets stay under the 262144-byte limit, so the depth reaches the parser. Unbounded
    // recursion per level could exhaust the stack here.
    EXPECT_EQ(failureOf(std::string(130000, '[') + std::string(130000, ']')), kTemplateMessage);
    std::string nestedWindow =
        R"({"provider":"codex","observedAt":"2026-10-19T09:55:00Z","source":"manual","shortWindow":)";
    nestedWindow += std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(failureOf(nestedWindow), kTemplateMessage);
}

TEST(AIQuotaImportTest, EncodesSortedIndentedWholeSecondDates)
{
    // Both dates carry fractions to show that encode() cuts them off: 09:55:00.75 is written as
    // 09:55:00, not rounded up.
    const AIQuotaSnapshot snapshot{AIProvider::codex,
                                   Date::fromUnixSeconds(1792403700.75),
                                   AIQuotaSource::localSession,
                                   AIQuotaWindow{42.5, 300, Date::fromUnixSeconds(1792404000.5), "Asia/Shanghai"},
                                   std::nullopt,
                                   AIAccountPlan::plus};
    const std::string written = AIQuotaImport::encode(snapshot);
    EXPECT_NE(written.find("\"observedAt\": \"2026-10-19T09:55:00Z\""), std::string::npos) << written;
    EXPECT_NE(written.find("\n  \"provider\""), std::string::npos) << written;
    EXPECT_EQ(written.find("weeklyWindow"), std::string::npos);
    // Each key must appear after the previous one. Window members are sorted inside shortWindow,
    // hence before source, and resetTimeZoneIdentifier precedes resetsAt because capital T sorts
    // before small s.
    std::size_t last = 0;
    for (const char *key : {"accountPlan", "observedAt", "provider", "shortWindow", "durationMinutes",
                            "resetTimeZoneIdentifier", "resetsAt", "usedPercent", "source"}) {
        const auto position = written.find(std::string("\"") + key + "\"");
        ASSERT_NE(position, std::string::npos) << key;
        EXPECT_GT(position, last) << key;
        last = position;
    }

    const auto readBack = AIQuotaImport::decodeSnapshot(written, kNow);
    // The round trip changes three things: the source becomes imported and both dates lose their
    // fractions.
    AIQuotaSnapshot expected = snapshot;
    expected.source = AIQuotaSource::imported;
    expected.observedAt = Date::fromUnixSeconds(1792403700);
    expected.shortWindow->resetsAt = Date::fromUnixSeconds(1792404000);
    EXPECT_EQ(readBack, expected);
}

TEST(AIQuotaImportTest, DateRuleAcceptsOnlyISO8601Text)
{
    // 18:00:00.250 at +08:00 is 10:00:00.25Z; reading keeps the fraction that encode() would drop.
    EXPECT_EQ(AIQuotaImport::decodeDate("2026-10-19T18:00:00.250+08:00"), Date::fromUnixSeconds(1792404000.25));
    for (const Json &value : {Json(true), Json(false), Json(1792404000), Json(nullptr), Json("2026-10-19"),
                              Json::array({"2026-10-19T10:00:00Z"})}) {
        SCOPED_TRACE(value.dump());
        try {
            AIQuotaImport::decodeDate(value);
            ADD_FAILURE() << "accepted";
        } catch (const AIUsageError &error) {
            // decodeDate() has its own message, whereas decodeSnapshot() answers a bad observedAt
            // with the template message.
            EXPECT_EQ(error.message(), "读数时间需为有效 ISO 8601 格式。");
        }
    }
}

} // namespace AIQuotaImportTestCases
