/*
 * Exercises the quota alert cycle: events turns summaries into alerts, the caller delivers them,
 * and recordDelivery stores that in the evaluator's state so the same alert is not raised again.
 * Both steps depend on the clock passed in, which keeps the tests independent of real time. The
 * state is keyed by window identity, made of provider, duration and reset moment, and holds at
 * most 128 deliveries. The last tests cover the state on its own, its validation and its JSON
 * form.
 */
#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvaluator.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;

namespace AIQuotaAlertEvaluatorTestCases {

namespace {

const Date kNow{800000000};
const Date kReset{800000000 + 3600};
// Enabled, with a warning from 75 percent and a critical alert from 90.
const AIQuotaAlertRule kRule{true, 75, 90};
// One message serves two failures, too many deliveries and a repeated window.
const std::string kStateMessage = "额度提醒状态过多或重复，原文件已保留。";

// The defaults describe a reading that qualifies: taken at kNow, with a reset one hour ahead.
// Tests change one argument at a time, so a missing alert can be traced to that argument. The
// optional weekly window resets a day after kNow, so it is still open in these tests.
AIProviderSummary summaryWith(double shortPercent, std::optional<Date> shortReset = kReset, Date observedAt = kNow,
                              std::optional<double> weeklyPercent = std::nullopt,
                              AIProvider provider = AIProvider::claude)
{
    AIQuotaSnapshot snapshot;
    snapshot.provider = provider;
    snapshot.observedAt = observedAt;
    snapshot.source = AIQuotaSource::claudeStatusLine;
    snapshot.shortWindow = AIQuotaWindow{shortPercent, 300, shortReset, std::nullopt};
    if (weeklyPercent)
        snapshot.weeklyWindow =
            AIQuotaWindow{*weeklyPercent, 10080, Date{kNow.secondsSinceReferenceDate + 86400}, std::nullopt};
    AIProviderSummary summary;
    summary.provider = provider;
    summary.state = AIUsageState::ready;
    summary.snapshot = snapshot;
    return summary;
}

// Has to match the provider, duration and default reset of summaryWith, because the tests compare
// this identity with the one the evaluator derives from a summary.
AIQuotaWindowIdentity shortIdentity(std::optional<Date> reset = kReset)
{
    return {AIProvider::claude, 300, reset};
}

// The threshold follows the level and not the percentage, so a caller can build an event that
// contradicts itself, such as a critical one at 80 percent.
AIQuotaAlertEvent eventFor(AIQuotaWindowIdentity window, AIQuotaAlertLevel level, double percent = 95,
                           Date observedAt = kNow)
{
    const std::int64_t threshold = level == AIQuotaAlertLevel::critical ? 90 : 75;
    return {window, level, threshold, percent, observedAt, AIQuotaSource::manual};
}

// An empty result means the state passed validation.
std::string stateFailure(const AIQuotaAlertState &state)
{
    try {
        state.validate();
    } catch (const AIUsageError &error) {
        return error.message();
    }
    return {};
}

} // namespace

// Thresholds are inclusive: 74.9 raises nothing, 75 a warning and 90 a critical alert. At 95 both
// thresholds are passed, yet one event comes out, the critical one. A rule whose warning lies
// above its critical threshold raises nothing even at 100 percent.
TEST(AIQuotaAlertEvaluatorTest, LevelsFromThresholds)
{
    struct Case
    {
        const char *name;
        AIQuotaAlertRule rule;
        double percent;
        std::optional<AIQuotaAlertLevel> level;
        std::int64_t threshold;
    };
    const Case cases[] = {
        {"just below warning", kRule, 74.9, std::nullopt, 0},
        {"at warning", kRule, 75, AIQuotaAlertLevel::warning, 75},
        {"between", kRule, 89.99, AIQuotaAlertLevel::warning, 75},
        {"at critical", kRule, 90, AIQuotaAlertLevel::critical, 90},
        {"above critical raises only critical", kRule, 95, AIQuotaAlertLevel::critical, 90},
        {"disabled rule", {false, 75, 90}, 100, std::nullopt, 0},
        {"reversed thresholds", {true, 90, 75}, 100, std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh evaluator for each row keeps deliveries out of the picture, so the level depends
        // on the percentage and the rule alone.
        const auto events = AIQuotaAlertEvaluator{}.events({summaryWith(c.percent)}, c.rule, kNow);
        if (!c.level) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], (AIQuotaAlertEvent{shortIdentity(), *c.level, c.threshold, c.percent, kNow,
                                                AIQuotaSource::claudeStatusLine}));
    }
}

