#include "ZazovoruVoda/Launcher/DarireriTheme.h"

namespace ZazovoruVoda {

std::string_view title(DarireriTheme theme)
{
    switch (theme) {
    case DarireriTheme::qingbiMist:
        return "青碧晨雾";
    case DarireriTheme::moonCloudSea:
        return "月白云海";
    case DarireriTheme::warmSunset:
        return "暖霞悬山";
    case DarireriTheme::arWorld:
        return "AR 世界";
    case DarireriTheme::thunderCabin:
        return "雷霆机舱";
    }
    return {};
}

std::string_view backgroundResource(DarireriTheme theme)
{
    switch (theme) {
    case DarireriTheme::qingbiMist:
        return "qingbi-chenwu";
    case DarireriTheme::moonCloudSea:
        return "yuebai-yunhai";
    case DarireriTheme::warmSunset:
        return "nuanxia-xuanshan";
    case DarireriTheme::arWorld:
        return "ar-world";
    case DarireriTheme::thunderCabin:
        return "thunder-cabin";
    }
    return {};
}

bool isMountain(DarireriTheme theme)
{
    return theme == DarireriTheme::qingbiMist || theme == DarireriTheme::moonCloudSea ||
           theme == DarireriTheme::warmSunset;
}

DarireriTheme themeFromStoredName(std::string_view name)
{
    if (name == "qingbiMist")
        return DarireriTheme::qingbiMist;
    if (name == "moonCloudSea")
        return DarireriTheme::moonCloudSea;
    if (name == "warmSunset")
        return DarireriTheme::warmSunset;
    if (name == "thunderCabin" || name == "dusk" || name == "mecha")
        return DarireriTheme::thunderCabin;
    return DarireriTheme::arWorld;
}

} // namespace ZazovoruVoda
