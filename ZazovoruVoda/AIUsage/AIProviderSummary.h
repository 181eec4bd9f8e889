#pragma once

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/AIUsage/AIUsageState.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// What an AI usage card shows for one provider: its current reading, the state the model judged it in and the
/// plan the user declared. Not stored.
struct AIProviderSummary
{
    AIProvider provider = AIProvider::codex;
    AIUsageState state = AIUsageState::disconnected;
    std::optional<AIQuotaSnapshot> snapshot;
    /// A line of explanation the AI usage model writes for the card.
    std::string detail;
    std::optional<AIAccountPlan> declaredPlan;

    std::string_view id() const { return rawValue(provider); }
    std::string_view title() const;
    std::optional<AIQuotaWindow> shortWindow() const;
    std::optional<AIQuotaWindow> weeklyWindow() const;
    std::optional<Date> observedAt() const;
    /// The reading's origin, or "尚无有效额度读数" without a reading.
    std::string_view sourceText() const;
    /// The plan the reading reports, else the declared one.
    std::optional<AIAccountPlan> effectivePlan() const;
    /// True when the shown plan is the user's declaration rather than the source's report.
    bool isPlanDeclared() const;
    /// The plan's name, marked "（用户设置）" when declared; "来源未提供会员信息" without a plan.
    std::string planText() const;
    /// A Codex Pro, Pro Lite or Pro Max account whose reading has no five-hour window: the card says the window
    /// is missing instead of showing nothing.
    bool lacksFiveHourWindow() const;

    friend bool operator==(const AIProviderSummary &, const AIProviderSummary &) = default;
};

} // namespace ZazovoruVoda
