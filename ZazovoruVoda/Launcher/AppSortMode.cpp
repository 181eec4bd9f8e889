#include "ZazovoruVoda/Launcher/AppSortMode.h"

namespace ZazovoruVoda {

std::string_view title(AppSortMode mode)
{
    switch (mode) {
    case AppSortMode::custom:
        return "自定义排序";
    case AppSortMode::nameAscending:
        return "名称正序";
    case AppSortMode::nameDescending:
        return "名称逆序";
    case AppSortMode::addedNewest:
        return "最近添加";
    case AppSortMode::addedOldest:
        return "最早添加";
    case AppSortMode::installedNewest:
        return "最近安装";
    case AppSortMode::installedOldest:
        return "最早安装";
    case AppSortMode::usedNewest:
        return "最近使用";
    case AppSortMode::usedOldest:
        return "最久未使用";
    }
    return {};
}

} // namespace ZazovoruVoda
