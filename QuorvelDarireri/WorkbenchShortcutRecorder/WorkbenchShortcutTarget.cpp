/*
 * Maps each shortcut target to its identifier, title, current value and default. The functions
 * keep no state: the current value is read from the settings passed in. A value outside the
 * enumeration yields an empty string or no shortcut.
 */
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutTarget.h"

#include "ZazovoruVoda/Launcher/DarireriSettings.h"

namespace QuorvelDarireri::WorkbenchShortcutTargets {

QString identifier(WorkbenchShortcutTarget target)
{
    // No default case, so a compiler that checks enumeration switches can point out a target added
    // later.
    switch (target) {
    case WorkbenchShortcutTarget::workbench:
        return QStringLiteral("workbenchShortcut");
    case WorkbenchShortcutTarget::darireri:
        return QStringLiteral("darireriShortcut");
    case WorkbenchShortcutTarget::applications:
        return QStringLiteral("applicationShortcut");
    }
    return {};
}

QString title(WorkbenchShortcutTarget target)
{
    switch (target) {
    case WorkbenchShortcutTarget::workbench:
        return QStringLiteral("工作台");
    case WorkbenchShortcutTarget::darireri:
        return QStringLiteral("启动器");
    case WorkbenchShortcutTarget::applications:
        return QStringLiteral("应用面板");
    }
    return {};
}

// The workbench and application shortcuts are returned as stored and may be empty. The launcher's
// goes through effectiveDarireriHotKey, so callers need not handle its preset themselves.
std::optional<ZazovoruVoda::BindingHotKey> currentValue(WorkbenchShortcutTarget target,
                                                        const ZazovoruVoda::DarireriSettings &settings)
{
    switch (target) {
    case WorkbenchShortcutTarget::workbench:
        return settings.workbenchHotKey;
    case WorkbenchShortcutTarget::darireri:
        return settings.effectiveDarireriHotKey();
    case WorkbenchShortcutTarget::applications:
        return settings.applicationViewHotKey;
    }
    return std::nullopt;
}

// An empty result means that the default is to have no shortcut, not that the lookup failed.
std::optional<ZazovoruVoda::BindingHotKey> defaultValue(WorkbenchShortcutTarget target)
{
    if (target == WorkbenchShortcutTarget::darireri)
        return ZazovoruVoda::DarireriSettings::defaultDarireriHotKey;
    return std::nullopt;
}

} // namespace QuorvelDarireri::WorkbenchShortcutTargets
