/*
 * Drives a GlobalBindingHotKeys against a FakeHotKeyRegistry, which records the calls it gets and
 * can be told to refuse them. Each test hands over a whole map from key name to combination, then
 * compares what is live in the registry with the object's own records. Presses sent through the
 * registry come back by the callback set in SetUp. The rules pinned down are that a call takes
 * over the new map completely or leaves the old one in place, that unchanged combinations are not
 * registered again, and that identifiers keep rising.
 */
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"

#include "QuorvelDarireri/Fakes/FakeHotKeyRegistry.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVoda::BindingHotKey;

namespace GlobalBindingHotKeysTestCases {

namespace {

// Key codes of the ANSI layout: A 0, B 11, C 8, K 40, Space 49.
BindingHotKey controlOption(std::uint16_t keyCode)
{
    // After the key code come the flags: control and option first, then shift, then command.
    return {keyCode, true, true, false, false};
}
BindingHotKey command(std::uint16_t keyCode)
{
    return {keyCode, false, false, false, true};
}

class GlobalBindingHotKeysTest : public testing::Test
{
protected:
    // Comes before hotKeys, which is built on it, and is therefore destroyed after it.
    FakeHotKeyRegistry registry;
    GlobalBindingHotKeys hotKeys{registry};
    // Key names in the order in which the callback reported them; repeats stay visible.
    std::vector<std::string> presses;

    void SetUp() override
    {
        hotKeys.setPressed([this](const std::string &key) { presses.push_back(key); });
    }
};

struct RefusedMapCase
{
    const char *name;
    std::map<std::string, BindingHotKey> map;
};

TEST_F(GlobalBindingHotKeysTest, InvalidMapsAreRefusedWithParamErrAndChangeNothing)
{
    // A press carries one identifier and can name one key, so two keys may not share a
    // combination. The other rows break either the form of the name or the combination: F1 has
    // proper modifiers but a name that is not accepted, while A with key code 10 has a proper name
    // but a code without one.
    const RefusedMapCase cases[] = {
        {"two keys share one combination", {{"A", controlOption(0)}, {"B", controlOption(0)}}},
        {"lower-case letter", {{"a", controlOption(0)}}},
        {"key name such as F1", {{"F1", controlOption(122)}}},
        {"empty key", {{"", controlOption(0)}}},
        {"only shift as modifier", {{"A", BindingHotKey{0, false, false, true, false}}}},
        {"key code without a name", {{"A", controlOption(10)}}},
    };
    // Registered first so that there is something to lose. On an empty object, a set wrongly
    // cleared would look the same as one left alone.
    ASSERT_EQ(hotKeys.registerHotKeys({{"Q", command(12)}}), HotKeyStatus::noErr);
    const auto before = hotKeys.registrations();
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The list still holds the registration of Q, which would hide whether this row made a
        // call.
        registry.registerCalls.clear();
        EXPECT_EQ(hotKeys.registerHotKeys(testCase.map), HotKeyStatus::paramErr);
        EXPECT_TRUE(registry.registerCalls.empty());
        EXPECT_EQ(hotKeys.registrations(), before);
        EXPECT_EQ(hotKeys.shortcuts(), (std::map<std::string, BindingHotKey>{{"Q", command(12)}}));
    }
}

TEST_F(GlobalBindingHotKeysTest, SpecialKeysAndLauncherKeysAreAccepted)
{
    // Key code 49 is used twice with different modifiers, which makes two distinct combinations.
    // The press below must therefore report __workbench and not __applications.
    const std::map<std::string, BindingHotKey> map{
        {"Q", command(12)}, {"=", command(24)}, {"__applications", controlOption(49)}, {"__workbench", command(49)}};
    EXPECT_EQ(hotKeys.registerHotKeys(map), HotKeyStatus::noErr);
    EXPECT_EQ(registry.liveCombinations().size(), 4u);
    EXPECT_EQ(hotKeys.shortcuts(), map);
    registry.press(command(49));
    EXPECT_EQ(presses, std::vector<std::string>{"__workbench"});
}

TEST_F(GlobalBindingHotKeysTest, AddingAKeyRegistersOnlyItsCombinationAndKeepsTheOthersIds)
{
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}}), HotKeyStatus::noErr);
    const auto idA = registry.identifierOf(controlOption(0));
    // Forgets the call for A, so that the list shows only what the second map asks for.
    registry.registerCalls.clear();

    EXPECT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}, {"B", controlOption(11)}}), HotKeyStatus::noErr);
    EXPECT_EQ(registry.registerCalls, std::vector<BindingHotKey>{controlOption(11)});
    // An unchanged identifier means that A was not released and registered anew, which would leave
    // it dead for a moment.
    EXPECT_EQ(registry.identifierOf(controlOption(0)), idA);
    EXPECT_TRUE(registry.unregisterCalls.empty());
    ASSERT_TRUE(idA);
    // The signature marks events as belonging to this object; the launcher's hot key uses another
    // one on the same registry.
    EXPECT_EQ(idA->signature, fourCharCode("QZBH"));
}

