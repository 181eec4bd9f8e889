#include "ZazovoruVoda/ServiceUsage/ProviderUsageStatus.h"

namespace ZazovoruVoda {

std::string title(ProviderUsageStatus status)
{
    switch (status) {
    case ProviderUsageStatus::pending:
        return "等待连接";
    case ProviderUsageStatus::ready:
        return "已更新";
    case ProviderUsageStatus::stale:
        return "等待更新";
    case ProviderUsageStatus::authenticationRequired:
        return "需要重新连接";
    case ProviderUsageStatus::failed:
        return "更新失败";
    }
    return {};
}

} // namespace ZazovoruVoda
