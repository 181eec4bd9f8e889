/*
 * Pins how DarireriSettings is read from JSON and written back. Input text goes through read()
 * into fromJson, which yields settings or throws; decodingErrorOf picks up errors that carry a
 * coding path, and darireriErrorOf those that refuse a value with a message. The tests cover
 * defaults, stored names, the order in which keys are read, the conversion of opacities saved
 * without a material version, and a full round trip through toJson. The last two check values
 * derived from settings: the effective hot key and the artwork name.
 */
#include "ZazovoruVoda/Launcher/DarireriSettings.h"

#include "ConfigurationTestData.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::darireriErrorOf;
using ZazovoruVodaTests::decodingErrorOf;

namespace DarireriSettingsTestCases {

namespace {

// Json::parse runs first, so malformed text would fail there and never reach fromJson. The second
// argument becomes the root of the coding paths, which is why the expected paths below start with
// "settings".
DarireriSettings read(const std::string &json)
{
    return DarireriSettings::fromJson(Json::parse(json), "settings");
}

// The first error answers a material version other than 2, the second an opacity outside the
// accepted range in a document without a version. Both messages tell the user that the original
// file was kept, so code that catches them must not write over that file.
const DarireriError kNewerMaterial = DarireriError::invalidTarget("界面材质配置来自更新版本，原文件已保留。");
const DarireriError kUnusableOpacity = DarireriError::invalidTarget("原界面不透明度无效，原文件已保留。");

} // namespace

TEST(DarireriSettingsTest, EmptyObjectReadsAsTheDocumentedDefaults)
{
    const DarireriSettings settings = read("{}");
    EXPECT_EQ(settings.display, DisplayMode::name);
    EXPECT_EQ(settings.hotKey, HotKeyChoice::controlOptionSpace);
    // The four optional shortcuts stay empty instead of being filled with a default, so callers
    // can tell "never set" from a chosen combination.
    EXPECT_FALSE(settings.darireriHotKey.has_value());
    EXPECT_FALSE(settings.directLaunchPrefix.has_value());
    EXPECT_FALSE(settings.applicationViewHotKey.has_value());
    EXPECT_FALSE(settings.workbenchHotKey.has_value());
    EXPECT_TRUE(settings.hideOnLaunch);
    EXPECT_EQ(settings.resultLayout, ResultLayout::grid);
    EXPECT_FALSE(settings.reduceMotion);
    EXPECT_EQ(settings.buttonHoverCursor, ButtonHoverCursor::pointingHand);
    EXPECT_FALSE(settings.lightAppearance);
    EXPECT_EQ(settings.glassOpacity, 0.7);
    EXPECT_EQ(settings.workbenchTheme, DarireriTheme::arWorld);
    EXPECT_EQ(settings.workbenchAppearance, DarireriAppearance::dark);
    EXPECT_TRUE(settings.backgroundMotionEnabled);
    EXPECT_EQ(settings.interfaceMaterialVersion, 2);
    EXPECT_EQ(settings.appSort, AppSortMode::nameAscending);
    EXPECT_EQ(settings.defaultSearchInputMode, SearchInputMode::quick);
    EXPECT_EQ(settings.defaultView, DarireriDefaultView::keys);
    EXPECT_FALSE(settings.hideUnboundKeys);
    EXPECT_TRUE(settings.actionsEnabled);
    EXPECT_TRUE(settings.applicationsEnabled);
    EXPECT_TRUE(settings.scrollSwitchesViews);
    EXPECT_FALSE(settings.remembersWorkbenchWindowSize);

    // Null is the same as absent, and unknown keys are ignored.
    EXPECT_EQ(read(R"({"display": null, "hideOnLaunch": null, "workbenchTheme": null, "futureKey": [1, 2]})"),
              settings);
    // The member defaults and the fallbacks used by fromJson have to agree. If one side changed
    // alone, a fresh object and an empty document would describe different settings.
    EXPECT_EQ(DarireriSettings{}, settings);
}

TEST(DarireriSettingsTest, EveryStoredRawValueReadsAndWritesBack)
{
    struct Case
    {
        const char *key;
        const char *raw;
    };
    // These strings are the stored format and need not match the C++ case names: mistJade is
    // stored as "mist-jade". Changing one would make documents that hold the old string fail to
    // load or, for a theme, silently load as another theme.
    const Case cases[] = {
        {"display", "full"},
        {"display", "key"},
        {"display", "name"},
        {"display", "icon"},
        {"display", "list"},
        {"hotKey", "controlOptionSpace"},
        {"hotKey", "optionSpace"},
        {"hotKey", "controlSpace"},
        {"resultLayout", "grid"},
        {"resultLayout", "list"},
        {"buttonHoverCursor", "pointingHand"},
        {"buttonHoverCursor", "arrow"},
        {"workbenchTheme", "qingbiMist"},
        {"workbenchTheme", "moonCloudSea"},
        {"workbenchTheme", "warmSunset"},
        {"workbenchTheme", "arWorld"},
        {"workbenchTheme", "thunderCabin"},
        {"workbenchAppearance", "light"},
        {"workbenchAppearance", "mist-jade"},
        {"workbenchAppearance", "peach-dune"},
        {"workbenchAppearance", "dark"},
        {"workbenchAppearance", "indigo-tide"},
        {"workbenchAppearance", "amethyst-night"},
        {"workbenchAppearance", "system"},
        {"appSort", "custom"},
        {"appSort", "usedOldest"},
        {"defaultSearchInputMode", "quick"},
        {"defaultSearchInputMode", "text"},
        {"defaultView", "keys"},
        {"defaultView", "applications"},
    };
    for (const auto &c : cases) {
        // The pair inside the outer braces makes an object with a single key, such as {"display":
        // "full"}, so the other settings take their defaults.
        const Json document{{c.key, c.raw}};
        const DarireriSettings settings = DarireriSettings::fromJson(document, "settings");
        EXPECT_EQ(settings.toJson().at(c.key), Json(c.raw)) << c.key << " = " << c.raw;
    }
    // The enumerations list their cases in the order the settings page offers them.
    EXPECT_EQ(allCases<DarireriAppearance>().back(), DarireriAppearance::system);
    EXPECT_EQ(allCases<DisplayMode>().front(), DisplayMode::full);
}

// Types are not converted and names are case sensitive: 1 is refused as a Boolean, "2" as a
// version, 2.5 is not cut to 2, and "Keys" does not match keys. The theme is refused here for
// being a number; an unknown theme string would be accepted.
TEST(DarireriSettingsTest, UnreadableValuesAreRefusedAtTheirKey)
{
    struct Case
    {
        const char *name;
        const char *json;
        const char *codingPath;
    };
    // A member of the wrong type is reported under its own name, as in
    // settings.directLaunchPrefix.option. A missing member is reported at the object that lacks
    // it, so the hot key without shift gives settings.darireriHotKey. A document that is not an
    // object has only the root to name.
    const Case cases[] = {
        {"unknown display", R"({"display": "huge"})", "settings.display"},
        {"unknown preset", R"({"hotKey": "commandSpace"})", "settings.hotKey"},
        {"hot key without shift",
         R"({"darireriHotKey": {"keyCode": 2, "control": false, "option": true, "command": false}})",
         "settings.darireriHotKey"},
        {"prefix flag as text", R"({"directLaunchPrefix": {"option": "yes"}})", "settings.directLaunchPrefix.option"},
        {"Boolean as number", R"({"hideOnLaunch": 1})", "settings.hideOnLaunch"},
        {"opacity as text", R"({"glassOpacity": "0.7"})", "settings.glassOpacity"},
        {"material version as text", R"({"interfaceMaterialVersion": "2"})", "settings.interfaceMaterialVersion"},
        {"material version fraction", R"({"interfaceMaterialVersion": 2.5})", "settings.interfaceMaterialVersion"},
        {"theme as number", R"({"workbenchTheme": 7})", "settings.workbenchTheme"},
        {"appearance by case name", R"({"workbenchAppearance": "mistJade"})", "settings.workbenchAppearance"},
        {"unknown sort", R"({"appSort": "popular"})", "settings.appSort"},
        {"unknown view", R"({"defaultView": "Keys"})", "settings.defaultView"},
        {"last key", R"({"remembersWorkbenchWindowSize": "no"})", "settings.remembersWorkbenchWindowSize"},
        {"not an object", R"([])", "settings"},
    };
    for (const auto &c : cases) {
        const auto error = decodingErrorOf([&] { read(c.json); });
        // ASSERT leaves the whole test on failure, which keeps the next line from dereferencing an
        // empty result. The rows after a failing one are then not run.
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->codingPath(), c.codingPath) << c.name;
    }
}

