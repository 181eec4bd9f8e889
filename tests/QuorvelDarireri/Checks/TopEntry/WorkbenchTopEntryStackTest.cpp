/*
 * Builds the top-entry stack with chosen faults, runs segments of the top-entry checks on it and
 * compares the verdicts they print and count. As built the segments must pass, and with a fault
 * planted the checks named for it must fail, which shows that they can. A stack lives in an inner
 * scope, because its destructor removes the fixture folder and puts the activation policy back;
 * these are looked at after the scope ends. Later tests share this sequence through runPlanted and
 * expectFailsExactly.
 */
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryStack.h"

#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryChecks.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopAppearance.h"
#include "QuorvelDarireri/Support/CheckRunOutput.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace WorkbenchTopEntryStackTestCases {
namespace {

// is_empty throws when the folder itself is gone, so a true answer also means that the parent
// still exists and just the stack's own folder was removed.
bool isEmptyFolder(const std::filesystem::path &folder)
{
    return std::filesystem::is_empty(folder);
}

} // namespace

TEST(WorkbenchTopEntryStackTest, AMissingScreenOrAnUnwritableFolderRecordsItsOneGuardCheckAndLeavesNothing)
{
    struct Case
    {
        const char *name;
        bool screen;
        bool unwritable;
        const char *title;
    };
    // The titles are matched as the beginning of a line. The second one stops after its colon,
    // which leaves the reason that follows open.
    const Case cases[] = {
        {"no screen", false, false, "FAIL top entry integration has a native display"},
        {"a folder that is a file", true, true, "FAIL top entry isolated fixture setup: "},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TemporaryFolder parent;
        std::filesystem::path temporary = parent.path();
        if (item.unwritable) {
            // A plain file where the folder should go: nothing can be made below it.
            temporary = temporary / "occupied";
            std::ofstream(temporary) << "x";
        }
        // Gives the policy a known value first, so the comparison after the stack is gone has
        // something definite to return to.
        setApplicationActivationPolicy(ActivationPolicy::regular);
        WorkbenchTopEntryStack::Faults faults;
        faults.temporaryFolder = temporary;
        // The screen is replaced by an empty answer in the first row alone; the other row has to
        // get past the screen guard to reach the folder.
        if (!item.screen)
            faults.screen = [] { return std::optional<ZazovoruVoda::ScreenRect>{}; };
        CheckCounts counts;
        testing::internal::CaptureStdout();
        {
            // The stack is destroyed at the end of this scope even though build failed, so a
            // half-built one must clean up as well.
            WorkbenchTopEntryStack stack;
            EXPECT_FALSE(stack.build(counts, faults));
            // Only a fixture that failed to set up prints the segment's result line; a missing screen does not.
            EXPECT_EQ(stack.fixtureSetupFailed, item.unwritable);
            EXPECT_EQ(stack.launcher, nullptr);
            EXPECT_EQ(stack.controller, nullptr);
        }
        const std::string output = testing::internal::GetCapturedStdout();
        // One check recorded and one failed: the guard stops the build before anything further is
        // counted.
        EXPECT_EQ(counts, (CheckCounts{1, 1}));
        EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, item.title), 1) << output;
        EXPECT_EQ(applicationActivationPolicy(), ActivationPolicy::regular) << "the policy is put back";
        // In the other row the parent still holds the plain file the test put there itself, so it
        // cannot be empty.
        if (!item.unwritable) {
            EXPECT_TRUE(isEmptyFolder(parent.path())) << "no fixture folder is left";
        }
    }
}

