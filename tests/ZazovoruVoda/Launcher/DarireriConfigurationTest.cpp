#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"

#include "ConfigurationTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DarireriConfigurationTestCases {

namespace {

constexpr BindingHotKey kOptionA{0, false, true, false, false};
constexpr BindingHotKey kOptionD{2, false, true, false, false};
constexpr BindingHotKey kOptionF{3, false, true, false, false};
constexpr BindingHotKey kCommandE{14, false, false, false, true};
constexpr BindingHotKey kControlOptionSpace{49, true, true, false, false};

const DarireriError kUnsupportedKey = DarireriError::invalidTarget("配置包含不支持的键位。");
const DarireriError kBadBindingHotKeys = DarireriError::invalidTarget("配置包含无效或重复的全局快捷键。");
const DarireriError kNoModifier = DarireriError::invalidTarget("快捷键至少需要包含 Ctrl、Alt 或 Super 中的一个。");
const DarireriError kNoKeyName = DarireriError::invalidTarget("请选择字母、数字、方向键、功能键或空格等按键。");
const DarireriError kPrefixWithoutModifier =
    DarireriError::invalidTarget("统一前缀至少需要包含 Ctrl、Alt 或 Super 中的一个。");
const DarireriError kPrefixConflict =
    DarireriError::invalidTarget("统一前缀与独立快捷键冲突，请调整对应键位的独立快捷键。");
const DarireriError kLauncherConflict = DarireriError::invalidTarget("启动器快捷键与目标快捷键重复，请选择其他组合。");
const DarireriError kApplicationViewConflict =
    DarireriError::invalidTarget("应用视图快捷键与启动器或目标快捷键重复，请选择其他组合。");
const DarireriError kWorkbenchConflict =
    DarireriError::invalidTarget("工作台快捷键与启动器、应用面板或目标快捷键重复，请选择其他组合。");
const DarireriError kAliasTooLong = DarireriError::invalidTarget("显示名称最多 64 个字符。");
const DarireriError kBadAddedApplication = DarireriError::invalidTarget("补充应用记录无效。");
const DarireriError kBadScanDirectory = DarireriError::invalidTarget("应用扫描目录无效。");
const DarireriError kTooManyRecords = DarireriError::invalidTarget("应用管理记录过多。");
const DarireriError kBadDate = DarireriError::invalidTarget("应用日期记录无效。");
const DarireriError kOpacity = DarireriError::invalidTarget("界面不透明度须在 50% 到 90% 之间。");
const DarireriError kNoPanel = DarireriError::invalidTarget("请至少保留动作面板或应用面板中的一个。");

/// The default configuration with an application on "A" and a folder on "S".
DarireriConfiguration boundConfiguration()
{
    DarireriConfiguration configuration;
    configuration.bindings["A"] = binding(appTarget("日历", "org.gnome.Calendar"));
    configuration.bindings["S"] = binding(folderTarget("下载", "/home/user/Downloads"), "下载文件夹");
    return configuration;
}

std::vector<std::string> manyStrings(std::size_t count)
{
    std::vector<std::string> strings;
    strings.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        strings.push_back("app:/opt/apps/" + std::to_string(i) + ".desktop");
    return strings;
}

std::string repeated(const std::string &unit, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

struct ValidationCase
{
    const char *name;
    std::function<void(DarireriConfiguration &)> change;
    std::optional<DarireriError> expected; // none: passes
};

void runValidationCases(const std::vector<ValidationCase> &cases)
{
    for (const auto &c : cases) {
        DarireriConfiguration configuration = boundConfiguration();
        c.change(configuration);
        EXPECT_EQ(darireriErrorOf([&] { configuration.validate(); }), c.expected) << c.name;
    }
}

} // namespace

TEST(DarireriConfigurationTest, DefaultConfiguration)
{
    const DarireriConfiguration configuration;
    EXPECT_NO_THROW(configuration.validate());
    EXPECT_EQ(configuration.schemaVersion, 1);
    EXPECT_TRUE(configuration.bindings.empty());
    EXPECT_EQ(configuration.settings.darireriHotKey, kOptionD);
    EXPECT_EQ(configuration.settings.workbenchHotKey, kOptionF);
    EXPECT_EQ(configuration.settings.workbenchTheme, DarireriTheme::qingbiMist);
    EXPECT_EQ(configuration.settings.glassOpacity, 0.7);

    // A document with only the required keys differs from it in exactly the two hot keys and the theme.
    DarireriConfiguration minimal =
        DarireriConfiguration::fromJson(Json::parse(R"({"schemaVersion": 1, "settings": {}, "bindings": {}})"), "");
    EXPECT_NO_THROW(minimal.validate());
    EXPECT_FALSE(minimal.settings.darireriHotKey.has_value());
    EXPECT_FALSE(minimal.settings.workbenchHotKey.has_value());
    EXPECT_EQ(minimal.settings.workbenchTheme, DarireriTheme::arWorld);
    minimal.settings.darireriHotKey = kOptionD;
    minimal.settings.workbenchHotKey = kOptionF;
    minimal.settings.workbenchTheme = DarireriTheme::qingbiMist;
    EXPECT_EQ(minimal, configuration);
}

TEST(DarireriConfigurationTest, ReadingTakesDefaultsForAbsentOrNullCollections)
{
    const auto configuration = DarireriConfiguration::fromJson(Json::parse(R"({
        "schemaVersion": 1, "settings": {"display": "icon"}, "bindings": {},
        "bindingHotKeys": null, "addedApplications": null, "applicationOrder": null, "scanDirectories": null,
        "hiddenApplications": null, "starredApplications": null, "applicationMetadata": null,
        "somethingNewer": {"ignored": true}})"),
                                                               "");
    EXPECT_EQ(configuration.settings.display, DisplayMode::icon);
    EXPECT_TRUE(configuration.bindingHotKeys.empty());
    EXPECT_TRUE(configuration.addedApplications.empty());
    EXPECT_TRUE(configuration.applicationMetadata.empty());
}

