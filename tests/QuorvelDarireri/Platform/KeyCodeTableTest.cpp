#include "QuorvelDarireri/Platform/KeyCodeTable.h"

#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <gtest/gtest.h>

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
        {"A", 'a', Qt::Key_A}, {"Q", 'q', Qt::Key_Q},         {"M", 'm', Qt::Key_M},       {"1", '1', Qt::Key_1},
        {"0", '0', Qt::Key_0}, {"-", '-', Qt::Key_Minus},     {"=", '=', Qt::Key_Equal},   {"5", '5', Qt::Key_5},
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
        {49, 0x0020, Qt::Key_Space},   {36, 0xff0d, Qt::Key_Return}, {76, 0xff8d, Qt::Key_Enter},
        {51, 0xff08, Qt::Key_Backspace}, {117, 0xffff, Qt::Key_Delete}, {122, 0xffbe, Qt::Key_F1},
        {111, 0xffc9, Qt::Key_F12},    {90, 0xffd1, Qt::Key_F20},    {116, 0xff55, Qt::Key_PageUp},
        {126, 0xff52, Qt::Key_Up},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.keyCode);
        EXPECT_EQ(KeyCodeTable::keysym(testCase.keyCode), testCase.keysym);
        EXPECT_EQ(KeyCodeTable::qtKey(testCase.keyCode), testCase.qtKey);
    }
    EXPECT_EQ(KeyCodeTable::keyCode(Qt::Key_Shift), std::nullopt);
}

} // namespace

} // namespace KeyCodeTableTestCases