TEST_F(GlobalBindingHotKeysTest, ARefusedCombinationUndoesTheCallAndKeepsThePreviousSet)
{
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}}), HotKeyStatus::noErr);
    // The registrations and the table from identifier to key are saved separately, because both
    // must survive the refusal: with only the first intact, a press could report the wrong key.
    const auto before = hotKeys.registrations();
    const auto keysBefore = hotKeys.keysByIdentifier();
    registry.refused[controlOption(11)] = HotKeyStatus::eventHotKeyExistsErr;

    // C sorts before B's combination is tried or after it; either way nothing of this call may stay live.
    EXPECT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}, {"B", controlOption(11)}, {"C", controlOption(8)}}),
              HotKeyStatus::eventHotKeyExistsErr);
    EXPECT_EQ(registry.liveCombinations(), std::set<BindingHotKey>{controlOption(0)});
    EXPECT_EQ(hotKeys.registrations(), before);
    EXPECT_EQ(hotKeys.keysByIdentifier(), keysBefore);
    EXPECT_EQ(hotKeys.shortcuts(), (std::map<std::string, BindingHotKey>{{"A", controlOption(0)}}));

    // The ids tried are spent: the next registration gets a fresh one.
    const std::uint32_t spent = hotKeys.nextIdentifier();
    registry.refused.clear();
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}, {"B", controlOption(11)}}), HotKeyStatus::noErr);
    // The comparison is strict, so nextIdentifier tells the last number used up and not the one to
    // be given out next.
    EXPECT_GT(registry.identifierOf(controlOption(11))->id, spent);
    // Shows that A still reports its key after a failed call and a later successful one.
    registry.press(controlOption(0));
    EXPECT_EQ(presses, std::vector<std::string>{"A"});
}

TEST_F(GlobalBindingHotKeysTest, SuccessWithoutAReferenceIsRefusedWithParamErr)
{
    // The registry claims success but hands over no reference. Without one the combination could
    // not be released later, so the call counts as failed and nothing is recorded.
    registry.giveNoReference = true;
    EXPECT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}}), HotKeyStatus::paramErr);
    EXPECT_TRUE(hotKeys.registrations().empty());
    EXPECT_TRUE(hotKeys.shortcuts().empty());
}

TEST_F(GlobalBindingHotKeysTest, MovingACombinationToAnotherKeyRegistersNothingAndReportsTheNewKey)
{
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}}), HotKeyStatus::noErr);
    registry.registerCalls.clear();
    // Only the key behind the identifier changes. The combination stays registered throughout, and
    // the press below already reports C.
    EXPECT_EQ(hotKeys.registerHotKeys({{"C", controlOption(0)}}), HotKeyStatus::noErr);
    EXPECT_TRUE(registry.registerCalls.empty());
    EXPECT_TRUE(registry.unregisterCalls.empty());
    registry.press(controlOption(0));
    EXPECT_EQ(presses, std::vector<std::string>{"C"});
}

TEST_F(GlobalBindingHotKeysTest, RemovedCombinationsAreReleasedAndAnEmptyMapKeepsTheHandler)
{
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}, {"B", controlOption(11)}}), HotKeyStatus::noErr);
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}}), HotKeyStatus::noErr);
    EXPECT_EQ(registry.unregisterCalls, std::vector<BindingHotKey>{controlOption(11)});

    // Releases what is left but keeps the handler, so a later map needs no new installation.
    EXPECT_EQ(hotKeys.registerHotKeys({}), HotKeyStatus::noErr);
    EXPECT_TRUE(registry.live.empty());
    EXPECT_TRUE(hotKeys.hasHandler());
    EXPECT_EQ(registry.installedHandlers, 1);
}

TEST_F(GlobalBindingHotKeysTest, AnEmptyMapNeverInstallsTheHandler)
{
    // The handler is installed only when there is a combination to register, so an empty map on a
    // fresh object leaves no trace.
    EXPECT_EQ(hotKeys.registerHotKeys({}), HotKeyStatus::noErr);
    EXPECT_FALSE(hotKeys.hasHandler());
    EXPECT_EQ(registry.installedHandlers, 0);
}