// Reading stops at the first bad key, so moving a read inside fromJson changes which path is
// reported. Together the rows fix the run lightAppearance, interfaceMaterialVersion, glassOpacity,
// workbenchTheme. Walking the keys alphabetically would not satisfy them: glassOpacity sorts
// before interfaceMaterialVersion but is read after it.
TEST(DarireriSettingsTest, FirstUnreadableKeyInReadingOrderDecides)
{
    struct Case
    {
        const char *name;
        const char *json;
        const char *codingPath;
    };
    // Each document holds two bad keys; the one read first is reported, whatever the order in the text.
    const Case cases[] = {
        {"display before hotKey", R"({"hotKey": 1, "display": 1})", "settings.display"},
        {"workbenchHotKey before hideOnLaunch", R"({"hideOnLaunch": 1, "workbenchHotKey": 1})",
         "settings.workbenchHotKey"},
        {"lightAppearance before material", R"({"glassOpacity": "x", "lightAppearance": 1})",
         "settings.lightAppearance"},
        {"material before opacity", R"({"glassOpacity": "x", "interfaceMaterialVersion": "x"})",
         "settings.interfaceMaterialVersion"},
        {"opacity before theme", R"({"workbenchTheme": 1, "glassOpacity": "x"})", "settings.glassOpacity"},
        {"appearance before motion", R"({"backgroundMotionEnabled": 1, "workbenchAppearance": 1})",
         "settings.workbenchAppearance"},
        {"appSort before input mode", R"({"defaultSearchInputMode": 1, "appSort": 1})", "settings.appSort"},
        {"scroll before window size", R"({"remembersWorkbenchWindowSize": 1, "scrollSwitchesViews": 1})",
         "settings.scrollSwitchesViews"},
    };
    for (const auto &c : cases) {
        const auto error = decodingErrorOf([&] { read(c.json); });
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->codingPath(), c.codingPath) << c.name;
    }
}

