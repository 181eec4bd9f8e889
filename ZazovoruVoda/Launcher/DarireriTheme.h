#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The workbench's background theme. Stored by raw value, but read leniently from documents
/// (`themeFromStoredName`).
enum class DarireriTheme { qingbiMist, moonCloudSea, warmSunset, arWorld, thunderCabin };

template <> struct EnumCases<DarireriTheme>
{
    static constexpr std::array<std::pair<DarireriTheme, std::string_view>, 5> values{{
        {DarireriTheme::qingbiMist, "qingbiMist"},
        {DarireriTheme::moonCloudSea, "moonCloudSea"},
        {DarireriTheme::warmSunset, "warmSunset"},
        {DarireriTheme::arWorld, "arWorld"},
        {DarireriTheme::thunderCabin, "thunderCabin"},
    }};
};

std::string_view title(DarireriTheme theme);
/// The name of the theme's background image resource.
std::string_view backgroundResource(DarireriTheme theme);
/// True for the three mountain landscapes.
bool isMountain(DarireriTheme theme);

/// The theme a stored text names. Themes come and go between versions, so an unknown name must not lock the user
/// out of the whole configuration: the two retired names "dusk" and "mecha" become `thunderCabin`, any other
/// unknown text `arWorld`. (`enumFromRawValue` accepts only the five raw values.)
DarireriTheme themeFromStoredName(std::string_view name);

} // namespace ZazovoruVoda
