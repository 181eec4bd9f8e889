/*
 * Drives the check dispatcher against a fake host and fake suites, so no real window,
 * accessibility bridge or check is needed. A test builds an argument list, lets rowFor pick a
 * table row, and hands that row with the same arguments to run. The dispatcher then prepares the
 * host, calls suites from the registry by name, and turns their counts into printed text and an
 * exit status. Tests read the results back from the fakes: the text and policy from FakeHost, the
 * run order from RecordingSuites. Both fakes hand out callbacks that point back at themselves, so
 * they are declared before the dispatcher and stay in place while it is used.
 */
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QuorvelDarireri;

namespace CheckDispatchTestCases {

namespace {

// A host whose policy, probe and streams the test controls and reads back.
struct FakeHost
{
    ActivationPolicy policy = ActivationPolicy::regular;
    // When false, the setter silently does nothing. It has no return value, so the dispatcher can
    // notice the refusal only by reading the policy back.
    bool policyCanBeSet = true;
    bool probeAnswer = true;
    int probeCalls = 0;
    std::string output;
    std::string error;

    // The callbacks capture this, not copies, so a test can change a field after the call and
    // still steer the run. The host must not be moved or destroyed while the result is in use.
    CheckHostEnvironment environment()
    {
        CheckHostEnvironment result;
        result.activationPolicy = [this] { return policy; };
        result.setActivationPolicy = [this](ActivationPolicy value) {
            if (policyCanBeSet)
                policy = value;
        };
        // The argument is ignored and the call is counted before the answer is given, so
        // probeCalls also counts probes that fail.
        result.probeBridge = [this](bool) {
            ++probeCalls;
            return probeAnswer;
        };
        // Text is appended exactly as received, so the expected strings in the tests must contain
        // the newlines that the dispatcher writes itself.
        result.writeOutput = [this](const std::string &text) { output += text; };
        result.writeError = [this](const std::string &text) { error += text; };
        return result;
    }
};

// Builds a full command line from the switches alone. The texts go through Latin-1, which is
// enough for plain ASCII switches.
QStringList arguments(std::initializer_list<const char *> switches)
{
    // Entry 0 holds a program path, as in a real argument list, and it matches no switch in the
    // table.
    QStringList list{QStringLiteral("/usr/bin/quorvel")};
    for (const char *value : switches)
        list.append(QString::fromLatin1(value));
    return list;
}

// A registry whose counted suites answer fixed counts and record the order they ran in.
struct RecordingSuites
{
    // Filled as suites run, not as they are registered, so it shows both which suites the
    // dispatcher called and in what order.
    std::vector<std::string> ran;
    CheckSuiteRegistry registry;

    void counted(const std::string &name, CheckCounts counts)
    {
        // Name and counts are captured by value because the parameters are gone by the time the
        // suite runs. The registry therefore depends only on this object staying where it is.
        registry.counted[name] = [this, name, counts](const QStringList &) {
            ran.push_back(name);
            return counts;
        };
    }
    // A status suite answers one number instead of counts, and it lives in its own map, so the
    // same name could be registered in both without a clash.
    void status(const std::string &name, int value)
    {
        registry.status[name] = [this, name, value](const QStringList &) {
            ran.push_back(name);
            return value;
        };
    }
    // There is a single pointer suite under a fixed name, so a second call replaces the earlier
    // results. It returns one result per check, each with a pass flag and a text.
    void pointer(std::vector<PointerCheckResult> results)
    {
        registry.pointer["WorkbenchNativeControlHitChecks.runPointer"] = [this, results](const QStringList &) {
            ran.push_back("WorkbenchNativeControlHitChecks.runPointer");
            return results;
        };
    }
};

} // namespace

TEST(CheckDispatch, TableHasThirtyRowsInOrderWithDistinctSwitches)
{
    const auto &rows = CheckDispatch::rows();
    // An assertion that stops the test, since a table of the wrong size makes the per-row results
    // below pointless.
    ASSERT_EQ(rows.size(), 30u);
    QStringList seen;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // Row numbers start at 1 and follow the position, so index 0 must hold number 1 and index
        // 29 number 30. Inserting a row means renumbering those after it.
        EXPECT_EQ(rows[index].number, int(index) + 1);
        // rowFor stops at the first match, so a repeated switch would make the later row
        // unreachable by that switch.
        EXPECT_FALSE(seen.contains(rows[index].switchName)) << rows[index].switchName.toStdString();
        seen.append(rows[index].switchName);
    }
}