TEST(WorkbenchTopEntryStackTest, TheStackStartsTheRealEntryOnItsOwnPointerAndRemovesItsFolder)
{
    TemporaryFolder parent;
    WorkbenchTopEntryStack::Faults faults;
    faults.temporaryFolder = parent.path();
    // A fixed screen makes the points below predictable on any display: the middle is x = 1920 / 2
    // = 960 and the top is y = 1080 - 1 = 1079, so y grows upwards here.
    faults.screen = [] { return std::optional<ZazovoruVoda::ScreenRect>(ZazovoruVoda::ScreenRect{0, 0, 1920, 1080}); };
    setApplicationActivationPolicy(ActivationPolicy::regular);
    CheckCounts counts;
    {
        WorkbenchTopEntryStack stack;
        // Fatal, since the controller used below exists just when the build succeeded.
        ASSERT_TRUE(stack.build(counts, faults));
        EXPECT_EQ(counts, CheckCounts{}) << "guard checks are recorded only when they fail";
        EXPECT_EQ(applicationActivationPolicy(), ActivationPolicy::accessory) << "background mode while it runs";
        ASSERT_NE(stack.controller, nullptr);
        EXPECT_TRUE(stack.controller->isRunning());
        EXPECT_FALSE(stack.controller->isPolling()) << "no poll timer: every poll is the check's";
        EXPECT_TRUE(stack.controller->preferences().enabled);
        EXPECT_EQ(stack.controller->preferences().mode, ZazovoruVoda::WorkbenchTopEntryMode::summary);
        EXPECT_EQ(stack.top.y, 1079);
        EXPECT_EQ(stack.centre.x, 960);
        // A mode change disarms the gate: the pointer has to come from below.
        stack.controller->setMode(ZazovoruVoda::WorkbenchTopEntryMode::workbench);
        // Remembered before the poll, so the next expectation can show that one poll reads the
        // pointer exactly once.
        const int reads = stack.pointer.samples;
        // The times are given in seconds by the test, not taken from a clock. The poll at the
        // centre at 1.0 brings the pointer away from the top, and the two polls at the top at 2.0
        // and 2.2 make a rest of 200 ms, which leads to one request.
        stack.poll(stack.centre, 1.0);
        EXPECT_EQ(stack.pointer.samples, reads + 1);
        EXPECT_FALSE(stack.workbenchOpen());
        stack.poll(stack.top, 2.0);
        stack.poll(stack.top, 2.2);
        EXPECT_EQ(stack.workbenchRequests, 1);
        // The request is counted at once but the window may take a moment to open, so this one is
        // waited for.
        EXPECT_TRUE(WorkbenchTopEntryStack::waitUntil([&stack] { return stack.workbenchOpen(); }))
            << "a rest at the top opens the one workbench window";
        EXPECT_TRUE(std::filesystem::exists(stack.folder));
        // The AI model's folder is the fixture's "AI"; its sources point into the fixture at "disabled-<provider>".
        std::ifstream sources(stack.folder / "AI" / "AIUsage" / "sources.json");
        ASSERT_TRUE(sources.is_open()) << "the sources lie in AI/AIUsage";
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(sources)), std::istreambuf_iterator<char>());
        for (const char *provider : {"codex", "claude"})
            EXPECT_NE(text.find((stack.folder / (std::string("disabled-") + provider)).string()), std::string::npos)
                << provider << " in " << text;
    }
    EXPECT_TRUE(isEmptyFolder(parent.path())) << "the folder goes with the stack";
    EXPECT_EQ(applicationActivationPolicy(), ActivationPolicy::regular);
}

