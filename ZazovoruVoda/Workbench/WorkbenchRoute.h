#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The pages of the workbench window, in the order the sidebar lists them. Stored by raw value; building a route
/// from any other text (compared exactly) gives none.
enum class WorkbenchRoute { overview, device, cleaning, calendar, ai, network, vault, cards, settings };

template <> struct EnumCases<WorkbenchRoute>
{
    static constexpr std::array<std::pair<WorkbenchRoute, std::string_view>, 9> values{{
        {WorkbenchRoute::overview, "overview"},
        {WorkbenchRoute::device, "device"},
        {WorkbenchRoute::cleaning, "cleaning"},
        {WorkbenchRoute::calendar, "calendar"},
        {WorkbenchRoute::ai, "ai"},
        {WorkbenchRoute::network, "network"},
        {WorkbenchRoute::vault, "vault"},
        {WorkbenchRoute::cards, "cards"},
        {WorkbenchRoute::settings, "settings"},
    }};
};

/// Everything the program says about one page, in one table: the core, the navigation bar and the page registry
/// all read it from here.
struct WorkbenchRouteFacts
{
    WorkbenchRoute route;
    /// The page's user-interface name ("首页", "设备状态" ...).
    std::string_view title;
    /// The name in the compact navigation bar ("设备", "清理" ...).
    std::string_view shortTitle;
    /// The symbol image that stands for the page in documents and menus ("rectangle.split.2x2" ...).
    std::string_view symbol;
    /// The icon the navigation bar draws for the page; it differs from `symbol` where the bar has a drawing of its
    /// own ("brush-cleaning") or a plainer sign ("gearshape").
    std::string_view navigationSymbol;
};

/// The facts of `route`.
const WorkbenchRouteFacts &facts(WorkbenchRoute route);
/// The page's user-interface name ("首页", "设备状态" ...).
std::string_view title(WorkbenchRoute route);
/// The name of the symbol image that stands for the page ("rectangle.split.2x2" ...); the application maps these
/// names to its icons.
std::string_view symbol(WorkbenchRoute route);

} // namespace ZazovoruVoda
