#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// How the launcher panel draws its keys. Stored by raw value.
enum class DisplayMode { full, key, name, icon, list };

template <> struct EnumCases<DisplayMode>
{
    static constexpr std::array<std::pair<DisplayMode, std::string_view>, 5> values{{
        {DisplayMode::full, "full"},
        {DisplayMode::key, "key"},
        {DisplayMode::name, "name"},
        {DisplayMode::icon, "icon"},
        {DisplayMode::list, "list"},
    }};
};

/// The mode's name on the settings page.
std::string_view title(DisplayMode mode);
/// Whether a key tile shows the binding's name.
bool showsName(DisplayMode mode);
/// Whether a key tile shows the key's letter.
bool showsKey(DisplayMode mode);
/// Edge of a key tile's icon, in points.
double iconSize(DisplayMode mode);
/// Height of one row of key tiles, in points.
double rowHeight(DisplayMode mode);
/// The panel's design width, in points (the same for every mode).
double width(DisplayMode mode);
/// The panel's design height, in points (the same for every mode).
double height(DisplayMode mode);
/// Edge of a key tile, in points (the same for every mode).
double keySize(DisplayMode mode);

} // namespace ZazovoruVoda
