/*
 * Checks how a DeviceProcessProjection turns one reading of processes into rows. The constructor
 * takes the reading and the grouping switch: when it is on, processes of one application share a
 * row and the others stand alone; when it is off, each process is its own row. From that, counts()
 * reports rows and processes per filter, and presentation() applies a filter, a query, a sort key
 * and direction, and the row order shown before. The counts describe the whole reading, so neither
 * filter nor query changes them. Most expectations rest on the fixture's seven processes, whose
 * shares, sizes and pids are chosen so that each key gives its own order.
 */
#include "ZazovoruVoda/Device/DeviceProcessProjection.h"

#include "ZazovoruVoda/Device/DeviceProcessTestData.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DeviceProcessProjectionTestCases {

namespace {

using Counts = std::map<DeviceProcessFilter, DeviceProcessFilterCount>;

// Keeps the row order, so comparing the result checks the sorting as well as which rows are
// present.
std::vector<std::string> idsOf(const DeviceProcessPresentation &presentation)
{
    std::vector<std::string> ids;
    for (const DeviceProcessGroup &row : presentation.rows)
        ids.push_back(row.id);
    return ids;
}

std::vector<std::string> namesOf(const DeviceProcessPresentation &presentation)
{
    std::vector<std::string> names;
    for (const DeviceProcessGroup &row : presentation.rows)
        names.push_back(row.name);
    return names;
}

// Takes the process by value and returns the changed copy, which lets the fixture build const
// members in a single expression.
DeviceProcess withUsage(DeviceProcess process, std::optional<double> cpu, std::uint64_t bytes)
{
    process.cpuPercent = cpu;
    process.residentBytes = bytes;
    return process;
}

// The id of a row holding a single process: the prefix plus pid and start time, so pid 12 started
// at 500 gives "pid:12:500".
std::string pidID(const DeviceProcess &process)
{
    return "pid:" + process.identity();
}

// An explorer reading: one application with three processes given out of pid order, a second application with one
// process, and three background processes.
class DeviceProcessProjectionFixture : public ::testing::Test
{
protected:
    // The applications must stay declared above the processes, because members are initialised in
    // declaration order and the processes are built from them.
    const DeviceProcessApplication editor = makeApplication("Editor");
    const DeviceProcessApplication player = makeApplication("Player");
    // Editor's three shares of 1.0, 2.0 and 3.0 are each below the high-CPU limit of 5 but reach
    // 6.0 as a group. Its memory adds up to 600 bytes.
    const DeviceProcess editorRenderer = withUsage(makeHelperProcess(300, editor, "editor-renderer"), 1.0, 100);
    const DeviceProcess editorMain = withUsage(makeMainProcess(120, editor), 2.0, 200);
    const DeviceProcess editorGPU = withUsage(makeHelperProcess(250, editor, "editor-gpu"), 3.0, 300);
    // 600,000,000 bytes is above 500 MiB (524,288,000), which makes this the one high-memory
    // process in the reading.
    const DeviceProcess playerMain = withUsage(makeMainProcess(90, player), 0.5, 600'000'000);
    const DeviceProcess daemon = withUsage(makeProcess(12, "syncd"), 6.0, 10);
    // An absent share is not the same as the measured 0.0 of the shell below, and the two sort to
    // different places.
    const DeviceProcess indexer = withUsage(makeProcess(312, "indexer"), std::nullopt, 20);
    const DeviceProcess shell = withUsage(makeProcess(21, "bash"), 0.0, 30);

    std::vector<DeviceProcess> reading() const
    {
        // The editor's processes arrive as 300, 120, 250 with others between them, so grouping
        // cannot rely on neighbours and pid order cannot come from the input.
        return {editorRenderer, editorMain, daemon, editorGPU, playerMain, indexer, shell};
    }
};

} // namespace

TEST(DeviceProcessProjectionTest, EmptyReading)
{
    const DeviceProcessProjection projection({}, true);
    // Each filter has an entry even when nothing was read, so a lookup by filter finds a zero
    // count rather than a missing key.
    const Counts zero{{DeviceProcessFilter::all, {}},
                      {DeviceProcessFilter::applications, {}},
                      {DeviceProcessFilter::background, {}},
                      {DeviceProcessFilter::highCPU, {}},
                      {DeviceProcessFilter::highMemory, {}}};
    EXPECT_EQ(projection.counts(), zero);
    EXPECT_EQ(projection.totalCount(), 0);
    const auto presentation = projection.presentation(DeviceProcessFilter::all, "", DeviceProcessSort::cpu, false, {});
    EXPECT_EQ(presentation, (DeviceProcessPresentation{
                                .rows = {}, .counts = zero, .matchingCount = 0, .totalCount = 0, .grouped = true}));
}