TEST(WorkbenchTopEntryStackTest, TheWindowSegmentPassesOnTheRealEntryAndAFastPointerClockFailsItsDwellChecks)
{
    struct Case
    {
        const char *name;
        // Factor on the pointer clock: 1 leaves the written times alone, 2 doubles the time that
        // seems to pass.
        double uptimeScale;
        std::vector<std::string> failed;
        bool leavesSetupFrame = false;
    };
    // A pointer clock running at twice the speed makes the 110 ms pass a 220 ms rest: the gate opens early.
    const Case cases[] = {
        {"as built", 1, {}},
        {"a fast pointer clock",
         2,
         {"FAIL a 110 ms pass cannot bypass the 120 ms intent confirmation",
          "FAIL top entry does not open before its hover dwell"}},
        {"a window revealed away from the frame it was built with",
         1,
         {"FAIL top entry preserves one content tree, model, sheet hosts and saved ordinary geometry"},
         true},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TemporaryFolder parent;
        WorkbenchTopEntryStack::Faults faults;
        faults.temporaryFolder = parent.path();
        // The fixed screen keeps the geometry the same on any display the test runs on.
        faults.screen = [] {
            return std::optional<ZazovoruVoda::ScreenRect>(ZazovoruVoda::ScreenRect{0, 0, 1920, 1080});
        };
        faults.uptimeScale = item.uptimeScale;
        // Shortens the segment's pauses to 20 ms so that the three rows run quickly.
        faults.pause = std::chrono::milliseconds(20);
        faults.leavesSetupFrame = item.leavesSetupFrame;
        CheckCounts counts;
        testing::internal::CaptureStdout();
        {
            WorkbenchTopEntryStack stack;
            ASSERT_TRUE(stack.build(counts, faults));
            // True is expected in the faulty rows as well: the answer says that the segment ran to
            // its end, and failed checks show up in the counts instead.
            EXPECT_TRUE(WorkbenchTopEntryChecks::runCanonicalWindow(stack, counts));
        }
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_GE(counts.checks, 20);
        if (item.failed.empty()) {
            EXPECT_EQ(counts.failures, 0) << output;
        } else {
            EXPECT_GT(counts.failures, 0);
            // Requires at least one of the listed lines and tolerates other failures, so this
            // table is looser than the exact comparison the later tests use.
            int named = 0;
            for (const std::string &line : item.failed)
                named += QuorvelDarireriTests::countLinesStartingWith(output, line);
            EXPECT_GE(named, 1) << output;
        }
        EXPECT_TRUE(isEmptyFolder(parent.path()));
    }
}

TEST(WorkbenchTopEntryStackTest, TheSwitchPollingAndOrdinaryEntrySegmentsPassAndAStillPointerClockFailsTheTimerCheck)
{
    struct Case
    {
        const char *name;
        bool frozenLiveClock;
        std::vector<std::string> failed;
    };
    // The frozen clock affects the checks in which the entry's own timer does the polling: without
    // passing time no rest is ever long enough to open anything.
    const Case cases[] = {
        {"as built", false, {}},
        {"a pointer clock that stands still under the entry's own timer",
         true,
         {"FAIL automatic timer alone opens the canonical ordinary workbench with Dock participation",
          "FAIL automatic timer alone opens the quick summary without direct poll calls"}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        TemporaryFolder parent;
        WorkbenchTopEntryStack::Faults faults;
        faults.temporaryFolder = parent.path();
        faults.screen = [] {
            return std::optional<ZazovoruVoda::ScreenRect>(ZazovoruVoda::ScreenRect{0, 0, 1920, 1080});
        };
        faults.pause = std::chrono::milliseconds(20);
        faults.frozenLiveClock = item.frozenLiveClock;
        CheckCounts counts;
        testing::internal::CaptureStdout();
        {
            WorkbenchTopEntryStack stack;
            ASSERT_TRUE(stack.build(counts, faults));
            // The later segments run on the same stack after this one, so the test stops if it did
            // not reach its end.
            ASSERT_TRUE(WorkbenchTopEntryChecks::runCanonicalWindow(stack, counts));
            // A copy of the counts, so that the difference gives the number of checks made by the
            // next segment alone. The same is done again before the ordinary entry.
            const CheckCounts before = counts;
            WorkbenchTopEntryChecks::runSwitchesAndAutomaticPolling(stack, counts);
            EXPECT_EQ(counts.checks - before.checks, 7);
            EXPECT_FALSE(stack.pointer.liveUptime) << "the written uptimes hold again after the timer checks";
            EXPECT_FALSE(stack.controller->isRunning());
            EXPECT_FALSE(stack.controller->isPolling()) << "the entry's own timer is gone";
            const CheckCounts polled = counts;
            WorkbenchTopEntryChecks::runOrdinaryEntry(stack, counts);
            EXPECT_EQ(counts.checks - polled.checks, 8);
        }
        const std::string output = testing::internal::GetCapturedStdout();
        // No such line may appear in either row, so the frozen clock's failures come from time
        // standing still and not from a timer that never ran.
        EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, "DETAIL top-entry automatic"), 0)
            << "the timer read the pointer either way";
        if (item.failed.empty()) {
            EXPECT_EQ(counts.failures, 0) << output;
        } else {
            // The total equals the number of listed lines and each line appears once, so no other
            // check may fail with them.
            EXPECT_EQ(counts.failures, int(item.failed.size())) << output;
            for (const std::string &line : item.failed)
                EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, line), 1) << output;
        }
        EXPECT_TRUE(isEmptyFolder(parent.path()));
    }
}

