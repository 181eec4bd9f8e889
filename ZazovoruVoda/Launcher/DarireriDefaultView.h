#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The view the launcher panel opens on. Stored by raw value.
enum class DarireriDefaultView { keys, applications };

template <> struct EnumCases<DarireriDefaultView>
{
    static constexpr std::array<std::pair<DarireriDefaultView, std::string_view>, 2> values{{
        {DarireriDefaultView::keys, "keys"},
        {DarireriDefaultView::applications, "applications"},
    }};
};

std::string_view title(DarireriDefaultView view);

} // namespace ZazovoruVoda