TEST_F(DeviceProcessProjectionFixture, GroupedRowsAndCountsOfEveryFilter)
{
    const DeviceProcessProjection projection(reading(), true);
    // Each pair is rows, then processes. All seven processes make five rows: editor with three,
    // player with one and three background processes. A group that passes a limit brings in its
    // members whole, so high CPU counts editor's three processes plus syncd, which makes 4.
    const Counts expected{
        {DeviceProcessFilter::all, {5, 7}},
        {DeviceProcessFilter::applications, {2, 4}},
        {DeviceProcessFilter::background, {3, 3}},
        {DeviceProcessFilter::highCPU, {2, 4}},    // editor at 6 % in sum, syncd at 6 %
        {DeviceProcessFilter::highMemory, {1, 1}}, // player
    };
    EXPECT_EQ(projection.counts(), expected);
    EXPECT_EQ(projection.totalCount(), 7);
    EXPECT_TRUE(projection.grouped());

    // Sorting by pid takes a group's smallest member pid: player at 90 comes before editor at 120,
    // although editor also holds 250 and 300.
    const auto presentation =
        projection.presentation(DeviceProcessFilter::applications, "", DeviceProcessSort::pid, true, {});
    ASSERT_EQ(presentation.rows.size(), 2u);
    const DeviceProcessGroup &editorRow = presentation.rows[1];
    // A group's id is built from bundle path and bundle identifier, the same two values that
    // decide which processes belong together.
    EXPECT_EQ(editorRow.id, "app:" + editor.bundlePath + "|" + editor.bundleIdentifier);
    EXPECT_EQ(editorRow.name, "Editor");
    EXPECT_EQ(editorRow.application, editor);
    // Members are ordered by pid inside the row, not in reading order.
    EXPECT_EQ(pidsOf(editorRow.processes), (std::vector<std::int32_t>{120, 250, 300}));
    EXPECT_EQ(editorRow.cpuPercent(), 6.0);
    EXPECT_EQ(editorRow.residentBytes(), 600u);
    EXPECT_EQ(editorRow.mainProcess(), editorMain);
    EXPECT_EQ(presentation.rows[0].name, "Player");
    // Matching is counted in processes, not rows: editor's three plus player's one.
    EXPECT_EQ(presentation.matchingCount, 4);
    EXPECT_EQ(presentation.counts, expected) << "the filter never changes the counts";
}

TEST_F(DeviceProcessProjectionFixture, UngroupedApplicationProcessesAreSingleRowsCountedAsApplications)
{
    const DeviceProcessProjection projection(reading(), false);
    // Without groups, rows and processes are the same number. High CPU drops to syncd alone,
    // because editor's 1.0, 2.0 and 3.0 are now measured one by one against 5.
    const Counts expected{
        {DeviceProcessFilter::all, {7, 7}},        {DeviceProcessFilter::applications, {4, 4}},
        {DeviceProcessFilter::background, {3, 3}}, {DeviceProcessFilter::highCPU, {1, 1}},
        {DeviceProcessFilter::highMemory, {1, 1}},
    };
    EXPECT_EQ(projection.counts(), expected);
    const auto presentation =
        projection.presentation(DeviceProcessFilter::applications, "", DeviceProcessSort::pid, true, {});
    EXPECT_EQ(idsOf(presentation), (std::vector<std::string>{pidID(playerMain), pidID(editorMain), pidID(editorGPU),
                                                             pidID(editorRenderer)}));
    // The row carries no application here, although the applications filter still selects it by
    // the application of its process.
    for (const DeviceProcessGroup &row : presentation.rows)
        EXPECT_EQ(row.application, std::nullopt) << row.id;
    // A single-process row shows the process's shown name: the application's name for a main process.
    EXPECT_EQ(namesOf(presentation), (std::vector<std::string>{"Player", "Editor", "editor-gpu", "editor-renderer"}));
}

