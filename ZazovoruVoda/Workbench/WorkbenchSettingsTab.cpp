#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

namespace ZazovoruVoda {

namespace {

struct SettingsTabTexts
{
    std::string_view title;
    std::string_view symbol;
    std::string_view subtitle;
};

SettingsTabTexts textsOf(WorkbenchSettingsTab tab)
{
    switch (tab) {
    case WorkbenchSettingsTab::general:
        return {"通用", "slider.horizontal.3", "管理启动方式、工作台入口与数据更新"};
    case WorkbenchSettingsTab::material:
        return {"外观与材质", "rectangle.on.rectangle", "工作台、启动器与浮层使用同一套外观"};
    case WorkbenchSettingsTab::darireri:
        return {"启动器", "keyboard", "调整启动方式、按键绑定与搜索"};
    case WorkbenchSettingsTab::widgets:
        return {"桌面组件", "square.grid.2x2", "管理桌面组件的显示、位置与行为"};
    case WorkbenchSettingsTab::privacy:
        return {"隐私与锁定", "checkmark.shield", "管理个人内容、数据来源与访问权限"};
    case WorkbenchSettingsTab::audit:
        return {"功能审计", "list.bullet.clipboard", "查看各模块的数据来源与可用状态"};
    }
    return {};
}

} // namespace

std::string_view title(WorkbenchSettingsTab tab)
{
    return textsOf(tab).title;
}
std::string_view symbol(WorkbenchSettingsTab tab)
{
    return textsOf(tab).symbol;
}
std::string_view subtitle(WorkbenchSettingsTab tab)
{
    return textsOf(tab).subtitle;
}

} // namespace ZazovoruVoda
