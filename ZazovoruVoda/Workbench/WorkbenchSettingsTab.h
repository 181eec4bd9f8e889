#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The tabs of the workbench's settings page, in the order the page lists them. Stored by raw value; any other text
/// (compared exactly) gives no tab.
enum class WorkbenchSettingsTab { general, material, darireri, widgets, privacy, audit };

template <> struct EnumCases<WorkbenchSettingsTab>
{
    static constexpr std::array<std::pair<WorkbenchSettingsTab, std::string_view>, 6> values{{
        {WorkbenchSettingsTab::general, "general"},
        {WorkbenchSettingsTab::material, "material"},
        {WorkbenchSettingsTab::darireri, "darireri"},
        {WorkbenchSettingsTab::widgets, "widgets"},
        {WorkbenchSettingsTab::privacy, "privacy"},
        {WorkbenchSettingsTab::audit, "audit"},
    }};
};

std::string_view title(WorkbenchSettingsTab tab);
std::string_view symbol(WorkbenchSettingsTab tab);
std::string_view subtitle(WorkbenchSettingsTab tab);

} // namespace ZazovoruVoda