// The edges differ between the two time checks. A reading may be exactly 900 s old, but a reset
// has to lie strictly after now, so a window resetting at this moment counts as over. A window
// with no known reset still raises, and a reading from one second in the future does not.
TEST(AIQuotaAlertEvaluatorTest, ReadingsThatRaiseNothing)
{
    const auto at = [](double offset) { return Date{kNow.secondsSinceReferenceDate + offset}; };
    struct Case
    {
        const char *name;
        AIProviderSummary summary;
        bool raises;
    };
    AIProviderSummary notReady = summaryWith(95);
    notReady.state = AIUsageState::stale;
    AIProviderSummary mismatched = summaryWith(95);
    // The snapshot keeps its Claude provider, so summary and snapshot now disagree.
    mismatched.provider = AIProvider::codex;
    AIProviderSummary noSnapshot = summaryWith(95);
    noSnapshot.snapshot.reset();
    const Case cases[] = {
        {"observed exactly 900 s ago", summaryWith(95, kReset, at(-900)), true},
        {"observed 900.5 s ago", summaryWith(95, kReset, at(-900.5)), false},
        {"observed after now", summaryWith(95, kReset, at(1)), false},
        {"reset equals now", summaryWith(95, kNow), false},
        {"reset just after now", summaryWith(95, at(1)), true},
        {"no reset", summaryWith(95, std::nullopt), true},
        {"not ready", notReady, false},
        {"provider mismatch", mismatched, false},
        {"no snapshot", noSnapshot, false},
        {"invalid snapshot", summaryWith(120), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AIQuotaAlertEvaluator{}.events({c.summary}, kRule, kNow).size(), c.raises ? 1u : 0u);
    }
    // A clock that is not a number makes age and reset checks meaningless, so no alert may come
    // out of it, even for a reading at 95 percent.
    EXPECT_TRUE(AIQuotaAlertEvaluator{}
                    .events({summaryWith(95)}, kRule, Date{std::numeric_limits<double>::quiet_NaN()})
                    .empty());
}

TEST(AIQuotaAlertEvaluatorTest, EventOrderAndFirstOccurrenceWins)
{
    // The first two summaries share one short window identity, so 80 percent from the first
    // decides it and 99 is ignored. The Codex summary stays below both thresholds.
    const auto events = AIQuotaAlertEvaluator{}.events(
        {summaryWith(80, kReset, kNow, 95.0), summaryWith(99), summaryWith(10, kReset, kNow, 10.0, AIProvider::codex)},
        kRule, kNow);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].level, AIQuotaAlertLevel::warning) << "the second summary's 99 % does not count";
    // Events follow the window order, short before weekly, and are not sorted by severity: the
    // warning precedes the critical alert.
    EXPECT_EQ(events[0].window.durationMinutes, 300);
    EXPECT_EQ(events[1].window.durationMinutes, 10080);

    // A first occurrence that raised nothing still decides the window.
    EXPECT_TRUE(AIQuotaAlertEvaluator{}.events({summaryWith(10), summaryWith(99)}, kRule, kNow).empty());
}

// A recorded level silences itself and lower ones for that window. After the warning at 76, a
// reading of 80 is quiet, but 91 still raises the critical alert. Recording that replaces the
// warning, so the window keeps a single delivery.
TEST(AIQuotaAlertEvaluatorTest, EachLevelOncePerWindow)
{
    AIQuotaAlertEvaluator evaluator;
    auto events = evaluator.events({summaryWith(76)}, kRule, kNow);
    ASSERT_EQ(events.size(), 1u);
    evaluator.recordDelivery(events[0], kNow);
    EXPECT_TRUE(evaluator.events({summaryWith(80)}, kRule, kNow).empty());
    events = evaluator.events({summaryWith(91)}, kRule, kNow);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, AIQuotaAlertLevel::critical);
    evaluator.recordDelivery(events[0], kNow);
    EXPECT_TRUE(evaluator.events({summaryWith(99)}, kRule, kNow).empty());
    EXPECT_EQ(evaluator.state.deliveries,
              (std::vector<AIQuotaAlertDelivery>{{shortIdentity(), AIQuotaAlertLevel::critical, kNow}}));
    // A new reset moment is a new window.
    EXPECT_EQ(evaluator.events({summaryWith(99, Date{kReset.secondsSinceReferenceDate + 18000})}, kRule, kNow).size(),
              1u);
}

