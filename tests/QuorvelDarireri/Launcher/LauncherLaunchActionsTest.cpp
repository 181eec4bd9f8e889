#include "QuorvelDarireri/Launcher/LauncherLaunchActions.h"

#include "QuorvelDarireri/Launcher/DarireriControllerFixture.h"

#include <gtest/gtest.h>

#include <QTimer>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using QuorvelDarireriTests::DarireriControllerFixture;

namespace LauncherLaunchActionsTestCases {

namespace {

/// How long after a success the panel is brought forward again.
constexpr int kRefrontMilliseconds = 150;

/// Runs the event loop until a timer of the panel's moment, started now, has fired: timers of one length fire in
/// the order they were started, so whatever was due at that moment before it has run by then.
bool passRefrontMoment()
{
    bool passed = false;
    QTimer::singleShot(kRefrontMilliseconds, [&passed] { passed = true; });
    return TestSupport::processUntil([&passed] { return passed; });
}

} // namespace

TEST(LauncherLaunchActions, PanelComesForwardOnceMoreAfterASuccessUnlessItsEpochMoved)
{
    struct Case
    {
        const char *name;
        std::function<void(DarireriControllerFixture &)> meanwhile;
        int laterFocusRestores;
    };
    const Case cases[] = {
        {"panel stays up", [](DarireriControllerFixture &) {}, 1},
        {"panel hidden meanwhile",
         [](DarireriControllerFixture &f) { f.controller->presentationActions().hide(false); }, 0},
        {"panel shown again meanwhile", [](DarireriControllerFixture &f) { f.controller->show(); }, 0},
        {"quitting meanwhile", [](DarireriControllerFixture &f) { f.workbench->quitting = true; }, 0},
    };
    for (const Case &row : cases) {
        DarireriControllerFixture fixture;
        fixture.setSettings([](DarireriSettings &settings) { settings.hideOnLaunch = false; });
        fixture.showPanel();

        fixture.controller->launchActions().launch(fixture.application("Editor"));
        ASSERT_TRUE(fixture.settle()) << row.name;
        ASSERT_EQ(fixture.controller->toasts, (std::vector<std::pair<std::string, bool>>{{"已打开 Editor", false}}))
            << row.name;

        row.meanwhile(fixture);
        const int restoresBefore = fixture.controller->keyFocusRestores;
        ASSERT_TRUE(passRefrontMoment()) << row.name;
        EXPECT_EQ(fixture.controller->keyFocusRestores - restoresBefore, row.laterFocusRestores) << row.name;
    }
}

TEST(LauncherLaunchActions, WorkStillDueWhenTheLauncherGoesReachesNothing)
{
    DarireriControllerFixture fixture;
    fixture.setSettings([](DarireriSettings &settings) { settings.hideOnLaunch = false; });
    // A script that fails once told to go, leaving a mark just before it ends.
    LaunchTarget failing;
    failing.kind = TargetKind::shell;
    failing.name = "坏脚本";
    failing.location = fixture.folder
                           .write("scripts/failing.sh", "#!/bin/sh\nwhile [ ! -e go ]; do sleep 0.02; done\n"
                                                        ": > ended\nexit 3\n")
                           .string();
    fixture.showPanel();
    fixture.controller->launch(fixture.application("Editor"));
    ASSERT_TRUE(fixture.settle());
    // The first launch's moment to bring the panel forward is still to come when the second one starts.
    fixture.controller->launch(failing);
    ASSERT_TRUE(fixture.controller->state().launchPending());
    fixture.panel->hide();

    fixture.controller.reset();
    fixture.folder.write("scripts/go", "");
    ASSERT_TRUE(TestSupport::processUntil([&] { return std::filesystem::exists(fixture.folder / "scripts/ended"); }));
    ASSERT_TRUE(passRefrontMoment());
    // The script's failure would have shown the panel with its sentence.
    EXPECT_FALSE(fixture.panel->isVisible());
}

} // namespace LauncherLaunchActionsTestCases
