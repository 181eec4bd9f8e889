#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The eight cards of the device dashboard, in catalogue order. Stored by raw value (the case name).
enum class DeviceCardID { cpu, thermal, network, traffic, profile, memory, storage, processes };

template <> struct EnumCases<DeviceCardID>
{
    static constexpr std::array<std::pair<DeviceCardID, std::string_view>, 8> values{{
        {DeviceCardID::cpu, "cpu"},
        {DeviceCardID::thermal, "thermal"},
        {DeviceCardID::network, "network"},
        {DeviceCardID::traffic, "traffic"},
        {DeviceCardID::profile, "profile"},
        {DeviceCardID::memory, "memory"},
        {DeviceCardID::storage, "storage"},
        {DeviceCardID::processes, "processes"},
    }};
};

/// One size a card offers when the user resizes it, in grid cells, with the name the interface gives it.
struct DeviceCardSize
{
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    std::string_view title;

    friend bool operator==(const DeviceCardSize &, const DeviceCardSize &) = default;
};

/// The card's heading ("CPU 使用率", "散热与供电" ...).
std::string_view title(DeviceCardID card);
/// The name of the symbol image that stands for the card ("cpu", "fan" ...).
std::string_view symbol(DeviceCardID card);
/// The one-line description shown when the user picks cards.
std::string_view summary(DeviceCardID card);
/// The card's allowed sizes in catalogue order; never empty.
std::span<const DeviceCardSize> sizes(DeviceCardID card);
/// The smallest columns of the card's sizes.
std::int64_t minimumColumns(DeviceCardID card);
/// The smallest rows of the card's sizes.
std::int64_t minimumRows(DeviceCardID card);
/// The largest rows of the card's sizes.
std::int64_t maximumRows(DeviceCardID card);
/// True for the cards that draw a level as a bar or a ring: memory and storage.
bool supportsMeterStyle(DeviceCardID card);

} // namespace ZazovoruVoda
