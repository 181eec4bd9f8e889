#include "ZazovoruVoda/Launcher/DarireriBindingMutation.h"

#include "ConfigurationTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DarireriBindingMutationTestCases {

namespace {

const DarireriError kUnsupportedKey = DarireriError::invalidTarget("不支持这个键位。");
constexpr BindingHotKey kCommandE{14, false, false, false, true};

LaunchTarget calendar()
{
    return appTarget("日历", "org.gnome.Calendar");
}

/// The calendar on Q with its own hot key, a folder on F.
DarireriConfiguration configurationWithCalendarOnQ()
{
    DarireriConfiguration configuration;
    configuration.bindings["Q"] = binding(calendar());
    configuration.bindingHotKeys["Q"] = kCommandE;
    configuration.bindings["F"] = binding(folderTarget("下载", "/home/user/Downloads"));
    return configuration;
}

} // namespace

TEST(DarireriBindingMutationTest, DuplicateApplicationKey)
{
    struct Case
    {
        const char *name;
        std::map<std::string, KeyBinding> bindings;
        KeyBinding candidate;
        std::string key;
        std::optional<std::string> expected;
    };
    LaunchTarget calendarAsFolder = calendar();
    calendarAsFolder.kind = TargetKind::folder;
    LaunchTarget renamedCalendar = calendar();
    renamedCalendar.name = "Kalender";
    const Case cases[] = {
        {"same application elsewhere", {{"Q", binding(calendar())}}, binding(calendar()), "W", "Q"},
        {"same location, other name", {{"Q", binding(renamedCalendar)}}, binding(calendar()), "W", "Q"},
        {"its own key is skipped", {{"Q", binding(calendar())}}, binding(calendar()), "Q", std::nullopt},
        {"first in keyboard order, not in text order",
         {{"A", binding(calendar())}, {"Q", binding(calendar())}},
         binding(calendar()),
         "W",
         "Q"},
        {"another path is another application",
         {{"Q", binding(appTarget("日历", "other"))}},
         binding(calendar()),
         "W",
         std::nullopt},
        {"folders may sit on several keys",
         {{"Q", binding(folderTarget("x", "/srv"))}},
         binding(folderTarget("x", "/srv")),
         "W",
         std::nullopt},
        {"a folder at the application's path is not the application",
         {{"Q", binding(calendarAsFolder)}},
         binding(calendar()),
         "W",
         std::nullopt},
        {"a binding under a non-layout key is not looked at",
         {{"q", binding(calendar())}},
         binding(calendar()),
         "W",
         std::nullopt},
    };
    for (const auto &c : cases) {
        DarireriConfiguration configuration;
        configuration.bindings = c.bindings;
        EXPECT_EQ(DarireriBindingMutation::duplicateApplicationKey(c.candidate, c.key, configuration), c.expected)
            << c.name;
    }
}

TEST(DarireriBindingMutationTest, Refusals)
{
    struct Case
    {
        const char *name;
        std::optional<KeyBinding> binding;
        std::string key;
        bool movingDuplicate;
        DarireriError expected;
    };
    const Case cases[] = {
        {"lower-case key", binding(folderTarget("x", "/srv")), "w", false, kUnsupportedKey},
        {"special key", binding(folderTarget("x", "/srv")), "Tab", false, kUnsupportedKey},
        {"unsupported key before an invalid target", binding(folderTarget("", "")), "F1", false, kUnsupportedKey},
        {"unsupported key without a binding", std::nullopt, "", false, kUnsupportedKey},
        {"invalid target", binding(folderTarget("x", "srv")), "W", false,
         DarireriError::invalidTarget("请选择有效的本地目标。")},
        {"alias of 65 characters", binding(folderTarget("x", "/srv"), std::string(65, 'a')), "W", false,
         DarireriError::invalidTarget("显示名称最多 64 个字符。")},
        {"alias checked before the duplicate", binding(calendar(), std::string(65, 'a')), "W", false,
         DarireriError::invalidTarget("显示名称最多 64 个字符。")},
        {"application already on Q", binding(calendar()), "W", false,
         DarireriError::invalidTarget("这个应用已绑定在 Q，需要确认移动。")},
    };
    const DarireriConfiguration configuration = configurationWithCalendarOnQ();
    for (const auto &c : cases)
        EXPECT_EQ(darireriErrorOf(
                      [&] { DarireriBindingMutation::replacing(c.binding, c.key, configuration, c.movingDuplicate); }),
                  c.expected)
            << c.name;
}

TEST(DarireriBindingMutationTest, MovingAnApplicationTakesItsOldKeyAndHotKeyAway)
{
    const DarireriConfiguration original = configurationWithCalendarOnQ();
    const DarireriConfiguration moved =
        DarireriBindingMutation::replacing(binding(calendar(), "日程"), "W", original, true);

    EXPECT_FALSE(moved.bindings.contains("Q"));
    EXPECT_FALSE(moved.bindingHotKeys.contains("Q"));
    EXPECT_EQ(moved.bindings.at("W"), binding(calendar(), "日程"));
    EXPECT_EQ(moved.bindings.at("F"), original.bindings.at("F"));
}