/// A planted fault and the checks it must turn to FAIL, exactly.
struct PlantedFault
{
    const char *name;
    // Changes the faults before the stack is built. A row that plants nothing has an empty list of
    // failures and stands for the normal build.
    std::function<void(WorkbenchTopEntryStack::Faults &)> plant;
    std::vector<std::string> failed;
};

/// What the segments printed and counted on a stack built over the planted fault, in a folder of its own.
struct PlantedRun
{
    // False until build succeeds, so a run that never started cannot be taken for one without
    // failures.
    bool built = false;
    CheckCounts counts;
    std::string output;
    bool folderLeftEmpty = false;

    // Collects the titles of failed checks from the printed verdicts and puts the "FAIL " prefix
    // back, so they can be compared directly with PlantedFault::failed.
    std::set<std::string> failed() const
    {
        std::set<std::string> lines;
        for (const auto &[title, verdict] : QuorvelDarireriTests::checkVerdicts(output))
            if (verdict == "FAIL")
                lines.insert("FAIL " + title);
        return lines;
    }
};

/// `pause` is how long the segments' pauses last: short where the segments only wait on conditions, the checks'
/// own half second where a segment pauses instead.
PlantedRun runPlanted(const PlantedFault &fault,
                      const std::function<void(WorkbenchTopEntryStack &, CheckCounts &)> &segments,
                      std::chrono::milliseconds pause = std::chrono::milliseconds(20))
{
    TemporaryFolder parent;
    WorkbenchTopEntryStack::Faults faults;
    faults.temporaryFolder = parent.path();
    faults.pause = pause;
    // Applied after the defaults above, so a fault may also override the folder or the pause.
    fault.plant(faults);
    PlantedRun run;
    // Capturing spans the whole life of the stack, so lines printed while it is torn down are
    // included.
    testing::internal::CaptureStdout();
    {
        WorkbenchTopEntryStack stack;
        run.built = stack.build(run.counts, faults);
        // The segments need a complete stack; without one they are skipped and built stays false
        // for the caller to report.
        if (run.built)
            segments(stack, run.counts);
    }
    run.output = testing::internal::GetCapturedStdout();
    // Looked at after the scope, once the stack's destructor has removed its folder.
    run.folderLeftEmpty = isEmptyFolder(parent.path());
    return run;
}

// Compares the printed failures with the expected ones in both directions, so a missing failure is
// as wrong as an extra one. The count is compared too, because a set would hide a line printed
// twice and a failure that was counted without being printed would not be in it.
void expectFailsExactly(const PlantedRun &run, const PlantedFault &fault)
{
    EXPECT_TRUE(run.built) << run.output;
    EXPECT_EQ(run.failed(), std::set<std::string>(fault.failed.begin(), fault.failed.end())) << run.output;
    EXPECT_EQ(run.counts.failures, int(fault.failed.size()));
    EXPECT_TRUE(run.folderLeftEmpty);
}

