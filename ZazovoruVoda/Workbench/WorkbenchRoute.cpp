#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <cstddef>
#include <iterator>

namespace ZazovoruVoda {

namespace {

// In the enumeration's order, so a route's facts are found by its position.
constexpr WorkbenchRouteFacts kWorkbenchRouteFacts[] = {
    {WorkbenchRoute::overview, "首页", "首页", "rectangle.split.2x2", "rectangle.split.2x2"},
    {WorkbenchRoute::device, "设备状态", "设备", "waveform.path.ecg", "waveform.path.ecg"},
    {WorkbenchRoute::cleaning, "空间清理", "清理", "internaldrive", "brush-cleaning"},
    {WorkbenchRoute::calendar, "日历与提醒", "日历", "calendar", "calendar"},
    {WorkbenchRoute::ai, "用量与额度", "用量", "chart.bar.xaxis", "chart.bar.xaxis"},
    {WorkbenchRoute::network, "网络监控", "网络", "arrow.up.arrow.down", "arrow.up.arrow.down"},
    {WorkbenchRoute::vault, "私密空间", "私密", "lock", "lock"},
    {WorkbenchRoute::cards, "桌面组件", "桌面组件", "square.grid.2x2", "square.grid.2x2"},
    {WorkbenchRoute::settings, "设置", "设置", "slider.horizontal.3", "gearshape"},
};

static_assert(std::size(kWorkbenchRouteFacts) == EnumCases<WorkbenchRoute>::values.size());

constexpr bool workbenchRouteFactsInOrder()
{
    for (std::size_t index = 0; index < std::size(kWorkbenchRouteFacts); ++index)
        if (kWorkbenchRouteFacts[index].route != EnumCases<WorkbenchRoute>::values[index].first)
            return false;
    return true;
}
static_assert(workbenchRouteFactsInOrder());

} // namespace

const WorkbenchRouteFacts &facts(WorkbenchRoute route)
{
    const auto index = static_cast<std::size_t>(route);
    return kWorkbenchRouteFacts[index < std::size(kWorkbenchRouteFacts) ? index : 0];
}

std::string_view title(WorkbenchRoute route)
{
    return facts(route).title;
}

std::string_view symbol(WorkbenchRoute route)
{
    return facts(route).symbol;
}

} // namespace ZazovoruVoda
