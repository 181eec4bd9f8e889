#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <cmath>
#include <set>

namespace ZazovoruVoda {
namespace {

constexpr double kMinimumGlassOpacity = 0.5;
constexpr double kMaximumGlassOpacity = 0.9;

const char *const kInvalidBindingHotKeys = "配置包含无效或重复的全局快捷键。";

bool containsValue(const std::map<std::string, BindingHotKey> &hotKeys, const BindingHotKey &hotKey)
{
    for (const auto &[key, candidate] : hotKeys)
        if (candidate == hotKey)
            return true;
    return false;
}

bool hasDuplicateValues(const std::map<std::string, BindingHotKey> &hotKeys)
{
    std::set<BindingHotKey> seen;
    for (const auto &[key, hotKey] : hotKeys)
        if (!seen.insert(hotKey).second)
            return true;
    return false;
}

bool isValidScanDirectory(const std::string &path)
{
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos &&
           Text::characterCount(path) <= DarireriConfiguration::kMaximumScanDirectoryCharacters;
}

} // namespace

DarireriConfiguration::DarireriConfiguration()
{
    settings.darireriHotKey = DarireriSettings::defaultDarireriHotKey;
    settings.workbenchHotKey = DarireriSettings::defaultWorkbenchHotKey;
    settings.workbenchTheme = DarireriTheme::qingbiMist;
}

std::map<std::string, BindingHotKey> DarireriConfiguration::effectiveBindingHotKeys() const
{
    std::map<std::string, BindingHotKey> effective;
    for (const auto &[key, hotKey] : bindingHotKeys)
        if (bindings.contains(key))
            effective.emplace(key, hotKey);
    if (settings.directLaunchPrefix)
        for (const auto &[key, binding] : bindings)
            if (!effective.contains(key))
                if (auto shortcut = settings.directLaunchPrefix->shortcut(key))
                    effective.emplace(key, *shortcut);
    return effective;
}

void DarireriConfiguration::validate() const
{
    if (schemaVersion != kSchemaVersion)
        throw DarireriError::unsupportedVersion(schemaVersion);

    const double opacity = settings.glassOpacity;
    if (!std::isfinite(opacity) || opacity < kMinimumGlassOpacity || opacity > kMaximumGlassOpacity)
        throw DarireriError::invalidTarget("界面不透明度须在 50% 到 90% 之间。");

    if (!settings.actionsEnabled && !settings.applicationsEnabled)
        throw DarireriError::invalidTarget("请至少保留动作面板或应用面板中的一个。");

    for (const auto &[key, binding] : bindings)
        if (!KeyboardLayout::isKey(key))
            throw DarireriError::invalidTarget("配置包含不支持的键位。");

    for (const auto &[key, hotKey] : bindingHotKeys)
        if (!KeyboardLayout::isKey(key))
            throw DarireriError::invalidTarget(kInvalidBindingHotKeys);
    if (hasDuplicateValues(bindingHotKeys))
        throw DarireriError::invalidTarget(kInvalidBindingHotKeys);
    for (const auto &key : KeyboardLayout::keys())
        if (const auto it = bindingHotKeys.find(key); it != bindingHotKeys.end())
            it->second.validate();

    if (settings.directLaunchPrefix)
        settings.directLaunchPrefix->validate();
    if (settings.darireriHotKey)
        settings.darireriHotKey->validate();

    const auto effective = effectiveBindingHotKeys();
    if (hasDuplicateValues(effective))
        throw DarireriError::invalidTarget("统一前缀与独立快捷键冲突，请调整对应键位的独立快捷键。");
    const BindingHotKey launcherHotKey = settings.effectiveDarireriHotKey();
    if (containsValue(effective, launcherHotKey))
        throw DarireriError::invalidTarget("启动器快捷键与目标快捷键重复，请选择其他组合。");

    if (const auto &hotKey = settings.applicationViewHotKey) {
        hotKey->validate();
        if (*hotKey == launcherHotKey || containsValue(effective, *hotKey))
            throw DarireriError::invalidTarget("应用视图快捷键与启动器或目标快捷键重复，请选择其他组合。");
    }
    if (const auto &hotKey = settings.workbenchHotKey) {
        hotKey->validate();
        if (*hotKey == launcherHotKey || hotKey == settings.applicationViewHotKey || containsValue(effective, *hotKey))
            throw DarireriError::invalidTarget("工作台快捷键与启动器、应用面板或目标快捷键重复，请选择其他组合。");
    }

    for (const auto &key : KeyboardLayout::keys()) {
        const auto it = bindings.find(key);
        if (it == bindings.end())
            continue;
        it->second.target.validate();
        if (Text::characterCount(it->second.alias) > kMaximumAliasCharacters)
            throw DarireriError::invalidTarget("显示名称最多 64 个字符。");
    }

    for (const auto &application : addedApplications) {
        if (application.kind != TargetKind::app)
            throw DarireriError::invalidTarget("补充应用记录无效。");
        application.validate();
    }

    if (scanDirectories.size() > kMaximumScanDirectories)
        throw DarireriError::invalidTarget("应用扫描目录无效。");
    for (const auto &directory : scanDirectories)
        if (!isValidScanDirectory(directory))
            throw DarireriError::invalidTarget("应用扫描目录无效。");

    if (applicationOrder.size() > kMaximumApplicationRecords ||
        hiddenApplications.size() > kMaximumApplicationRecords ||
        starredApplications.size() > kMaximumApplicationRecords ||
        applicationMetadata.size() > kMaximumApplicationRecords)
        throw DarireriError::invalidTarget("应用管理记录过多。");

    for (const auto &[id, metadata] : applicationMetadata)
        if (!metadata.addedAt.isFinite() || (metadata.installedAt && !metadata.installedAt->isFinite()) ||
            (metadata.lastUsedAt && !metadata.lastUsedAt->isFinite()))
            throw DarireriError::invalidTarget("应用日期记录无效。");
}

DarireriConfiguration DarireriConfiguration::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    DarireriConfiguration configuration;
    configuration.schemaVersion = reader.required<std::int64_t>("schemaVersion");
    configuration.settings = reader.required<DarireriSettings>("settings");
    configuration.bindings = reader.required<std::map<std::string, KeyBinding>>("bindings");
    configuration.bindingHotKeys = reader.valueOr<std::map<std::string, BindingHotKey>>("bindingHotKeys", {});
    configuration.addedApplications = reader.valueOr<std::vector<LaunchTarget>>("addedApplications", {});
    configuration.applicationOrder = reader.valueOr<std::vector<std::string>>("applicationOrder", {});
    configuration.scanDirectories = reader.valueOr<std::vector<std::string>>("scanDirectories", {});
    configuration.hiddenApplications = reader.valueOr<std::vector<std::string>>("hiddenApplications", {});
    configuration.starredApplications = reader.valueOr<std::vector<std::string>>("starredApplications", {});
    configuration.applicationMetadata =
        reader.valueOr<std::map<std::string, ApplicationMetadata>>("applicationMetadata", {});
    return configuration;
}

Json DarireriConfiguration::toJson() const
{
    Json json = toJsonWithoutApplicationLists();
    json["applicationOrder"] = encodeJson(applicationOrder);
    json["applicationMetadata"] = encodeJson(applicationMetadata);
    return json;
}

Json DarireriConfiguration::toJsonWithoutApplicationLists() const
{
    return Json{
        {"schemaVersion", schemaVersion},
        {"settings", settings.toJson()},
        {"bindings", encodeJson(bindings)},
        {"bindingHotKeys", encodeJson(bindingHotKeys)},
        {"addedApplications", encodeJson(addedApplications)},
        {"scanDirectories", encodeJson(scanDirectories)},
        {"hiddenApplications", encodeJson(hiddenApplications)},
        {"starredApplications", encodeJson(starredApplications)},
    };
}

} // namespace ZazovoruVoda