TEST(DarireriConfigurationTest, UnreadableDocuments)
{
    struct Case
    {
        const char *name;
        const char *json;
        DecodingError::Kind kind;
        const char *codingPath;
    };
    const Case cases[] = {
        {"no schema version", R"({"settings": {}, "bindings": {}})", DecodingError::Kind::keyNotFound, ""},
        {"null settings", R"({"schemaVersion": 1, "settings": null, "bindings": {}})",
         DecodingError::Kind::valueNotFound, "settings"},
        {"no bindings", R"({"schemaVersion": 1, "settings": {}})", DecodingError::Kind::keyNotFound, ""},
        {"schema version as text", R"({"schemaVersion": "1", "settings": {}, "bindings": {}})",
         DecodingError::Kind::typeMismatch, "schemaVersion"},
        {"settings read before bindings", R"({"schemaVersion": 1, "settings": {"display": 3}})",
         DecodingError::Kind::typeMismatch, "settings.display"},
        {"unknown target kind",
         R"({"schemaVersion": 1, "settings": {}, "bindings": {"Q": {"alias": "", "target":
            {"kind": "program", "name": "x", "location": "/x", "keywords": ""}}}})",
         DecodingError::Kind::typeMismatch, "bindings.Q.target.kind"},
        {"binding without alias",
         R"({"schemaVersion": 1, "settings": {}, "bindings": {"Q": {"target":
            {"kind": "folder", "name": "x", "location": "/x", "keywords": ""}}}})",
         DecodingError::Kind::keyNotFound, "bindings.Q"},
        {"hot key code out of range",
         R"({"schemaVersion": 1, "settings": {}, "bindings": {}, "bindingHotKeys": {"A":
            {"keyCode": 65536, "control": true, "option": false, "shift": false, "command": false}}})",
         DecodingError::Kind::typeMismatch, "bindingHotKeys.A.keyCode"},
        {"added applications as object",
         R"({"schemaVersion": 1, "settings": {}, "bindings": {}, "addedApplications": {}})",
         DecodingError::Kind::typeMismatch, "addedApplications"},
        {"scan directory as number",
         R"({"schemaVersion": 1, "settings": {}, "bindings": {}, "scanDirectories": ["/a", 2]})",
         DecodingError::Kind::typeMismatch, "scanDirectories[1]"},
        {"metadata without addedAt",
         R"({"schemaVersion": 1, "settings": {}, "bindings": {}, "applicationMetadata": {"app:/x.desktop": {"lastUsedAt": 1}}})",
         DecodingError::Kind::keyNotFound, "applicationMetadata.app:/x.desktop"},
        {"icon that is not Base64",
         R"({"schemaVersion": 1, "settings": {}, "bindings": {"Q": {"alias": "", "target":
            {"kind": "folder", "name": "x", "location": "/x", "keywords": "", "iconData": "%%%"}}}})",
         DecodingError::Kind::dataCorrupted, "bindings.Q.target.iconData"},
        {"document is an array", R"([])", DecodingError::Kind::typeMismatch, ""},
    };
    for (const auto &c : cases) {
        const auto error = decodingErrorOf([&] { DarireriConfiguration::fromJson(Json::parse(c.json), ""); });
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind(), c.kind) << c.name;
        EXPECT_EQ(error->codingPath(), c.codingPath) << c.name;
    }
}

