#include "QuorvelDarireri/Launcher/LauncherQuitActions.h"

#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace QuorvelDarireriTests;

namespace LauncherQuitActionsTestCases {

// The event loop can end on its own (the session manager, `QCoreApplication::quit` from elsewhere) as well as
// through a termination; either way the workbench and the hot keys are let go once, and only a termination ends
// the loop itself.
TEST(LauncherQuitActions, TheShutdownRunsOnceHoweverTheEndArrives)
{
    enum class Step { loopEnds, decidedQuit };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        int expectedExits;
    };
    const Case cases[] = {
        {"the loop ends, then a decided quit arrives", {Step::loopEnds, Step::decidedQuit}, 0},
        {"a decided quit, then the loop ends", {Step::decidedQuit, Step::loopEnds}, 1},
        {"the loop ends twice", {Step::loopEnds, Step::loopEnds}, 0},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DarireriLaunchFixture launch;
        auto controller = launch.make();
        controller->startupActions().applicationDidFinishLaunching();
        ASSERT_FALSE(launch.hotKeys.live.empty());
        ASSERT_NE(controller->ensureWorkbenchController(), nullptr);
        ASSERT_NE(launch.workbench, nullptr);
        LauncherQuitActions &quit = controller->quitActions();

        for (Step step : testCase.steps) {
            if (step == Step::loopEnds)
                quit.applicationAboutToQuit();
            else
                quit.terminateWithPermit();
        }

        EXPECT_TRUE(quit.isTerminated());
        EXPECT_EQ(launch.workbench->shutdowns, 1);
        EXPECT_EQ(launch.exits, testCase.expectedExits);
        // A decided quit never asks the workbench for a confirmation.
        EXPECT_EQ(launch.workbench->quitRequests, 0);
        EXPECT_TRUE(launch.hotKeys.live.empty());
        EXPECT_TRUE(controller->services().observers.empty());
    }
}

} // namespace LauncherQuitActionsTestCases
