#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <map>

namespace ZazovoruVoda {
namespace {

/// The keys a hot key may use besides the 38 launcher keys. Keys without a letter on them are named as Linux
/// desktops print them in shortcuts ("Ctrl Return", "Alt Backspace"), the same way the modifiers are words.
const std::map<std::uint16_t, std::string> &specialKeyNames()
{
    static const std::map<std::uint16_t, std::string> kNames{
        {49, "空格"},    {48, "Tab"},      {36, "Return"},     {76, "Enter"}, {53, "Esc"},  {51, "Backspace"},
        {117, "Delete"}, {123, "←"},       {124, "→"},         {125, "↓"},    {126, "↑"},   {115, "Home"},
        {119, "End"},    {116, "Page Up"}, {121, "Page Down"}, {122, "F1"},   {120, "F2"},  {99, "F3"},
        {118, "F4"},     {96, "F5"},       {97, "F6"},         {98, "F7"},    {100, "F8"},  {101, "F9"},
        {109, "F10"},    {103, "F11"},     {111, "F12"},       {105, "F13"},  {107, "F14"}, {113, "F15"},
        {106, "F16"},    {64, "F17"},      {79, "F18"},        {80, "F19"},   {90, "F20"},
    };
    return kNames;
}

/// Global hot keys are grabbed with the stored flags mapped control→Ctrl, option→Alt, shift→Shift, command→Super,
/// so every text that shows one names those keys, in this order, separated by spaces.
std::string modifierNames(bool control, bool option, bool shift, bool command)
{
    std::string names;
    const auto add = [&names](bool held, const char *name) {
        if (!held)
            return;
        if (!names.empty())
            names += ' ';
        names += name;
    };
    add(control, "Ctrl");
    add(option, "Alt");
    add(shift, "Shift");
    add(command, "Super");
    return names;
}

} // namespace

std::optional<std::string> BindingHotKey::keyName(std::uint16_t keyCode)
{
    const auto &launcherKeys = KeyboardLayout::keyCodes();
    if (auto it = launcherKeys.find(keyCode); it != launcherKeys.end())
        return it->second;
    const auto &special = specialKeyNames();
    if (auto it = special.find(keyCode); it != special.end())
        return it->second;
    return std::nullopt;
}

std::string BindingHotKey::title() const
{
    std::string text = modifierNames(control, option, shift, command);
    if (!text.empty())
        text += ' ';
    return text + keyName(keyCode).value_or("?");
}

void BindingHotKey::validate() const
{
    if (!control && !option && !command)
        throw DarireriError::invalidTarget("快捷键至少需要包含 Ctrl、Alt 或 Super 中的一个。");
    if (!keyName(keyCode))
        throw DarireriError::invalidTarget("请选择字母、数字、方向键、功能键或空格等按键。");
}

BindingHotKey BindingHotKey::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    BindingHotKey hotKey;
    hotKey.keyCode = reader.required<std::uint16_t>("keyCode");
    hotKey.control = reader.required<bool>("control");
    hotKey.option = reader.required<bool>("option");
    hotKey.shift = reader.required<bool>("shift");
    hotKey.command = reader.required<bool>("command");
    return hotKey;
}

Json BindingHotKey::toJson() const
{
    return Json{{"keyCode", keyCode}, {"control", control}, {"option", option}, {"shift", shift}, {"command", command}};
}

std::string KeyShortcutPrefix::title() const
{
    return modifierNames(control, option, shift, command);
}

void KeyShortcutPrefix::validate() const
{
    if (!control && !option && !command)
        throw DarireriError::invalidTarget("统一前缀至少需要包含 Ctrl、Alt 或 Super 中的一个。");
}

std::optional<BindingHotKey> KeyShortcutPrefix::shortcut(std::string_view key) const
{
    const auto code = KeyboardLayout::keyCode(key);
    if (!code)
        return std::nullopt;
    return BindingHotKey{*code, control, option, shift, command};
}

KeyShortcutPrefix KeyShortcutPrefix::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    KeyShortcutPrefix prefix;
    prefix.control = reader.valueOr<bool>("control", false);
    prefix.option = reader.valueOr<bool>("option", false);
    prefix.shift = reader.valueOr<bool>("shift", false);
    prefix.command = reader.valueOr<bool>("command", false);
    return prefix;
}

Json KeyShortcutPrefix::toJson() const
{
    return Json{{"control", control}, {"option", option}, {"shift", shift}, {"command", command}};
}

std::string_view title(HotKeyChoice choice)
{
    switch (choice) {
    case HotKeyChoice::controlOptionSpace:
        return "Ctrl Alt 空格";
    case HotKeyChoice::optionSpace:
        return "Alt 空格";
    case HotKeyChoice::controlSpace:
        return "Ctrl 空格";
    }
    return {};
}

BindingHotKey bindingHotKey(HotKeyChoice choice)
{
    switch (choice) {
    case HotKeyChoice::controlOptionSpace:
        return BindingHotKey{49, true, true, false, false};
    case HotKeyChoice::optionSpace:
        return BindingHotKey{49, false, true, false, false};
    case HotKeyChoice::controlSpace:
        return BindingHotKey{49, true, false, false, false};
    }
    return {};
}

} // namespace ZazovoruVoda
