// Which launcher key a key press is on Qt's Wayland platform, where the compositor's keymap, not a PC keyboard's
// numbering, says what a key code is: a virtual keyboard (wtype, an on-screen keyboard) numbers its keys as it likes.
// Run in the Wayland session of the `*OnWayland.*` tests (see tests/CMakeLists.txt).
#include "QuorvelDarireri/Launcher/DarireriKeyPress.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

using namespace QuorvelDarireri;

namespace DarireriKeyPressOnWaylandTestCases {

namespace {

struct KeyCase
{
    const char *name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    /// The compositor's key code (evdev numbering + 8 on a PC keyboard) and the keysym its keymap gives it.
    std::uint32_t keycode;
    std::uint32_t keysym;
    const char *text;
    std::optional<std::string> launcherKey;

    friend void PrintTo(const KeyCase &key, std::ostream *out) { *out << key.name; }
};

class KeyPressOnWayland : public testing::TestWithParam<KeyCase>
{
};

TEST_P(KeyPressOnWayland, TheKeyIsTheOneTheKeymapNamesWhereItIsALauncherKey)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"))
        << "run it through QUORVEL_SESSION_WAYLAND=sway scripts/with-desktop-session.sh";
    const KeyCase &key = GetParam();
    const QKeyEvent event(QEvent::KeyPress, key.qtKey, key.modifiers, key.keycode, key.keysym, 0,
                          QString::fromUtf8(key.text));
    const DarireriKeyPress press = DarireriKeyPress::from(event);
    EXPECT_EQ(press.launcherKey, key.launcherKey);
}

// Key codes: 10 is the PC keyboard's "1", 24 its "Q", 38 its "A"; keysyms: 0x71 "q", 0x51 "Q", 0x61 "a", 0x6ca "й".
INSTANTIATE_TEST_SUITE_P(
    Keymaps, KeyPressOnWayland,
    testing::Values(KeyCase{"VirtualKeyboardLetterOnTheCodeOfADigit", Qt::Key_Q, Qt::NoModifier, 10, 0x71, "q", "Q"},
                    KeyCase{"VirtualKeyboardUpperCaseLetter", Qt::Key_Q, Qt::ShiftModifier, 10, 0x51, "Q", "Q"},
                    KeyCase{"PcKeyboardUsLayout", Qt::Key_Q, Qt::NoModifier, 24, 0x71, "q", "Q"},
                    KeyCase{"PcKeyboardAzertyNamesItsLabel", Qt::Key_A, Qt::NoModifier, 24, 0x61, "a", "A"},
                    KeyCase{"PcKeyboardRussianLayoutKeepsThePlace", 0x419, Qt::NoModifier, 24, 0x6ca, "й", "Q"},
                    KeyCase{"PcKeyboardDigit", Qt::Key_1, Qt::NoModifier, 10, 0x31, "1", "1"},
                    KeyCase{"NoLauncherKey", Qt::Key_Escape, Qt::NoModifier, 9, 0xff1b, "", std::nullopt}),
    [](const testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

} // namespace

} // namespace DarireriKeyPressOnWaylandTestCases
