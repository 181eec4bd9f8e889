#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Launcher/AppSortMode.h"
#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/ButtonHoverCursor.h"
#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriDefaultView.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"
#include "ZazovoruVoda/Launcher/DisplayMode.h"
#include "ZazovoruVoda/Launcher/ResultLayout.h"
#include "ZazovoruVoda/Launcher/SearchInputMode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The launcher's settings inside the configuration document. A default-made record holds the values a settings
/// object with every key absent reads as; the default configuration differs from it (`DarireriConfiguration`).
struct DarireriSettings
{
    /// The interface material version this build reads and writes.
    static constexpr std::int64_t kInterfaceMaterialVersion = 2;
    /// Alt D, the launcher hot key of a new configuration.
    static constexpr BindingHotKey defaultDarireriHotKey{2, false, true, false, false};
    /// Alt F, the workbench hot key of a new configuration.
    static constexpr BindingHotKey defaultWorkbenchHotKey{3, false, true, false, false};

    DisplayMode display = DisplayMode::name;
    HotKeyChoice hotKey = HotKeyChoice::controlOptionSpace;
    /// A custom launcher hot key; overrides `hotKey` when set.
    std::optional<BindingHotKey> darireriHotKey;
    /// Modifiers that, with a bound key, launch its binding directly.
    std::optional<KeyShortcutPrefix> directLaunchPrefix;
    std::optional<BindingHotKey> applicationViewHotKey;
    std::optional<BindingHotKey> workbenchHotKey;
    bool hideOnLaunch = true;
    ResultLayout resultLayout = ResultLayout::grid;
    /// The program's own reduce-motion switch.
    bool reduceMotion = false;
    ButtonHoverCursor buttonHoverCursor = ButtonHoverCursor::pointingHand;
    bool lightAppearance = false;
    /// Opacity of the glass surfaces, 0.5 to 0.9 in a valid configuration.
    double glassOpacity = 0.7;
    DarireriTheme workbenchTheme = DarireriTheme::arWorld;
    DarireriAppearance workbenchAppearance = DarireriAppearance::dark;
    bool backgroundMotionEnabled = true;
    /// Always `kInterfaceMaterialVersion` after reading; written as that.
    std::int64_t interfaceMaterialVersion = kInterfaceMaterialVersion;
    AppSortMode appSort = AppSortMode::nameAscending;
    SearchInputMode defaultSearchInputMode = SearchInputMode::quick;
    DarireriDefaultView defaultView = DarireriDefaultView::keys;
    bool hideUnboundKeys = false;
    bool actionsEnabled = true;
    bool applicationsEnabled = true;
    /// A horizontal scroll may switch between the keys and the application view.
    bool scrollSwitchesViews = true;
    bool remembersWorkbenchWindowSize = false;

    /// The hot key the launcher registers: `darireriHotKey` when set, else the preset's.
    BindingHotKey effectiveDarireriHotKey() const;

    /// Every key is optional. Keys are read in a fixed order and the first that cannot be read decides the
    /// error; glass opacity of a document older than the material version is checked and brought into range, and
    /// a newer material version is refused (`DarireriError::invalidTarget`).
    static DarireriSettings fromJson(const Json &json, const std::string &path);
    /// Every key but the four optional hot keys and prefix, which appear only when set.
    Json toJson() const;

    friend bool operator==(const DarireriSettings &, const DarireriSettings &) = default;
};

} // namespace ZazovoruVoda
