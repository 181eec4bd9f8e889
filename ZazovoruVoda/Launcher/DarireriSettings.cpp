#include "ZazovoruVoda/Launcher/DarireriSettings.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <algorithm>
#include <cmath>

namespace ZazovoruVoda {
namespace {

constexpr double kDefaultGlassOpacity = 0.7;
// Documents written before the material version accepted a wider opacity range than the redesigned glass.
constexpr double kEarlierMinimumOpacity = 0.3;
constexpr double kEarlierMaximumOpacity = 1.0;
constexpr double kMinimumOpacity = 0.5;
constexpr double kMaximumOpacity = 0.9;

} // namespace

BindingHotKey DarireriSettings::effectiveDarireriHotKey() const
{
    return darireriHotKey ? *darireriHotKey : bindingHotKey(hotKey);
}

DarireriSettings DarireriSettings::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    DarireriSettings settings;
    settings.display = reader.valueOr<DisplayMode>("display", DisplayMode::name);
    settings.hotKey = reader.valueOr<HotKeyChoice>("hotKey", HotKeyChoice::controlOptionSpace);
    settings.darireriHotKey = reader.optional<BindingHotKey>("darireriHotKey");
    settings.directLaunchPrefix = reader.optional<KeyShortcutPrefix>("directLaunchPrefix");
    settings.applicationViewHotKey = reader.optional<BindingHotKey>("applicationViewHotKey");
    settings.workbenchHotKey = reader.optional<BindingHotKey>("workbenchHotKey");
    settings.hideOnLaunch = reader.valueOr<bool>("hideOnLaunch", true);
    settings.resultLayout = reader.valueOr<ResultLayout>("resultLayout", ResultLayout::grid);
    settings.reduceMotion = reader.valueOr<bool>("reduceMotion", false);
    settings.buttonHoverCursor =
        reader.valueOr<ButtonHoverCursor>("buttonHoverCursor", ButtonHoverCursor::pointingHand);
    settings.lightAppearance = reader.valueOr<bool>("lightAppearance", false);

    // The material version is checked before the opacity is even read: a newer version may store the opacity
    // differently, and its document must be kept rather than half understood.
    const auto materialVersion = reader.optional<std::int64_t>("interfaceMaterialVersion");
    if (materialVersion && *materialVersion != kInterfaceMaterialVersion)
        throw DarireriError::invalidTarget("界面材质配置来自更新版本，原文件已保留。");
    const auto opacity = reader.optional<double>("glassOpacity");
    if (!opacity) {
        settings.glassOpacity = kDefaultGlassOpacity;
    } else if (materialVersion) {
        // The configuration's validation decides whether the value is usable.
        settings.glassOpacity = *opacity;
    } else {
        if (!std::isfinite(*opacity) || *opacity < kEarlierMinimumOpacity || *opacity > kEarlierMaximumOpacity)
            throw DarireriError::invalidTarget("原界面不透明度无效，原文件已保留。");
        settings.glassOpacity = std::clamp(*opacity, kMinimumOpacity, kMaximumOpacity);
    }
    settings.interfaceMaterialVersion = kInterfaceMaterialVersion;

    if (const auto theme = reader.optional<std::string>("workbenchTheme"))
        settings.workbenchTheme = themeFromStoredName(*theme);
    else
        settings.workbenchTheme = DarireriTheme::arWorld;
    settings.workbenchAppearance = reader.valueOr<DarireriAppearance>(
        "workbenchAppearance", settings.lightAppearance ? DarireriAppearance::light : DarireriAppearance::dark);
    settings.backgroundMotionEnabled = reader.valueOr<bool>("backgroundMotionEnabled", true);
    settings.appSort = reader.valueOr<AppSortMode>("appSort", AppSortMode::nameAscending);
    settings.defaultSearchInputMode = reader.valueOr<SearchInputMode>("defaultSearchInputMode", SearchInputMode::quick);
    settings.defaultView = reader.valueOr<DarireriDefaultView>("defaultView", DarireriDefaultView::keys);
    settings.hideUnboundKeys = reader.valueOr<bool>("hideUnboundKeys", false);
    settings.actionsEnabled = reader.valueOr<bool>("actionsEnabled", true);
    settings.applicationsEnabled = reader.valueOr<bool>("applicationsEnabled", true);
    settings.scrollSwitchesViews = reader.valueOr<bool>("scrollSwitchesViews", true);
    settings.remembersWorkbenchWindowSize = reader.valueOr<bool>("remembersWorkbenchWindowSize", false);
    return settings;
}

Json DarireriSettings::toJson() const
{
    Json json{
        {"display", encodeJson(display)},
        {"hotKey", encodeJson(hotKey)},
        {"hideOnLaunch", hideOnLaunch},
        {"resultLayout", encodeJson(resultLayout)},
        {"reduceMotion", reduceMotion},
        {"buttonHoverCursor", encodeJson(buttonHoverCursor)},
        {"lightAppearance", lightAppearance},
        {"glassOpacity", glassOpacity},
        {"workbenchTheme", encodeJson(workbenchTheme)},
        {"workbenchAppearance", encodeJson(workbenchAppearance)},
        {"backgroundMotionEnabled", backgroundMotionEnabled},
        // Only this version is readable by this build, whatever the field was set to in memory.
        {"interfaceMaterialVersion", kInterfaceMaterialVersion},
        {"appSort", encodeJson(appSort)},
        {"defaultSearchInputMode", encodeJson(defaultSearchInputMode)},
        {"defaultView", encodeJson(defaultView)},
        {"hideUnboundKeys", hideUnboundKeys},
        {"actionsEnabled", actionsEnabled},
        {"applicationsEnabled", applicationsEnabled},
        {"scrollSwitchesViews", scrollSwitchesViews},
        {"remembersWorkbenchWindowSize", remembersWorkbenchWindowSize},
    };
    setIfPresent(json, "darireriHotKey", darireriHotKey);
    setIfPresent(json, "directLaunchPrefix", directLaunchPrefix);
    setIfPresent(json, "applicationViewHotKey", applicationViewHotKey);
    setIfPresent(json, "workbenchHotKey", workbenchHotKey);
    return json;
}

} // namespace ZazovoruVoda