TEST(CheckDispatch, FirstRowInTableOrderWinsWhateverTheArgumentOrder)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        // Zero means that no row is expected. Real numbers start at 1, so it cannot be confused
        // with a row.
        int expectedRow;
    };
    // When several switches are given, the lowest row number wins: "--pointer-check" is row 27 and
    // "--self-check" row 30, so 27 is chosen although the other comes first. Matching is
    // case-sensitive and takes the whole argument, so "--device-check=1" finds nothing. The last
    // case puts the switch at entry 0 and expects row 30, so the lookup covers that entry too.
    const Case cases[] = {
        {"no switch", arguments({"--launcher"}), 0},
        {"one switch", arguments({"--device-check"}), 29},
        {"self-check loses to any other", arguments({"--self-check", "--pointer-check"}), 27},
        {"update calendar before interface", arguments({"--update-interface-check", "--update-calendar-check"}), 3},
        {"responder before pointer", arguments({"--pointer-check", "--shortcut-responder-check"}), 26},
        {"exact match only", arguments({"--device-check=1", "--Device-check"}), 0},
        {"program path is not a switch", QStringList{QStringLiteral("--self-check")}, 30},
    };
    for (const Case &testCase : cases) {
        // The result is null when no switch matches, which is why the number is read behind a
        // check here.
        const auto *row = CheckDispatch::rowFor(testCase.arguments);
        EXPECT_EQ(row ? row->number : 0, testCase.expectedRow) << testCase.name;
    }
}

TEST(CheckDispatch, SummaryLineIsLabelChecksAndFailures)
{
    // The label brings its own colon and space, and the line has no newline at its end. The one
    // seen in the host's output is added when the line is written.
    EXPECT_EQ(CheckDispatch::summaryLine("Control surface checks: ", {12, 0}),
              "Control surface checks: 12 checks, 0 failures");
    EXPECT_EQ(CheckDispatch::summaryLine("X: ", {3, 2}), "X: 3 checks, 2 failures");
}

TEST(CheckDispatch, ExitRules)
{
    struct Case
    {
        const char *name;
        CheckCounts counts;
        int countRule;
        int failureRule;
    };
    // The two rules differ only when nothing ran: with {0, 0} the count rule gives 1, because a
    // run without checks proves nothing, while the failure rule gives 0. A single failure gives 1
    // under both.
    const Case cases[] = {
        {"all passed", {5, 0}, 0, 0},
        {"a failure", {5, 1}, 1, 1},
        {"nothing ran", {0, 0}, 1, 0},
    };
    for (const Case &testCase : cases) {
        EXPECT_EQ(CheckDispatch::countRule(testCase.counts), testCase.countRule) << testCase.name;
        EXPECT_EQ(CheckDispatch::failureRule(testCase.counts), testCase.failureRule) << testCase.name;
    }
    EXPECT_EQ(CheckDispatch::statusRule(0), 0);
    // The size of a non-zero status is lost: 7 becomes 1, which keeps it apart from status 2, used
    // for a host that could not be prepared.
    EXPECT_EQ(CheckDispatch::statusRule(7), 1);
}

TEST(CheckDispatch, CountedRowSumsItsSuitesAndPrintsOneSummary)
{
    RecordingSuites suites;
    // Five suites with two checks each must add up to the 10 checks in the summary. A suite left
    // out or called twice would change that number.
    for (const char *suite : {"UsageStatisticsChecks.run", "WorkbenchDateInputChecks.run", "WorkbenchContextChecks.run",
                              "NetworkRecordsPageChecks.run", "CalendarMigrationChecks.run"})
        suites.counted(suite, {2, 0});
    FakeHost host;
    host.policy = ActivationPolicy::accessory; // the entry point sets it before the task starts
    CheckDispatch dispatch(suites.registry, host.environment());
    const QStringList args = arguments({"--home-feedback-check"});
    // The row is dereferenced without a null check, so the switch in args has to be one from the
    // table.
    EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(args), args), 0);
    EXPECT_EQ(host.output, "Home feedback checks: 10 checks, 0 failures\n");
    EXPECT_EQ(suites.ran.size(), 5u);
    // A policy that is already accessory does not skip the probe, and five suites still cost only
    // one probe.
    EXPECT_EQ(host.probeCalls, 1);
}

