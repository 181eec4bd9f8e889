#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

namespace ZazovoruVoda {

std::string_view title(WorkbenchRoute route)
{
    switch (route) {
    case WorkbenchRoute::overview:
        return "首页";
    case WorkbenchRoute::device:
        return "设备状态";
    case WorkbenchRoute::cleaning:
        return "空间清理";
    case WorkbenchRoute::calendar:
        return "日历与提醒";
    case WorkbenchRoute::ai:
        return "用量与额度";
    case WorkbenchRoute::network:
        return "网络监控";
    case WorkbenchRoute::vault:
        return "私密空间";
    case WorkbenchRoute::cards:
        return "桌面组件";
    case WorkbenchRoute::settings:
        return "设置";
    }
    return {};
}

std::string_view symbol(WorkbenchRoute route)
{
    switch (route) {
    case WorkbenchRoute::overview:
        return "rectangle.split.2x2";
    case WorkbenchRoute::device:
        return "waveform.path.ecg";
    case WorkbenchRoute::cleaning:
        return "internaldrive";
    case WorkbenchRoute::calendar:
        return "calendar";
    case WorkbenchRoute::ai:
        return "chart.bar.xaxis";
    case WorkbenchRoute::network:
        return "arrow.up.arrow.down";
    case WorkbenchRoute::vault:
        return "lock";
    case WorkbenchRoute::cards:
        return "square.grid.2x2";
    case WorkbenchRoute::settings:
        return "slider.horizontal.3";
    }
    return {};
}

} // namespace ZazovoruVoda
