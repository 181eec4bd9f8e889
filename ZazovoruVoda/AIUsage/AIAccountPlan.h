#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The account plan a source reported or the user declared.
enum class AIAccountPlan { free, go, plus, pro, prolite, promax, max, team, business, enterprise, edu };

template <> struct EnumCases<AIAccountPlan>
{
    static constexpr std::array<std::pair<AIAccountPlan, std::string_view>, 11> values{{
        {AIAccountPlan::free, "free"},
        {AIAccountPlan::go, "go"},
        {AIAccountPlan::plus, "plus"},
        {AIAccountPlan::pro, "pro"},
        {AIAccountPlan::prolite, "prolite"},
        {AIAccountPlan::promax, "promax"},
        {AIAccountPlan::max, "max"},
        {AIAccountPlan::team, "team"},
        {AIAccountPlan::business, "business"},
        {AIAccountPlan::enterprise, "enterprise"},
        {AIAccountPlan::edu, "edu"},
    }};
};

/// The plan named exactly by its raw value; any other spelling ("Plus", " pro") names none.
constexpr std::optional<AIAccountPlan> accountPlanFromText(std::string_view text)
{
    return enumFromRawValue<AIAccountPlan>(text);
}

constexpr std::string_view displayName(AIAccountPlan plan)
{
    switch (plan) {
    case AIAccountPlan::free:
        return "Free";
    case AIAccountPlan::go:
        return "Go";
    case AIAccountPlan::plus:
        return "Plus";
    case AIAccountPlan::pro:
        return "Pro";
    case AIAccountPlan::prolite:
        return "Pro Lite";
    case AIAccountPlan::promax:
        return "Pro Max";
    case AIAccountPlan::max:
        return "Max";
    case AIAccountPlan::team:
        return "Team";
    case AIAccountPlan::business:
        return "Business";
    case AIAccountPlan::enterprise:
        return "Enterprise";
    case AIAccountPlan::edu:
        return "Edu";
    }
    return {};
}

} // namespace ZazovoruVoda