TEST(CheckDispatch, HostPreparationFailuresEndWithStatusTwo)
{
    const QStringList prepared = arguments({"--window-menu-check"});
    {
        FakeHost host;
        host.policyCanBeSet = false;
        // The registry is empty because these runs must end before a suite is looked up. Status 2
        // also tells a host problem apart from the 1 that failed checks give.
        CheckDispatch dispatch({}, host.environment());
        EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(prepared), prepared), 2);
        EXPECT_EQ(host.error, "Unable to prepare the native UI check host\n");
        // The policy is settled before the bridge is probed, so a refused policy ends the run
        // without a probe.
        EXPECT_EQ(host.probeCalls, 0);
    }
    {
        FakeHost host;
        host.probeAnswer = false;
        CheckDispatch dispatch({}, host.environment());
        EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(prepared), prepared), 2);
        EXPECT_EQ(host.error, "Unable to query the native UI check process accessibility bridge\n");
        // The policy was already changed when the probe failed, and it is not put back.
        EXPECT_EQ(host.policy, ActivationPolicy::accessory);
    }
    {
        // The probe variant fails without a word.
        FakeHost host;
        host.probeAnswer = false;
        // This row fails with the same status 2 but writes nothing to either stream, so a caller
        // has only the status to go by.
        const QStringList probe = arguments({"--usage-ui-check"});
        CheckDispatch dispatch({}, host.environment());
        EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(probe), probe), 2);
        EXPECT_EQ(host.error, "");
        EXPECT_EQ(host.output, "");
    }
}

// With "--offscreen-only" the form switch runs the records page's offscreen history alone, whatever the probe
// says, and prints its line; a history that checks nothing fails by the standard rule.
TEST(CheckDispatch, FormCheckOffscreenOnlyRunsTheNetworkHistoryAloneEvenWhenTheProbeFails)
{
    struct Case
    {
        const char *name;
        CheckCounts history;
        int status;
        std::string output;
    };
    // The count rule applies here: {0, 0} ends with 1 although the printed line shows no failures.
    const Case cases[] = {
        {"nothing checked", {0, 0}, 1, "Network offscreen history: 0 checks, 0 failures\n"},
        {"all passed", {5, 0}, 0, "Network offscreen history: 5 checks, 0 failures\n"},
        {"a failure", {3, 1}, 1, "Network offscreen history: 3 checks, 1 failures\n"},
    };
    for (const Case &testCase : cases) {
        RecordingSuites suites;
        // These two suites are registered only to prove they stay untouched. Had the first one
        // run, its 33 checks would show up in the summary and its name in the run order.
        suites.counted("DeviceProcessActionMenuChecks.run", {33, 0});
        suites.status("DeviceMonitoringFormChecks.run", 0);
        suites.counted("NetworkRecordsPageChecks.run(offscreen)", testCase.history);
        FakeHost host;
        host.probeAnswer = false;
        CheckDispatch dispatch(suites.registry, host.environment());
        const QStringList args = arguments({"--form-check", "--offscreen-only"});
        EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(args), args), testCase.status) << testCase.name;
        EXPECT_EQ(suites.ran, std::vector<std::string>{"NetworkRecordsPageChecks.run(offscreen)"}) << testCase.name;
        EXPECT_EQ(host.output, testCase.output) << testCase.name;
        EXPECT_EQ(host.policy, ActivationPolicy::accessory) << testCase.name;
        // The probe is still made once in this mode. Its failed answer neither ends the run nor
        // leaves a message in the error stream.
        EXPECT_EQ(host.probeCalls, 1) << testCase.name;
        EXPECT_EQ(host.error, "") << testCase.name;
    }
}

