#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageKind.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The five services a usage connection can belong to, in the order of the connection sheet's service picker. The
/// raw value is the case name and the service's identity.
enum class UsageConnectionService { codex, claude, deepseek, iproyal, bandwagon };

template <> struct EnumCases<UsageConnectionService>
{
    static constexpr std::array<std::pair<UsageConnectionService, std::string_view>, 5> values{{
        {UsageConnectionService::codex, "codex"},
        {UsageConnectionService::claude, "claude"},
        {UsageConnectionService::deepseek, "deepseek"},
        {UsageConnectionService::iproyal, "iproyal"},
        {UsageConnectionService::bandwagon, "bandwagon"},
    }};
};

/// Exactly one of the five raw values names a service; any other text names none.
std::optional<UsageConnectionService> usageConnectionServiceFromText(std::string_view text);
/// The picker's label: "Codex 订阅", "Claude 订阅", "DeepSeek API", "IPRoyal", "搬瓦工".
std::string_view title(UsageConnectionService service);
/// The card name a new connection of the service starts with.
std::string_view defaultName(UsageConnectionService service);
/// The local subscription behind the service, for Codex and Claude only.
std::optional<AIProvider> aiProvider(UsageConnectionService service);
/// The traffic provider behind the service, for IPRoyal and 搬瓦工 only.
std::optional<ProviderUsageKind> providerUsageKind(UsageConnectionService service);
UsageConnectionService usageConnectionService(AIProvider provider);
UsageConnectionService usageConnectionService(ProviderUsageKind kind);
/// The card category a connection of the service files under until the user chooses one: "ai-subscription",
/// "api-balance", "static-isp" or "vps-traffic" (the presentation resolves the last two to the traffic category).
std::string_view defaultCategoryID(UsageConnectionService service);

} // namespace ZazovoruVoda
