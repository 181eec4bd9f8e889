#include "ZazovoruVoda/ServiceUsage/UsageConnectionService.h"

namespace ZazovoruVoda {

std::optional<UsageConnectionService> usageConnectionServiceFromText(std::string_view text)
{
    return enumFromRawValue<UsageConnectionService>(text);
}

std::string_view title(UsageConnectionService service)
{
    switch (service) {
    case UsageConnectionService::codex:
        return "Codex 订阅";
    case UsageConnectionService::claude:
        return "Claude 订阅";
    case UsageConnectionService::deepseek:
        return "DeepSeek API";
    case UsageConnectionService::iproyal:
        return "IPRoyal";
    case UsageConnectionService::bandwagon:
        return "搬瓦工";
    }
    return {};
}

std::string_view defaultName(UsageConnectionService service)
{
    switch (service) {
    case UsageConnectionService::codex:
        return "Codex";
    case UsageConnectionService::claude:
        return "Claude";
    case UsageConnectionService::deepseek:
        return "DeepSeek API";
    case UsageConnectionService::iproyal:
        return "IPRoyal";
    case UsageConnectionService::bandwagon:
        return "搬瓦工";
    }
    return {};
}

std::optional<AIProvider> aiProvider(UsageConnectionService service)
{
    switch (service) {
    case UsageConnectionService::codex:
        return AIProvider::codex;
    case UsageConnectionService::claude:
        return AIProvider::claude;
    default:
        return std::nullopt;
    }
}

std::optional<ProviderUsageKind> providerUsageKind(UsageConnectionService service)
{
    switch (service) {
    case UsageConnectionService::iproyal:
        return ProviderUsageKind::iproyal;
    case UsageConnectionService::bandwagon:
        return ProviderUsageKind::bandwagon;
    default:
        return std::nullopt;
    }
}

UsageConnectionService usageConnectionService(AIProvider provider)
{
    return provider == AIProvider::claude ? UsageConnectionService::claude : UsageConnectionService::codex;
}

UsageConnectionService usageConnectionService(ProviderUsageKind kind)
{
    return kind == ProviderUsageKind::bandwagon ? UsageConnectionService::bandwagon : UsageConnectionService::iproyal;
}

std::string_view defaultCategoryID(UsageConnectionService service)
{
    switch (service) {
    case UsageConnectionService::codex:
    case UsageConnectionService::claude:
        return "ai-subscription";
    case UsageConnectionService::deepseek:
        return "api-balance";
    case UsageConnectionService::iproyal:
        return "static-isp";
    case UsageConnectionService::bandwagon:
        return "vps-traffic";
    }
    return {};
}

} // namespace ZazovoruVoda
