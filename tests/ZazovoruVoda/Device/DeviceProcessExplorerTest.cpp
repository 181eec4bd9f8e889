/*
 * Checks the list operations on processes: filtering with search and sorting, grouping into rows,
 * keeping a previous order of ids, and passing an application down the process tree. Most tests
 * run a table of inputs and compare pids, ids or flags, which keeps a failure short to read. The
 * tree tests share a fixture that builds nodes from pid, parent, start time and owner, so a row
 * states just the facts that decide whether a child inherits.
 */
#include "ZazovoruVoda/Device/DeviceProcessExplorer.h"

#include "ZazovoruVoda/Device/DeviceProcessProjection.h"
#include "ZazovoruVoda/Device/DeviceProcessTestData.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DeviceProcessExplorerTestCases {

namespace {

DeviceProcess withCPU(DeviceProcess process, std::optional<double> cpu)
{
    process.cpuPercent = cpu;
    return process;
}

} // namespace

TEST(DeviceProcessExplorerTest, ResultsFilterSearchAndTurnTheNaturalDirection)
{
    const DeviceProcessApplication app = makeApplication("App");
    // The input is in neither pid nor CPU order, and it holds a measured zero next to a missing
    // value, so the two can be told apart when sorting.
    const std::vector<DeviceProcess> processes{
        withCPU(makeProcess(12, "alpha"), 7.0),
        withCPU(makeProcess(5, "beta"), std::nullopt),
        withCPU(makeHelperProcess(120, app, "gamma"), 9.0),
        withCPU(makeProcess(7, "delta"), 0.0),
    };
    struct Row
    {
        const char *label;
        DeviceProcessFilter filter;
        std::string query;
        DeviceProcessSort sort;
        bool ascending;
        std::vector<std::int32_t> pids;
    };
    // A missing CPU value sorts below a measured 0.0: descending gives 9, 7, 0, none, and
    // ascending is the exact reverse. The query "12" also occurs in pid 120, but that process
    // belongs to an application and the background filter drops it. " ALPHA " finds "alpha", so
    // surrounding spaces and letter case don't count.
    const Row rows[] = {
        {"cpu descending is natural", DeviceProcessFilter::all, "", DeviceProcessSort::cpu, false, {120, 12, 7, 5}},
        {"cpu ascending puts the unmeasured first",
         DeviceProcessFilter::all,
         "",
         DeviceProcessSort::cpu,
         true,
         {5, 7, 12, 120}},
        {"pid ascending is natural", DeviceProcessFilter::all, "", DeviceProcessSort::pid, true, {5, 7, 12, 120}},
        {"pid descending", DeviceProcessFilter::all, "", DeviceProcessSort::pid, false, {120, 12, 7, 5}},
        {"name descending", DeviceProcessFilter::all, "", DeviceProcessSort::name, false, {120, 7, 5, 12}},
        {"background leaves the application's process",
         DeviceProcessFilter::background,
         "",
         DeviceProcessSort::pid,
         true,
         {5, 7, 12}},
        {"highCPU per process", DeviceProcessFilter::highCPU, "", DeviceProcessSort::cpu, false, {120, 12}},
        {"filter then search", DeviceProcessFilter::background, "12", DeviceProcessSort::pid, true, {12}},
        {"search by name", DeviceProcessFilter::all, " ALPHA ", DeviceProcessSort::pid, true, {12}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(pidsOf(DeviceProcessExplorer::results(processes, row.filter, row.query, row.sort, row.ascending)),
                  row.pids)
            << row.label;
}

TEST(DeviceProcessExplorerTest, GroupsIsAFreshProjectionWithoutPreviousOrder)
{
    const DeviceProcessApplication app = makeApplication("App");
    const std::vector<DeviceProcess> processes{makeMainProcess(40, app), makeHelperProcess(41, app, "helper"),
                                               makeProcess(3, "daemon")};
    // The expected value is built with an empty previous order as the last argument; groups has to
    // give the same presentation from the same processes, filter, query and sort.
    const auto expected = DeviceProcessProjection(processes, true)
                              .presentation(DeviceProcessFilter::all, "", DeviceProcessSort::pid, false, {});
    EXPECT_EQ(
        DeviceProcessExplorer::groups(processes, true, DeviceProcessFilter::all, "", DeviceProcessSort::pid, false),
        expected);
    // Pids 40 and 41 share one application and fold into a single row, leaving two rows.
    // Descending pid order puts that row above the daemon with pid 3. The size is asserted first
    // because the next check indexes the vector.
    ASSERT_EQ(expected.rows.size(), 2u);
    EXPECT_EQ(expected.rows[0].name, "App");
}

TEST(DeviceProcessExplorerTest, StableOrder)
{
    using Ids = std::vector<std::string>;
    struct Row
    {
        const char *label;
        Ids current;
        Ids previous;
        Ids order;
    };
    // Ids from the previous order come first if they are still current, so "x" disappears; the
    // remaining ones follow in their current order. Repeats in the previous order are not
    // collapsed: "b" is current once but listed twice before, and comes out twice.
    const Row rows[] = {
        {"kept ids in previous order, then new ones", {"a", "b", "c"}, {"c", "x", "a"}, {"c", "a", "b"}},
        {"no previous order", {"a", "b"}, {}, {"a", "b"}},
        {"nothing current", {}, {"a"}, {}},
        {"repeated ids stay repeated", {"a", "a", "b"}, {"b", "b"}, {"b", "b", "a", "a"}},
        {"exact text only", {"A"}, {"a"}, {"A"}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DeviceProcessExplorer::stableOrder(row.current, row.previous), row.order) << row.label;
}

namespace {

// A process tree: a desktop application at pid 100 started at t=1000, owned by the user.
class InheritApplicationsFixture : public ::testing::Test
{
protected:
    const DeviceProcessApplication app = makeApplication("App");

    // The default owner lets parent and child match unless a row overrides it; std::nullopt stands
    // for a process whose owner is not known.
    DeviceProcess node(std::int32_t pid, std::int32_t parent, std::uint64_t started,
                       std::optional<std::uint32_t> owner = kUserUID)
    {
        DeviceProcess process = makeProcess(pid, "p" + std::to_string(pid));
        process.parentPID = parent;
        process.startedMicroseconds = started;
        process.ownerUID = owner;
        return process;
    }

    DeviceProcess root() { return withApplication(node(100, 1, 1000)); }

    DeviceProcess withApplication(DeviceProcess process)
    {
        process.application = app;
        return process;
    }

    /// A window manager's process: its application is a part of the session.
    DeviceProcess sessionComponent(DeviceProcess process)
    {
        process.application = makeApplication("Openbox");
        process.application->isSessionComponent = true;
        return process;
    }

    // Records just whether an application is present, by position in the list. Which application
    // it is needs a separate check.
    static std::vector<bool> attributed(const std::vector<DeviceProcess> &processes)
    {
        std::vector<bool> flags;
        for (const DeviceProcess &process : processes)
            flags.push_back(process.application.has_value());
        return flags;
    }
};

} // namespace

TEST_F(InheritApplicationsFixture, NearestAncestorOfTheSameOwnerThatStartedEarlier)
{
    struct Row
    {
        const char *label;
        std::vector<DeviceProcess> processes;
        std::vector<bool> attributed;
    };
    // Each step up the tree needs a known, equal owner and a parent that did not start later than
    // the child; equal times pass. A start time of 0 counts as unknown, although 0 is numerically
    // earlier than 2000. One failing step ends the walk: with starts 1000, 2500 and 2000, pid 300
    // cannot pass its parent 200 to reach the application at 100. The process that is its own
    // parent passes both the owner and the time test, so these alone would not end its walk.
    const Row rows[] = {
        {"child of the application", {root(), node(200, 100, 2000)}, {true, true}},
        {"child listed before its parent", {node(200, 100, 2000), root()}, {true, true}},
        {"grandchild through a child without application",
         {root(), node(200, 100, 2000), node(300, 200, 3000)},
         {true, true, true}},
        {"same start time as the parent", {root(), node(200, 100, 1000)}, {true, true}},
        {"parent of another owner", {root(), node(200, 100, 2000, 1001)}, {true, false}},
        {"child without owner", {root(), node(200, 100, 2000, std::nullopt)}, {true, false}},
        {"parent without owner",
         {withApplication(node(100, 1, 1000, std::nullopt)), node(200, 100, 2000)},
         {true, false}},
        {"parent started later: a reused pid", {root(), node(200, 100, 500)}, {true, false}},
        {"parent start time unknown", {withApplication(node(100, 1, 0)), node(200, 100, 2000)}, {true, false}},
        {"intermediate parent started after its own child",
         {root(), node(200, 100, 2500), node(300, 200, 2000)},
         {true, true, false}},
        {"intermediate of another owner stops the walk",
         {root(), node(200, 100, 2000, 1001), node(300, 200, 3000)},
         {true, false, false}},
        {"parent not in the list", {node(200, 100, 2000)}, {false}},
        {"cycle without application", {node(200, 300, 2000), node(300, 200, 1000)}, {false, false}},
        {"own parent", {node(200, 200, 2000)}, {false}},
        {"started by the window manager", {sessionComponent(node(100, 1, 1000)), node(200, 100, 2000)}, {true, false}},
        {"below a program the window manager started",
         {sessionComponent(node(50, 1, 500)), withApplication(node(100, 50, 1000)), node(200, 100, 2000)},
         {true, true, true}},
        {"through a child without application up to the window manager",
         {sessionComponent(node(100, 1, 1000)), node(200, 100, 2000), node(300, 200, 3000)},
         {true, false, false}},
    };
    for (const Row &row : rows) {
        const auto result = DeviceProcessExplorer::inheritApplications(row.processes);
        ASSERT_EQ(result.size(), row.processes.size()) << row.label;
        // Equal pids in equal positions show that the result keeps the input order, even when a
        // child is listed before its parent.
        EXPECT_EQ(pidsOf(result), pidsOf(row.processes)) << row.label;
        EXPECT_EQ(attributed(result), row.attributed) << row.label;
        for (const DeviceProcess &process : result) {
            // Session components are skipped because they keep their own "Openbox" application,
            // which differs from the fixture's. A child that wrongly inherited it would already
            // fail the flag comparison above.
            if (process.application && !process.application->isSessionComponent) {
                EXPECT_EQ(process.application, app) << row.label;
            }
        }
    }
}

TEST_F(InheritApplicationsFixture, OwnApplicationIsKeptAndTheFirstOfARepeatedPidIsTheParent)
{
    const DeviceProcessApplication other = makeApplication("Other");
    // By owner and start time this child could inherit from pid 100, so keeping its own
    // application shows that inheritance fills only an empty place.
    DeviceProcess child = withApplication(node(200, 100, 2000));
    child.application = other;
    const auto kept = DeviceProcessExplorer::inheritApplications({root(), child});
    EXPECT_EQ(kept[1].application, other);

    // Two readings of pid 100: the first one listed is the parent that counts.
    const DeviceProcess laterWithout = node(100, 1, 1000);
    // The listed order alone differs between the two calls. With the record lacking an application
    // first, the child gets none, even though a later record of the same pid has one.
    const auto firstWins = DeviceProcessExplorer::inheritApplications({laterWithout, root(), node(200, 100, 2000)});
    EXPECT_EQ(firstWins[2].application, std::nullopt);
    const auto firstWithApp = DeviceProcessExplorer::inheritApplications({root(), laterWithout, node(200, 100, 2000)});
    EXPECT_EQ(firstWithApp[2].application, app);
    EXPECT_EQ(firstWithApp[1].application, std::nullopt) << "its parent, pid 1, is not in the list";
}

} // namespace DeviceProcessExplorerTestCases
