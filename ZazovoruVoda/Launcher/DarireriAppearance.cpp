#include "ZazovoruVoda/Launcher/DarireriAppearance.h"

namespace ZazovoruVoda {

std::string_view title(DarireriAppearance appearance)
{
    switch (appearance) {
    case DarireriAppearance::light:
        return "青蓝琥珀";
    case DarireriAppearance::mistJade:
        return "雾青绢光";
    case DarireriAppearance::peachDune:
        return "杏桃云砂";
    case DarireriAppearance::dark:
        return "墨金";
    case DarireriAppearance::indigoTide:
        return "靛海微光";
    case DarireriAppearance::amethystNight:
        return "紫晶夜幕";
    case DarireriAppearance::system:
        return "跟随系统";
    }
    return {};
}

std::optional<bool> prefersLight(DarireriAppearance appearance)
{
    switch (appearance) {
    case DarireriAppearance::light:
    case DarireriAppearance::mistJade:
    case DarireriAppearance::peachDune:
        return true;
    case DarireriAppearance::dark:
    case DarireriAppearance::indigoTide:
    case DarireriAppearance::amethystNight:
        return false;
    case DarireriAppearance::system:
        return std::nullopt;
    }
    return std::nullopt;
}

std::string_view artworkName(DarireriAppearance appearance, bool systemIsLight)
{
    switch (appearance) {
    case DarireriAppearance::light:
        return "cyan-amber";
    case DarireriAppearance::mistJade:
        return "mist-jade";
    case DarireriAppearance::peachDune:
        return "peach-dune";
    case DarireriAppearance::dark:
        return "ink-gold";
    case DarireriAppearance::indigoTide:
        return "indigo-tide";
    case DarireriAppearance::amethystNight:
        return "amethyst-night";
    case DarireriAppearance::system:
        return systemIsLight ? "cyan-amber" : "ink-gold";
    }
    return {};
}

} // namespace ZazovoruVoda
