#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The state of a provider's quota reading as the AI usage model judged it.
enum class AIUsageState { ready, stale, unavailable, disconnected, error };

template <> struct EnumCases<AIUsageState>
{
    static constexpr std::array<std::pair<AIUsageState, std::string_view>, 5> values{{
        {AIUsageState::ready, "ready"},
        {AIUsageState::stale, "stale"},
        {AIUsageState::unavailable, "unavailable"},
        {AIUsageState::disconnected, "disconnected"},
        {AIUsageState::error, "error"},
    }};
};

/// The status text of the usage cards.
constexpr std::string_view title(AIUsageState state)
{
    switch (state) {
    case AIUsageState::ready:
        return "已更新";
    case AIUsageState::stale:
        return "数据过期";
    case AIUsageState::unavailable:
        return "额度不可用";
    case AIUsageState::disconnected:
        return "未连接";
    case AIUsageState::error:
        return "读取失败";
    }
    return {};
}

} // namespace ZazovoruVoda