TEST(DarireriConfigurationTest, ReadingLeavesTheSchemaVersionToValidation)
{
    const auto configuration = DarireriConfiguration::fromJson(
        Json::parse(R"({"schemaVersion": 2, "settings": {}, "bindings": {"a": {"alias": "", "target":
            {"kind": "folder", "name": "x", "location": "/x", "keywords": ""}}}})"),
        "");
    EXPECT_EQ(configuration.schemaVersion, 2);
    const auto error = darireriErrorOf([&] { configuration.validate(); });
    EXPECT_EQ(error, DarireriError::unsupportedVersion(2));
    EXPECT_EQ(describe(error), "配置格式 2 暂不受支持，原文件已保留。");
}

TEST(DarireriConfigurationTest, WritesAllTenKeysAndReadsBackEqual)
{
    const Json empty = DarireriConfiguration().toJson();
    EXPECT_EQ(empty.size(), 10u);
    for (const char *key : {"bindingHotKeys", "addedApplications", "applicationOrder", "scanDirectories",
                            "hiddenApplications", "starredApplications", "applicationMetadata", "bindings"})
        EXPECT_TRUE(empty.at(key).empty()) << key;
    EXPECT_TRUE(empty.at("bindingHotKeys").is_object());
    EXPECT_TRUE(empty.at("scanDirectories").is_array());

    DarireriConfiguration rich = boundConfiguration();
    rich.bindings["A"].target.iconData = Bytes{0x89, 'P', 'N', 'G', 0, 255};
    rich.bindings["A"].target.bundleIdentifier = "org.gnome.Calendar";
    rich.bindings["A"].target.iconIsCustom = true;
    rich.bindings["A"].alias = " 带空格 ";
    rich.bindingHotKeys["S"] = kCommandE;
    rich.addedApplications.push_back(appTarget("Krita", "org.kde.krita"));
    rich.applicationOrder = {"app:/b.desktop", "app:/a.desktop"};
    rich.scanDirectories = {"/opt/apps"};
    rich.hiddenApplications = {"app:/c.desktop"};
    rich.starredApplications = {"app:/a.desktop"};
    rich.applicationMetadata["app:/a.desktop"] = ApplicationMetadata{Date{1.5}, std::nullopt, Date{-2}};
    const Json written = Json::parse(JsonDocument::encode(rich.toJson()));
    EXPECT_EQ(DarireriConfiguration::fromJson(written, ""), rich);
    EXPECT_EQ(written.at("bindings").at("A").at("alias"), Json(" 带空格 "));
}

