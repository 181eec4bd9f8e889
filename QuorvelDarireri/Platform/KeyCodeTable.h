#pragma once

#include <Qt>
#include <cstdint>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The one translation between the virtual key codes stored in configuration.json (ANSI layout codes) and this
/// desktop's keys: the X11 keysym that global grabs look up, and the Qt key that in-window shortcuts compare.
/// Covers exactly the keys a hot key may use: the 38 launcher keys and the 35 named special keys.
namespace KeyCodeTable {

struct Entry
{
    std::uint16_t keyCode = 0;
    std::uint32_t keysym = 0;
    Qt::Key qtKey = Qt::Key_unknown;
};

/// Every entry, in ascending key-code order.
const std::vector<Entry> &entries();

std::optional<std::uint32_t> keysym(std::uint16_t keyCode);
std::optional<Qt::Key> qtKey(std::uint16_t keyCode);
/// The stored code of a key pressed in a window (letters in either case come as the upper-case Qt key).
std::optional<std::uint16_t> keyCode(Qt::Key key);
/// The stored code of the key at a physical position, from the X keycode a key event carries (Qt's
/// `nativeScanCode` on X11): the key that sits there on a US keyboard, whatever layout types on it, so a Russian or
/// AZERTY layout still reaches the key the launcher shows in that place. None outside the table's keys, or for a
/// keycode of no keyboard (evdev numbering, as every X server of the desktops uses).
std::optional<std::uint16_t> keyCodeForX11Keycode(std::uint32_t x11Keycode);
/// The stored code of the key a keymap names by `keysym` (letters in either case); none outside the table's keys.
std::optional<std::uint16_t> keyCodeForKeysym(std::uint32_t keysym);
/// The X keycode of the physical key that a US keyboard labels with the stored key (the other way of
/// `keyCodeForX11Keycode`). Global grabs use it for keys the layout gives another symbol: evdev layouts put
/// XF86Tools and XF86Launch5 ... on the F13 to F18 keys, so F13 itself has no keycode there.
std::optional<std::uint32_t> x11KeycodeForKeyCode(std::uint16_t keyCode);

} // namespace KeyCodeTable
} // namespace QuorvelDarireri