TEST_F(DeviceProcessProjectionFixture, ApplicationsAreGroupedByBundlePathAndIdentifierOnly)
{
    // Name and executable path change while bundle path and identifier stay, so "late" must join
    // editorMain's group.
    DeviceProcessApplication renamed = editor;
    renamed.name = "Editor (renamed)";
    renamed.executablePath = "/elsewhere/editor";
    DeviceProcess late = makeHelperProcess(5, renamed, "late");
    DeviceProcessApplication otherIdentifier = editor;
    // One differing identifier under the same bundle path is enough to make a separate group.
    otherIdentifier.bundleIdentifier = "org.example.Other";
    const DeviceProcess other = makeHelperProcess(6, otherIdentifier, "other");

    const auto presentation = DeviceProcessProjection({editorMain, late, other}, true)
                                  .presentation(DeviceProcessFilter::all, "", DeviceProcessSort::pid, true, {});
    ASSERT_EQ(presentation.rows.size(), 2u);
    // The row's application and name come from the first process in reading order, not the lowest pid.
    EXPECT_EQ(presentation.rows[0].application, editor);
    // The late process has the lower pid and leads the member list, yet it did not give the row
    // its application.
    EXPECT_EQ(pidsOf(presentation.rows[0].processes), (std::vector<std::int32_t>{5, 120}));
    EXPECT_EQ(presentation.rows[1].application, otherIdentifier);
}

TEST_F(DeviceProcessProjectionFixture, AReusedPidIsAnotherRow)
{
    DeviceProcess reused = daemon;
    // One microsecond of difference in start time changes the identity, so the two processes must
    // not merge even though the pid is equal. Both rows then tie on the pid key and are ordered by
    // id.
    reused.startedMicroseconds += 1;
    const auto presentation = DeviceProcessProjection({daemon, reused}, true)
                                  .presentation(DeviceProcessFilter::all, "", DeviceProcessSort::pid, true, {});
    EXPECT_EQ(idsOf(presentation), (std::vector<std::string>{pidID(daemon), pidID(reused)}));
}

TEST(DeviceProcessProjectionTest, GroupThresholdsUseTheAggregates)
{
    const DeviceProcessApplication app = makeApplication("App");
    // Every member belongs to the same application, so each table row below produces exactly one
    // group whose sums are tested.
    const auto member = [&](std::int32_t pid, std::optional<double> cpu, std::uint64_t bytes) {
        return withUsage(makeHelperProcess(pid, app, "m" + std::to_string(pid)), cpu, bytes);
    };
    struct Row
    {
        const char *label;
        std::vector<DeviceProcess> members;
        bool highCPU;
        bool highMemory;
    };
    // Both limits include the boundary value. 2.5 + 2.5 = 5 counts as high CPU, and 262,144,000
    // twice is 524,288,000 bytes, exactly 500 MiB; one byte less is not high memory. A group
    // without a share cannot be high CPU, even when one member alone shows 9.
    const Row rows[] = {
        {"2.5 and 2.5 make exactly 5", {member(1, 2.5, 1), member(2, 2.5, 1)}, true, false},
        {"9 and an unmeasured member have no share", {member(1, 9.0, 1), member(2, std::nullopt, 1)}, false, false},
        {"an infinite member has no share", {member(1, std::numeric_limits<double>::infinity(), 1)}, false, false},
        {"exactly 500 MiB in sum", {member(1, 0.0, 262'144'000), member(2, 0.0, 262'144'000)}, false, true},
        {"one byte short", {member(1, 0.0, 262'144'000), member(2, 0.0, 262'143'999)}, false, false},
    };
    for (const Row &row : rows) {
        const DeviceProcessProjection projection(row.members, true);
        const int members = static_cast<int>(row.members.size());
        // The count is all or nothing: one row with all its members, or zero rows and zero
        // processes.
        EXPECT_EQ(projection.counts().at(DeviceProcessFilter::highCPU),
                  (row.highCPU ? DeviceProcessFilterCount{1, members} : DeviceProcessFilterCount{}))
            << row.label;
        EXPECT_EQ(projection.counts().at(DeviceProcessFilter::highMemory),
                  (row.highMemory ? DeviceProcessFilterCount{1, members} : DeviceProcessFilterCount{}))
            << row.label;
        // The filtered rows have to agree with the counts, otherwise a filter could announce a row
        // that it does not show.
        const auto shown = projection.presentation(DeviceProcessFilter::highCPU, "", DeviceProcessSort::cpu, false, {});
        EXPECT_EQ(shown.rows.size(), row.highCPU ? 1u : 0u) << row.label;
    }
}

