#include "ZazovoruVoda/Device/DeviceCardID.h"

#include <algorithm>

namespace ZazovoruVoda {
namespace {

constexpr std::array<DeviceCardSize, 3> kCPUSizes{{{4, 4, "趋势"}, {6, 4, "宽幅趋势"}, {8, 5, "完整趋势"}}};
constexpr std::array<DeviceCardSize, 2> kThermalSizes{{{4, 4, "摘要"}, {6, 3, "横向摘要"}}};
constexpr std::array<DeviceCardSize, 2> kNetworkSizes{{{4, 4, "趋势"}, {6, 5, "完整趋势"}}};
constexpr std::array<DeviceCardSize, 2> kTrafficSizes{{{4, 4, "今日摘要"}, {6, 4, "宽幅摘要"}}};
constexpr std::array<DeviceCardSize, 5> kProfileSizes{
    {{4, 4, "紧凑档案"}, {4, 8, "完整档案"}, {12, 4, "横向档案"}, {12, 3, "设备横条"}, {12, 2, "信息条"}}};
constexpr std::array<DeviceCardSize, 2> kGaugeSizes{{{4, 4, "摘要"}, {6, 5, "展开信息"}}};
constexpr std::array<DeviceCardSize, 3> kProcessSizes{{{4, 4, "摘要"}, {6, 4, "宽幅列表"}, {6, 5, "扩展列表"}}};

} // namespace

std::string_view title(DeviceCardID card)
{
    switch (card) {
    case DeviceCardID::cpu:
        return "CPU 使用率";
    case DeviceCardID::thermal:
        return "散热与供电";
    case DeviceCardID::network:
        return "网络速度";
    case DeviceCardID::traffic:
        return "今日流量";
    case DeviceCardID::profile:
        return "设备档案";
    case DeviceCardID::memory:
        return "内存";
    case DeviceCardID::storage:
        return "存储空间";
    case DeviceCardID::processes:
        return "活跃进程";
    }
    return {};
}

std::string_view symbol(DeviceCardID card)
{
    switch (card) {
    case DeviceCardID::cpu:
        return "cpu";
    case DeviceCardID::thermal:
        return "fan";
    case DeviceCardID::network:
        return "arrow.up.arrow.down";
    case DeviceCardID::traffic:
        return "chart.bar";
    case DeviceCardID::profile:
        return "laptopcomputer";
    case DeviceCardID::memory:
        return "memorychip";
    case DeviceCardID::storage:
        return "internaldrive";
    case DeviceCardID::processes:
        return "macwindow";
    }
    return {};
}

std::string_view summary(DeviceCardID card)
{
    switch (card) {
    case DeviceCardID::cpu:
        return "整机使用率与负载趋势";
    case DeviceCardID::thermal:
        return "温度、风扇、供电与温度提醒";
    case DeviceCardID::network:
        return "上下行速率与实时趋势";
    case DeviceCardID::traffic:
        return "实时网速与今日已记录流量";
    case DeviceCardID::profile:
        return "型号、芯片与硬件信息";
    case DeviceCardID::memory:
        return "占用、可用与内存压力";
    case DeviceCardID::storage:
        return "可用空间、已用容量与卷信息";
    case DeviceCardID::processes:
        return "高占用进程与资源快照";
    }
    return {};
}

std::span<const DeviceCardSize> sizes(DeviceCardID card)
{
    switch (card) {
    case DeviceCardID::cpu:
        return kCPUSizes;
    case DeviceCardID::thermal:
        return kThermalSizes;
    case DeviceCardID::network:
        return kNetworkSizes;
    case DeviceCardID::traffic:
        return kTrafficSizes;
    case DeviceCardID::profile:
        return kProfileSizes;
    case DeviceCardID::memory:
        return kGaugeSizes;
    case DeviceCardID::storage:
        return kGaugeSizes;
    case DeviceCardID::processes:
        return kProcessSizes;
    }
    return kGaugeSizes;
}

std::int64_t minimumColumns(DeviceCardID card)
{
    const auto all = sizes(card);
    return std::ranges::min(all, {}, &DeviceCardSize::columns).columns;
}

std::int64_t minimumRows(DeviceCardID card)
{
    const auto all = sizes(card);
    return std::ranges::min(all, {}, &DeviceCardSize::rows).rows;
}

std::int64_t maximumRows(DeviceCardID card)
{
    const auto all = sizes(card);
    return std::ranges::max(all, {}, &DeviceCardSize::rows).rows;
}

bool supportsMeterStyle(DeviceCardID card)
{
    return card == DeviceCardID::memory || card == DeviceCardID::storage;
}

} // namespace ZazovoruVoda
