#pragma once

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// How the memory and storage cards draw their level. Stored by raw value.
enum class DeviceMeterStyle { bar, ring };

template <> struct EnumCases<DeviceMeterStyle>
{
    static constexpr std::array<std::pair<DeviceMeterStyle, std::string_view>, 2> values{{
        {DeviceMeterStyle::bar, "bar"},
        {DeviceMeterStyle::ring, "ring"},
    }};
};

/// The user's settings of one dashboard card. The id is also the preference's identity in a layout. Sizes are
/// grid cells and are kept as given: nothing here corrects them (the layout's validation bounds them).
struct DeviceCardPreference
{
    DeviceCardID id = DeviceCardID::cpu;
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    bool visible = false;
    /// Kept for every card; only memory and storage draw with it.
    DeviceMeterStyle meter = DeviceMeterStyle::bar;

    /// All five keys are required.
    static DeviceCardPreference fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const DeviceCardPreference &, const DeviceCardPreference &) = default;
};

/// The next allowed size of `card` along one axis from the preference's current size: among the sizes whose
/// columns (`horizontal`) or rows are larger (`growing`) or smaller than the current value, the one closest to it,
/// the earlier in catalogue order on a tie. None when the card has no size further that way.
std::optional<DeviceCardSize> resized(DeviceCardID card, const DeviceCardPreference &from, bool horizontal,
                                      bool growing);

} // namespace ZazovoruVoda
