#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// How the usage card grid is ordered. Stored by raw value.
enum class UsageCardSort { added, name, category };

template <> struct EnumCases<UsageCardSort>
{
    static constexpr std::array<std::pair<UsageCardSort, std::string_view>, 3> values{{
        {UsageCardSort::added, "added"},
        {UsageCardSort::name, "name"},
        {UsageCardSort::category, "category"},
    }};
};

/// The sort's name in the sort menu.
constexpr std::string_view title(UsageCardSort sort)
{
    switch (sort) {
    case UsageCardSort::added:
        return "添加时间";
    case UsageCardSort::name:
        return "名称";
    case UsageCardSort::category:
        return "分类";
    }
    return {};
}

} // namespace ZazovoruVoda