TEST(CheckDispatch, UpdateRowsChooseTheirVariant)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        std::vector<std::string> suites;
        std::string summary;
    };
    // With both switches rowFor still picks the calendar row, number 3, so that row itself must
    // look at the arguments to switch to the interface variant. Each suite counts one check, which
    // makes the summaries 4 and 2.
    const Case cases[] = {
        {"calendar variant",
         arguments({"--update-calendar-check"}),
         {"AppUpdateChecks.run", "WorkbenchUpdatePresentationChecks.run", "CalendarLayoutNativeChecks.run",
          "DarireriPresentationNativeChecks.run"},
         "Update and calendar checks: 4 checks, 0 failures\n"},
        {"interface only with both switches",
         arguments({"--update-calendar-check", "--update-interface-check"}),
         {"WorkbenchUpdatePresentationChecks.run", "DarireriPresentationNativeChecks.run"},
         "Update interface checks: 2 checks, 0 failures\n"},
    };
    for (const Case &testCase : cases) {
        RecordingSuites suites;
        for (const char *suite : {"AppUpdateChecks.run", "WorkbenchUpdatePresentationChecks.run",
                                  "CalendarLayoutNativeChecks.run", "DarireriPresentationNativeChecks.run"})
            suites.counted(suite, {1, 0});
        FakeHost host;
        CheckDispatch dispatch(suites.registry, host.environment());
        EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(testCase.arguments), testCase.arguments), 0) << testCase.name;
        // Compares whole vectors, so a changed order fails the test just like an additional or
        // absent suite.
        EXPECT_EQ(suites.ran, testCase.suites) << testCase.name;
        EXPECT_EQ(host.output, testCase.summary) << testCase.name;
    }
}

TEST(CheckDispatch, PointerSequencePrintsResultLinesAndCountsEachResult)
{
    RecordingSuites suites;
    // Each pointer result counts as one check: two results, one of them failed, plus the three
    // counted checks give 5 checks and 1 failure. The non-ASCII text must reach the output
    // unchanged as UTF-8.
    suites.pointer({{true, QStringLiteral("hit the first card")}, {false, QStringLiteral("hover 卡片")}});
    suites.counted("DeviceCardActionInteractionChecks.run", {3, 0});
    FakeHost host;
    CheckDispatch dispatch(suites.registry, host.environment());
    const QStringList args = arguments({"--pointer-check"});
    EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(args), args), 1);
    EXPECT_EQ(host.output, "PASS hit the first card\nFAIL hover 卡片\nPointer checks: 5 checks, 1 failures\n");
}

TEST(CheckDispatch, InteractionFeedbackHoldsPointerLinesUntilTheChartChecksRan)
{
    RecordingSuites suites;
    suites.pointer({{true, QStringLiteral("pointer")}});
    suites.counted("DeviceCardActionInteractionChecks.run", {2, 0});
    suites.counted("WorkbenchChartPerformanceChecks.run", {1, 0});
    FakeHost host;
    CheckDispatch dispatch(suites.registry, host.environment());
    const QStringList args = arguments({"--interaction-feedback-check"});
    EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(args), args), 0);
    // The card suite comes first here, then the pointer suite, then the chart suite. The total of
    // 4 is 2 + 1 + 1, with the single pointer result counted as a check.
    EXPECT_EQ(suites.ran, (std::vector<std::string>{"DeviceCardActionInteractionChecks.run",
                                                    "WorkbenchNativeControlHitChecks.runPointer",
                                                    "WorkbenchChartPerformanceChecks.run"}));
    EXPECT_EQ(host.output, "PASS pointer\nInteraction feedback checks: 4 checks, 0 failures\n");
}

TEST(CheckDispatch, ShortcutResponderWithPointerSumsBothFailures)
{
    RecordingSuites suites;
    suites.pointer({{false, QStringLiteral("missed")}});
    suites.counted("DeviceCardActionInteractionChecks.run", {1, 0});
    suites.counted("WorkbenchShortcutResponderChecks.run", {6, 0});
    FakeHost host;
    CheckDispatch dispatch(suites.registry, host.environment());
    const QStringList args = arguments({"--shortcut-responder-check", "--pointer-check"});
    EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(args), args), 1);
    // Two groups are summed and printed separately: 1 pointer result plus 1 card check, then the 6
    // responder checks. The exit status covers both, so it is 1 even though the last summary shows
    // no failures.
    EXPECT_EQ(host.output, "FAIL missed\nPointer checks: 2 checks, 1 failures\n"
                           "Shortcut responder checks: 6 checks, 0 failures\n");
}

