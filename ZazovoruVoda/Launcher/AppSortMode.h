#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The order of the launcher's application view. Stored by raw value; the declaration order is the order in
/// which the settings page offers the modes.
enum class AppSortMode {
    custom,
    nameAscending,
    nameDescending,
    addedNewest,
    addedOldest,
    installedNewest,
    installedOldest,
    usedNewest,
    usedOldest,
};

template <> struct EnumCases<AppSortMode>
{
    static constexpr std::array<std::pair<AppSortMode, std::string_view>, 9> values{{
        {AppSortMode::custom, "custom"},
        {AppSortMode::nameAscending, "nameAscending"},
        {AppSortMode::nameDescending, "nameDescending"},
        {AppSortMode::addedNewest, "addedNewest"},
        {AppSortMode::addedOldest, "addedOldest"},
        {AppSortMode::installedNewest, "installedNewest"},
        {AppSortMode::installedOldest, "installedOldest"},
        {AppSortMode::usedNewest, "usedNewest"},
        {AppSortMode::usedOldest, "usedOldest"},
    }};
};

/// The mode's name on the settings page ("自定义排序", "名称正序" ...).
std::string_view title(AppSortMode mode);

} // namespace ZazovoruVoda