// An application found on several keys (a configuration written before the rule, or by hand) ends on exactly the
// key it is saved on: every other key, with its hot key, is freed.
TEST(DarireriBindingMutationTest, AMovedApplicationEndsOnExactlyOneKey)
{
    DarireriConfiguration twice = configurationWithCalendarOnQ();
    twice.bindings["E"] = binding(calendar());
    twice.bindings["Z"] = binding(calendar(), "又一个");
    twice.bindingHotKeys["Z"] = kCommandE;
    struct Row
    {
        const char *name;
        std::string key;
    };
    const Row rows[] = {{"to a free key", "W"}, {"onto one of its keys", "E"}, {"onto the last of them", "Z"}};
    for (const Row &row : rows) {
        const DarireriConfiguration moved =
            DarireriBindingMutation::replacing(binding(calendar(), "日程"), row.key, twice, true);
        std::vector<std::string> holding;
        for (const auto &[key, each] : moved.bindings)
            if (each.target.id() == calendar().id())
                holding.push_back(key);
        EXPECT_EQ(holding, std::vector<std::string>{row.key}) << row.name;
        EXPECT_EQ(moved.bindings.at(row.key), binding(calendar(), "日程")) << row.name;
        EXPECT_EQ(moved.bindings.at("F"), twice.bindings.at("F")) << row.name;
        for (const auto &[key, hotKey] : moved.bindingHotKeys)
            EXPECT_TRUE(moved.bindings.contains(key)) << row.name << ": hot key left on " << key;
    }
}

TEST(DarireriBindingMutationTest, ReplacingInPlaceAndSharingFolders)
{
    const DarireriConfiguration original = configurationWithCalendarOnQ();

    // The application on its own key: replaced, no duplicate message, its hot key stays.
    LaunchTarget renamed = calendar();
    renamed.name = "Calendar";
    const auto replaced = DarireriBindingMutation::replacing(binding(renamed), "Q", original, false);
    EXPECT_EQ(replaced.bindings.at("Q").target.name, "Calendar");
    EXPECT_EQ(replaced.bindingHotKeys.at("Q"), kCommandE);

    // The same folder on a second key.
    const auto shared = DarireriBindingMutation::replacing(original.bindings.at("F"), "G", original, false);
    EXPECT_EQ(shared.bindings.at("G"), original.bindings.at("F"));
    EXPECT_EQ(shared.bindings.at("F"), original.bindings.at("F"));

    // An alias of exactly 64 characters.
    const auto aliased = DarireriBindingMutation::replacing(binding(folderTarget("x", "/srv"), std::string(64, 'a')),
                                                            "G", original, false);
    EXPECT_EQ(aliased.bindings.at("G").alias.size(), 64u);
}

TEST(DarireriBindingMutationTest, TakingOffDropsHotKeysOfUnboundKeys)
{
    DarireriConfiguration configuration = configurationWithCalendarOnQ();
    configuration.bindingHotKeys["Z"] = BindingHotKey{6, true, false, false, false}; // stored for an unbound key

    const auto untouched = DarireriBindingMutation::replacing(std::nullopt, "M", configuration, false);
    EXPECT_EQ(untouched.bindings, configuration.bindings);
    EXPECT_EQ(untouched.bindingHotKeys, (std::map<std::string, BindingHotKey>{{"Q", kCommandE}}));

    const auto takenOff = DarireriBindingMutation::replacing(std::nullopt, "Q", configuration, false);
    EXPECT_FALSE(takenOff.bindings.contains("Q"));
    EXPECT_TRUE(takenOff.bindingHotKeys.empty());
}

TEST(DarireriBindingMutationTest, ResultMustPassConfigurationValidation)
{
    // With the prefix Alt, a binding on A would launch with Alt A, which is already F's own hot key.
    DarireriConfiguration configuration = configurationWithCalendarOnQ();
    configuration.settings.directLaunchPrefix = KeyShortcutPrefix{false, true, false, false};
    configuration.bindingHotKeys["F"] = BindingHotKey{0, false, true, false, false};
    ASSERT_NO_THROW(configuration.validate());

    EXPECT_EQ(darireriErrorOf([&] {
                  DarireriBindingMutation::replacing(binding(folderTarget("x", "/srv")), "A", configuration, false);
              }),
              DarireriError::invalidTarget("统一前缀与独立快捷键冲突，请调整对应键位的独立快捷键。"));

    // A configuration that was already invalid stays refused, even for taking a binding off.
    configuration.settings.actionsEnabled = configuration.settings.applicationsEnabled = false;
    EXPECT_EQ(darireriErrorOf([&] { DarireriBindingMutation::replacing(std::nullopt, "Q", configuration, false); }),
              DarireriError::invalidTarget("请至少保留动作面板或应用面板中的一个。"));
}

} // namespace DarireriBindingMutationTestCases
