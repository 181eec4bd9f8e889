#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <algorithm>

namespace ZazovoruVoda {

std::string_view AIProviderSummary::title() const
{
    return displayName(provider);
}

std::optional<AIQuotaWindow> AIProviderSummary::shortWindow() const
{
    return snapshot ? snapshot->shortWindow : std::nullopt;
}

std::optional<AIQuotaWindow> AIProviderSummary::weeklyWindow() const
{
    return snapshot ? snapshot->weeklyWindow : std::nullopt;
}

std::optional<Date> AIProviderSummary::observedAt() const
{
    return snapshot ? std::optional<Date>(snapshot->observedAt) : std::nullopt;
}

std::string_view AIProviderSummary::sourceText() const
{
    return snapshot ? displayName(snapshot->source) : "尚无有效额度读数";
}

std::optional<AIAccountPlan> AIProviderSummary::effectivePlan() const
{
    if (snapshot && snapshot->accountPlan)
        return snapshot->accountPlan;
    return declaredPlan;
}

bool AIProviderSummary::isPlanDeclared() const
{
    if (snapshot && snapshot->accountPlan)
        return false;
    return declaredPlan.has_value();
}

std::string AIProviderSummary::planText() const
{
    const auto plan = effectivePlan();
    if (!plan)
        return "来源未提供会员信息";
    std::string text(displayName(*plan));
    if (isPlanDeclared())
        text += "（用户设置）";
    return text;
}

bool AIProviderSummary::lacksFiveHourWindow() const
{
    if (provider != AIProvider::codex)
        return false;
    const auto plan = effectivePlan();
    if (plan != AIAccountPlan::pro && plan != AIAccountPlan::prolite && plan != AIAccountPlan::promax)
        return false;
    if (!snapshot)
        return true;
    const auto windows = snapshot->windows();
    return std::none_of(windows.begin(), windows.end(), [](const AIQuotaWindow &window) {
        return window.durationMinutes == AIQuotaWindow::kFiveHourDurationMinutes;
    });
}

} // namespace ZazovoruVoda
