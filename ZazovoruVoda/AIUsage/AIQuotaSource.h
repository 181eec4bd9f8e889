#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// Where a quota reading came from.
enum class AIQuotaSource { localSession, claudeStatusLine, claudeCLI, imported, manual };

template <> struct EnumCases<AIQuotaSource>
{
    static constexpr std::array<std::pair<AIQuotaSource, std::string_view>, 5> values{{
        {AIQuotaSource::localSession, "localSession"},
        {AIQuotaSource::claudeStatusLine, "claudeStatusLine"},
        {AIQuotaSource::claudeCLI, "claudeCLI"},
        {AIQuotaSource::imported, "imported"},
        {AIQuotaSource::manual, "manual"},
    }};
};

/// The reading's origin as the pages print it.
constexpr std::string_view displayName(AIQuotaSource source)
{
    switch (source) {
    case AIQuotaSource::localSession:
        return "Codex 本地会话额度";
    case AIQuotaSource::claudeStatusLine:
        return "Claude 官方状态栏读数";
    case AIQuotaSource::claudeCLI:
        return "Claude 官方客户端额度";
    case AIQuotaSource::imported:
        return "用户导入的额度读数";
    case AIQuotaSource::manual:
        return "用户手动记录";
    }
    return {};
}

} // namespace ZazovoruVoda