// Recording at kNow + 10 does three things to the stored list. The window that resets at exactly
// that moment is removed, and the one without a reset stays, however old its delivery. The window
// being recorded keeps its critical level although a warning arrives, while its delivery time
// moves to the new moment. The result is ordered by delivery time, so Date{1} comes first.
TEST(AIQuotaAlertEvaluatorTest, RecordingKeepsHighestLevelAndPrunesResetWindows)
{
    const Date later{kNow.secondsSinceReferenceDate + 10};
    const AIQuotaWindowIdentity resetSoon = shortIdentity(Date{kNow.secondsSinceReferenceDate + 10});
    const AIQuotaWindowIdentity noReset = shortIdentity(std::nullopt);
    AIQuotaAlertEvaluator evaluator{AIQuotaAlertState{{
        {shortIdentity(), AIQuotaAlertLevel::critical, kNow},
        {resetSoon, AIQuotaAlertLevel::warning, kNow},
        {noReset, AIQuotaAlertLevel::warning, Date{1}},
    }}};
    evaluator.recordDelivery(eventFor(shortIdentity(), AIQuotaAlertLevel::warning, 80), later);
    EXPECT_EQ(evaluator.state.deliveries, (std::vector<AIQuotaAlertDelivery>{
                                              {noReset, AIQuotaAlertLevel::warning, Date{1}},
                                              {shortIdentity(), AIQuotaAlertLevel::critical, later},
                                          }));

    const auto event = eventFor(noReset, AIQuotaAlertLevel::critical);
    EXPECT_TRUE(event.id().ends_with("unknown-reset:2")) << event.id();
    // The id ends in the numeric level, 2 for critical, after provider, duration and reset. A
    // missing reset gets a fixed word in its place.
    EXPECT_EQ(event.id(), "quorvel-ai:claude:300:unknown-reset:2");
}

// recordDelivery checks the event itself instead of relying on it having come from events. An
// event that fails is dropped silently and the state stays empty.
TEST(AIQuotaAlertEvaluatorTest, EventsThatDoNotQualifyAreIgnored)
{
    auto belowThreshold = eventFor(shortIdentity(), AIQuotaAlertLevel::critical, 80);
    auto thresholdZero = eventFor(shortIdentity(), AIQuotaAlertLevel::warning, 50);
    // At 50 percent the event would reach a threshold of zero, so it is the threshold itself that
    // is refused here.
    thresholdZero.threshold = 0;
    const std::pair<const char *, std::pair<AIQuotaAlertEvent, Date>> cases[] = {
        {"stale",
         {eventFor(shortIdentity(), AIQuotaAlertLevel::critical, 95, Date{kNow.secondsSinceReferenceDate - 901}),
          kNow}},
        {"from the future",
         {eventFor(shortIdentity(), AIQuotaAlertLevel::critical, 95, Date{kNow.secondsSinceReferenceDate + 1}), kNow}},
        {"below its threshold", {belowThreshold, kNow}},
        {"threshold zero", {thresholdZero, kNow}},
        {"above 100", {eventFor(shortIdentity(), AIQuotaAlertLevel::critical, 100.5), kNow}},
        {"NaN percent",
         {eventFor(shortIdentity(), AIQuotaAlertLevel::critical, std::numeric_limits<double>::quiet_NaN()), kNow}},
        {"invalid window", {eventFor({AIProvider::claude, 0, kReset}, AIQuotaAlertLevel::critical), kNow}},
        {"clock at 1970",
         {eventFor(shortIdentity(), AIQuotaAlertLevel::critical, 95, Date::fromUnixSeconds(0)),
          Date::fromUnixSeconds(0)}},
    };
    for (const auto &[name, input] : cases) {
        SCOPED_TRACE(name);
        AIQuotaAlertEvaluator evaluator;
        evaluator.recordDelivery(input.first, input.second);
        EXPECT_TRUE(evaluator.state.deliveries.empty());
    }
}