TEST(WorkbenchTopEntryStackTest, TheSheetSegmentComparesTheContentTreeWithTheOneTheFixtureWasBuiltWith)
{
    // A content view other than the fixture's own stands for a tree the stretches before put in its place.
    QWidget other;
    const PlantedFault item{"another content tree since the fixture was built",
                            [](WorkbenchTopEntryStack::Faults &) {},
                            {"FAIL canonical context changes preserve unsaved sheet input, page and modal session",
                             "FAIL explicit close hides the ordinary sheet family while retaining its attachment and "
                             "draft"}};
    std::int64_t sheetChecks = 0;
    const PlantedRun run = runPlanted(item, [&](WorkbenchTopEntryStack &stack, CheckCounts &counts) {
        // Replaced after the build, so the stack itself is sound and just the remembered content
        // view differs from the real one.
        stack.setupContentView = &other;
        WorkbenchTopEntryChecks::runNativeSheetAndModal(stack, counts);
        // Copied out here because the number is wanted for this segment, and no other segment runs
        // before it.
        sheetChecks = counts.checks;
    });
    EXPECT_EQ(sheetChecks, 8);
    expectFailsExactly(run, item);
}

TEST(WorkbenchTopEntryMiniChecksFaults, TheIslandSegmentsPassAndEachPlantedFaultFailsItsNamedChecks)
{
    const PlantedFault cases[] = {
        {"as built", [](WorkbenchTopEntryStack::Faults &) {}, {}},
        {"an island that takes another program's activation for its own",
         [](WorkbenchTopEntryStack::Faults &faults) {
             // Moves the entry's process number away from the real one, so an activation that
             // should count as another program's is no longer recognised as such.
             faults.entryProcessID = QCoreApplication::applicationPid() + 100000;
         },
         {"FAIL unlike a complete workbench, the compact Mini still closes on another-app activation"}},
        {"a Mini that saves each draft change at once",
         [](WorkbenchTopEntryStack::Faults &faults) { faults.savesDrafts = true; },
         {"FAIL a real Mini down-arrow edits only the draft without opening the workbench or saving early",
          "FAIL native hide controls keep the saved card set and stable editing width until confirmation",
          "FAIL restoring default cards also waits for confirmation"}},
    };
    for (const PlantedFault &item : cases) {
        SCOPED_TRACE(item.name);
        bool approached = false;
        std::int64_t sheetChecks = 0;
        std::int64_t approachChecks = 0;
        std::int64_t islandChecks = 0;
        // Carries what the approach learns about the panel into the island segment, so the two
        // have to run in this order with the same record.
        TopEntrySummaryPanelRecord record;
        // Starts as true, the wrong answer, so that segments which never ran cannot satisfy the
        // expectation below.
        bool workbenchLeftOpen = true;
        const PlantedRun run = runPlanted(
            item,
            [&](WorkbenchTopEntryStack &stack, CheckCounts &counts) {
                // An empty list of failures marks the row without a fault, and the sheet segment
                // runs in that row alone: 8 checks there, 0 in the others.
                if (item.failed.empty()) {
                    // The sheet segment needs no fault of its own: the workbench's dialogs are the product's.
                    WorkbenchTopEntryChecks::runNativeSheetAndModal(stack, counts);
                    sheetChecks = counts.checks;
                }
                // Taken after the sheet segment, so its 8 checks are not added to the 30 of the
                // approach.
                const CheckCounts before = counts;
                approached = WorkbenchTopEntryChecks::runMiniApproach(stack, counts, record);
                approachChecks = counts.checks - before.checks;
                const CheckCounts opened = counts;
                // The island segment works on the panel the approach opened, so it is left out
                // when the approach did not get there.
                if (approached)
                    WorkbenchTopEntryChecks::runIslandAndHeader(stack, counts, record);
                islandChecks = counts.checks - opened.checks;
                // Asked while the stack still exists; it is gone by the time runPlanted returns.
                workbenchLeftOpen = stack.workbenchOpen();
            },
            WorkbenchTopEntryStackFaults().pause);
        // Comes before the counts, since they would mislead if the approach had stopped halfway.
        // The captured output is shown to explain why.
        ASSERT_TRUE(approached) << run.output;
        EXPECT_EQ(sheetChecks, item.failed.empty() ? 8 : 0);
        EXPECT_EQ(approachChecks, 30) << "five of them, one a theme, over the saved look";
        EXPECT_EQ(islandChecks, 14);
        EXPECT_TRUE(record.window.has_value());
        EXPECT_TRUE(record.frame.has_value());
        EXPECT_FALSE(workbenchLeftOpen) << "the segments end with the workbench closed";
        expectFailsExactly(run, item);
    }
}

