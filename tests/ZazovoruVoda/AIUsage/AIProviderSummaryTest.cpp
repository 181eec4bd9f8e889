/*
 * Checks what a provider summary derives from its two inputs, the snapshot read from a source and
 * the plan the user declared. The helpers build both with few arguments, and table tests then
 * cover the plan text, the missing five-hour window and the plain views. The snapshot may be
 * absent, and the accessors have to give a usable answer then too.
 */
#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace AIProviderSummaryTestCases {

namespace {

// The position in durations picks the slot, not the length: the first goes to the short window and
// the second to the weekly one. That lets a test put 300 minutes in the weekly slot. An empty list
// leaves both windows unset.
AIQuotaSnapshot reading(std::optional<AIAccountPlan> plan, std::vector<std::int64_t> durations)
{
    AIQuotaSnapshot snapshot{AIProvider::codex, Date{1000}, AIQuotaSource::localSession, {}, {}, plan};
    if (!durations.empty())
        snapshot.shortWindow = AIQuotaWindow{10, durations[0], {}, {}};
    if (durations.size() > 1)
        snapshot.weeklyWindow = AIQuotaWindow{20, durations[1], {}, {}};
    return snapshot;
}

AIProviderSummary summary(AIProvider provider, std::optional<AIQuotaSnapshot> snapshot,
                          std::optional<AIAccountPlan> declared)
{
    return AIProviderSummary{provider, AIUsageState::ready, std::move(snapshot), "", declared};
}

} // namespace

// The plan is chosen in order: the snapshot's, then the declared one with a suffix marking it as a
// user setting, then a fixed text. With plus in the snapshot and pro declared, the text is "Plus"
// and isPlanDeclared is false, because the declared plan was not the one used.
TEST(AIProviderSummaryTest, PlanTextPrefersTheSourcesPlan)
{
    struct Case
    {
        const char *name;
        AIProviderSummary value;
        std::string text;
        bool declared;
    };
    const Case cases[] = {
        {"source plan wins", summary(AIProvider::codex, reading(AIAccountPlan::plus, {300}), AIAccountPlan::pro),
         "Plus", false},
        {"declared plan without snapshot plan", summary(AIProvider::codex, reading({}, {300}), AIAccountPlan::pro),
         "Pro（用户设置）", true},
        {"declared plan without snapshot", summary(AIProvider::claude, {}, AIAccountPlan::max), "Max（用户设置）",
         true},
        {"neither", summary(AIProvider::codex, reading({}, {300}), {}), "来源未提供会员信息", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.planText(), c.text);
        EXPECT_EQ(c.value.isPlanDeclared(), c.declared);
    }
}

// The answer is true when the provider is Codex, the plan in effect is one of the pro plans and
// neither slot holds a window of exactly 300 minutes. A 600-minute short window does not count,
// whereas 300 in the weekly slot does. A pro plan without a snapshot also lacks the window.
TEST(AIProviderSummaryTest, MissingFiveHourWindowOnlyForCodexProPlans)
{
    struct Case
    {
        const char *name;
        AIProviderSummary value;
        bool lacks;
    };
    const Case cases[] = {
        {"prolite with only weekly", summary(AIProvider::codex, reading({}, {10080}), AIAccountPlan::prolite), true},
        {"plus with only weekly", summary(AIProvider::codex, reading({}, {10080}), AIAccountPlan::plus), false},
        {"pro with five-hour window in weekly slot",
         summary(AIProvider::codex, reading({}, {10080, 300}), AIAccountPlan::pro), false},
        {"promax reported by the source, no snapshot window of 300",
         summary(AIProvider::codex, reading(AIAccountPlan::promax, {600}), {}), true},
        {"source plan plus overrides declared pro",
         summary(AIProvider::codex, reading(AIAccountPlan::plus, {10080}), AIAccountPlan::pro), false},
        {"pro without snapshot", summary(AIProvider::codex, {}, AIAccountPlan::pro), true},
        {"no plan", summary(AIProvider::codex, {}, {}), false},
        {"Claude never", summary(AIProvider::claude, reading({}, {10080}), AIAccountPlan::pro), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.lacksFiveHourWindow(), c.lacks);
    }
}

TEST(AIProviderSummaryTest, ViewsWithAndWithoutSnapshot)
{
    // Without a snapshot, the title and id still come from the provider, and the source text falls
    // back to a fixed sentence.
    const auto empty = summary(AIProvider::claude, {}, {});
    EXPECT_EQ(empty.title(), "Claude");
    EXPECT_EQ(empty.id(), "claude");
    EXPECT_EQ(empty.sourceText(), "尚无有效额度读数");
    EXPECT_EQ(empty.observedAt(), std::nullopt);
    EXPECT_EQ(empty.shortWindow(), std::nullopt);

    const auto full = summary(AIProvider::codex, reading({}, {300, 10080}), {});
    EXPECT_EQ(full.title(), "Codex");
    EXPECT_EQ(full.sourceText(), "Codex 本地会话额度");
    EXPECT_EQ(full.observedAt(), Date{1000});
    EXPECT_EQ(full.weeklyWindow()->durationMinutes, 10080);
}

} // namespace AIProviderSummaryTestCases
