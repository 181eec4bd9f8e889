// Real grabs on the test run's X server (Xvfb with openbox, see scripts/with-desktop-session.sh); key presses come
// from xdotool through XTest, exactly as a keyboard would send them.
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"

#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <cstdlib>

using namespace QuorvelDarireri;
using ZazovoruVoda::BindingHotKey;

namespace XcbHotKeyRegistryTestCases {

namespace {

const BindingHotKey kControlOptionQ{12, true, true, false, false};
const BindingHotKey kSuperShiftF5{96, false, false, true, true};
const BindingHotKey kOptionSpace{49, false, true, false, false};

class ProbeHandler
{
public:
    explicit ProbeHandler(HotKeyRegistry &registry) : m_registry(registry)
    {
        m_registry.installHandler(
            [this](const HotKeyEvent &event) {
                events.push_back(event);
                return HotKeyStatus::noErr;
            },
            m_reference);
    }
    ~ProbeHandler() { m_registry.removeHandler(m_reference); }

    std::vector<HotKeyEvent> events;

private:
    HotKeyRegistry &m_registry;
    HotKeyRegistry::HandlerReference m_reference = 0;
};

class XcbHotKeyRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "These tests grab keys on a real X server: run them through scripts/with-desktop-session.sh";
    }

    static void xdotool(const QStringList &arguments)
    {
        QProcess process;
        process.start("xdotool", arguments);
        ASSERT_TRUE(process.waitForFinished(10000)) << "xdotool did not finish";
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    /// Processes events until `done` holds or ten seconds pass.
    template <class Predicate> static bool processUntil(Predicate done)
    {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QuorvelDarireri::TestSupport::serveEvents();
        return done();
    }

    /// A marker combination pressed after the keys under test: once its events arrive, every earlier key event has
    /// been read too, so "nothing arrived" is a fact and not a race.
    static void flushWithMarker(XcbHotKeyRegistry &registry, const ProbeHandler &probe)
    {
        const BindingHotKey marker{111, true, false, false, true}; // Ctrl Super F12
        HotKeyRegistry::HotKeyReference reference = 0;
        ASSERT_EQ(registry.registerHotKey(marker, {fourCharCode("MARK"), 1}, reference), HotKeyStatus::noErr);
        xdotool({"key", "ctrl+super+F12"});
        EXPECT_TRUE(processUntil([&] {
            return !probe.events.empty() && probe.events.back().identifier.signature == fourCharCode("MARK") &&
                   probe.events.back().kind == HotKeyEventKind::released;
        }));
        registry.unregisterHotKey(reference);
    }
};

TEST_F(XcbHotKeyRegistryTest, AGrabbedCombinationReportsPressAndReleaseThroughTheHandlerChain)
{
    XcbHotKeyRegistry registry;
    ASSERT_TRUE(registry.isAvailable());
    ProbeHandler probe(registry);
    HotKeyRegistry::HotKeyReference reference = 0;
    ASSERT_EQ(registry.registerHotKey(kControlOptionQ, {fourCharCode("TEST"), 7}, reference), HotKeyStatus::noErr);
    EXPECT_NE(reference, 0u);

    xdotool({"key", "ctrl+alt+q"});
    ASSERT_TRUE(processUntil([&] { return probe.events.size() >= 2; }));
    EXPECT_EQ(probe.events[0], (HotKeyEvent{{fourCharCode("TEST"), 7}, HotKeyEventKind::pressed}));
    EXPECT_EQ(probe.events[1], (HotKeyEvent{{fourCharCode("TEST"), 7}, HotKeyEventKind::released}));
}

TEST_F(XcbHotKeyRegistryTest, CapsLockDoesNotHideAHotKey)
{
    XcbHotKeyRegistry registry;
    ProbeHandler probe(registry);
    HotKeyRegistry::HotKeyReference reference = 0;
    ASSERT_EQ(registry.registerHotKey(kSuperShiftF5, {fourCharCode("TEST"), 3}, reference), HotKeyStatus::noErr);

    xdotool({"key", "Caps_Lock"});
    xdotool({"key", "super+shift+F5"});
    xdotool({"key", "Caps_Lock"});
    ASSERT_TRUE(processUntil([&] { return !probe.events.empty(); }));
    EXPECT_EQ(probe.events[0], (HotKeyEvent{{fourCharCode("TEST"), 3}, HotKeyEventKind::pressed}));
}

TEST_F(XcbHotKeyRegistryTest, AFunctionKeyPastF12WithoutItsSymbolIsGrabbedAtItsKeysPlace)
{
    // The usual keymaps (Xvfb's among them) give the key at F17's place XF86Launch8 and no key F17, yet the recorder
    // stores that key as F17 (by its place), so it must still be grabbed.
    XcbHotKeyRegistry registry;
    ProbeHandler probe(registry);
    const BindingHotKey controlOptionF17{64, true, true, false, false};
    HotKeyRegistry::HotKeyReference reference = 0;
    ASSERT_EQ(registry.registerHotKey(controlOptionF17, {fourCharCode("TEST"), 17}, reference), HotKeyStatus::noErr);

    xdotool({"key", "ctrl+alt+195"});
    ASSERT_TRUE(processUntil([&] { return !probe.events.empty(); }));
    EXPECT_EQ(probe.events[0], (HotKeyEvent{{fourCharCode("TEST"), 17}, HotKeyEventKind::pressed}));
}

TEST_F(XcbHotKeyRegistryTest, ACombinationAnotherClientOwnsIsRefused)
{
    // The window manager of the test session holds Alt+Space for its window menu.
    XcbHotKeyRegistry registry;
    HotKeyRegistry::HotKeyReference reference = 0;
    EXPECT_EQ(registry.registerHotKey(kOptionSpace, {fourCharCode("QZLR"), 1}, reference),
              HotKeyStatus::eventHotKeyExistsErr);

    // Through the launcher hot key: the refusal reaches the owner as the status it words its problem with.
    GlobalHotKey launcher(registry);
    EXPECT_EQ(launcher.registerChoice(ZazovoruVoda::HotKeyChoice::optionSpace), HotKeyStatus::eventHotKeyExistsErr);
    EXPECT_EQ(launcher.shortcut(), std::nullopt);
    EXPECT_EQ(launcher.registerChoice(ZazovoruVoda::HotKeyChoice::controlOptionSpace), HotKeyStatus::noErr);
    launcher.unregister();
}

TEST_F(XcbHotKeyRegistryTest, AKeyTheLayoutNamesOtherwiseIsGrabbedAtItsPlace)
{
    // Evdev layouts give the F13 to F18 keys XF86Tools and XF86Launch5 ...: F13 has no keycode of its own there,
    // yet the key exists and a stored chord on it must hold, exclusively.
    const BindingHotKey controlF13{105, true, false, false, false};
    XcbHotKeyRegistry registry;
    ASSERT_TRUE(registry.isAvailable());
    HotKeyRegistry::HotKeyReference reference = 0;
    ASSERT_EQ(registry.registerHotKey(controlF13, {fourCharCode("TEST"), 13}, reference), HotKeyStatus::noErr);

    XcbHotKeyRegistry other;
    HotKeyRegistry::HotKeyReference otherReference = 0;
    EXPECT_EQ(other.registerHotKey(controlF13, {fourCharCode("TEST"), 14}, otherReference),
              HotKeyStatus::eventHotKeyExistsErr);
    registry.unregisterHotKey(reference);
    EXPECT_EQ(other.registerHotKey(controlF13, {fourCharCode("TEST"), 14}, otherReference), HotKeyStatus::noErr);
    other.unregisterHotKey(otherReference);
}

TEST_F(XcbHotKeyRegistryTest, ACombinationHeldByAnotherConnectionIsRefusedUntilReleased)
{
    XcbHotKeyRegistry first;
    XcbHotKeyRegistry second;
    HotKeyRegistry::HotKeyReference reference = 0;
    HotKeyRegistry::HotKeyReference other = 0;
    ASSERT_EQ(first.registerHotKey(kControlOptionQ, {1, 1}, reference), HotKeyStatus::noErr);
    EXPECT_EQ(second.registerHotKey(kControlOptionQ, {1, 2}, other), HotKeyStatus::eventHotKeyExistsErr);
    // Within one connection the combination is exclusive as well.
    EXPECT_EQ(first.registerHotKey(kControlOptionQ, {1, 3}, other), HotKeyStatus::eventHotKeyExistsErr);
    first.unregisterHotKey(reference);
    EXPECT_EQ(second.registerHotKey(kControlOptionQ, {1, 2}, other), HotKeyStatus::noErr);
}

TEST_F(XcbHotKeyRegistryTest, AReleasedCombinationNoLongerFires)
{
    XcbHotKeyRegistry registry;
    ProbeHandler probe(registry);
    HotKeyRegistry::HotKeyReference reference = 0;
    ASSERT_EQ(registry.registerHotKey(kControlOptionQ, {fourCharCode("TEST"), 1}, reference), HotKeyStatus::noErr);
    registry.unregisterHotKey(reference);
    xdotool({"key", "ctrl+alt+q"});
    flushWithMarker(registry, probe);
    for (const auto &event : probe.events)
        EXPECT_EQ(event.identifier.signature, fourCharCode("MARK"));
}

TEST_F(XcbHotKeyRegistryTest, BindingHotKeysReportTheirKeyOncePerPress)
{
    XcbHotKeyRegistry registry;
    GlobalBindingHotKeys bindings(registry);
    std::vector<std::string> keys;
    bindings.setPressed([&keys](const std::string &key) { keys.push_back(key); });
    ASSERT_EQ(bindings.registerHotKeys({{"Q", kControlOptionQ}, {"__workbench", kSuperShiftF5}}), HotKeyStatus::noErr);

    xdotool({"keydown", "ctrl+alt+q"});
    xdotool({"keyup", "ctrl+alt+q"});
    xdotool({"key", "super+shift+F5"});
    ASSERT_TRUE(processUntil([&] { return keys.size() >= 2 && bindings.down().empty(); }));
    EXPECT_EQ(keys, (std::vector<std::string>{"Q", "__workbench"}));
    bindings.unregisterAll();
}

TEST_F(XcbHotKeyRegistryTest, WithoutADisplayOrOnWaylandEveryRegistrationFails)
{
    struct Case
    {
        const char *name;
        std::string display;
        bool wayland;
    };
    const Case cases[] = {
        {"display that does not exist", ":4711", false},
        {"wayland session", "", true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        XcbHotKeyRegistry registry(testCase.display, testCase.wayland);
        EXPECT_FALSE(registry.isAvailable());
        HotKeyRegistry::HotKeyReference reference = 0;
        EXPECT_EQ(registry.registerHotKey(kControlOptionQ, {1, 1}, reference), HotKeyStatus::eventInternalErr);
        GlobalHotKey launcher(registry);
        EXPECT_EQ(launcher.registerChoice(ZazovoruVoda::HotKeyChoice::controlOptionSpace),
                  HotKeyStatus::eventInternalErr);
    }
}

} // namespace

} // namespace XcbHotKeyRegistryTestCases