// The version decides how the opacity is treated. Without one, a value from 0.3 to 1.0 is accepted
// and then limited to 0.5 to 0.9: 0.3 becomes 0.5, 1.0 becomes 0.9 and 0.75 stays, while 0.29 and
// 1.01 are refused. With version 2 the number is taken as it stands, even 0.2. Versions 0, 1 and 3
// are refused whatever the opacity holds.
TEST(DarireriSettingsTest, MaterialVersionAndGlassOpacity)
{
    struct Case
    {
        const char *name;
        const char *json;
        std::optional<double> opacity; // none: reading fails with `error`
        std::optional<DarireriError> error;
    };
    const Case cases[] = {
        {"earlier document without opacity", R"({})", 0.7, {}},
        {"earlier 0.2 is unusable", R"({"glassOpacity": 0.2})", {}, kUnusableOpacity},
        {"earlier 0.29 is unusable", R"({"glassOpacity": 0.29})", {}, kUnusableOpacity},
        {"earlier 1.01 is unusable", R"({"glassOpacity": 1.01})", {}, kUnusableOpacity},
        {"earlier -1 is unusable", R"({"glassOpacity": -1})", {}, kUnusableOpacity},
        {"earlier 0.3 is raised", R"({"glassOpacity": 0.3})", 0.5, {}},
        {"earlier 1.0 is lowered", R"({"glassOpacity": 1.0})", 0.9, {}},
        {"earlier 1 as integer", R"({"glassOpacity": 1})", 0.9, {}},
        {"earlier 0.75 stays", R"({"glassOpacity": 0.75})", 0.75, {}},
        {"null version counts as earlier",
         R"({"interfaceMaterialVersion": null, "glassOpacity": 0.2})",
         {},
         kUnusableOpacity},
        {"version 2 without opacity", R"({"interfaceMaterialVersion": 2})", 0.7, {}},
        {"version 2 keeps 0.2 for validation", R"({"interfaceMaterialVersion": 2, "glassOpacity": 0.2})", 0.2, {}},
        {"version 2 keeps 1.0", R"({"interfaceMaterialVersion": 2, "glassOpacity": 1.0})", 1.0, {}},
        {"version 1 is newer material", R"({"interfaceMaterialVersion": 1, "glassOpacity": 0.7})", {}, kNewerMaterial},
        {"version 3 beats a bad opacity",
         R"({"interfaceMaterialVersion": 3, "glassOpacity": 0.2})",
         {},
         kNewerMaterial},
        {"version 3 beats an unreadable opacity",
         R"({"interfaceMaterialVersion": 3, "glassOpacity": "x"})",
         {},
         kNewerMaterial},
        {"version 0", R"({"interfaceMaterialVersion": 0})", {}, kNewerMaterial},
    };
    for (const auto &c : cases) {
        if (c.opacity) {
            const DarireriSettings settings = read(c.json);
            EXPECT_EQ(settings.glassOpacity, *c.opacity) << c.name;
            // A converted document is marked as version 2, and toJson writes that number. Without
            // the mark the next load would apply the old limits again, and an opacity of 1.0,
            // which version 2 may hold, would come back as 0.9.
            EXPECT_EQ(settings.interfaceMaterialVersion, 2) << c.name;
        } else {
            // The version has to be checked before the opacity is decoded. With version 3 and the
            // opacity "x", decoding first would raise an error at settings.glassOpacity instead of
            // kNewerMaterial.
            EXPECT_EQ(darireriErrorOf([&] { read(c.json); }), c.error) << c.name;
        }
    }
}