TEST_F(DeviceProcessProjectionFixture, SortKeysInBothDirections)
{
    const DeviceProcessProjection projection(reading(), true);
    struct Row
    {
        const char *label;
        DeviceProcessSort sort;
        bool ascending;
        std::vector<std::string> names;
    };
    // Memory per row is 600,000,000 for player, 600 for editor, 30 for bash, 20 for indexer and 10
    // for syncd. Names ignore case: in byte order, "Editor" and "Player" would come before "bash".
    const Row rows[] = {
        // editor 6.0, syncd 6.0 (tie: "app:..." before "pid:..."), player 0.5, bash 0.0, indexer unmeasured (-1)
        {"cpu descending", DeviceProcessSort::cpu, false, {"Editor", "syncd", "Player", "bash", "indexer"}},
        {"cpu ascending", DeviceProcessSort::cpu, true, {"indexer", "bash", "Player", "Editor", "syncd"}},
        {"memory descending", DeviceProcessSort::memory, false, {"Player", "Editor", "bash", "indexer", "syncd"}},
        {"memory ascending", DeviceProcessSort::memory, true, {"syncd", "indexer", "bash", "Editor", "Player"}},
        {"name ascending", DeviceProcessSort::name, true, {"bash", "Editor", "indexer", "Player", "syncd"}},
        {"name descending", DeviceProcessSort::name, false, {"syncd", "Player", "indexer", "Editor", "bash"}},
        // smallest member pid: syncd 12, bash 21, player 90, editor 120, indexer 312
        {"pid ascending", DeviceProcessSort::pid, true, {"syncd", "bash", "Player", "Editor", "indexer"}},
        {"pid descending", DeviceProcessSort::pid, false, {"indexer", "Editor", "Player", "bash", "syncd"}},
    };
    // Editor stays ahead of syncd in both CPU directions, so descending order is not simply the
    // ascending list reversed. The direction applies to the key, not to the tie-break.
    for (const Row &row : rows)
        EXPECT_EQ(namesOf(projection.presentation(DeviceProcessFilter::all, "", row.sort, row.ascending, {})),
                  row.names)
            << row.label;
}

TEST(DeviceProcessProjectionTest, TiesAreBrokenByIdAscendingInBothDirections)
{
    // The three processes are equal in share and memory, which leaves the id as the only thing
    // that can order them. Their pids differ in length so that text order and number order
    // disagree.
    const DeviceProcess a = withUsage(makeProcess(30, "a"), 1.0, 500);
    const DeviceProcess b = withUsage(makeProcess(4, "b"), 1.0, 500);
    const DeviceProcess c = withUsage(makeProcess(200, "c"), 1.0, 500);
    const DeviceProcessProjection projection({a, b, c}, false);
    // Ids compare as text: "pid:200:..." < "pid:30:..." < "pid:4:...".
    const std::vector<std::string> byID{pidID(c), pidID(a), pidID(b)};
    // Both directions expect the same list. Reversing a sorted list would fail for one of them.
    for (DeviceProcessSort sort : {DeviceProcessSort::cpu, DeviceProcessSort::memory})
        for (bool ascending : {true, false})
            EXPECT_EQ(idsOf(projection.presentation(DeviceProcessFilter::all, "", sort, ascending, {})), byID)
                << rawValue(sort) << ascending;

    // Names that compare the same also fall back to the id, whichever spelling comes first.
    const DeviceProcess upper = makeProcess(8, "Worker");
    // The lower-case process has the smallest pid and the capitalised one sits between the two
    // lower-case ones, so any preference for a spelling would show. Single-digit pids keep text
    // order and number order alike here.
    const DeviceProcess lower = makeProcess(7, "worker");
    const DeviceProcess same = makeProcess(9, "worker");
    const DeviceProcessProjection names({upper, lower, same}, false);
    for (bool ascending : {true, false})
        EXPECT_EQ(idsOf(names.presentation(DeviceProcessFilter::all, "", DeviceProcessSort::name, ascending, {})),
                  (std::vector<std::string>{pidID(lower), pidID(upper), pidID(same)}))
            << ascending;
}

