/*
 * Proves that scenarios of the space cleaning model suite notice the faults they exist for, and
 * that the frame around them reports errors and cleans up. A test puts a faulty rule or hook into
 * Options, runs one scenario through runScenario and compares counts and printed verdicts;
 * dispatchStatus then shows whether the outcome reaches the command-line status. The test class
 * points TMPDIR at a private folder, so leftNothing can tell whether a run removed what it
 * created. Environment variables are process-wide state here, and each test that changes one puts
 * it back.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckFakeTrash.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace QuorvelDarireri {
namespace SpaceCleaningModelChecksTestCases {

using namespace SpaceCleaningModelChecks;

namespace {

// These titles are lookup keys into the parsed output and must match the suite's wording character
// for character.
const std::string kRetireTitle =
    "retired results cover the touched path, its ancestors and descendants, never a sibling sharing a name prefix";
const std::string kQuitTitle = "quit waits for the current transaction and its durable result before returning";
const std::string kCancelTitle =
    "an obsolete eighty-thousand-row query cooperatively cancels before publishing a projection";

// The fault the retire check is there to catch: a result "inside" a touched path by its leading characters.
CleaningIDSet retireByStringPrefix(const std::vector<ZazovoruVoda::SpaceCleaningURL> &touched,
                                   const CleaningCandidateTable &rows)
{
    CleaningIDSet retired;
    for (const ZazovoruVoda::SpaceCleaningCandidate &candidate : rows) {
        for (const auto &url : touched) {
            const auto row = candidate.url.path();
            const auto place = url.path();
            // rfind(x, 0) == 0 means "starts with x". Testing both directions covers ancestors and
            // descendants, but with "/a/b" touched, "/a/bc" matches too, and that is the sibling
            // the real rule must spare.
            if (row.rfind(place, 0) == 0 || place.rfind(row, 0) == 0)
                retired.insert(candidate.id);
        }
    }
    return retired;
}

// The fault the cancellation check is there to catch: a projection that never asks whether it is still wanted and
// publishes a list for a query nobody waits for any more.
std::optional<CleaningResultsProjection> projectIgnoringCancellation(const CleaningResultsEntryList &entries,
                                                                     const CleaningResultsQuery &query,
                                                                     const std::function<bool()> &)
{
    // The caller's predicate is left unnamed and a constant false goes on instead, so the
    // projection runs to its end even when the query is obsolete.
    return CleaningResultsIndex::project(entries, query, [] { return false; });
}

// A quit that hands over at once instead of awaiting the item in flight.
void quitWithoutAwaiting(SpaceCleaningModel &model, std::function<void()> done)
{
    // The model's own completion goes to an empty callback, and done is called right after,
    // whether or not that callback has run.
    model.prepareForQuit([] {});
    done();
}

struct FramedRun
{
    CheckCounts counts;
    std::string output;
};

// One scenario in the suite's frame; the wind-down's scope-group scenario has a test of its own.
Options alone(Options options)
{
    // Fills the hook only when it is empty, so a caller's own scopeGroups survives. Zero counts
    // keep the totals those of the scenario, which lets tests expect exactly 1 check.
    if (!options.scopeGroups)
        options.scopeGroups = [] { return CheckCounts{}; };
    return options;
}

FramedRun runScenario(const Options &options, const std::function<void(CheckRun &)> &scenario)
{
    testing::internal::CaptureStdout();
    FramedRun run;
    // The frame's wind-down runs inside the capture as well, so its output is part of what the
    // verdicts are read from.
    run.counts = runFramed(alone(options), scenario);
    run.output = testing::internal::GetCapturedStdout();
    return run;
}

// The dispatch row of `--space-cleaning-model-check` over a registry whose model suite is `run`.
int dispatchStatus(const std::function<CheckCounts()> &run)
{
    // The two history search suites return zero counts, so the status depends on `run` alone.
    CheckSuiteRegistry registry;
    registry.counted["SpaceCleaningModelChecks.run"] = [run](const QStringList &) { return run(); };
    registry.counted["SpaceCleaningHistorySearchChecks.runFilterChecks"] = [](const QStringList &) {
        return CheckCounts{};
    };
    registry.counted["SpaceCleaningHistorySearchChecks.run"] = [](const QStringList &) { return CheckCounts{}; };
    CheckDispatch dispatch(registry, QuorvelDarireriTests::quietCheckHost());
    const QStringList arguments{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--space-cleaning-model-check")};
    // Both results are dereferenced without a test, so the arguments must name a switch that has a
    // dispatch row. Output is not captured here and goes to the test's stdout.
    return *dispatch.run(*CheckDispatch::rowFor(arguments), arguments);
}

// Gives each test a private TMPDIR. GoogleTest builds a new object per test, so neither the folder
// nor the saved value is carried from one test to the next.
class SpaceCleaningModelChecksTest : public ::testing::Test
{
protected:
    // Constructed before SetUp changes TMPDIR, so it lies in the runner's temporary folder; a
    // QTemporaryDir created inside a test body lands within this one.
    QTemporaryDir temporary;
    std::string savedTemporary;

    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        // The value is copied because the pointer from getenv may become invalid once setenv runs.
        if (const char *value = std::getenv("TMPDIR"))
            savedTemporary = value;
        ::setenv("TMPDIR", temporary.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        // An empty saved value stands for "not set", so the variable is removed rather than set to
        // an empty string.
        if (savedTemporary.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", savedTemporary.c_str(), 1);
    }
    // Any entry counts, hidden ones included, so a test must remove its own files before asking.
    bool leftNothing() const { return std::filesystem::is_empty(temporary.path().toStdString()); }
};

} // namespace

TEST_F(SpaceCleaningModelChecksTest, RetireCheckPassesOnTheModelsRuleAndFailsOnAStringPrefixRule)
{
    const FramedRun sound = runScenario({}, &checkRetireRule);
    // operator[] yields an empty string for a missing title, so a check that never ran shows up as
    // a failed comparison with the output attached, not as an exception.
    EXPECT_EQ(QuorvelDarireriTests::checkVerdicts(sound.output)[kRetireTitle], "PASS") << sound.output;

    Options planted;
    planted.retireRule = &retireByStringPrefix;
    const FramedRun faulty = runScenario(planted, &checkRetireRule);
    EXPECT_EQ(QuorvelDarireriTests::checkVerdicts(faulty.output)[kRetireTitle], "FAIL") << faulty.output;
    EXPECT_EQ(faulty.counts.checks, 1);
    EXPECT_EQ(faulty.counts.failures, 1);
    // The same fault is run again through the dispatch: one failure must become status 1, and the
    // unplanted rule below must give 0.
    EXPECT_EQ(dispatchStatus([planted] { return runFramed(alone(planted), &checkRetireRule); }), 1);
    EXPECT_EQ(dispatchStatus([] { return runFramed(alone({}), &checkRetireRule); }), 0);
    EXPECT_TRUE(leftNothing());
}

TEST_F(SpaceCleaningModelChecksTest, CancellationCheckPassesOnTheIndexAndFailsOnAProjectionIgnoringCancellation)
{
    // Enough reviewable rows that the projection passes several of its cancellation points; the scenario hands it
    // its 80,000 rows, which the model suite's own switch runs.
    std::vector<CleaningItemDisplay> rows;
    for (int i = 0; i < 2'000; ++i) {
        CleaningItemDisplay row;
        row.id = ZazovoruVoda::Uuid::random();
        row.name = "row-" + std::to_string(i) + ".data";
        row.url = ZazovoruVoda::SpaceCleaningURL::fileURL("/uncreated/" + row.name);
        // Sizes run from 1 to 2,000, so no row is empty and no two are equal in size.
        row.bytes = row.allocatedBytes = std::uint64_t(i + 1);
        row.group = CleaningResultGroup::review;
        row.isSelectable = true;
        rows.push_back(std::move(row));
    }
    const CleaningResultsIndex index(std::move(rows), {});
    // The lambda holds the index by reference, and so do its copies in the calls below, so the
    // index must stay alive until the last run ends.
    const auto cancellation = [&index](CheckRun &run) { checkObsoleteProjectionCancels(run, index); };

    const FramedRun sound = runScenario({}, cancellation);
    EXPECT_EQ(QuorvelDarireriTests::checkVerdicts(sound.output)[kCancelTitle], "PASS") << sound.output;
    EXPECT_EQ(sound.counts.failures, 0);

    Options planted;
    planted.projection = &projectIgnoringCancellation;
    const FramedRun faulty = runScenario(planted, cancellation);
    EXPECT_EQ(QuorvelDarireriTests::checkVerdicts(faulty.output)[kCancelTitle], "FAIL") << faulty.output;
    EXPECT_EQ(faulty.counts.checks, 1);
    EXPECT_EQ(faulty.counts.failures, 1);
    EXPECT_EQ(dispatchStatus([planted, cancellation] { return runFramed(alone(planted), cancellation); }), 1);
    EXPECT_TRUE(leftNothing());
}

TEST_F(SpaceCleaningModelChecksTest, QuitCheckFailsWhenTheHandOffDoesNotAwaitTheItemInFlight)
{
    Options planted;
    planted.quitHandOff = &quitWithoutAwaiting;
    const FramedRun faulty = runScenario(planted, &checkQuitDuringHeldMove);
    EXPECT_EQ(QuorvelDarireriTests::checkVerdicts(faulty.output)[kQuitTitle], "FAIL") << faulty.output;
    // A lower bound, because this test does not fix how many of the scenario's checks an early
    // hand-off upsets.
    EXPECT_GE(faulty.counts.failures, 1);
    // The wind-down still quits the model properly, releases the gate and removes the suite's folder.
    EXPECT_TRUE(leftNothing());
}

TEST_F(SpaceCleaningModelChecksTest, AnErrorEndsTheScenariosWithOneSetupFailureAndStillRemovesTheRoot)
{
    // The frame must turn the exception into one failed check, giving 1 check and 1 failure, and
    // print the error text behind its setup prefix.
    const FramedRun run = runScenario({}, [](CheckRun &) { throw CheckError("no result row"); });
    EXPECT_EQ(run.counts.checks, 1);
    EXPECT_EQ(run.counts.failures, 1);
    EXPECT_NE(run.output.find("FAIL space cleaning model check setup or execution: missing: no result row"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(leftNothing());
}

TEST_F(SpaceCleaningModelChecksTest, AnUnrelatedTrashFileThatCannotBeReadAsTextEndsTheScenariosThroughTheErrorPath)
{
    const std::string untouched = "batch purge leaves unrelated Trash content untouched";
    struct Case
    {
        const char *name;
        std::function<void(const std::filesystem::path &)> plant;
        const char *failure;
    };
    // The first case is the control: an empty hook and no failure text, so the check itself must
    // pass. The other two make the file unreadable as text in different ways.
    const Case cases[] = {
        {"the file as the scenario wrote it", {}, nullptr},
        {"a folder in its place",
         [](const std::filesystem::path &trash) {
             // The file has to go first, since a directory cannot be created under a name that a
             // file still holds.
             std::filesystem::remove(trash / "unrelated.data");
             std::filesystem::create_directory(trash / "unrelated.data");
         },
         "FAIL space cleaning model check setup or execution: unrelated.data cannot be read as UTF-8 text"},
        {"bytes that are not UTF-8",
         [](const std::filesystem::path &trash) {
             // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8, so decoding must fail however
             // lenient it is about length.
             std::ofstream(trash / "unrelated.data", std::ios::binary | std::ios::trunc) << "\xff\xfe";
         },
         "FAIL space cleaning model check setup or execution: unrelated.data cannot be read as UTF-8 text"},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        Options planted;
        planted.afterBatchPurge = item.plant;
        const FramedRun run = runScenario(planted, &checkBatchPurge);
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
        if (item.failure == nullptr) {
            EXPECT_EQ(verdicts.at(untouched), "PASS") << run.output;
            EXPECT_EQ(run.counts.failures, 0) << run.output;
        } else {
            // The read fails before the check is recorded, so its title must be absent altogether;
            // a FAIL verdict would mean the content was compared after all.
            EXPECT_EQ(verdicts.count(untouched), 0u) << "the error path, not a failed check: " << run.output;
            EXPECT_NE(run.output.find(item.failure), std::string::npos) << run.output;
            EXPECT_EQ(run.counts.failures, 1) << run.output;
        }
        EXPECT_TRUE(leftNothing());
    }
}

TEST_F(SpaceCleaningModelChecksTest, TheScopeGroupScenarioRecordsItsChecksAndTheWindDownAddsThem)
{
    testing::internal::CaptureStdout();
    // Called directly, without the frame, so the scenario has to clean up after itself for
    // leftNothing to hold.
    const CheckCounts groups = runScopeGroupChecks();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(groups.checks, 23) << output;
    EXPECT_EQ(groups.failures, 0) << output;
    EXPECT_TRUE(leftNothing());

    Options planted;
    planted.scopeGroups = [] { return CheckCounts{4, 1}; };
    testing::internal::CaptureStdout();
    // Runs without alone() because scopeGroups is already set. The wind-down adds its counts to
    // the scenario's: 1 + 4 checks and 0 + 1 failures give the 5 and 1 expected below.
    const CheckCounts framed = runFramed(planted, &checkRetireRule);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(framed.checks, 5);
    EXPECT_EQ(framed.failures, 1);
}

TEST_F(SpaceCleaningModelChecksTest, ASystemTrashNameClashKeepsTheEvidenceFolderAndPrintsItsPath)
{
    // The Trash of this test lies in its own temporary folder.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const char *savedData = std::getenv("XDG_DATA_HOME");
    // The text is copied before setenv can invalidate the pointer. Afterwards savedData is only
    // tested for null, to tell "was unset" from "was set".
    const std::string previousData = savedData ? savedData : "";
    ::setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    testing::internal::CaptureStdout();
    // The hook occupies the item's original path with another file. The parent folder is created
    // first because it may not exist at that moment.
    const CheckCounts counts = runSystemTrashWith([](const ZazovoruVoda::SpaceCleaningURL &original) {
        std::filesystem::create_directories(std::filesystem::path(original.path()).parent_path());
        writeText(original.path(), "planted occupant");
    });
    const std::string output = testing::internal::GetCapturedStdout();
    if (savedData)
        ::setenv("XDG_DATA_HOME", previousData.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(counts.checks, 5) << output;
    EXPECT_EQ(counts.failures, 3) << output;
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(output);
    EXPECT_EQ(verdicts.at("both owned system Trash fixtures have durable restored receipts; no unrelated Trash "
                          "operation"),
              "FAIL");
    const std::string marker = "System Trash check evidence retained at ";
    const auto at = output.find(marker);
    // Must be fatal: with npos, the position arithmetic below would wrap around and cut out
    // unrelated text.
    ASSERT_NE(at, std::string::npos) << output;
    // Takes the rest of the line after the marker. The marker is 40 characters long, so with it at
    // 100 and the line break at 160 the path starts at 140 and is 160 - 100 - 40 = 20 characters
    // long.
    const std::string kept = output.substr(at + marker.size(), output.find('\n', at) - at - marker.size());
    // The history stays with the evidence: its snapshot, or the journal written before one.
    const std::filesystem::path state = std::filesystem::path(kept) / "state";
    EXPECT_TRUE(std::filesystem::exists(state / "history.json") || std::filesystem::exists(state / "history.journal"))
        << kept;
}

namespace {

// Keeps "unset" (nullopt) apart from "set but empty", so that setDeveloperFolder can restore
// either state exactly.
std::optional<std::string> developerFolder()
{
    const char *value = std::getenv("DEVELOPER_DIR");
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void setDeveloperFolder(const std::optional<std::string> &value)
{
    if (value)
        ::setenv("DEVELOPER_DIR", value->c_str(), 1);
    else
        ::unsetenv("DEVELOPER_DIR");
}

} // namespace

TEST_F(SpaceCleaningModelChecksTest, TheSimulatorBatchBringsItsOwnToolAndLeavesTheRunnersEnvironmentAsItWas)
{
    const std::optional<std::string> saved = developerFolder();
    struct Row
    {
        const char *label;
        // The value in force before the run, which must be found again afterwards; nullopt means
        // the variable is absent.
        std::optional<std::string> before;
    };
    const Row rows[] = {
        {"the runner names no developer folder", std::nullopt},
        {"the runner names a developer folder without the tool", "/nonexistent/Xcode.app"},
    };
    const char *titles[] = {
        "an unused simulator is suggested by name and system, explains it cannot be restored and is never "
        "preselected",
        "a Trash batch with a simulator asks for the irreversible-action acknowledgement before anything moves",
        "without the acknowledgement neither the simulator nor the other item is processed",
        "the simulator is deleted through Xcode while the other item still goes to the Trash",
        "the batch stays a Trash batch and lists its simulator as permanently deleted",
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        setDeveloperFolder(row.before);
        const FramedRun run = runScenario({}, &checkSimulatorInTrashBatch);
        EXPECT_EQ(developerFolder(), row.before);
        EXPECT_EQ(run.counts.checks, 5) << run.output;
        EXPECT_EQ(run.counts.failures, 0) << run.output;
        // Ensures the scenario really ran: a skipped check would otherwise depend on whether the
        // machine has the simulator tool.
        EXPECT_EQ(run.output.find("SKIP"), std::string::npos) << run.output;
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
        for (const char *title : titles) {
            // find instead of at, so a missing title is reported with the output and the remaining
            // titles are still examined.
            const auto found = verdicts.find(title);
            EXPECT_TRUE(found != verdicts.end() && found->second == "PASS") << title << "\n" << run.output;
        }
        EXPECT_TRUE(leftNothing());
    }
    setDeveloperFolder(saved);
}

TEST_F(SpaceCleaningModelChecksTest, TheCheckMoverDeletesADeviceOnlyThroughTheSimulatorToolTheEnvironmentNames)
{
    const std::optional<std::string> saved = developerFolder();
    const std::filesystem::path root = temporary.path().toStdString();
    const std::filesystem::path devices = root / "home/Library/Developer/CoreSimulator/Devices";
    const std::string udid = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    struct Row
    {
        const char *label;
        // Body of the shell script installed as simctl; null installs no tool at all.
        const char *tool;
        bool deleted;
    };
    // In the last script $2 is the tool's second argument. It has to be the device id, or the
    // device folder would still be there afterwards.
    const Row rows[] = {
        {"no simulator tool: refused, the device stays", nullptr, false},
        {"the tool fails: the failure reaches the transaction, the device stays", "exit 3\n", false},
        {"the tool deletes the device", "rm -rf -- \"$DEVICES/$2\"\n", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // Written anew each round, so that every row starts with a device present whatever the
        // previous tool did.
        writeFile(devices / udid / "device.plist", "device");
        // Clears the previous row's tool. In the row without one, DEVELOPER_DIR then names a
        // folder that does not exist.
        std::filesystem::remove_all(root / "Developer");
        if (row.tool) {
            writeFile(root / "Developer/usr/bin/simctl", std::string("#!/bin/sh\n") + row.tool);
            // Gives the owner read, write and execute rights; without the execute right the script
            // could not be started as a program.
            std::filesystem::permissions(root / "Developer/usr/bin/simctl", std::filesystem::perms::owner_all);
        }
        setDeveloperFolder((root / "Developer").string());
        ::setenv("DEVICES", devices.c_str(), 1);
        const auto made = SpaceCleaningCheckMover::make(root / "home", root / "home/fake-trash", false);
        // The reference points into what `made` holds, so `made` must outlive it.
        ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = *made;
        bool threw = false;
        // Refusal and tool failure both arrive as exceptions. Catching them lets the round go on
        // to unset DEVICES and inspect the device folder.
        try {
            mover.deleteSimulator(udid);
        } catch (const std::exception &) {
            threw = true;
        }
        ::unsetenv("DEVICES");
        EXPECT_EQ(threw, !row.deleted);
        EXPECT_EQ(std::filesystem::exists(devices / udid), !row.deleted);
        // The request is recorded even when it is refused or fails. The mover is new each round,
        // so exactly one entry is expected.
        EXPECT_EQ(mover.simulatorCalls(), std::vector<std::string>{udid});
    }
    std::filesystem::remove_all(root / "home");
    std::filesystem::remove_all(root / "Developer");
    setDeveloperFolder(saved);
}

TEST(CheckFakeTrash, PathsAreComparedByWholeComponents)
{
    struct Case
    {
        const char *name;
        const char *path;
        bool below;
    };
    // Below means strictly below, so the root is not below itself, with or without a trailing
    // separator. "/fixture/home2/a" begins with the root's characters but has home2 as a
    // component, and "/fixture/home/../other" resolves to "/fixture/other".
    const Case cases[] = {
        {"child", "/fixture/home/Downloads/a", true},           {"the root itself", "/fixture/home", false},
        {"the root with a separator", "/fixture/home/", false}, {"sibling sharing a prefix", "/fixture/home2/a", false},
        {"climbing out", "/fixture/home/../other", false},      {"relative", "fixture/home/a", false},
    };
    for (const Case &each : cases)
        EXPECT_EQ(checkPathLiesBelow(each.path, "/fixture/home"), each.below) << each.name;
}

} // namespace SpaceCleaningModelChecksTestCases
} // namespace QuorvelDarireri