TEST(WorkbenchTopEntryMiniChecksFaults, UnderReducedMotionTheApproachLeavesOutOnlyTheIntermediateWidthCheck)
{
    const std::string intermediate =
        "the direct transition passes through an intermediate width while keeping its top anchor";
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "the desktop asks to reduce motion" : "the desktop animates");
        // Lives outside the run, because the faults hold its address for as long as the stack uses
        // it.
        FakeDesktopAppearance desktop(true, reduced);
        // Nothing is expected to fail in either mode; the trace above already names the case, so
        // the name stays empty.
        const PlantedFault item{
            "", [&desktop](WorkbenchTopEntryStack::Faults &faults) { faults.desktopAppearance = &desktop; }, {}};
        bool approached = false;
        TopEntrySummaryPanelRecord record;
        const PlantedRun run = runPlanted(
            item,
            [&](WorkbenchTopEntryStack &stack, CheckCounts &counts) {
                approached = WorkbenchTopEntryChecks::runMiniApproach(stack, counts, record);
            },
            WorkbenchTopEntryStackFaults().pause);
        ASSERT_TRUE(approached) << run.output;
        // Looks the title up whatever its verdict. A count of 0 means the check was not made,
        // which a search for failures alone could not tell from a pass.
        EXPECT_EQ(QuorvelDarireriTests::checkVerdicts(run.output).count(intermediate), reduced ? 0u : 1u)
            << "left out, not failed, when motion is reduced";
        // 29 against 30 shows that exactly one check drops out, and with the title lookup above
        // that it is the one about the intermediate width.
        EXPECT_EQ(run.counts.checks, reduced ? 29 : 30);
        expectFailsExactly(run, item);
    }
}

TEST(WorkbenchTopEntryMiniChecksFaults, TheWindowSegmentsPassAndEachPlantedFaultFailsItsNamedChecks)
{
    // The last fault spoils three checks and not one, because later steps build on the window
    // state the reopen should have restored; the list has to name the failures that follow as
    // well.
    const PlantedFault cases[] = {
        {"as built", [](WorkbenchTopEntryStack::Faults &) {}, {}},
        {"a close completion without its token",
         [](WorkbenchTopEntryStack::Faults &faults) { faults.closeCompletionWithoutToken = true; },
         {"FAIL top reopen during a close fade cancels the stale exit on the same ordinary host"}},
        // The one window stays minimised: the close after the reopen cannot hide it either.
        {"a second window on reopen",
         [](WorkbenchTopEntryStack::Faults &faults) { faults.secondWindowOnReopen = true; },
         {"FAIL Dock reopen deminiaturizes the same ordinary window and retains its current page",
          "FAIL custom close only hides the frontend, returns to background mode and preserves running services",
          "FAIL Dock/application reopen after close restores the same controller and page"}},
    };
    for (const PlantedFault &item : cases) {
        SCOPED_TRACE(item.name);
        bool complete = false;
        std::int64_t windowChecks = 0;
        const PlantedRun run = runPlanted(item, [&](WorkbenchTopEntryStack &stack, CheckCounts &counts) {
            // Prepares the window for the second segment, and its checks are part of the exact
            // comparison below, so a fault may not break any check here unnoticed.
            complete = WorkbenchTopEntryChecks::runCanonicalWindow(stack, counts);
            const CheckCounts before = counts;
            if (complete)
                WorkbenchTopEntryChecks::runFullScreenMinimizeAndReopen(stack, counts);
            windowChecks = counts.checks - before.checks;
        });
        ASSERT_TRUE(complete) << run.output;
        // A lower bound on the second segment's own checks, so a row cannot succeed because that
        // segment did nothing.
        EXPECT_GE(windowChecks, 5) << run.output;
        expectFailsExactly(run, item);
    }
}

