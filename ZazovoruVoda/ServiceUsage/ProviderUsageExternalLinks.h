#pragma once

#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"

#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The provider's own web page for a traffic source, which its detail page offers to open in the browser.
namespace ProviderUsageExternalLinks {

/// Host of the IPRoyal customer dashboard.
inline constexpr std::string_view kIPRoyalDashboardHost = "dashboard.iproyal.com";
/// Host of the 搬瓦工 customer web site.
inline constexpr std::string_view kBandwagonHost = "bandwagonhost.com";

/// For IPRoyal, the order's data-usage page ("https://<host>/me/orders/<number>?tab=data-usage"), but only for an
/// order number of 1 to 20 ASCII digits without leading zero, so nothing else can reach the address; none
/// otherwise. For 搬瓦工, always the service list ("https://<host>/services"), whatever the server id.
std::optional<std::string> url(const ProviderUsageConfiguration &configuration);

/// The button's title: "打开 IPRoyal 订单" or "打开搬瓦工服务".
std::string title(const ProviderUsageConfiguration &configuration);

} // namespace ProviderUsageExternalLinks
} // namespace ZazovoruVoda
