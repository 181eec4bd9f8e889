#pragma once

#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include <QString>
#include <optional>

namespace ZazovoruVoda {
struct DarireriSettings;
}

namespace QuorvelDarireri {

/// The global shortcut a recorder edits, in this order.
enum class WorkbenchShortcutTarget { workbench, darireri, applications };

/// What each shortcut is called and where its value lives.
namespace WorkbenchShortcutTargets {

/// "workbenchShortcut", "darireriShortcut", "applicationShortcut": the tail of the row's and the dialog's
/// identifiers ("qz.settings." + identifier).
QString identifier(WorkbenchShortcutTarget target);
/// "工作台", "启动器", "应用面板": used in the labels and the toast after saving.
QString title(WorkbenchShortcutTarget target);
/// The shortcut in force: the launcher always has one (its preset when no own combination is stored).
std::optional<ZazovoruVoda::BindingHotKey> currentValue(WorkbenchShortcutTarget target,
                                                        const ZazovoruVoda::DarireriSettings &settings);
/// "恢复默认" gives Alt D for the launcher; "清除" leaves the other two without a shortcut.
std::optional<ZazovoruVoda::BindingHotKey> defaultValue(WorkbenchShortcutTarget target);

} // namespace WorkbenchShortcutTargets
} // namespace QuorvelDarireri
