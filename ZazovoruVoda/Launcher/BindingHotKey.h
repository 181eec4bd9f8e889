#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// A global keyboard shortcut: one virtual key code and four modifier flags.
struct BindingHotKey
{
    std::uint16_t keyCode = 0;
    bool control = false;
    bool option = false;
    bool shift = false;
    bool command = false;

    /// The display name of a key code: one of the 38 launcher keys, else one of the 35 special keys
    /// ("空格", "Tab", "F1" ...), else none.
    static std::optional<std::string> keyName(std::uint16_t keyCode);

    /// The one display form of a global hot key: the held modifiers as Linux names them, in the order
    /// Ctrl Alt Shift Super, then the key's name ("?" for a code without one), all separated by spaces
    /// ("Ctrl Alt W", "Alt 空格").
    std::string title() const;
    /// Throws `DarireriError::invalidTarget` when no Ctrl, Alt or Super is held, then when the key has no name.
    void validate() const;

    /// All five keys are required: `keyCode` an integer 0...65535 and the four flags Booleans.
    static BindingHotKey fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const BindingHotKey &, const BindingHotKey &) = default;
    friend auto operator<=>(const BindingHotKey &, const BindingHotKey &) = default;
};

/// The modifiers that, with a bound key, launch that key's binding directly.
struct KeyShortcutPrefix
{
    bool control = false;
    bool option = false;
    bool shift = false;
    bool command = false;

    /// The names of the set flags as `BindingHotKey::title()` shows them ("Ctrl Alt"); empty when none is set.
    std::string title() const;
    /// Throws `DarireriError::invalidTarget` when none of Ctrl, Alt, Super is set.
    void validate() const;
    /// The hot key of one of the 38 keys with this prefix's flags; none for any other key string.
    std::optional<BindingHotKey> shortcut(std::string_view key) const;

    /// Every key optional when read (missing or null is false); all four always written.
    static KeyShortcutPrefix fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const KeyShortcutPrefix &, const KeyShortcutPrefix &) = default;
};

/// The preset launcher hot key.
enum class HotKeyChoice { controlOptionSpace, optionSpace, controlSpace };

template <> struct EnumCases<HotKeyChoice>
{
    static constexpr std::array<std::pair<HotKeyChoice, std::string_view>, 3> values{{
        {HotKeyChoice::controlOptionSpace, "controlOptionSpace"},
        {HotKeyChoice::optionSpace, "optionSpace"},
        {HotKeyChoice::controlSpace, "controlSpace"},
    }};
};

/// The preset's hot key as `BindingHotKey::title()` shows it ("Ctrl Alt 空格").
std::string_view title(HotKeyChoice choice);
BindingHotKey bindingHotKey(HotKeyChoice choice);

} // namespace ZazovoruVoda

template <> struct std::hash<ZazovoruVoda::BindingHotKey>
{
    std::size_t operator()(const ZazovoruVoda::BindingHotKey &hotKey) const noexcept
    {
        return std::hash<std::uint32_t>()(static_cast<std::uint32_t>(hotKey.keyCode) << 4 | hotKey.control << 3 |
                                          hotKey.option << 2 | hotKey.shift << 1 | hotKey.command);
    }
};
