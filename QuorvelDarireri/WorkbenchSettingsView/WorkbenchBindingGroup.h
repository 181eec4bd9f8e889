#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QString>
#include <array>
#include <string_view>

namespace QuorvelDarireri {

/// The target groups of the workbench binding editor, in the order of its group control.
enum class WorkbenchBindingGroup { app, web, file, action };

namespace WorkbenchBindingGroups {

inline constexpr std::array<WorkbenchBindingGroup, 4> all{WorkbenchBindingGroup::app, WorkbenchBindingGroup::web,
                                                          WorkbenchBindingGroup::file, WorkbenchBindingGroup::action};

/// "app", "web", "file", "action".
std::string_view rawValue(WorkbenchBindingGroup group);
/// "应用", "网址", "文件", "动作".
QString label(WorkbenchBindingGroup group);
/// The group a kind belongs to (tool, which the editor never offers, counts as an action).
WorkbenchBindingGroup of(ZazovoruVoda::TargetKind kind);

} // namespace WorkbenchBindingGroups

} // namespace QuorvelDarireri
