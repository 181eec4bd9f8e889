#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class QKeyEvent;

namespace QuorvelDarireri {

/// One key press as the launcher's key map reads it: the launcher key at its physical position (whatever layout
/// types on it; on Wayland the key the compositor's keymap names, where it is a launcher key), the special key it is,
/// the in-window modifiers (Ctrl stands for the original's Command, Alt for Option, Super for Control) and the text it
/// types.
struct DarireriKeyPress
{
    enum class Special { none, returnKey, enter, tab, backspace, escape, pageUp, pageDown, left, right, down, up };

    /// The stored key code of the key at the press's position (the X keycode when the event carries one, else
    /// Qt's key; on Wayland first the keymap's keysym); none for keys outside the table.
    std::optional<std::uint16_t> keyCode;
    /// One of the 38 launcher keys ("1", "Q", "-" ...), from `keyCode`.
    std::optional<std::string> launcherKey;
    Special special = Special::none;
    bool command = false;
    bool option = false;
    bool control = false;
    bool shift = false;
    /// The text the press types.
    QString characters;
    /// The key's own character regardless of modifiers (for Ctrl shortcuts).
    QString charactersIgnoringModifiers;

    static DarireriKeyPress from(const QKeyEvent &event);

    bool isArrow() const
    {
        return special == Special::left || special == Special::right || special == Special::up ||
               special == Special::down;
    }
    /// Non-empty, every character from space to tilde.
    bool isPrintableAscii() const;
    /// Non-empty, every character a letter, digit, punctuation, symbol or white space.
    bool isTypedText() const;
};

} // namespace QuorvelDarireri
