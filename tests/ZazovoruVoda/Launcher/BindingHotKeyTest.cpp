/*
 * Checks hot keys from their stored form to the text shown to the user. A BindingHotKey is a key
 * code with four modifier flags, and the tests cover its validation, title, key names and strict
 * JSON form. KeyboardLayout supplies the 38 launcher keys and their codes, which KeyShortcutPrefix
 * combines with its own flags to make a hot key. The HotKeyChoice presets must give the same hot
 * keys and titles as values built by hand.
 */
#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <set>

using namespace ZazovoruVoda;

namespace BindingHotKeyTestCases {

namespace {

constexpr const char *kNeedsModifier = "快捷键至少需要包含 Ctrl、Alt 或 Super 中的一个。";
constexpr const char *kNeedsNamedKey = "请选择字母、数字、方向键、功能键或空格等按键。";

// Returns the message of the refusal, or an empty string when validate() accepts the hot key, so a
// table can write "" for a valid one. An exception of another type leaves the function and fails
// the test.
std::string validationMessage(const BindingHotKey &hotKey)
{
    try {
        hotKey.validate();
    } catch (const DarireriError &error) {
        // EXPECT is needed here: an ASSERT returns without a value, which does not compile in a
        // function returning a string.
        EXPECT_EQ(error.kind(), DarireriError::Kind::invalidTarget);
        return error.message();
    }
    return {};
}

} // namespace

TEST(KeyboardLayoutTest, ThirtyEightKeysInRowOrderWithDistinctCodes)
{
    const auto &keys = KeyboardLayout::keys();
    // The size is asserted first because fixed places are read below. The first row fills places 0
    // to 11, Q opens the second at 12 and, ten keys later, A opens the third at 22.
    ASSERT_EQ(keys.size(), 38u);
    EXPECT_EQ(keys.front(), "1");
    EXPECT_EQ(keys[11], "=");
    EXPECT_EQ(keys[12], "Q");
    EXPECT_EQ(keys[22], "A");
    EXPECT_EQ(keys.back(), "M");
    EXPECT_EQ(KeyboardLayout::keyCodes().size(), 38u);
    // Compared as sets, since the code table need not come in row order.
    std::set<std::string> named;
    for (const auto &[code, key] : KeyboardLayout::keyCodes())
        named.insert(key);
    EXPECT_EQ(named, std::set<std::string>(keys.begin(), keys.end()));
    // Key names match by exact case, and a named key such as F1 is still not a launcher key.
    EXPECT_FALSE(KeyboardLayout::isKey("q"));
    EXPECT_FALSE(KeyboardLayout::isKey("F1"));
    EXPECT_EQ(KeyboardLayout::keyCode("="), 24);
    EXPECT_EQ(KeyboardLayout::keyCode("A"), 0);
}

TEST(BindingHotKeyTest, ValidateTakesModifierRuleBeforeKeyRule)
{
    struct Case
    {
        const char *name;
        BindingHotKey hotKey;
        std::string expected;
    };
    // The values after the key code are control, option, shift and command. Code 50 without a
    // modifier breaks both rules and must report the modifier one, while Shift is accepted beside
    // Control but not alone.
    const Case cases[] = {
        {"shift alone", {0, false, false, true, false}, kNeedsModifier},
        {"control shift on A", {0, true, false, true, false}, ""},
        {"option on unnamed key", {50, false, true, false, false}, kNeedsNamedKey},
        {"no modifier on unnamed key", {50, false, false, false, false}, kNeedsModifier},
        {"command on F20", {90, false, false, false, true}, ""},
        {"option on space", {49, false, true, false, false}, ""},
        {"control on keypad enter", {76, true, false, false, false}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(validationMessage(c.hotKey), c.expected) << c.name;
}

TEST(BindingHotKeyTest, TitlesUseFixedModifierOrderAndKeyNames)
{
    // Stored flags read as the Linux keys they are grabbed with: control→Ctrl, option→Alt, shift→Shift,
    // command→Super, always in that order whatever order the flags were set in.
    EXPECT_EQ((BindingHotKey{49, true, true, false, false}.title()), "Ctrl Alt 空格");
    EXPECT_EQ((BindingHotKey{0, false, false, true, true}.title()), "Shift Super A");
    // Code 50 has no name, so the title shows "?" in its place, while keyName below returns
    // nothing.
    EXPECT_EQ((BindingHotKey{50, false, false, false, true}.title()), "Super ?");
    EXPECT_EQ((BindingHotKey{122, true, true, true, true}.title()), "Ctrl Alt Shift Super F1");
    EXPECT_EQ((BindingHotKey{13, true, true, false, false}.title()), "Ctrl Alt W");
    EXPECT_EQ((BindingHotKey{116, false, true, false, false}.title()), "Alt Page Up");
    // A key without modifiers (never valid, but shown while recording) has no leading space.
    EXPECT_EQ((BindingHotKey{0, false, false, false, false}.title()), "A");
    EXPECT_EQ(BindingHotKey::keyName(121), "Page Down");
    // Key codes do not follow the F numbers: F12 is 111 and F13 is 105. A name has to be looked up
    // and cannot be worked out from the code.
    EXPECT_EQ(BindingHotKey::keyName(111), "F12");
    EXPECT_EQ(BindingHotKey::keyName(105), "F13");
    EXPECT_EQ(BindingHotKey::keyName(50), std::nullopt);
}

TEST(BindingHotKeyTest, KeysWithoutALetterAreNamedInWordsAsTheModifiersAre)
{
    struct Case
    {
        const char *name;
        BindingHotKey hotKey;
        const char *title;
    };
    // Codes 36 and 76, and likewise 51 and 117, are pairs of similar keys that need different
    // words, or two different hot keys would show the same title.
    const Case cases[] = {
        {"return", {36, true, false, false, false}, "Ctrl Return"},
        {"keypad enter", {76, false, true, false, false}, "Alt Enter"},
        {"delete to the left", {51, true, true, false, false}, "Ctrl Alt Backspace"},
        {"forward delete", {117, false, false, true, true}, "Shift Super Delete"},
        {"escape", {53, true, false, false, false}, "Ctrl Esc"},
        {"tab", {48, false, true, false, false}, "Alt Tab"},
        {"space", {49, false, false, false, true}, "Super 空格"},
        {"arrow keys keep their arrows", {123, true, false, false, false}, "Ctrl ←"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.hotKey.title(), c.title) << c.name;
    // Every special key still has a name, so none becomes invalid by the wording.
    for (const std::uint16_t code : {36, 76, 51, 117})
        EXPECT_EQ(validationMessage(BindingHotKey{code, true, false, false, false}), "") << code;
}

TEST(BindingHotKeyTest, JsonRequiresAllFiveKeysAndAKeyCodeInRange)
{
    const BindingHotKey hotKey{2, false, true, false, false};
    EXPECT_EQ(BindingHotKey::fromJson(hotKey.toJson(), ""), hotKey);

    // Each text breaks one rule: shift is missing, the code is one above the 16-bit range, below
    // zero or a fraction, or a flag is null or a number.
    const char *unreadable[] = {
        R"({"keyCode":0,"control":true,"option":false,"command":false})",
        R"({"keyCode":65536,"control":true,"option":false,"shift":false,"command":false})",
        R"({"keyCode":-1,"control":true,"option":false,"shift":false,"command":false})",
        R"({"keyCode":1.5,"control":true,"option":false,"shift":false,"command":false})",
        R"({"keyCode":0,"control":null,"option":false,"shift":false,"command":false})",
        R"({"keyCode":0,"control":1,"option":false,"shift":false,"command":false})",
    };
    for (const char *text : unreadable)
        EXPECT_THROW(BindingHotKey::fromJson(Json::parse(text), ""), DecodingError) << text;
    // 65535 is the largest code accepted, one below the 65536 refused above.
    EXPECT_EQ(BindingHotKey::fromJson(
                  Json::parse(R"({"keyCode":65535,"control":true,"option":false,"shift":false,"command":false})"), "")
                  .keyCode,
              65535);
}

TEST(KeyShortcutPrefixTest, ShortcutCopiesFlagsForLauncherKeysOnly)
{
    const KeyShortcutPrefix shiftOnly{false, false, true, false};
    // validate() and shortcut() are separate: a prefix with Shift alone is refused by the first,
    // yet the second still builds a hot key from it.
    EXPECT_THROW(shiftOnly.validate(), DarireriError);
    EXPECT_EQ(shiftOnly.shortcut("A"), (BindingHotKey{0, false, false, true, false}));

    const KeyShortcutPrefix option{false, true, false, false};
    EXPECT_NO_THROW(option.validate());
    EXPECT_EQ(option.shortcut("=")->keyCode, 24);
    // Names that are not launcher keys give no shortcut instead of an error, and the lower-case
    // "a" counts as such a name.
    EXPECT_EQ(option.shortcut("F1"), std::nullopt);
    EXPECT_EQ(option.shortcut("a"), std::nullopt);

    EXPECT_EQ((KeyShortcutPrefix{true, true, true, true}.title()), "Ctrl Alt Shift Super");
    EXPECT_EQ((KeyShortcutPrefix{true, true, false, false}.title()), "Ctrl Alt");
    EXPECT_EQ((KeyShortcutPrefix{false, false, false, true}.title()), "Super");
    // A default prefix has all flags off, and its title is empty, without stray spaces.
    EXPECT_EQ(KeyShortcutPrefix{}.title(), "");
}

TEST(KeyShortcutPrefixTest, MissingOrNullFlagsReadAsFalseAndAreWrittenBack)
{
    // option and command are missing and shift is null, and all three must read as false.
    // BindingHotKey refuses such input.
    const auto prefix = KeyShortcutPrefix::fromJson(Json::parse(R"({"control":true,"shift":null})"), "");
    EXPECT_EQ(prefix, (KeyShortcutPrefix{true, false, false, false}));
    const Json written = prefix.toJson();
    EXPECT_EQ(written.at("shift"), false);
    // All four flags are written, even those that are false or were missing from the input.
    EXPECT_EQ(written.size(), 4u);
    // Leniency ends at missing and null: a flag of another type is still refused.
    EXPECT_THROW(KeyShortcutPrefix::fromJson(Json::parse(R"({"control":"yes"})"), ""), DecodingError);
}

TEST(HotKeyChoiceTest, PresetsAreSpaceWithTheirModifiers)
{
    // The presets share key code 49 and differ in their modifiers alone.
    EXPECT_EQ(bindingHotKey(HotKeyChoice::controlOptionSpace), (BindingHotKey{49, true, true, false, false}));
    EXPECT_EQ(bindingHotKey(HotKeyChoice::optionSpace), (BindingHotKey{49, false, true, false, false}));
    EXPECT_EQ(bindingHotKey(HotKeyChoice::controlSpace), (BindingHotKey{49, true, false, false, false}));
    EXPECT_EQ(title(HotKeyChoice::optionSpace), "Alt 空格");
    // The preset names follow the same rule as any other hot key's title.
    for (const HotKeyChoice choice : allCases<HotKeyChoice>())
        EXPECT_EQ(title(choice), bindingHotKey(choice).title()) << rawValue(choice);
    // An unknown raw value gives an empty result here and does not throw.
    EXPECT_EQ(enumFromRawValue<HotKeyChoice>("commandSpace"), std::nullopt);
    EXPECT_EQ(allCases<HotKeyChoice>().front(), HotKeyChoice::controlOptionSpace);
}

} // namespace BindingHotKeyTestCases