TEST(WorkbenchTopEntryMiniChecksFaults, TheOrdinaryEntryStretchPassesAndEachPlantedFaultFailsItsNamedChecks)
{
    // The failures listed for a row may come from any of the four segments run below, because the
    // comparison covers the whole output. Thus a private space without its host fails the content
    // tree check at the top entry and again at the ordinary entry and the close.
    const PlantedFault cases[] = {
        {"as built", [](WorkbenchTopEntryStack::Faults &) {}, {}},
        {"a private space never told its host window",
         [](WorkbenchTopEntryStack::Faults &faults) { faults.privateSpaceWithoutHost = true; },
         {"FAIL top entry preserves one content tree, model, sheet hosts and saved ordinary geometry",
          "FAIL ordinary entry restores the original hosting view and sheet hosts after top entry",
          "FAIL closing a top-opened ordinary window preserves its one content tree without orphaned windows"}},
        {"a close button that leaves the program in the foreground",
         [](WorkbenchTopEntryStack::Faults &faults) { faults.closeButtonKeepsForeground = true; },
         {"FAIL closing a top-opened ordinary window preserves its one content tree without orphaned windows"}},
        {"an application model that takes the workbench for a top-entry presentation",
         [](WorkbenchTopEntryStack::Faults &faults) { faults.reportsTopEntryPresentation = true; },
         {"FAIL every complete-workbench top entry participates in Dock and Command-Tab",
          "FAIL context dismissal never closes an explicitly opened ordinary workbench window"}},
    };
    for (const PlantedFault &item : cases) {
        SCOPED_TRACE(item.name);
        bool complete = false;
        const PlantedRun run = runPlanted(item, [&](WorkbenchTopEntryStack &stack, CheckCounts &counts) {
            // The four segments share one stack and run in a fixed order, each starting from the
            // window state the one before it left.
            complete = WorkbenchTopEntryChecks::runCanonicalWindow(stack, counts);
            // Leaves complete false, so the fatal check after the run reports it with the output.
            if (!complete)
                return;
            WorkbenchTopEntryChecks::runSwitchesAndAutomaticPolling(stack, counts);
            WorkbenchTopEntryChecks::runOrdinaryEntry(stack, counts);
            WorkbenchTopEntryChecks::runFullScreenMinimizeAndReopen(stack, counts);
        });
        ASSERT_TRUE(complete) << run.output;
        expectFailsExactly(run, item);
        // The permission check closes the stretch: after the window commands, never before them.
        std::vector<std::string> titles;
        // Reads the lines again in printed order, since the set from failed() is sorted and cannot
        // tell which check came last. Both prefixes are five characters long, so cutting five
        // leaves the bare title.
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0)
                titles.push_back(line.substr(5));
        const std::string permissions = "top entry integration does not request permissions or access calendar "
                                        "accounts";
        // Calling back() on an empty list is undefined, so the test stops here if no verdict was
        // printed.
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(titles.back(), permissions);
        // Exactly one occurrence, so the check was not also made earlier, before the window
        // commands.
        EXPECT_EQ(std::count(titles.begin(), titles.end(), permissions), 1);
    }
}

} // namespace WorkbenchTopEntryStackTestCases
