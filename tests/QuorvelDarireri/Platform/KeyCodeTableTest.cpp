#include "QuorvelDarireri/Platform/KeyCodeTable.h"

#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>
#include <set>

using namespace QuorvelDarireri;

namespace KeyCodeTableTestCases {

namespace {

TEST(KeyCodeTableTest, EveryNamedKeyHasOneKeysymAndOneQtKey)
{
    std::set<std::uint32_t> keysyms;
    std::set<int> qtKeys;
    int named = 0;
    for (std::uint32_t code = 0; code <= 0xffff; ++code) {
        const auto keyCode = static_cast<std::uint16_t>(code);
        const bool hasName = ZazovoruVoda::BindingHotKey::keyName(keyCode).has_value();
        EXPECT_EQ(KeyCodeTable::keysym(keyCode).has_value(), hasName) << code;
        if (!hasName)
            continue;
        ++named;
        keysyms.insert(*KeyCodeTable::keysym(keyCode));
        qtKeys.insert(*KeyCodeTable::qtKey(keyCode));
        EXPECT_EQ(KeyCodeTable::keyCode(*KeyCodeTable::qtKey(keyCode)), keyCode);
    }
    EXPECT_EQ(named, 73);
    EXPECT_EQ(keysyms.size(), 73u);
    EXPECT_EQ(qtKeys.size(), 73u);
}

TEST(KeyCodeTableTest, LauncherKeysMapToTheirCharacters)
{
    struct Case
    {
        const char *key;
        std::uint32_t keysym;
        Qt::Key qtKey;
    };
    const Case cases[] = {
        {"A", 'a', Qt::Key_A}, {"Q", 'q', Qt::Key_Q},     {"M", 'm', Qt::Key_M},     {"1", '1', Qt::Key_1},
        {"0", '0', Qt::Key_0}, {"-", '-', Qt::Key_Minus}, {"=", '=', Qt::Key_Equal}, {"5", '5', Qt::Key_5},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.key);
        const auto code = *ZazovoruVoda::KeyboardLayout::keyCode(testCase.key);
        EXPECT_EQ(KeyCodeTable::keysym(code), testCase.keysym);
        EXPECT_EQ(KeyCodeTable::qtKey(code), testCase.qtKey);
    }
}

TEST(KeyCodeTableTest, SpecialKeysMapToTheirNamedKeys)
{
    struct Case
    {
        std::uint16_t keyCode;
        std::uint32_t keysym;
        Qt::Key qtKey;
    };
    const Case cases[] = {
        {49, 0x0020, Qt::Key_Space},     {36, 0xff0d, Qt::Key_Return},  {76, 0xff8d, Qt::Key_Enter},
        {51, 0xff08, Qt::Key_Backspace}, {117, 0xffff, Qt::Key_Delete}, {122, 0xffbe, Qt::Key_F1},
        {111, 0xffc9, Qt::Key_F12},      {90, 0xffd1, Qt::Key_F20},     {116, 0xff55, Qt::Key_PageUp},
        {126, 0xff52, Qt::Key_Up},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.keyCode);
        EXPECT_EQ(KeyCodeTable::keysym(testCase.keyCode), testCase.keysym);
        EXPECT_EQ(KeyCodeTable::qtKey(testCase.keyCode), testCase.qtKey);
    }
    EXPECT_EQ(KeyCodeTable::keyCode(Qt::Key_Shift), std::nullopt);
}

TEST(KeyCodeTableTest, PhysicalKeysFollowTheirUSPositions)
{
    struct Case
    {
        const char *name;
        std::uint32_t x11Keycode;
        std::optional<std::uint16_t> keyCode;
    };
    const Case cases[] = {
        {"A, home row start", 38, 0},
        {"L, home row end", 46, 37},
        {"Q, top row start", 24, 12},
        {"P, top row end", 33, 35},
        {"Z, bottom row start", 52, 6},
        {"M, bottom row end", 58, 46},
        {"1", 10, 18},
        {"0", 19, 29},
        {"minus", 20, 27},
        {"equal", 21, 24},
        {"Return", 36, 36},
        {"Escape", 9, 53},
        {"space", 65, 49},
        {"Backspace", 22, 51},
        {"Tab", 23, 48},
        {"F1", 67, 122},
        {"F10", 76, 109},
        {"F11", 95, 103},
        {"F12", 96, 111},
        {"F13", 191, 105},
        {"F20", 198, 90},
        {"keypad Enter", 104, 76},
        {"forward Delete", 119, 117},
        {"Up", 111, 126},
        {"left bracket: not a hot-key key", 34, std::nullopt},
        {"left Shift: a modifier", 50, std::nullopt},
        {"below the first keyboard code", 7, std::nullopt},
        {"zero", 0, std::nullopt},
        {"past every keyboard", 300, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(KeyCodeTable::keyCodeForX11Keycode(row.x11Keycode), row.keyCode);
        // And back: the global grabs find the key at its place when the layout names it otherwise.
        if (row.keyCode) {
            EXPECT_EQ(KeyCodeTable::x11KeycodeForKeyCode(*row.keyCode), row.x11Keycode);
        }
    }
}

// The X server of the test session numbers its keys as every desktop's does; each key of the table must come back
// from the keycode the server itself gives the key's symbol.
TEST(KeyCodeTableTest, PhysicalKeysAgreeWithTheXServersKeymap)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the tests through scripts/with-desktop-session.sh";
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                            &xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(connection.get()), 0);
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(xcb_key_symbols_alloc(connection.get()),
                                                                                &xcb_key_symbols_free);
    ASSERT_NE(symbols, nullptr);
    std::set<std::uint16_t> unmapped;
    for (const auto &entry : KeyCodeTable::entries()) {
        SCOPED_TRACE(entry.keyCode);
        std::unique_ptr<xcb_keycode_t, decltype(&std::free)> keycodes(
            xcb_key_symbols_get_keycode(symbols.get(), entry.keysym), &std::free);
        if (!keycodes || *keycodes == XCB_NO_SYMBOL) {
            // The usual keymaps give the keys beyond F12 vendor symbols (XF86Tools ...), not F13 to F20.
            unmapped.insert(entry.keyCode);
            continue;
        }
        bool found = false;
        for (const xcb_keycode_t *keycode = keycodes.get(); *keycode != XCB_NO_SYMBOL; ++keycode)
            found = found || KeyCodeTable::keyCodeForX11Keycode(*keycode) == entry.keyCode;
        EXPECT_TRUE(found);
    }
    // Only function keys past F12 may be missing from the server's keymap.
    for (const std::uint16_t keyCode : unmapped) {
        const auto keysym = KeyCodeTable::keysym(keyCode);
        EXPECT_TRUE(keysym && *keysym >= 0xffca && *keysym <= 0xffd1) << keyCode;
    }
}

} // namespace

} // namespace KeyCodeTableTestCases