TEST(DeviceProcessProjectionTest, NameOrderComparesDigitRunsByValue)
{
    // Plain text order would put "Worker 10" before "worker 2", since '1' sorts before '2'.
    // Comparing the digit runs as numbers gives 1, 2, 10, and the mixed capitals must not disturb
    // that.
    const DeviceProcessProjection projection(
        {makeProcess(1, "Worker 10"), makeProcess(2, "worker 2"), makeProcess(3, "Worker 1")}, false);
    EXPECT_EQ(namesOf(projection.presentation(DeviceProcessFilter::all, "", DeviceProcessSort::name, true, {})),
              (std::vector<std::string>{"Worker 1", "worker 2", "Worker 10"}));
}

TEST_F(DeviceProcessProjectionFixture, QueryMatchesRowNamesMemberNamesShownNamesAndPids)
{
    const DeviceProcessProjection projection(reading(), true);
    struct Row
    {
        const char *label;
        std::string query;
        std::vector<std::string> names; // sorted by name
        int matchingCount;
    };
    // A row matches when one of its members does, and then all its members are counted. Query "12"
    // finds editor through pid 120, so the total is 3 + 1 (indexer, 312) + 1 (syncd, 12) = 5.
    // "GPU" meets only editor-gpu but still counts 3.
    const Row rows[] = {
        {"spaces and line breaks filter nothing", " \n\t ", {"bash", "Editor", "indexer", "Player", "syncd"}, 7},
        {"pid text 12 matches 12, 120 and 312", "12", {"Editor", "indexer", "syncd"}, 5},
        {"a member's name matches its whole row", "GPU", {"Editor"}, 3},
        {"row name, case-blind", "player", {"Player"}, 1},
        {"nothing", "nothing-like-this", {}, 0},
    };
    for (const Row &row : rows) {
        const auto presentation =
            projection.presentation(DeviceProcessFilter::all, row.query, DeviceProcessSort::name, true, {});
        EXPECT_EQ(namesOf(presentation), row.names) << row.label;
        EXPECT_EQ(presentation.matchingCount, row.matchingCount) << row.label;
        // The query narrows rows and matchingCount, while the counts and the total still describe
        // the whole reading.
        EXPECT_EQ(presentation.counts, projection.counts()) << row.label;
        EXPECT_EQ(presentation.totalCount, 7) << row.label;
    }
}

TEST_F(DeviceProcessProjectionFixture, PreviousOrderKeepsRowsInPlaceAndSortsNewRowsAfterThem)
{
    const DeviceProcessProjection projection(reading(), false);
    // The earlier order may be out of date: ids that no longer have a row are skipped, and a
    // repeated id keeps its first place without producing a second row.
    const std::vector<std::string> previous{
        pidID(shell), "pid:999:1", pidID(daemon), pidID(shell), pidID(editorMain), pidID(playerMain),
    };
    // Filtered to background: editor and player rows are filtered out, 999 is gone, shell is repeated.
    const auto presentation =
        projection.presentation(DeviceProcessFilter::background, "", DeviceProcessSort::memory, false, previous);
    // By memory descending the order would be bash 30, indexer 20, syncd 10. The earlier order
    // wins for bash and syncd, so the new indexer comes last although it is larger than syncd.
    EXPECT_EQ(idsOf(presentation), (std::vector<std::string>{pidID(shell), pidID(daemon), pidID(indexer)}));
    EXPECT_EQ(presentation.matchingCount, 3);

    // New rows follow every kept row, sorted among themselves by the key.
    const auto all = projection.presentation(DeviceProcessFilter::all, "", DeviceProcessSort::memory, false,
                                             {pidID(daemon), pidID(indexer)});
    // The two kept rows hold 10 and 20 bytes and still lead. After them the sort key applies:
    // 600,000,000, then 300, 200, 100 and 30.
    EXPECT_EQ(idsOf(all), (std::vector<std::string>{pidID(daemon), pidID(indexer), pidID(playerMain), pidID(editorGPU),
                                                    pidID(editorMain), pidID(editorRenderer), pidID(shell)}));
}

} // namespace DeviceProcessProjectionTestCases