TEST(CheckDispatch, StatusRowsAndSuitesMissingFromTheBuild)
{
    struct Case
    {
        const char *name;
        const char *switchName;
        // The name and status of the suite to register. Left empty, the registry stays empty and
        // the row meets a suite it cannot find.
        std::optional<std::pair<std::string, int>> suite;
        // No value means that run returns no exit status, which tells the caller to keep the
        // process alive instead of exiting.
        std::optional<int> expected;
    };
    // Status rows differ in what they pass on: the appearance row folds 4 to 1, while the vault
    // row returns its 3 as it is. A suite that is not registered gives 1 under both the status and
    // the count rule.
    const Case cases[] = {
        {"status rule passes", "--device-check", std::pair{std::string("DeviceModuleChecks.run"), 0}, 0},
        {"status rule folds any failure to 1", "--appearance-check",
         std::pair{std::string("WorkbenchAppearanceChecks.run"), 4}, 1},
        {"vault status passes unchanged", "--vault-signing-check", std::pair{std::string("VaultSigningChecks.run"), 3},
         3},
        {"missing status suite cannot pass", "--appearance-check", std::nullopt, 1},
        {"missing counted suite ran no check", "--control-surface-check", std::nullopt, 1},
        {"drag fixture keeps the process running", "--mini-drag-check", std::nullopt, std::nullopt},
    };
    for (const Case &testCase : cases) {
        RecordingSuites suites;
        if (testCase.suite)
            suites.status(testCase.suite->first, testCase.suite->second);
        FakeHost host;
        CheckDispatch dispatch(suites.registry, host.environment());
        const QStringList args = arguments({testCase.switchName});
        EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(args), args), testCase.expected) << testCase.name;
    }
}

TEST(CheckDispatch, SelfCheckExitsOnTheUmbrellaSuitesFailuresAndPrintsNoSummaryOfItsOwn)
{
    struct Case
    {
        const char *name;
        // Without a value the umbrella suite is not registered at all, which is different from a
        // suite that ran and counted nothing: the first gives 1, the second 0.
        std::optional<CheckCounts> counts;
        int expected;
    };
    const Case cases[] = {
        {"all passed", CheckCounts{130, 0}, 0},
        {"a failure", CheckCounts{130, 2}, 1},
        // Every nested suite skipped and no own check: the umbrella's failures alone decide.
        {"nothing counted", CheckCounts{0, 0}, 0},
        {"suite not in this build", std::nullopt, 1},
    };
    for (const Case &testCase : cases) {
        RecordingSuites suites;
        if (testCase.counts)
            suites.counted("NativeChecks.run", *testCase.counts);
        FakeHost host;
        CheckDispatch dispatch(suites.registry, host.environment());
        const QStringList args = arguments({"--self-check"});
        EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(args), args), testCase.expected) << testCase.name;
        // The dispatcher adds no summary for this row, so the output is empty even when two checks
        // failed. Only an absent suite makes it write a line.
        EXPECT_EQ(host.output, testCase.counts ? "" : "FAIL nested suite NativeChecks.run not in this build\n")
            << testCase.name;
        EXPECT_EQ(host.policy, ActivationPolicy::accessory) << testCase.name;
    }
}