// An unknown theme string does not fail the load; it becomes arWorld, as null does. The retired
// names "dusk" and "mecha" map to thunderCabin instead. Matching is case sensitive, so "Dusk"
// counts as unknown.
TEST(DarireriSettingsTest, ThemeIsReadLeniently)
{
    const std::pair<const char *, DarireriTheme> cases[] = {
        {R"("qingbiMist")", DarireriTheme::qingbiMist},
        {R"("moonCloudSea")", DarireriTheme::moonCloudSea},
        {R"("warmSunset")", DarireriTheme::warmSunset},
        {R"("thunderCabin")", DarireriTheme::thunderCabin},
        {R"("dusk")", DarireriTheme::thunderCabin},
        {R"("mecha")", DarireriTheme::thunderCabin},
        {R"("arWorld")", DarireriTheme::arWorld},
        {R"("forest")", DarireriTheme::arWorld},
        {R"("Dusk")", DarireriTheme::arWorld},
        {R"("")", DarireriTheme::arWorld},
        {R"(null)", DarireriTheme::arWorld},
    };
    // Each stored text brings its own quotation marks and is pasted in as it is. That lets the
    // null row produce a real JSON null and not the string "null".
    for (const auto &[stored, theme] : cases)
        EXPECT_EQ(read(std::string(R"({"workbenchTheme": )") + stored + "}").workbenchTheme, theme) << stored;

    // Made from a raw value in code, only the five current names count.
    EXPECT_FALSE(enumFromRawValue<DarireriTheme>("dusk").has_value());
    EXPECT_EQ(enumFromRawValue<DarireriTheme>("warmSunset"), DarireriTheme::warmSunset);
    // Written, a retired name becomes the current raw value.
    EXPECT_EQ(read(R"({"workbenchTheme": "mecha"})").toJson().at("workbenchTheme"), Json("thunderCabin"));
}

TEST(DarireriSettingsTest, WorkbenchAppearanceFollowsLightAppearanceOnlyWhenAbsent)
{
    // lightAppearance is only a fallback: true gives light, false gives dark, and a null
    // appearance counts as absent. A stored appearance wins without regard to the flag, so
    // fromJson needs both values before it can settle this field.
    EXPECT_EQ(read(R"({"lightAppearance": true})").workbenchAppearance, DarireriAppearance::light);
    EXPECT_EQ(read(R"({"lightAppearance": false})").workbenchAppearance, DarireriAppearance::dark);
    EXPECT_EQ(read(R"({"lightAppearance": true, "workbenchAppearance": null})").workbenchAppearance,
              DarireriAppearance::light);
    EXPECT_EQ(read(R"({"lightAppearance": true, "workbenchAppearance": "indigo-tide"})").workbenchAppearance,
              DarireriAppearance::indigoTide);
    EXPECT_EQ(read(R"({"lightAppearance": false, "workbenchAppearance": "peach-dune"})").workbenchAppearance,
              DarireriAppearance::peachDune);
}

