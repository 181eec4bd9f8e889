#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeChecks.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedModules.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <limits>
#include <sstream>

namespace QuorvelDarireri {
namespace WorkbenchNativeChecksTestCases {

using ZazovoruVodaTests::TemporaryFolder;

/// The suite's lines (its stdout) and its counts.
struct WorkbenchNativeRun
{
    CheckCounts counts;
    std::string output;

    bool hasLine(const std::string &line) const
    {
        std::istringstream lines(output);
        for (std::string each; std::getline(lines, each);) {
            if (each == line)
                return true;
        }
        return false;
    }
};

WorkbenchNativeRun runWorkbenchNative(const WorkbenchNativeChecks::Environment &environment)
{
    testing::internal::CaptureStdout();
    WorkbenchNativeRun run;
    run.counts = WorkbenchNativeChecks::run(environment);
    run.output = testing::internal::GetCapturedStdout();
    return run;
}

WorkbenchNativeChecks::Environment workbenchNativeEnvironment(const TemporaryFolder &folder)
{
    WorkbenchNativeChecks::Environment environment;
    environment.temporaryFolder = folder.path();
    // A check run as the program makes it: the fixture presentation's accessibility probe answers only then.
    environment.arguments = {QStringLiteral("quorvel"), QStringLiteral("--self-check")};
    return environment;
}

/// Palette values and the cursor preference a run must put back, set to something no run would choose itself.
struct WorkbenchNativeProcessState
{
    WorkbenchNativeProcessState()
    {
        Palette::setOpacity(0.61);
        Palette::setLight(true);
        ButtonCursorPolicy::shared().refreshAll(ZazovoruVoda::ButtonHoverCursor::arrow);
    }
    ~WorkbenchNativeProcessState()
    {
        ButtonCursorPolicy::shared().refreshAll(ZazovoruVoda::ButtonHoverCursor::pointingHand);
    }
    void expectRestored() const
    {
        EXPECT_EQ(Palette::opacity(), 0.61);
        EXPECT_TRUE(Palette::light());
        EXPECT_EQ(ButtonCursorPolicy::shared().preference(), ZazovoruVoda::ButtonHoverCursor::arrow);
    }
};

// The whole run on the real stack: every own check passes, the suites of other areas are skipped one line each,
// a nested suite that is given adds exactly its counts, and the run leaves its folder and the process as found.
TEST(WorkbenchNativeChecksTest, ACompleteRunPassesNestsTheGivenSuitesAndLeavesNothingBehind)
{
    TemporaryFolder folder;
    WorkbenchNativeProcessState state;
    WorkbenchNativeChecks::Environment environment = workbenchNativeEnvironment(folder);
    bool nestedSawWindow = false;
    environment.nestedSuites["WorkbenchMessageRefreshChecks.run"] = [&](WorkbenchNativeChecksStack &stack) {
        nestedSawWindow = stack.window() != nullptr && stack.appModel != nullptr;
        return CheckCounts{3, 1};
    };

    const WorkbenchNativeRun run = runWorkbenchNative(environment);

    // 25 of the launcher outline, host, settings, recording and sheet (8 of them from the resize probe) and 13 of
    // theme, quit, opacity and isolation (the AI sources' among them); 3 and 1 from the nested suite.
    constexpr std::int64_t kOwnChecks = 41;
    // Each of the four nested suites this environment lacks is one failed check of the run, never a skipped line.
    constexpr std::int64_t kMissingSuites = 4;
    EXPECT_EQ(run.counts.checks, kOwnChecks + 3 + kMissingSuites) << run.output;
    EXPECT_EQ(run.counts.failures, 1 + kMissingSuites) << run.output;
    EXPECT_TRUE(nestedSawWindow);
    EXPECT_TRUE(run.hasLine("Workbench native checks: 43/48 passed")) << run.output;
    for (const char *missing : {"WorkbenchResponsiveLayoutChecks.runNative", "DeviceDetailLayoutChecks.run",
                                "DeviceProcessDialogChecks.run", "WorkbenchCancelOperationChecks.run"})
        EXPECT_TRUE(run.hasLine(std::string("FAIL nested suite ") + missing + " not in this build")) << missing;
    EXPECT_FALSE(run.hasLine("FAIL nested suite WorkbenchMessageRefreshChecks.run not in this build"));
    EXPECT_EQ(run.output.find("SKIP "), std::string::npos) << run.output;
    EXPECT_TRUE(run.hasLine("PASS navigation tests never request permissions or read and write real calendar data"));
    EXPECT_TRUE(run.hasLine("PASS isolated workbench construction does not start the background device loop"));
    EXPECT_TRUE(run.hasLine("PASS native minimize clears decrypted documents and changes the password input session"));
    EXPECT_FALSE(run.hasLine("SKIP private space minimize checks not in this build"));
    EXPECT_TRUE(run.hasLine("PASS AI navigation uses only disabled temporary sources and never real account metadata"));
    EXPECT_FALSE(run.hasLine("SKIP AI usage source isolation check not in this build"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    state.expectRestored();
}

// Each planted fault fails the check that exists for it, and no other check fails, in one run: a backdrop left in
// full screen fails the outline check; the isolation checks test the workbench's own models, so the calendar model
// asking for calendar access and reading the calendar fails the calendar check, and the device model's sampling
// fails the device loop check. (The calendar access is granted, so that no refusal dialog stands in the way of the
// checks that follow.)
TEST(WorkbenchNativeChecksTest, PlantedFaultsFailOnlyTheChecksThatExistForThem)
{
    TemporaryFolder folder;
    WorkbenchNativeProcessState state;
    WorkbenchNativeChecks::Environment environment = workbenchNativeEnvironment(folder);
    environment.afterPanelMade = [](WorkbenchNativeChecksStack &stack) {
        stack.controller->views().background->setFullScreen(true);
    };
    environment.afterWorkbenchOpened = [](WorkbenchNativeChecksStack &stack) {
        CheckIsolatedModules &models = *stack.isolated;
        models.calendarSystem().calendarAccess = ZazovoruVoda::CalendarAccess::granted;
        models.calendarSystem().onRequest = ZazovoruVoda::FakeCalendarSystem::RequestAnswer::grant;
        bool asked = false;
        models.calendarModel().connectSource(CalendarPermissionTarget::calendar, [&asked] { asked = true; });
        CheckWait::until([&asked] { return asked; }, std::chrono::seconds(10));
        models.deviceModel().startSampling();
    };
    // Nested suites that check nothing, so the planted faults are the run's only failures.
    for (const std::string &name : WorkbenchNativeChecks::nestedSuiteNames())
        environment.nestedSuites[name] = [](WorkbenchNativeChecksStack &) { return CheckCounts{}; };

    const WorkbenchNativeRun run = runWorkbenchNative(environment);

    for (const char *failed : {"darireri normal window uses the smaller 12 pt outer radius",
                               "navigation tests never request permissions or read and write real calendar data",
                               "isolated workbench construction does not start the background device loop"})
        EXPECT_TRUE(run.hasLine(std::string("FAIL ") + failed)) << failed << "\n" << run.output;
    EXPECT_TRUE(run.hasLine("PASS darireri expanded window removes the outer radius"));
    EXPECT_TRUE(run.hasLine("PASS AI navigation uses only disabled temporary sources and never real account metadata"));
    EXPECT_EQ(run.counts.failures, 3) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    state.expectRestored();
}

// A configuration file that cannot be read in the middle of the recording checks ends the run early, as a fixture
// failure, and the stack still comes down.
TEST(WorkbenchNativeChecksTest, AnUnreadableConfigurationEndsTheRunAsAFixtureFailure)
{
    TemporaryFolder folder;
    WorkbenchNativeProcessState state;
    WorkbenchNativeChecks::Environment environment = workbenchNativeEnvironment(folder);
    environment.afterWorkbenchOpened = [](WorkbenchNativeChecksStack &stack) {
        // A folder where the file was: saving and reading both fail from here on.
        const std::filesystem::path location = stack.controller->store().url();
        std::filesystem::remove(location);
        std::filesystem::create_directories(location);
    };

    const WorkbenchNativeRun run = runWorkbenchNative(environment);

    EXPECT_NE(run.output.find("FAIL workbench native fixture failed: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("theme selection persists"), std::string::npos);
    EXPECT_GE(run.counts.failures, 1);
    EXPECT_TRUE(run.hasLine("Workbench native checks: " + std::to_string(run.counts.checks - run.counts.failures) +
                            "/" + std::to_string(run.counts.checks) + " passed"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    state.expectRestored();
}

TEST(WorkbenchNativeChecksTest, ARootThatCannotBeMadeIsTheOneFailedCheck)
{
    TemporaryFolder folder;
    WorkbenchNativeProcessState state;
    WorkbenchNativeChecks::Environment environment = workbenchNativeEnvironment(folder);
    // A regular file where the temporary folder should be: nothing can be made below it.
    environment.temporaryFolder = folder.write("not-a-folder", "x");

    const WorkbenchNativeRun run = runWorkbenchNative(environment);

    EXPECT_EQ(run.counts, (CheckCounts{1, 1}));
    EXPECT_TRUE(run.hasLine("Workbench native checks: 0/1 passed")) << run.output;
    EXPECT_NE(run.output.find("FAIL workbench native fixture failed: "), std::string::npos);
    state.expectRestored();
}

TEST(WorkbenchNativeChecksTest, ViewTreesVisitEachViewBeforeItsChildrenAndTheGearIsTheFirstLabelledOne)
{
    QWidget root;
    auto *first = new QWidget(&root);
    auto *inner = new QWidget(first);
    auto *second = new QWidget(&root);
    auto *dialog = new QWidget(&root, Qt::Dialog);
    (void)dialog;
    EXPECT_EQ(WorkbenchNativeChecks::viewTree(&root), (std::vector<QWidget *>{&root, first, inner, second}));
    EXPECT_EQ(WorkbenchNativeChecks::viewTree(inner), (std::vector<QWidget *>{inner}));
    EXPECT_EQ(WorkbenchNativeChecks::subtrees({first, second}), (std::vector<QWidget *>{first, inner, second}));

    const std::vector<QWidget *> views{&root, first, inner, second};
    EXPECT_EQ(WorkbenchNativeChecks::darireriGear(views), nullptr);
    inner->setAccessibleName(QStringLiteral("启动器设置"));
    second->setAccessibleName(QStringLiteral("启动器设置"));
    EXPECT_EQ(WorkbenchNativeChecks::darireriGear(views), inner);
}

TEST(WorkbenchNativeChecksTest, ResizeGeometryReadsBackAsTheShortestNumbersWithAPoint)
{
    const struct
    {
        const char *name;
        double value;
        const char *text;
    } cases[] = {
        {"whole", 900, "900.0"}, {"fraction", 12.5, "12.5"},          {"negative", -1.25, "-1.25"},
        {"zero", 0, "0.0"},      {"shortest round trip", 0.1, "0.1"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(WorkbenchNativeChecks::numberText(row.value).toStdString(), row.text) << row.name;
    EXPECT_EQ(WorkbenchNativeChecks::geometryText({{900, 12, 34, 0}, {1040, 82.5, 104.5, 0}}).toStdString(),
              "[(900.0, 12.0, 34.0, 0.0), (1040.0, 82.5, 104.5, 0.0)]");
    EXPECT_EQ(WorkbenchNativeChecks::summaryLine(CheckCounts{40, 3}), "Workbench native checks: 37/40 passed");
}

} // namespace WorkbenchNativeChecksTestCases
} // namespace QuorvelDarireri