TEST(CheckDispatch, ASuiteMissingFromTheBuildIsOneFailedCheckOfItsRow)
{
    struct Case
    {
        const char *name;
        const char *switchName;
        std::vector<std::string> registered;
        int expected;
        std::string output;
    };
    // An absent suite adds one check and one failure to its row. Four registered suites with two
    // checks each give 8, and the absent fifth makes it 9 checks, 1 failure. The trash row starts
    // from zero and ends at 1 and 1, so the failure rule cannot let it pass. The appearance row
    // has no counts and prints no summary after the FAIL line.
    const Case cases[] = {
        {"one of five counted suites missing",
         "--home-feedback-check",
         {"UsageStatisticsChecks.run", "WorkbenchDateInputChecks.run", "WorkbenchContextChecks.run",
          "NetworkRecordsPageChecks.run"},
         1,
         "FAIL nested suite CalendarMigrationChecks.run not in this build\n"
         "Home feedback checks: 9 checks, 1 failures\n"},
        {"a row judged by failures alone",
         "--space-cleaning-system-trash-check",
         {},
         1,
         "FAIL nested suite SpaceCleaningModelChecks.runSystemTrash not in this build\n"
         "System Trash fixture checks: 1 checks, 1 failures\n"},
        {"the pointer suite missing",
         "--pointer-check",
         {"DeviceCardActionInteractionChecks.run"},
         1,
         "FAIL nested suite WorkbenchNativeControlHitChecks.runPointer not in this build\n"
         "Pointer checks: 3 checks, 1 failures\n"},
        {"a status suite missing",
         "--appearance-check",
         {},
         1,
         "FAIL nested suite WorkbenchAppearanceChecks.run not in this build\n"},
    };
    for (const Case &testCase : cases) {
        // Adds the case name to every failure below in this pass, so the expectations need no
        // message of their own.
        SCOPED_TRACE(testCase.name);
        RecordingSuites suites;
        for (const std::string &suite : testCase.registered)
            suites.counted(suite, {2, 0});
        FakeHost host;
        host.policy = ActivationPolicy::accessory;
        CheckDispatch dispatch(suites.registry, host.environment());
        const QStringList args = arguments({testCase.switchName});
        EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(args), args), testCase.expected);
        EXPECT_EQ(host.output, testCase.output);
        // The dispatcher also remembers the absent suites after the run, one entry for each case
        // here.
        EXPECT_EQ(dispatch.missingSuites().size(), 1u);
    }
}

TEST(CheckDispatch, SpaceCleaningModelRowNeedsChecksFromTheModelSuiteItself)
{
    RecordingSuites suites;
    // The model suite runs but counts nothing, while the two search suites bring 3 + 2 checks. The
    // printed total is a clean 5, yet the status must be 1, so this row judges the model suite's
    // own count and not just the sum.
    suites.counted("SpaceCleaningModelChecks.run", {0, 0});
    suites.counted("SpaceCleaningHistorySearchChecks.runFilterChecks", {3, 0});
    suites.counted("SpaceCleaningHistorySearchChecks.run", {2, 0});
    FakeHost host;
    CheckDispatch dispatch(suites.registry, host.environment());
    const QStringList args = arguments({"--space-cleaning-model-check"});
    EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(args), args), 1);
    EXPECT_EQ(host.output, "Space cleaning model checks: 5 checks, 0 failures\n");
}

TEST(CheckDispatch, SpaceCleaningRowFailsForASuiteMissingFromTheBuild)
{
    struct Case
    {
        const char *name;
        bool modelSuite;
        bool pageSuite;
        const char *output;
        int expected;
    };
    // The counts differ per suite so that the total shows which one ran: 4 + 2 = 6 with both, 4 +
    // 1 = 5 without the page suite, 1 + 2 = 3 without the model suite. The added 1 is the failed
    // check that stands for the absent suite.
    const Case cases[] = {
        {"both suites", true, true, "Space cleaning checks: 6 checks, 0 failures\n", 0},
        {"page suite missing", true, false,
         "FAIL nested suite SpaceCleaningNativeChecks.run not in this build\n"
         "Space cleaning checks: 5 checks, 1 failures\n",
         1},
        {"model suite missing", false, true,
         "FAIL nested suite SpaceCleaningModelChecks.run not in this build\n"
         "Space cleaning checks: 3 checks, 1 failures\n",
         1},
    };
    for (const Case &testCase : cases) {
        RecordingSuites suites;
        if (testCase.modelSuite)
            suites.counted("SpaceCleaningModelChecks.run", {4, 0});
        if (testCase.pageSuite)
            suites.counted("SpaceCleaningNativeChecks.run", {2, 0});
        FakeHost host;
        CheckDispatch dispatch(suites.registry, host.environment());
        const QStringList args = arguments({"--space-cleaning-check"});
        EXPECT_EQ(dispatch.run(*CheckDispatch::rowFor(args), args), testCase.expected) << testCase.name;
        EXPECT_EQ(host.output, testCase.output) << testCase.name;
        // An absent suite has to appear as a failure, not as a skipped entry that could be
        // overlooked.
        EXPECT_EQ(host.output.find("SKIP"), std::string::npos) << testCase.name;
    }
}

} // namespace CheckDispatchTestCases