TEST(DarireriSettingsTest, WritesEveryKeyAndTheOptionalOnesOnlyWhenSet)
{
    const Json plain = DarireriSettings{}.toJson();
    // Twenty keys are written whatever their values. Each of the four optional shortcuts adds one
    // when set, which gives the 24 further down; an unset one is left out, not written as null. A
    // new setting changes these counts.
    EXPECT_EQ(plain.size(), 20u);
    for (const char *optional : {"darireriHotKey", "directLaunchPrefix", "applicationViewHotKey", "workbenchHotKey"})
        EXPECT_FALSE(plain.contains(optional)) << optional;
    EXPECT_EQ(plain.at("interfaceMaterialVersion"), Json(2));
    EXPECT_EQ(plain.at("glassOpacity"), Json(0.7));

    // Apart from applicationsEnabled and interfaceMaterialVersion, each field gets a value other
    // than its default. A key lost in writing or reading would come back as its default and break
    // the final comparison.
    DarireriSettings full;
    full.display = DisplayMode::list;
    full.hotKey = HotKeyChoice::controlSpace;
    full.darireriHotKey = BindingHotKey{2, false, true, false, false};
    // The flags stand in the order control, option, shift, command, as the written object checked
    // below shows.
    full.directLaunchPrefix = KeyShortcutPrefix{true, false, true, false};
    full.applicationViewHotKey = BindingHotKey{122, true, false, false, true};
    full.workbenchHotKey = BindingHotKey{3, false, true, true, false};
    full.hideOnLaunch = false;
    full.resultLayout = ResultLayout::list;
    full.reduceMotion = true;
    full.buttonHoverCursor = ButtonHoverCursor::arrow;
    full.lightAppearance = true;
    full.glassOpacity = 0.55;
    full.workbenchTheme = DarireriTheme::moonCloudSea;
    full.workbenchAppearance = DarireriAppearance::amethystNight;
    full.backgroundMotionEnabled = false;
    full.appSort = AppSortMode::installedOldest;
    full.defaultSearchInputMode = SearchInputMode::text;
    full.defaultView = DarireriDefaultView::applications;
    full.hideUnboundKeys = true;
    full.actionsEnabled = false;
    full.applicationsEnabled = true;
    full.scrollSwitchesViews = false;
    full.remembersWorkbenchWindowSize = true;
    const Json written = full.toJson();
    EXPECT_EQ(written.size(), 24u);
    EXPECT_EQ(written.at("directLaunchPrefix"),
              Json::parse(R"({"control": true, "option": false, "shift": true, "command": false})"));
    // The round trip goes through encoded text and not just the Json object, so it also requires
    // that 0.55 survives being printed and parsed as the same double.
    EXPECT_EQ(DarireriSettings::fromJson(Json::parse(JsonDocument::encode(written)), "settings"), full);
}

TEST(DarireriSettingsTest, MaterialVersionIsAlwaysWrittenAsTheReadableOne)
{
    // A version this build cannot read back must never reach the file.
    DarireriSettings settings;
    settings.interfaceMaterialVersion = 3;
    EXPECT_EQ(settings.toJson().at("interfaceMaterialVersion"), Json(2));
    // A document with version 3 is refused on reading, so this passes only because toJson ignores
    // the number held in the field.
    EXPECT_NO_THROW(DarireriSettings::fromJson(settings.toJson(), "settings"));
}

TEST(DarireriSettingsTest, EffectiveLauncherHotKey)
{
    DarireriSettings settings;
    // The presets share key code 49 and differ only in the first two flags, control and option.
    const std::pair<HotKeyChoice, BindingHotKey> presets[] = {
        {HotKeyChoice::controlOptionSpace, BindingHotKey{49, true, true, false, false}},
        {HotKeyChoice::optionSpace, BindingHotKey{49, false, true, false, false}},
        {HotKeyChoice::controlSpace, BindingHotKey{49, true, false, false, false}},
    };
    for (const auto &[choice, hotKey] : presets) {
        settings.hotKey = choice;
        EXPECT_EQ(settings.effectiveDarireriHotKey(), hotKey) << rawValue(choice);
    }
    // hotKey still holds controlSpace from the last loop pass, so this shows a custom shortcut
    // replacing the preset. Key code 0 must not be taken for "unset"; only an empty optional means
    // that.
    settings.darireriHotKey = BindingHotKey{0, false, false, false, true};
    EXPECT_EQ(settings.effectiveDarireriHotKey(), (BindingHotKey{0, false, false, false, true}));
    // These constants are not applied on their own: fresh settings have an empty darireriHotKey
    // and resolve to the preset with key code 49.
    EXPECT_EQ(DarireriSettings::defaultDarireriHotKey, (BindingHotKey{2, false, true, false, false}));
    EXPECT_EQ(DarireriSettings::defaultWorkbenchHotKey, (BindingHotKey{3, false, true, false, false}));
}

TEST(DarireriSettingsTest, AppearanceArtworkFollowsTheSystemOnlyForSystem)
{
    // The flag tells whether the system look is light, and it counts for the system case alone:
    // light keeps "cyan-amber" when it is false, and dark keeps "ink-gold" when it is true.
    EXPECT_EQ(artworkName(DarireriAppearance::system, true), "cyan-amber");
    EXPECT_EQ(artworkName(DarireriAppearance::system, false), "ink-gold");
    EXPECT_EQ(artworkName(DarireriAppearance::light, false), "cyan-amber");
    EXPECT_EQ(artworkName(DarireriAppearance::dark, true), "ink-gold");
    EXPECT_FALSE(prefersLight(DarireriAppearance::system).has_value());
    // An empty optional equals neither true nor false, so these two lines also require that a
    // fixed appearance gives a definite answer.
    EXPECT_EQ(prefersLight(DarireriAppearance::mistJade), true);
    EXPECT_EQ(prefersLight(DarireriAppearance::amethystNight), false);
}

} // namespace DarireriSettingsTestCases
