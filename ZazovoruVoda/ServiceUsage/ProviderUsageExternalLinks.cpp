#include "ZazovoruVoda/ServiceUsage/ProviderUsageExternalLinks.h"

#include <algorithm>

namespace ZazovoruVoda::ProviderUsageExternalLinks {
namespace {

constexpr std::size_t kMaximumOrderDigits = 20;

bool isOrderNumber(std::string_view text)
{
    return !text.empty() && text.size() <= kMaximumOrderDigits && text.front() != '0' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<std::string> url(const ProviderUsageConfiguration &configuration)
{
    switch (configuration.kind) {
    case ProviderUsageKind::iproyal:
        if (!isOrderNumber(configuration.resourceID))
            return std::nullopt;
        return "https://" + std::string(kIPRoyalDashboardHost) + "/me/orders/" + configuration.resourceID +
               "?tab=data-usage";
    case ProviderUsageKind::bandwagon:
        return "https://" + std::string(kBandwagonHost) + "/services";
    }
    return std::nullopt;
}

std::string title(const ProviderUsageConfiguration &configuration)
{
    switch (configuration.kind) {
    case ProviderUsageKind::iproyal:
        return "打开 IPRoyal 订单";
    case ProviderUsageKind::bandwagon:
        return "打开搬瓦工服务";
    }
    return {};
}

} // namespace ZazovoruVoda::ProviderUsageExternalLinks
