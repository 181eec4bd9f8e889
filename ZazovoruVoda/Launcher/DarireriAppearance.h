#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The colour scheme of launcher and workbench. Stored by raw value, which differs from the case name
/// ("mist-jade" for `mistJade`).
enum class DarireriAppearance { light, mistJade, peachDune, dark, indigoTide, amethystNight, system };

template <> struct EnumCases<DarireriAppearance>
{
    static constexpr std::array<std::pair<DarireriAppearance, std::string_view>, 7> values{{
        {DarireriAppearance::light, "light"},
        {DarireriAppearance::mistJade, "mist-jade"},
        {DarireriAppearance::peachDune, "peach-dune"},
        {DarireriAppearance::dark, "dark"},
        {DarireriAppearance::indigoTide, "indigo-tide"},
        {DarireriAppearance::amethystNight, "amethyst-night"},
        {DarireriAppearance::system, "system"},
    }};
};

std::string_view title(DarireriAppearance appearance);
/// True for the light schemes, false for the dark ones, none for `system`, which follows the system.
std::optional<bool> prefersLight(DarireriAppearance appearance);
/// The name of the scheme's artwork; `system` takes the light or the dark default by the system's appearance.
std::string_view artworkName(DarireriAppearance appearance, bool systemIsLight);

} // namespace ZazovoruVoda
