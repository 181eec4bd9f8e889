/*
 * Translates binding groups into raw strings and display labels, and target kinds into groups. No
 * switch has a default label; the return after each one answers for a value outside the
 * enumerators: app for the raw string and the group, an empty string for the label.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingGroup.h"

namespace QuorvelDarireri::WorkbenchBindingGroups {

using ZazovoruVoda::TargetKind;

std::string_view rawValue(WorkbenchBindingGroup group)
{
    switch (group) {
    case WorkbenchBindingGroup::app:
        return "app";
    case WorkbenchBindingGroup::web:
        return "web";
    case WorkbenchBindingGroup::file:
        return "file";
    case WorkbenchBindingGroup::action:
        return "action";
    }
    return "app";
}

QString label(WorkbenchBindingGroup group)
{
    switch (group) {
    case WorkbenchBindingGroup::app:
        return QStringLiteral("应用");
    case WorkbenchBindingGroup::web:
        return QStringLiteral("网址");
    case WorkbenchBindingGroup::file:
        return QStringLiteral("文件");
    case WorkbenchBindingGroup::action:
        return QStringLiteral("动作");
    }
    return {};
}

// Folds seven kinds into four groups, so the way back is not unique: file and folder both give
// file, while shortcut, shell and tool all give action.
WorkbenchBindingGroup of(TargetKind kind)
{
    switch (kind) {
    case TargetKind::app:
        return WorkbenchBindingGroup::app;
    case TargetKind::web:
        return WorkbenchBindingGroup::web;
    case TargetKind::file:
    case TargetKind::folder:
        return WorkbenchBindingGroup::file;
    case TargetKind::shortcut:
    case TargetKind::shell:
    case TargetKind::tool:
        return WorkbenchBindingGroup::action;
    }
    return WorkbenchBindingGroup::app;
}

} // namespace QuorvelDarireri::WorkbenchBindingGroups
