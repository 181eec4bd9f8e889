#include "ZazovoruVoda/Launcher/DisplayMode.h"

namespace ZazovoruVoda {

std::string_view title(DisplayMode mode)
{
    switch (mode) {
    case DisplayMode::full:
        return "图标、按键与名称";
    case DisplayMode::key:
        return "图标与按键";
    case DisplayMode::name:
        return "图标与名称";
    case DisplayMode::icon:
        return "仅图标";
    case DisplayMode::list:
        return "列表";
    }
    return {};
}

bool showsName(DisplayMode mode)
{
    return mode == DisplayMode::full || mode == DisplayMode::name || mode == DisplayMode::list;
}

bool showsKey(DisplayMode mode)
{
    return mode == DisplayMode::full || mode == DisplayMode::key || mode == DisplayMode::list;
}

double iconSize(DisplayMode mode)
{
    switch (mode) {
    case DisplayMode::full:
        return 45;
    case DisplayMode::key:
        return 50;
    case DisplayMode::name:
        return 54;
    case DisplayMode::icon:
        return 57;
    case DisplayMode::list:
        return 28;
    }
    return 0;
}

double rowHeight(DisplayMode mode)
{
    switch (mode) {
    case DisplayMode::full:
        return 98;
    case DisplayMode::key:
        return 82;
    case DisplayMode::name:
        return 92;
    case DisplayMode::icon:
        return 82;
    case DisplayMode::list:
        return 48;
    }
    return 0;
}

double width(DisplayMode)
{
    return 1080;
}

double height(DisplayMode)
{
    return 560;
}

double keySize(DisplayMode)
{
    return 80;
}

} // namespace ZazovoruVoda
