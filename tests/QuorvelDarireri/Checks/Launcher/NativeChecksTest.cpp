/*
 * Drives the native check run with invented groups and nested suites, then compares its counters,
 * its captured standard output and what it leaves on disk with values worked out by hand.
 * NestedSuites fills a registry whose suites log their names as they run, an Environment joins
 * that registry to the groups and a temporary folder, and runCapturing performs the run while
 * holding stdout. The expected order comes from kNestedOrder, so a change to the nested suites
 * must be made in that list too. The cases cover a normal run, a group that throws, a root folder
 * that cannot be made and the index-only mode.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <fstream>
#include <string>
#include <vector>

using namespace QuorvelDarireri;

namespace NativeChecksTestCases {

namespace {

// The nested suites in the order the run must take them, written out here rather than read from the code.
const std::vector<std::string> kNestedOrder = {
    "WorkbenchNativeChecks.run",
    "WorkbenchNativeControlHitChecks.run",
    "DeviceCardActionInteractionChecks.run",
    "WorkbenchShortcutChecks.run",
    "WorkbenchShortcutResponderChecks.run",
    "CalendarMigrationChecks.run",
    "WorkbenchModalChecks.run",
    "WorkbenchContextChecks.run",
    "NetworkRecordsPageChecks.run",
    "AppUpdateChecks.run",
    "WorkbenchDateInputChecks.run",
    "AIUsageNativeChecks.run",
    "NotificationNavigationChecks.run",
    "DarireriShortcutChecks.run",
    "DarireriPresentationNativeChecks.run",
    "WorkbenchDarireriSettingsChecks.run",
    "SpaceCleaningModelChecks.run",
    "SpaceCleaningNativeChecks.run",
    "WorkbenchQuitChecks.run",
};

const QStringList kSelfCheck{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--self-check")};

// Nested suites that record fixed results under their own name and note the order they ran in.
struct NestedSuites
{
    // Filled by the callbacks while a run is going on, so its order is the order of execution and
    // not of registration.
    std::vector<std::string> ran;
    CheckSuiteRegistry registry;

    void add(const std::string &name, std::vector<bool> results)
    {
        // The callback keeps the address of this object and writes to its log, so a NestedSuites
        // must stay where it is and outlive the run. The name and results are captured by value
        // because the arguments are gone by then.
        registry.addCounted(name, [this, name, results](CheckCounts &counts, const QStringList &) {
            ran.push_back(name);
            for (const bool passed : results)
                counts.record(passed, QString::fromStdString(name));
        });
    }
};

std::vector<std::filesystem::path> entriesOf(const std::filesystem::path &folder)
{
    // The iterator gives no fixed order and throws when the folder does not exist. The callers
    // compare the result with an empty list, so the order does not matter to them.
    std::vector<std::filesystem::path> entries;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path());
    return entries;
}

// Points TMPDIR at a folder for the length of a scope and then puts the old state back. The
// variable belongs to the whole process, so a test that left it changed would redirect later ones.
class ScopedTemporaryDirectory
{
public:
    explicit ScopedTemporaryDirectory(const std::filesystem::path &folder)
        : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QByteArray::fromStdString(folder.string()));
    }
    ~ScopedTemporaryDirectory()
    {
        if (m_had)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }

private:
    // Kept apart from the value, because an empty array alone could not tell a variable that was
    // unset from one that was set to nothing.
    bool m_had;
    QByteArray m_previous;
};

// Takes the counters by reference so that a test can hand in values that are not zero. The capture
// must be closed by reading it back, since gtest allows one stdout capture at a time.
std::string runCapturing(CheckCounts &counts, const QStringList &arguments,
                         const NativeChecks::Environment &environment)
{
    testing::internal::CaptureStdout();
    NativeChecks::run(counts, arguments, environment);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(NativeChecks, RunsTheGroupsInOrderThenEveryNestedSuiteAndCountsThemAll)
{
    const ZazovoruVodaTests::TemporaryFolder temporary;
    NestedSuites nested;
    for (const std::string &name : kNestedOrder)
        nested.add(name, {true});
    nested.add("NativeChecks.run", {false}); // the registry holds the umbrella itself; it never nests

    std::vector<std::string> groupsRan;
    std::filesystem::path rootSeen;
    int tornDown = 0;
    NativeChecks::Environment environment{nested.registry, {}, temporary.path()};
    environment.groups = {
        [&](NativeChecksRun &run) {
            groupsRan.push_back("first");
            rootSeen = run.temporaryRoot;
            EXPECT_TRUE(std::filesystem::is_directory(run.temporaryRoot));
            // Leaves the root non-empty, with a name outside ASCII, so the removal checked at the
            // end has to cope with both.
            std::ofstream(run.temporaryRoot / "目标 中文.txt") << "fixture";
            run.record(true, QStringLiteral("first group"));
            // The counter is still 0 in the second group and 1 after the run, which places the
            // take-down after the last group.
            run.pendingTearDowns.push_back([&] { ++tornDown; });
        },
        [&](NativeChecksRun &run) {
            groupsRan.push_back("second");
            EXPECT_EQ(tornDown, 0) << "take-downs wait for the end of the own body";
            run.record(false, QStringLiteral("second group"));
        },
    };
    CheckCounts counts{7, 7}; // the run starts its counters from zero
    const std::string output = runCapturing(counts, kSelfCheck, environment);

    EXPECT_EQ(groupsRan, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(nested.ran, kNestedOrder);
    EXPECT_EQ(tornDown, 1);
    // Two group records and 19 nested ones make 21 checks, and the second group is the one
    // failure. Counters that kept their starting 7 would read 28 and 8, and an umbrella that
    // nested itself would add one more failed check.
    EXPECT_EQ(counts, (CheckCounts{21, 1}));
    std::string expected = "PASS first group\nFAIL second group\n";
    for (const std::string &name : kNestedOrder)
        expected += "PASS " + name + "\n";
    expected += "Native checks: 21 checks, 1 failures\n";
    EXPECT_EQ(output, expected);

    const std::string rootName = rootSeen.filename().string();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is an ASSERT because the substr below throws when the name is shorter than the prefix.
    ASSERT_EQ(rootName.rfind("quorvel-native-checks-", 0), 0u) << rootName;
    const QString uuid = QString::fromStdString(rootName.substr(std::string("quorvel-native-checks-").size()));
    // 32 hex digits and four hyphens make 36 characters, so the braces Qt can put round a UUID are
    // absent.
    EXPECT_EQ(uuid.size(), 36);
    EXPECT_EQ(uuid, uuid.toUpper());
    EXPECT_EQ(rootSeen.parent_path(), temporary.path());
    EXPECT_EQ(entriesOf(temporary.path()), std::vector<std::filesystem::path>{}) << "the root is removed";
}

TEST(NativeChecks, AThrowingGroupCostsOneFailureSkipsTheRestAndTheNestedSuitesStillRun)
{
    struct Case
    {
        const char *name;
        std::function<void()> fail;
        std::string message;
    };
    const Case cases[] = {
        {"the frame's own error", [] { throw NativeCheckError("Unable to save configuration.json"); },
         "Unable to save configuration.json"},
        {"any standard error", [] { throw std::runtime_error("wait cancelled"); }, "wait cancelled"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const ZazovoruVodaTests::TemporaryFolder temporary;
        NestedSuites nested;
        // One suite with a pass and a fail shows that results after the throw are still counted
        // one by one.
        nested.add("WorkbenchShortcutResponderChecks.run", {true, false});
        int tornDown = 0;
        bool thirdRan = false;
        NativeChecks::Environment environment{nested.registry, {}, temporary.path()};
        environment.groups = {
            [&](NativeChecksRun &run) {
                run.record(true, QStringLiteral("before"));
                run.pendingTearDowns.push_back([&] { ++tornDown; });
            },
            [&](NativeChecksRun &run) {
                // Recorded ahead of the throw, so the expected output can show that the results a
                // group gave before failing are kept.
                run.record(true, QStringLiteral("recorded before the throw"));
                row.fail();
            },
            [&](NativeChecksRun &) { thirdRan = true; },
        };
        CheckCounts counts;
        const std::string output = runCapturing(counts, kSelfCheck, environment);

        EXPECT_FALSE(thirdRan);
        EXPECT_EQ(tornDown, 1) << "what the groups left is taken down before the nested suites";
        EXPECT_EQ(nested.ran, std::vector<std::string>{"WorkbenchShortcutResponderChecks.run"});
        // Every nested suite but one is missing: each is one failed check.
        const auto missing = std::int64_t(kNestedOrder.size() - 1);
        // The four checks are the two group records and the two results of the registered suite.
        // The throw adds a failure but no check, so the failures are that one and the suite's own.
        // With 18 suites absent the totals are 22 checks and 20 failures.
        EXPECT_EQ(counts, (CheckCounts{4 + missing, 2 + missing}));
        std::string expected = "PASS before\nPASS recorded before the throw\nFAIL native check: " + row.message + "\n";
        for (const std::string &name : kNestedOrder) {
            if (name == "WorkbenchShortcutResponderChecks.run")
                expected += "PASS " + name + "\nFAIL " + name + "\n";
            else
                expected += "FAIL nested suite " + name + " not in this build\n";
        }
        expected += CheckDispatch::summaryLine("Native checks: ", {4 + missing, 2 + missing}) + "\n";
        EXPECT_EQ(output, expected);
        EXPECT_EQ(entriesOf(temporary.path()), std::vector<std::filesystem::path>{});
    }
}

TEST(NativeChecks, ATemporaryRootThatCannotBeMadeIsOneFailureAndTheNestedSuitesStillRun)
{
    // Declared before the TMPDIR guard, so the variable is put back before this folder goes away.
    const ZazovoruVodaTests::TemporaryFolder temporary;
    const std::filesystem::path regularFile = temporary.write("plain-file", "not a folder");
    // The system temporary folder the program reads, pointed below a regular file.
    const ScopedTemporaryDirectory scoped(regularFile / "tmp");
    // Must be built while TMPDIR points below the regular file, since its temporary folder is
    // taken from there.
    NativeChecks::Environment environment = NativeChecks::standardEnvironment();
    // Stops the test here if the bad path was not picked up, because the run below would then
    // carry out the real groups.
    ASSERT_EQ(environment.temporaryFolder, regularFile / "tmp");
    ASSERT_EQ(environment.groups.size(), 14u);
    NestedSuites nested;
    for (const std::string &name : kNestedOrder)
        nested.add(name, {true});
    // Keeps the standard groups and folder but swaps in the recording suites, so the real nested
    // checks do not run.
    environment.suites = nested.registry;

    CheckCounts counts;
    const std::string output = runCapturing(counts, kSelfCheck, environment);

    // The 19 checks are the nested suites alone: none of the 14 groups ran, and the folder that
    // could not be made counts as a failure without a check.
    EXPECT_EQ(counts, (CheckCounts{19, 1}));
    EXPECT_EQ(nested.ran, kNestedOrder);
    // The UUID that ends the folder name differs from run to run, so the line is compared up to
    // that point and the system's reason is looked for separately.
    const std::string failLine = "FAIL native check: Unable to create the temporary folder " +
                                 (regularFile / "tmp").string() + "/quorvel-native-checks-";
    ASSERT_EQ(output.rfind(failLine, 0), 0u) << output;
    const std::string firstLine = output.substr(0, output.find('\n'));
    EXPECT_NE(firstLine.find(": Not a directory"), std::string::npos) << firstLine;
    std::string rest;
    for (const std::string &name : kNestedOrder)
        rest += "PASS " + name + "\n";
    rest += "Native checks: 19 checks, 1 failures\n";
    // Adding 1 skips the newline after the first line, so what remains must match exactly.
    EXPECT_EQ(output.substr(firstLine.size() + 1), rest);
}

TEST(NativeChecks, LauncherIndexOnlyRunsTheIndexAloneAndMakesNoFolder)
{
    struct Case
    {
        const char *name;
        bool indexBuilt;
        std::string output;
        CheckCounts counts;
    };
    const Case cases[] = {
        {"index built",
         true,
         "PASS DarireriPresentationNativeChecks.runDarireriIndex\n"
         "FAIL DarireriPresentationNativeChecks.runDarireriIndex\n"
         "Darireri index checks: 2 checks, 1 failures\n",
         {2, 1}},
        {"index not in this build",
         false,
         "FAIL nested suite DarireriPresentationNativeChecks.runDarireriIndex not in this build\n"
         "Darireri index checks: 1 checks, 1 failures\n",
         {1, 1}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const ZazovoruVodaTests::TemporaryFolder temporary;
        NestedSuites nested;
        // The full nested list is registered here as well, so an index-only run that went on to
        // the other suites would show up in the log.
        for (const std::string &name : kNestedOrder)
            nested.add(name, {true});
        if (row.indexBuilt)
            nested.add(NativeChecks::indexSuiteName, {true, false});
        bool groupRan = false;
        NativeChecks::Environment environment{
            nested.registry, {[&](NativeChecksRun &) { groupRan = true; }}, temporary.path()};
        CheckCounts counts;
        // Both flags are given, and the expected output shows that the index-only one decides.
        const QStringList arguments{QStringLiteral("--launcher-index-only"), QStringLiteral("--self-check")};
        EXPECT_EQ(runCapturing(counts, arguments, environment), row.output);
        EXPECT_EQ(counts, row.counts);
        EXPECT_FALSE(groupRan);
        EXPECT_EQ(nested.ran,
                  row.indexBuilt ? std::vector<std::string>{NativeChecks::indexSuiteName} : std::vector<std::string>{});
        EXPECT_EQ(entriesOf(temporary.path()), std::vector<std::filesystem::path>{});
    }
}

TEST(NativeChecks, NestedOrderIsTheDocumentedOne)
{
    // A suite added, dropped or moved in the code fails here until the list at the top is changed
    // to match.
    EXPECT_EQ(NativeChecks::nestedSuiteNames(), kNestedOrder);
}

} // namespace NativeChecksTestCases