TEST(DarireriConfigurationTest, ValidationRulesInOrder)
{
    const std::vector<ValidationCase> cases = {
        {"bound configuration passes", [](auto &) {}, std::nullopt},
        // 1. schema version, before anything else
        {"schema 2", [](auto &c) { c.schemaVersion = 2; }, DarireriError::unsupportedVersion(2)},
        {"schema 2 beats a bad opacity",
         [](auto &c) {
             c.schemaVersion = 2;
             c.settings.glassOpacity = 0.2;
         },
         DarireriError::unsupportedVersion(2)},
        {"schema 0", [](auto &c) { c.schemaVersion = 0; }, DarireriError::unsupportedVersion(0)},
        {"schema -1", [](auto &c) { c.schemaVersion = -1; }, DarireriError::unsupportedVersion(-1)},
        // 2. opacity
        {"opacity 0.5", [](auto &c) { c.settings.glassOpacity = 0.5; }, std::nullopt},
        {"opacity 0.9", [](auto &c) { c.settings.glassOpacity = 0.9; }, std::nullopt},
        {"opacity 0.49", [](auto &c) { c.settings.glassOpacity = 0.49; }, kOpacity},
        {"opacity 0.91", [](auto &c) { c.settings.glassOpacity = 0.91; }, kOpacity},
        {"opacity NaN", [](auto &c) { c.settings.glassOpacity = std::nan(""); }, kOpacity},
        {"opacity infinite", [](auto &c) { c.settings.glassOpacity = INFINITY; }, kOpacity},
        {"opacity before panels",
         [](auto &c) {
             c.settings.glassOpacity = 1;
             c.settings.actionsEnabled = c.settings.applicationsEnabled = false;
         },
         kOpacity},
        // 3. panels
        {"both panels off", [](auto &c) { c.settings.actionsEnabled = c.settings.applicationsEnabled = false; },
         kNoPanel},
        {"only applications", [](auto &c) { c.settings.actionsEnabled = false; }, std::nullopt},
        {"only actions", [](auto &c) { c.settings.applicationsEnabled = false; }, std::nullopt},
        // 4. binding keys
        {"lower-case binding key", [](auto &c) { c.bindings["a"] = c.bindings["A"]; }, kUnsupportedKey},
        {"special key binding", [](auto &c) { c.bindings["F1"] = c.bindings["S"]; }, kUnsupportedKey},
        {"empty binding key", [](auto &c) { c.bindings[""] = c.bindings["S"]; }, kUnsupportedKey},
        {"binding key before hot key key",
         [](auto &c) {
             c.bindings["q"] = c.bindings["S"];
             c.bindingHotKeys["q"] = kCommandE;
         },
         kUnsupportedKey},
        // 5.-7. own hot keys
        {"hot key under lower-case key", [](auto &c) { c.bindingHotKeys["q"] = kCommandE; }, kBadBindingHotKeys},
        {"hot key under Tab", [](auto &c) { c.bindingHotKeys["Tab"] = kCommandE; }, kBadBindingHotKeys},
        {"two keys, same hot key",
         [](auto &c) {
             c.bindingHotKeys["A"] = kCommandE;
             c.bindingHotKeys["S"] = kCommandE;
         },
         kBadBindingHotKeys},
        {"two unbound keys, same hot key",
         [](auto &c) {
             c.bindingHotKeys["Z"] = kCommandE;
             c.bindingHotKeys["X"] = kCommandE;
         },
         kBadBindingHotKeys},
        {"duplicate before modifier check",
         [](auto &c) {
             c.bindingHotKeys["Z"] = BindingHotKey{6, false, false, true, false};
             c.bindingHotKeys["X"] = BindingHotKey{6, false, false, true, false};
         },
         kBadBindingHotKeys},
        {"hot key with shift only",
         [](auto &c) {
             c.bindingHotKeys["A"] = BindingHotKey{0, false, false, true, false};
         },
         kNoModifier},
        {"hot key on unnamed key",
         [](auto &c) {
             c.bindingHotKeys["A"] = BindingHotKey{50, false, true, false, false};
         },
         kNoKeyName},
        {"no modifier beats unnamed key", [](auto &c) { c.bindingHotKeys["A"] = BindingHotKey{50}; }, kNoModifier},
        {"hot key on F1 with shift and control",
         [](auto &c) {
             c.bindingHotKeys["A"] = BindingHotKey{122, true, false, true, false};
         },
         std::nullopt},
        {"hot key check before prefix",
         [](auto &c) {
             c.bindingHotKeys["A"] = BindingHotKey{50, true, false, false, false};
             c.settings.directLaunchPrefix = KeyShortcutPrefix{false, false, true, false};
         },
         kNoKeyName},
        // 8. prefix
        {"prefix with shift only",
         [](auto &c) {
             c.settings.directLaunchPrefix = KeyShortcutPrefix{false, false, true, false};
         },
         kPrefixWithoutModifier},
        {"empty prefix", [](auto &c) { c.settings.directLaunchPrefix = KeyShortcutPrefix{}; }, kPrefixWithoutModifier},
        // 9. launcher hot key
        {"launcher hot key with shift only",
         [](auto &c) {
             c.settings.darireriHotKey = BindingHotKey{2, false, false, true, false};
         },
         kNoModifier},
        {"launcher hot key on unnamed key",
         [](auto &c) {
             c.settings.darireriHotKey = BindingHotKey{50, false, false, false, true};
         },
         kNoKeyName},
        // 10. prefix against own hot keys
        {"prefix combination collides with an own hot key",
         [](auto &c) {
             c.settings.directLaunchPrefix = KeyShortcutPrefix{false, true, false, false};
             c.bindingHotKeys["S"] = kOptionA;
         },
         kPrefixConflict},
        {"own hot key of S overrides its prefix combination",
         [](auto &c) {
             c.settings.directLaunchPrefix = KeyShortcutPrefix{false, true, false, false};
             c.bindingHotKeys["S"] = kCommandE;
         },
         std::nullopt},
        // 11. launcher against binding hot keys
        {"preset launcher hot key with prefix on 0",
         [](auto &c) {
             c.settings.darireriHotKey.reset();
             c.settings.directLaunchPrefix = KeyShortcutPrefix{true, true, false, false};
             c.bindings["0"] = c.bindings["S"];
         },
         std::nullopt},
        {"custom launcher hot key equal to the prefix combination of 0",
         [](auto &c) {
             c.settings.darireriHotKey = BindingHotKey{29, true, true, false, false};
             c.settings.directLaunchPrefix = KeyShortcutPrefix{true, true, false, false};
             c.bindings["0"] = c.bindings["S"];
         },
         kLauncherConflict},
        {"own hot key equal to the launcher hot key", [](auto &c) { c.bindingHotKeys["A"] = kOptionD; },
         kLauncherConflict},
        {"own hot key equal to the preset launcher hot key",
         [](auto &c) {
             c.settings.darireriHotKey.reset();
             c.bindingHotKeys["S"] = kControlOptionSpace;
         },
         kLauncherConflict},
        {"unbound key's hot key equal to the launcher hot key", [](auto &c) { c.bindingHotKeys["Z"] = kOptionD; },
         std::nullopt},
        // 12. application view hot key
        {"application view hot key", [](auto &c) { c.settings.applicationViewHotKey = kCommandE; }, std::nullopt},
        {"application view hot key without modifier",
         [](auto &c) { c.settings.applicationViewHotKey = BindingHotKey{14}; }, kNoModifier},
        {"application view equal to launcher", [](auto &c) { c.settings.applicationViewHotKey = kOptionD; },
         kApplicationViewConflict},
        {"application view equal to an own hot key",
         [](auto &c) {
             c.bindingHotKeys["A"] = kCommandE;
             c.settings.applicationViewHotKey = kCommandE;
         },
         kApplicationViewConflict},
        {"application view equal to workbench is the workbench rule",
         [](auto &c) { c.settings.applicationViewHotKey = kOptionF; }, kWorkbenchConflict},
        // 13. workbench hot key
        {"workbench equal to launcher", [](auto &c) { c.settings.workbenchHotKey = kOptionD; }, kWorkbenchConflict},
        {"workbench equal to preset launcher",
         [](auto &c) {
             c.settings.darireriHotKey.reset();
             c.settings.workbenchHotKey = kControlOptionSpace;
         },
         kWorkbenchConflict},
        {"workbench equal to an own hot key", [](auto &c) { c.bindingHotKeys["S"] = kOptionF; }, kWorkbenchConflict},
        {"workbench equal to an unbound key's hot key", [](auto &c) { c.bindingHotKeys["Z"] = kOptionF; },
         std::nullopt},
        {"workbench hot key on unnamed key",
         [](auto &c) {
             c.settings.workbenchHotKey = BindingHotKey{50, true, false, false, false};
         },
         kNoKeyName},
        {"no workbench hot key", [](auto &c) { c.settings.workbenchHotKey.reset(); }, std::nullopt},
        // 14. bindings
        {"binding with blank name", [](auto &c) { c.bindings["A"].target.name = "   "; },
         DarireriError::invalidTarget("目标名称或地址无效。")},
        {"binding app that is not a desktop entry",
         [](auto &c) { c.bindings["A"].target.location = "/usr/bin/gnome-calendar"; },
         DarireriError::invalidTarget("请选择 .desktop 应用。")},
        {"alias of 64 characters", [](auto &c) { c.bindings["S"].alias = repeated("家", 64); }, std::nullopt},
        {"alias of 64 emoji families",
         [](auto &c) { c.bindings["S"].alias = repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467", 64); },
         std::nullopt},
        {"alias of 65 characters", [](auto &c) { c.bindings["S"].alias = repeated("a", 65); }, kAliasTooLong},
        {"target checked before alias",
         [](auto &c) {
             c.bindings["S"].alias = repeated("a", 65);
             c.bindings["S"].target.location = "relative";
         },
         DarireriError::invalidTarget("请选择有效的本地目标。")},
        // 15. added applications
        {"added application", [](auto &c) { c.addedApplications.push_back(appTarget("Krita", "krita")); },
         std::nullopt},
        {"added AppImage",
         [](auto &c) {
             auto target = appTarget("Tool", "x");
             target.location = "/home/user/Applications/Tool-x86_64.AppImage";
             c.addedApplications.push_back(target);
         },
         std::nullopt},
        {"added file", [](auto &c) { c.addedApplications.push_back(folderTarget("x", "/tmp/x.desktop")); },
         kBadAddedApplication},
        {"second added application invalid",
         [](auto &c) {
             c.addedApplications.push_back(appTarget("Krita", "krita"));
             auto broken = appTarget("", "broken");
             c.addedApplications.push_back(broken);
         },
         DarireriError::invalidTarget("目标名称或地址无效。")},
        // 16. scan directories
        {"100 scan directories", [](auto &c) { c.scanDirectories = std::vector<std::string>(100, "/opt/apps"); },
         std::nullopt},
        {"101 scan directories", [](auto &c) { c.scanDirectories = std::vector<std::string>(101, "/opt/apps"); },
         kBadScanDirectory},
        {"relative scan directory",
         [](auto &c) {
             c.scanDirectories = {"/opt", "opt/apps"};
         },
         kBadScanDirectory},
        {"empty scan directory", [](auto &c) { c.scanDirectories = {""}; }, kBadScanDirectory},
        {"scan directory with NUL", [](auto &c) { c.scanDirectories = {std::string("/opt\0x", 6)}; },
         kBadScanDirectory},
        {"scan directory of 8192 characters", [](auto &c) { c.scanDirectories = {"/" + std::string(8191, 'x')}; },
         std::nullopt},
        {"scan directory of 8193 characters", [](auto &c) { c.scanDirectories = {"/" + std::string(8192, 'x')}; },
         kBadScanDirectory},
        // 17. application records
        {"50,000 hidden", [](auto &c) { c.hiddenApplications = manyStrings(50000); }, std::nullopt},
        {"50,001 hidden", [](auto &c) { c.hiddenApplications = manyStrings(50001); }, kTooManyRecords},
        {"50,001 in the order", [](auto &c) { c.applicationOrder = manyStrings(50001); }, kTooManyRecords},
        {"50,001 starred", [](auto &c) { c.starredApplications = manyStrings(50001); }, kTooManyRecords},
        {"50,001 dated",
         [](auto &c) {
             for (const auto &id : manyStrings(50001))
                 c.applicationMetadata.emplace(id, ApplicationMetadata{Date{1}, std::nullopt, std::nullopt});
         },
         kTooManyRecords},
        // 18. dates
        {"metadata without optional dates",
         [](auto &c) {
             c.applicationMetadata["app:/a.desktop"] = ApplicationMetadata{Date{10}, std::nullopt, std::nullopt};
         },
         std::nullopt},
        {"addedAt not finite",
         [](auto &c) {
             c.applicationMetadata["app:/a.desktop"] =
                 ApplicationMetadata{Date{std::nan("")}, std::nullopt, std::nullopt};
         },
         kBadDate},
        {"installedAt infinite",
         [](auto &c) {
             c.applicationMetadata["app:/a.desktop"] = ApplicationMetadata{Date{1}, Date{-INFINITY}, std::nullopt};
         },
         kBadDate},
        {"lastUsedAt not finite",
         [](auto &c) {
             c.applicationMetadata["app:/a.desktop"] = ApplicationMetadata{Date{1}, std::nullopt, Date{std::nan("")}};
         },
         kBadDate},
    };
    runValidationCases(cases);
}

TEST(DarireriConfigurationTest, EffectiveBindingHotKeys)
{
    struct Case
    {
        const char *name;
        std::function<void(DarireriConfiguration &)> change;
        std::map<std::string, BindingHotKey> expected;
    };
    const Case cases[] = {
        {"nothing set", [](auto &) {}, {}},
        {"own hot key of an unbound key is not in force", [](auto &c) { c.bindingHotKeys["Z"] = kCommandE; }, {}},
        {"own hot key of a bound key", [](auto &c) { c.bindingHotKeys["S"] = kCommandE; }, {{"S", kCommandE}}},
        {"prefix for every bound key, own hot key wins",
         [](auto &c) {
             c.settings.directLaunchPrefix = KeyShortcutPrefix{false, true, false, false};
             c.bindingHotKeys["S"] = kCommandE;
             c.bindingHotKeys["Z"] = kOptionF;
         },
         {{"A", kOptionA}, {"S", kCommandE}}},
        {"prefix is not validated here",
         [](auto &c) {
             c.settings.directLaunchPrefix = KeyShortcutPrefix{false, false, true, false};
         },
         {{"A", BindingHotKey{0, false, false, true, false}}, {"S", BindingHotKey{1, false, false, true, false}}}},
        {"a binding under an unsupported key gets no prefix combination",
         [](auto &c) {
             c.bindings.erase("S");
             c.bindings["a"] = c.bindings["A"];
             c.settings.directLaunchPrefix = KeyShortcutPrefix{true, false, false, true};
         },
         {{"A", BindingHotKey{0, true, false, false, true}}}},
    };
    for (const auto &c : cases) {
        DarireriConfiguration configuration = boundConfiguration();
        c.change(configuration);
        EXPECT_EQ(configuration.effectiveBindingHotKeys(), c.expected) << c.name;
    }
}

} // namespace DarireriConfigurationTestCases
