#include "ZazovoruVoda/Device/DeviceTrafficScope.h"

namespace ZazovoruVoda {

std::string_view title(DeviceTrafficScope scope)
{
    switch (scope) {
    case DeviceTrafficScope::all:
        return "全部网络";
    case DeviceTrafficScope::wifi:
        return "Wi-Fi";
    case DeviceTrafficScope::ethernet:
        return "有线网络";
    }
    return {};
}

} // namespace ZazovoruVoda
