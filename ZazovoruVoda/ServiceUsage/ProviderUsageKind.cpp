#include "ZazovoruVoda/ServiceUsage/ProviderUsageKind.h"

namespace ZazovoruVoda {

std::string displayName(ProviderUsageKind kind)
{
    switch (kind) {
    case ProviderUsageKind::iproyal:
        return "IPRoyal";
    case ProviderUsageKind::bandwagon:
        return "搬瓦工";
    }
    return {};
}

} // namespace ZazovoruVoda
