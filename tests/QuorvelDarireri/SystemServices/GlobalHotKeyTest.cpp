/*
 * Checks GlobalHotKey, which keeps one system-wide combination live, against a fake registry.
 * Registering another combination replaces the live one under a higher identifier, while a refusal
 * leaves the old one working. SetUp installs a callback that counts presses, and the tests send
 * press and release events through the registry. One test puts a GlobalBindingHotKeys on the same
 * registry to show that the signature in each identifier keeps their events apart.
 */
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include "QuorvelDarireri/Fakes/FakeHotKeyRegistry.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVoda::BindingHotKey;
using ZazovoruVoda::HotKeyChoice;

namespace GlobalHotKeyTestCases {

namespace {

// Key code, then the flags for control, option, shift and command. On the ANSI layout 49 is Space
// and 40 is K.
const BindingHotKey kControlOptionSpace{49, true, true, false, false};
const BindingHotKey kCommandShiftK{40, false, false, true, true};

class GlobalHotKeyTest : public testing::Test
{
protected:
    FakeHotKeyRegistry registry;
    GlobalHotKey hotKey{registry};
    int presses = 0;

    void SetUp() override
    {
        hotKey.setPressed([this] { ++presses; });
    }
};

TEST_F(GlobalHotKeyTest, RegistersWithTheLauncherSignatureAndRisingIds)
{
    EXPECT_EQ(hotKey.registerChoice(HotKeyChoice::controlOptionSpace), HotKeyStatus::noErr);
    EXPECT_EQ(registry.identifierOf(kControlOptionSpace), (HotKeyIdentifier{fourCharCode("QZLR"), 1}));
    EXPECT_EQ(hotKey.currentChoice(), HotKeyChoice::controlOptionSpace);

    EXPECT_EQ(hotKey.registerHotKey(kCommandShiftK), HotKeyStatus::noErr);
    // The set holds the new combination alone, so the first one was released and not merely
    // joined.
    EXPECT_EQ(registry.liveCombinations(), std::set<BindingHotKey>{kCommandShiftK});
    EXPECT_EQ(hotKey.identifier(), 2u);
    // This combination is none of the ready-made choices, so there is no current choice although a
    // hot key is live.
    EXPECT_EQ(hotKey.currentChoice(), std::nullopt);
}

TEST_F(GlobalHotKeyTest, TheLiveCombinationAgainMakesNoCall)
{
    ASSERT_EQ(hotKey.registerHotKey(kControlOptionSpace), HotKeyStatus::noErr);
    // Drops the first call from the record; any entry after this would come from the repeated
    // request.
    registry.registerCalls.clear();
    EXPECT_EQ(hotKey.registerHotKey(kControlOptionSpace), HotKeyStatus::noErr);
    EXPECT_TRUE(registry.registerCalls.empty());
}

TEST_F(GlobalHotKeyTest, ARefusalKeepsThePreviousCombinationLiveAndALaterAttemptTriesAgain)
{
    ASSERT_EQ(hotKey.registerChoice(HotKeyChoice::controlSpace), HotKeyStatus::noErr);
    registry.refused[kControlOptionSpace] = HotKeyStatus::eventHotKeyExistsErr;
    EXPECT_EQ(hotKey.registerHotKey(kControlOptionSpace), HotKeyStatus::eventHotKeyExistsErr);
    EXPECT_EQ(hotKey.currentChoice(), HotKeyChoice::controlSpace);
    EXPECT_EQ(registry.liveCombinations(),
              std::set<BindingHotKey>{ZazovoruVoda::bindingHotKey(HotKeyChoice::controlSpace)});
    // Must stay the number the registry holds for the live combination, or its presses would no
    // longer be recognised.
    EXPECT_EQ(hotKey.identifier(), 1u);

    // With nothing live, a failed attempt is not remembered as the combination: the same one is tried again.
    hotKey.unregister();
    registry.registerCalls.clear();
    EXPECT_EQ(hotKey.registerHotKey(kControlOptionSpace), HotKeyStatus::eventHotKeyExistsErr);
    EXPECT_EQ(hotKey.registerHotKey(kControlOptionSpace), HotKeyStatus::eventHotKeyExistsErr);
    // Two attempts, two calls: the short cut for an unchanged combination applies only to one that
    // is really live.
    EXPECT_EQ(registry.registerCalls.size(), 2u);
    EXPECT_TRUE(hotKey.hasHandler()); // stays installed after a failed registration
}

TEST_F(GlobalHotKeyTest, InvalidCombinationsAreRefusedWithParamErr)
{
    const BindingHotKey cases[] = {
        {0, false, false, true, false}, // only shift
        {0, false, false, false, false},
        {10, true, false, false, false}, // key without a name
    };
    for (const auto &combination : cases) {
        EXPECT_EQ(hotKey.registerHotKey(combination), HotKeyStatus::paramErr);
    }
    EXPECT_TRUE(registry.registerCalls.empty());
    // The combination is checked before the handler is installed. A refusal by the registry comes
    // later and leaves the handler in place.
    EXPECT_FALSE(hotKey.hasHandler());
}

TEST_F(GlobalHotKeyTest, AHeldKeyReportsOnePressAndOldIdsAreIgnored)
{
    ASSERT_EQ(hotKey.registerHotKey(kControlOptionSpace), HotKeyStatus::noErr);
    // Copied now, because the registry gives no identifier for this combination after it has been
    // replaced.
    const HotKeyIdentifier first = *registry.identifierOf(kControlOptionSpace);
    registry.send(first, HotKeyEventKind::pressed);
    registry.send(first, HotKeyEventKind::pressed);
    EXPECT_EQ(presses, 1);
    registry.send(first, HotKeyEventKind::released);
    registry.send(first, HotKeyEventKind::pressed);
    EXPECT_EQ(presses, 2);

    ASSERT_EQ(hotKey.registerHotKey(kCommandShiftK), HotKeyStatus::noErr);
    // The old key was still held when the combination changed. If that state were carried over,
    // the first press of the new one would be swallowed as a repeat.
    EXPECT_FALSE(hotKey.isDown());
    // The signature is this object's own, so the event is taken, but the outdated number must not
    // count as a press.
    EXPECT_EQ(registry.send(first, HotKeyEventKind::pressed), HotKeyStatus::noErr);
    EXPECT_EQ(presses, 2);
}

TEST_F(GlobalHotKeyTest, BothObjectsShareTheServiceAndEachTakesOnlyItsOwnEvents)
{
    GlobalBindingHotKeys bindings(registry);
    std::vector<std::string> keys;
    bindings.setPressed([&keys](const std::string &key) { keys.push_back(key); });
    ASSERT_EQ(hotKey.registerHotKey(kControlOptionSpace), HotKeyStatus::noErr);
    ASSERT_EQ(bindings.registerHotKeys({{"K", kCommandShiftK}}), HotKeyStatus::noErr);
    // The launcher combination is exclusive within the process too.
    EXPECT_EQ(bindings.registerHotKeys({{"K", kControlOptionSpace}}), HotKeyStatus::eventHotKeyExistsErr);

    registry.press(kControlOptionSpace);
    // Still reports K, since the refused map left the earlier binding live.
    registry.press(kCommandShiftK);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(keys, std::vector<std::string>{"K"});
}

TEST_F(GlobalHotKeyTest, UnregisterReleasesTheCombinationAndTheHandler)
{
    ASSERT_EQ(hotKey.registerHotKey(kControlOptionSpace), HotKeyStatus::noErr);
    // Removes the handler along with the combination, yet numbering continues: the next
    // registration gets 2.
    hotKey.unregister();
    EXPECT_TRUE(registry.live.empty());
    EXPECT_EQ(registry.installedHandlers, 0);
    EXPECT_EQ(hotKey.shortcut(), std::nullopt);
    EXPECT_EQ(hotKey.currentChoice(), std::nullopt);
    ASSERT_EQ(hotKey.registerHotKey(kControlOptionSpace), HotKeyStatus::noErr);
    EXPECT_EQ(hotKey.identifier(), 2u);
}

} // namespace

} // namespace GlobalHotKeyTestCases