TEST_F(GlobalBindingHotKeysTest, AFailedHandlerInstallIsReturnedUnchanged)
{
    registry.installStatus = -108;
    // The status of the installation reaches the caller as it is, not turned into paramErr. The
    // handler comes before the combinations, so none has been tried yet.
    EXPECT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}}), -108);
    EXPECT_TRUE(registry.registerCalls.empty());
}

TEST_F(GlobalBindingHotKeysTest, HoldingAKeyReportsOnePressAndEachHeldKeyReportsItsOwn)
{
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}, {"B", controlOption(11)}}), HotKeyStatus::noErr);
    const auto idA = *registry.identifierOf(controlOption(0));
    const auto idB = *registry.identifierOf(controlOption(11));

    registry.send(idA, HotKeyEventKind::pressed);
    registry.send(idA, HotKeyEventKind::pressed); // repeat while held
    registry.send(idB, HotKeyEventKind::pressed); // held together with A
    EXPECT_EQ(presses, (std::vector<std::string>{"A", "B"}));
    // Held keys are tracked by identifier. With one flag for all of them, the press of B would be
    // taken for a repeat of A.
    EXPECT_EQ(hotKeys.down(), (std::set<std::uint32_t>{idA.id, idB.id}));

    // Only a release makes the next press of the same key count again.
    registry.send(idA, HotKeyEventKind::released);
    registry.send(idA, HotKeyEventKind::pressed);
    EXPECT_EQ(presses, (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(GlobalBindingHotKeysTest, HeldKeysOfReleasedRegistrationsAreForgotten)
{
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}, {"B", controlOption(11)}}), HotKeyStatus::noErr);
    const auto idA = *registry.identifierOf(controlOption(0));
    const auto idB = *registry.identifierOf(controlOption(11));
    registry.send(idA, HotKeyEventKind::pressed);
    registry.send(idB, HotKeyEventKind::pressed);
    // B is dropped while still held. Its identifier must leave the held set with it, since no
    // later release can be relied on to take it out.
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}}), HotKeyStatus::noErr);
    EXPECT_EQ(hotKeys.down(), std::set<std::uint32_t>{idA.id});
}

TEST_F(GlobalBindingHotKeysTest, ForeignEventsArePassedOnAndUnknownIdsAreSwallowed)
{
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}}), HotKeyStatus::noErr);
    // eventNotHandledErr lets the event go on to other handlers. An event with this object's own
    // signature concerns nobody else, so the unknown id 999 is answered with noErr and reports no
    // key.
    EXPECT_EQ(registry.send({fourCharCode("QZLR"), 1}, HotKeyEventKind::pressed), HotKeyStatus::eventNotHandledErr);
    EXPECT_EQ(registry.send({fourCharCode("QZBH"), 999}, HotKeyEventKind::pressed), HotKeyStatus::noErr);
    EXPECT_TRUE(presses.empty());
}

TEST_F(GlobalBindingHotKeysTest, UnregisterAllReleasesEverythingAndIdsKeepRising)
{
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}}), HotKeyStatus::noErr);
    const auto first = registry.identifierOf(controlOption(0))->id;
    // Goes further than an empty map, as the handler is removed too. The numbering does not start
    // over, so a late event with an old identifier cannot be taken for the new registration.
    hotKeys.unregisterAll();
    EXPECT_TRUE(registry.live.empty());
    EXPECT_FALSE(hotKeys.hasHandler());
    EXPECT_EQ(registry.installedHandlers, 0);
    EXPECT_TRUE(hotKeys.shortcuts().empty());
    ASSERT_EQ(hotKeys.registerHotKeys({{"A", controlOption(0)}}), HotKeyStatus::noErr);
    EXPECT_GT(registry.identifierOf(controlOption(0))->id, first);
}

TEST_F(GlobalBindingHotKeysTest, ADestroyedObjectGetsNoEvents)
{
    // Kept outside the inner scope, because the registry can no longer be asked for it once the
    // object is gone.
    std::optional<HotKeyIdentifier> id;
    {
        GlobalBindingHotKeys other(registry);
        other.setPressed([this](const std::string &key) { presses.push_back(key); });
        ASSERT_EQ(other.registerHotKeys({{"K", command(40)}}), HotKeyStatus::noErr);
        id = registry.identifierOf(command(40));
    }
    // The fixture's own hotKeys has registered nothing and so has no handler either; nobody is
    // left to take the event.
    EXPECT_EQ(registry.send(*id, HotKeyEventKind::pressed), HotKeyStatus::eventNotHandledErr);
    EXPECT_TRUE(presses.empty());
}

} // namespace

} // namespace GlobalBindingHotKeysTestCases
