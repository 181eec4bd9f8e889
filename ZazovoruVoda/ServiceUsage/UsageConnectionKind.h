#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The three kinds of usage source, each a section of the usage configuration: the local AI subscriptions, the
/// traffic services and the API balances. Stored by raw value, matched exactly.
enum class UsageConnectionKind { subscription, traffic, api };

template <> struct EnumCases<UsageConnectionKind>
{
    static constexpr std::array<std::pair<UsageConnectionKind, std::string_view>, 3> values{{
        {UsageConnectionKind::subscription, "subscription"},
        {UsageConnectionKind::traffic, "traffic"},
        {UsageConnectionKind::api, "api"},
    }};
};

} // namespace ZazovoruVoda
