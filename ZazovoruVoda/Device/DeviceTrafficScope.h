#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// Which network interfaces a traffic budget or a traffic ledger scope counts. Stored by raw value (the case name);
/// any other text makes the document unreadable.
enum class DeviceTrafficScope { all, wifi, ethernet };

template <> struct EnumCases<DeviceTrafficScope>
{
    static constexpr std::array<std::pair<DeviceTrafficScope, std::string_view>, 3> values{{
        {DeviceTrafficScope::all, "all"},
        {DeviceTrafficScope::wifi, "wifi"},
        {DeviceTrafficScope::ethernet, "ethernet"},
    }};
};

/// "全部网络", "Wi-Fi", "有线网络".
std::string_view title(DeviceTrafficScope scope);

} // namespace ZazovoruVoda
