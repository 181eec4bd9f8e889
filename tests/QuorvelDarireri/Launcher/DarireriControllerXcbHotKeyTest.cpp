// The launcher's hot keys on a real X server (Xvfb with openbox, see scripts/with-desktop-session.sh): a
// combination the window manager holds cannot be grabbed, and the launcher says so while every other hot key stays
// live. Key presses come from xdotool through XTest, exactly as a keyboard would send them.
#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <cstdlib>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;
using namespace ZazovoruVoda;

namespace DarireriControllerXcbHotKeyTestCases {

namespace {

template <class Predicate> bool processUntil(Predicate done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents();
    return done();
}

void xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start("xdotool", arguments);
    ASSERT_TRUE(process.waitForFinished(10000)) << "xdotool did not finish";
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST(DarireriControllerXcbHotKey, ACombinationTheWindowManagerHoldsIsReportedAndTheOthersStayLive)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "This test grabs keys on a real X server: run it through scripts/with-desktop-session.sh";

    DarireriLaunchFixture fixture;
    XcbHotKeyRegistry registry;
    ASSERT_TRUE(registry.isAvailable());
    QuorvelDarireri::FakeUrlOpener opener;

    // Openbox itself grabs Alt+Space for its window menu.
    DarireriConfiguration configuration;
    configuration.settings.darireriHotKey = BindingHotKey{49, false, true, false, false};
    configuration.settings.workbenchHotKey = BindingHotKey{3, true, true, false, true};
    LaunchTarget website;
    website.kind = TargetKind::web;
    website.name = "Example";
    website.location = "https://example.com/";
    configuration.bindings["Q"] = KeyBinding(website, "");
    configuration.bindingHotKeys["Q"] = BindingHotKey{12, true, true, false, false};
    ConfigurationStore(fixture.configurationFile()).save(configuration);

    DarireriControllerEnvironment environment = fixture.environment();
    environment.hotKeyRegistry = &registry;
    environment.urlOpener = &opener;
    DarireriController controller(environment, fixture.dataDirectory());
    controller.testing().setPresentStartupAlert([](const DarireriAlert &) { return DarireriAlert::firstButton; });
    controller.startupActions().applicationDidFinishLaunching();

    ASSERT_TRUE(controller.state().hotKeyProblem().has_value());
    EXPECT_NE(controller.state().hotKeyProblem()->find("快捷键注册失败"), std::string::npos)
        << *controller.state().hotKeyProblem();
    EXPECT_FALSE(controller.state().bindingHotKeyProblem().has_value());
    EXPECT_FALSE(controller.services().hotKey->shortcut().has_value());
    EXPECT_EQ(controller.services().bindingHotKeys->shortcuts().size(), 2u)
        << "the key's own hot key and the workbench's";

    // The key's own hot key still opens its binding.
    xdotool({"key", "--clearmodifiers", "ctrl+alt+q"});
    EXPECT_TRUE(processUntil([&] { return !opener.opened.empty(); }));
    ASSERT_FALSE(opener.opened.empty());
    EXPECT_EQ(opener.opened.front(), QUrl("https://example.com/"));

    controller.quitActions().applicationWillTerminate();
}

} // namespace

} // namespace DarireriControllerXcbHotKeyTestCases