// The delivery at index i has duration i + 1 and a time i + 1 seconds before kNow, so the oldest
// is the one with duration 128. None of them has a reset, which means that pruning by reset cannot
// be what removes it.
TEST(AIQuotaAlertEvaluatorTest, CapDropsOldestAndSortsByDeliveryTime)
{
    AIQuotaAlertEvaluator evaluator;
    // Build 128 deliveries with descending times so that the cap has to sort them.
    for (int index = 0; index < 128; ++index)
        evaluator.state.deliveries.push_back({AIQuotaWindowIdentity{AIProvider::codex, index + 1, std::nullopt},
                                              AIQuotaAlertLevel::warning,
                                              Date{kNow.secondsSinceReferenceDate - 1 - index}});
    // Exactly 128 deliveries are valid, and validation does not ask for them to be in time order.
    EXPECT_EQ(stateFailure(evaluator.state), "");
    // This makes 129 for a moment. The list has to be sorted before it is cut, since cutting from
    // the front as it stands would drop the newest of the old entries.
    evaluator.recordDelivery(eventFor(shortIdentity(), AIQuotaAlertLevel::critical), kNow);
    ASSERT_EQ(evaluator.state.deliveries.size(), 128u);
    EXPECT_TRUE(std::is_sorted(
        evaluator.state.deliveries.begin(), evaluator.state.deliveries.end(), [](const auto &a, const auto &b) {
            return a.deliveredAt.secondsSinceReferenceDate < b.deliveredAt.secondsSinceReferenceDate;
        }));
    EXPECT_EQ(evaluator.state.deliveries.back().window, shortIdentity());
    for (const auto &delivery : evaluator.state.deliveries)
        EXPECT_NE(delivery.window.durationMinutes, 128) << "the oldest delivery is dropped";
}

// Checks on the whole list come before checks on single deliveries, so a repeated window is
// reported even when an earlier entry has an invalid one. Windows have to be unique whatever their
// level: a warning and a critical delivery for one window are a duplicate.
TEST(AIQuotaAlertStateTest, Validation)
{
    std::vector<AIQuotaAlertDelivery> many;
    for (int index = 0; index < 129; ++index)
        many.push_back(
            {AIQuotaWindowIdentity{AIProvider::codex, index + 1, std::nullopt}, AIQuotaAlertLevel::warning, kNow});
    const std::pair<const char *, std::pair<AIQuotaAlertState, std::string>> cases[] = {
        {"129 deliveries", {{many}, kStateMessage}},
        {"same window twice",
         {{{{shortIdentity(), AIQuotaAlertLevel::warning, kNow}, {shortIdentity(), AIQuotaAlertLevel::critical, kNow}}},
          kStateMessage}},
        {"duplicate reported before an earlier invalid window",
         {{{{{AIProvider::codex, 0, std::nullopt}, AIQuotaAlertLevel::warning, kNow},
            {shortIdentity(), AIQuotaAlertLevel::warning, kNow},
            {shortIdentity(), AIQuotaAlertLevel::warning, kNow}}},
          kStateMessage}},
        {"invalid window",
         {{{{{AIProvider::codex, 0, std::nullopt}, AIQuotaAlertLevel::warning, kNow}}}, "额度窗口身份无效。"}},
        {"delivered at 1970",
         {{{{shortIdentity(), AIQuotaAlertLevel::warning, Date::fromUnixSeconds(0)}}}, "额度提醒投递时间无效。"}},
        {"delivered at infinity",
         {{{{shortIdentity(), AIQuotaAlertLevel::warning, Date{std::numeric_limits<double>::infinity()}}}},
          "额度提醒投递时间无效。"}},
        {"empty", {{}, ""}},
    };
    for (const auto &[name, input] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(stateFailure(input.first), input.second);
    }
}

TEST(AIQuotaAlertStateTest, JsonForm)
{
    // The second delivery has no reset and a fractional time, so the round trip below also proves
    // that both survive.
    const AIQuotaAlertState state{{{shortIdentity(), AIQuotaAlertLevel::critical, kNow},
                                   {shortIdentity(std::nullopt), AIQuotaAlertLevel::warning, Date{1.5}}}};
    const Json json = state.toJson();
    // The level is written as its number and the time as seconds from the reference date, not as
    // ISO text.
    EXPECT_EQ(json["deliveries"][0],
              (Json{{"window", shortIdentity().toJson()}, {"level", 2}, {"deliveredAt", 800000000.0}}));
    EXPECT_EQ(AIQuotaAlertState::fromJson(json, ""), state);
    // An empty object is refused rather than read as a state without deliveries.
    EXPECT_THROW(AIQuotaAlertState::fromJson(Json::object(), ""), DecodingError);
    for (const char *key : {"window", "level", "deliveredAt"}) {
        SCOPED_TRACE(key);
        Json broken = json;
        broken["deliveries"][0].erase(key);
        EXPECT_THROW(AIQuotaAlertState::fromJson(broken, ""), DecodingError);
    }
    // A boolean must fail as a time instead of being taken for 1.
    Json booleanTime = json;
    booleanTime["deliveries"][0]["deliveredAt"] = true;
    EXPECT_THROW(AIQuotaAlertState::fromJson(booleanTime, ""), DecodingError);
}

} // namespace AIQuotaAlertEvaluatorTestCases
