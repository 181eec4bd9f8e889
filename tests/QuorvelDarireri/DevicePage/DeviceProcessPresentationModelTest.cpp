// The presentation model on its real worker thread: the latest request wins, rows keep their order across
// readings, a pending re-sort survives a superseding reading, and the worker's cached grouping gives the same rows
// as grouping afresh.
#include "QuorvelDarireri/DevicePage/DeviceProcessPresentationModel.h"

#include "ZazovoruVoda/Device/DeviceProcessProjection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessApplication;
using ZazovoruVoda::DeviceProcessFilter;
using ZazovoruVoda::DeviceProcessSort;

namespace DeviceProcessPresentationModelTestCases {

namespace {

// Upper bound handed to each wait that expects work; the waits' results are asserted, so a model
// still busy after 30 seconds fails its test.
constexpr auto kWait = std::chrono::seconds(30);

// Builds one fixture row. A later reading of the same process is made by repeating the pid and
// name with new CPU and time, as "First" (pid 21) goes from 1 % at 100 to 95 % at 102 and 99 % at
// 104.
DeviceProcess process(std::int32_t pid, std::string name, double cpu, double sampledAt = 100,
                      std::optional<DeviceProcessApplication> application = std::nullopt)
{
    DeviceProcess p;
    p.pid = pid;
    p.name = std::move(name);
    p.executablePath = "/opt/fixture/process-" + std::to_string(pid);
    p.cpuPercent = cpu;
    // Memory follows the pid, so rows differ without another parameter: pid 21 gets 21504 bytes
    // and pid 32 gets 32768.
    p.residentBytes = std::uint64_t(pid) * 1024;
    p.threadCount = 1;
    p.sampledAt = Date{sampledAt};
    // The start time is the same in every reading, so a repeated pid describes the same process
    // and not a new one that took over its number.
    p.startedMicroseconds = 1;
    p.ownerUID = 1000;
    p.application = std::move(application);
    return p;
}

// Row names of the current snapshot, top to bottom. Wait for the model to go idle first, or the
// names may belong to an earlier request.
std::vector<std::string> names(const DeviceProcessPresentationModel &model)
{
    std::vector<std::string> result;
    for (const auto &row : model.snapshot().rows)
        result.push_back(row.name);
    return result;
}

// The cases fill this by position, so the order of the fields matters: in {kSecond, "",
// DeviceProcessFilter::all, false, true} the last value is resetOrder.
struct Request
{
    std::vector<DeviceProcess> reading;
    std::string query;
    DeviceProcessFilter filter = DeviceProcessFilter::all;
    bool grouped = false;
    bool resetOrder = false;
};

// The arguments follow update()'s order, where grouping comes before filter and query, unlike in
// Request. Every request sorts by CPU with the highest first, which the expected orders below rely
// on.
void send(DeviceProcessPresentationModel &model, const Request &request)
{
    model.update(request.reading, request.grouped, request.filter, request.query, DeviceProcessSort::cpu, false,
                 request.resetOrder);
}

// Second leads here with 9 % to 1 %. The two later readings reverse that (95 to 2, then 99 to 1),
// so a kept order and a fresh sort give different rows.
const std::vector<DeviceProcess> kFirst{process(21, "First", 1), process(32, "Second", 9)};
const std::vector<DeviceProcess> kSecond{process(21, "First", 95, 102), process(32, "Second", 2, 102)};
const std::vector<DeviceProcess> kThird{process(21, "First", 99, 104), process(32, "Second", 1, 104)};

} // namespace

TEST(DeviceProcessPresentationModelTest, OnlyTheLatestOfARunOfRequestsIsPublished)
{
    struct Case
    {
        const char *name;
        std::vector<Request> requests;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"searches typed in a row", {{kSecond, "First"}, {kSecond, "does not exist"}, {kSecond, "Second"}}, {"Second"}},
        {"a filter superseded by a search",
         {{kThird, "", DeviceProcessFilter::highMemory}, {kThird, "First"}},
         {"First"}},
        {"a search cleared again", {{kFirst, "Sec"}, {kFirst, ""}}, {"Second", "First"}},
        {"an empty reading after a full one", {{kFirst, ""}, {{}, ""}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case, so no row order or displayed key carries over from the
        // previous one.
        DeviceProcessPresentationModel model;
        int published = 0;
        QObject::connect(&model, &DeviceProcessPresentationModel::snapshotChanged, [&published] { ++published; });
        // Sent back to back without waiting, so later requests can arrive while an earlier one is
        // still pending.
        for (const Request &request : c.requests)
            send(model, request);
        ASSERT_TRUE(model.waitUntilIdle(kWait));
        EXPECT_EQ(names(model), c.expected);
        // Superseded requests may publish before the latest one starts, never after it.
        EXPECT_GE(published, 1);
        EXPECT_EQ(model.displayedKey()->query, c.requests.back().query);
        // The total counts the whole reading, not the matches: the first case shows one row but
        // expects 2, and the empty reading expects 0.
        EXPECT_EQ(model.snapshot().totalCount, int(c.requests.back().reading.size()));
    }
}

TEST(DeviceProcessPresentationModelTest, ANewReadingKeepsTheVisibleOrderUntilOptionsChangeOrAResortIsAsked)
{
    struct Case
    {
        const char *name;
        Request after;
        std::vector<std::string> expected;
    };
    // After the first reading the rows read Second (9 %), First (1 %); the second reading reverses the figures.
    const Case cases[] = {
        {"a new reading keeps the order", {kSecond, ""}, {"Second", "First"}},
        {"a re-sort sorts afresh", {kSecond, "", DeviceProcessFilter::all, false, true}, {"First", "Second"}},
        {"a trailing space is a new query", {kSecond, " "}, {"First", "Second"}},
        {"grouping changes rebuild", {kSecond, "", DeviceProcessFilter::all, true}, {"First", "Second"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceProcessPresentationModel model;
        // A fresh model has no earlier order to keep, so this reading is sorted by CPU.
        send(model, {kFirst, ""});
        ASSERT_TRUE(model.waitUntilIdle(kWait));
        // Guards the starting order; without it, a case expecting First before Second could pass
        // without any reordering.
        ASSERT_EQ(names(model), (std::vector<std::string>{"Second", "First"}));
        send(model, c.after);
        ASSERT_TRUE(model.waitUntilIdle(kWait));
        EXPECT_EQ(names(model), c.expected);
        // The figures are always those of the latest reading.
        for (const auto &row : model.snapshot().rows)
            EXPECT_EQ(row.processes.front().sampledAt, Date{102});
    }
}

// The re-sort is asked for with kSecond only, and kThird follows at once without asking. If the
// wish were lost with the superseded request, the rows would stay Second, First from the opening
// reading.
TEST(DeviceProcessPresentationModelTest, ARequestedResortSurvivesASupersedingReading)
{
    DeviceProcessPresentationModel model;
    send(model, {kFirst, "", DeviceProcessFilter::all, false, true});
    ASSERT_TRUE(model.waitUntilIdle(kWait));
    send(model, {kSecond, "", DeviceProcessFilter::all, false, true});
    send(model, {kThird, ""});
    ASSERT_TRUE(model.waitUntilIdle(kWait));
    EXPECT_EQ(names(model), (std::vector<std::string>{"First", "Second"}));
    ASSERT_TRUE(model.snapshot().rows.front().cpuPercent());
    // 99 is the figure in kThird; 95 would mean that the rows still come from kSecond.
    EXPECT_EQ(*model.snapshot().rows.front().cpuPercent(), 99.0);
    // Once a re-sort has been shown it is no longer owed, so later readings can keep the visible
    // order again.
    EXPECT_FALSE(model.needsOrderReset());
}

TEST(DeviceProcessPresentationModelTest, NewRowsFollowInSortOrderAndVanishedRowsDropOut)
{
    DeviceProcessPresentationModel model;
    send(model, {{process(1, "a", 5), process(2, "b", 4), process(3, "c", 3)}, ""});
    ASSERT_TRUE(model.waitUntilIdle(kWait));
    send(model,
         {{process(1, "a", 0, 102), process(3, "c", 9, 102), process(4, "d", 1, 102), process(5, "e", 7, 102)}, ""});
    ASSERT_TRUE(model.waitUntilIdle(kWait));
    // a and c keep their places although c now has 9 % and a has 0 %, b is gone, and the newcomers
    // follow by CPU, e (7) before d (1). A fresh sort would give c, e, d, a.
    EXPECT_EQ(names(model), (std::vector<std::string>{"a", "c", "e", "d"}));
}

TEST(DeviceProcessPresentationModelTest, SearchesAndFiltersLeaveTheWholeReadingsCountsAlone)
{
    // Main and Helper share this application, while Independent has none. The last path is the
    // executable that process() gives pid 21, which is Main.
    const DeviceProcessApplication app{"/usr/share/applications/fixture.desktop", "fixture", "Fixture",
                                       "/opt/fixture/process-21"};
    const std::vector<DeviceProcess> reading{process(21, "Main", 3, 100, app), process(32, "Helper", 4, 100, app),
                                             process(43, "Independent", 1)};
    struct Case
    {
        const char *name;
        Request request;
        int rows;
        // Counts processes, not rows: the grouped search for "Helper" leaves one row but expects
        // 2, because the group brings Main along.
        int matching;
        // Expected count for the applications filter, whatever the request searches or filters.
        // Grouped it is {1, 2}, one application holding two processes; ungrouped it is {2, 2}.
        ZazovoruVoda::DeviceProcessFilterCount applications;
    };
    const Case cases[] = {
        {"grouped", {reading, "", DeviceProcessFilter::all, true}, 2, 3, {1, 2}},
        {"single", {reading, "", DeviceProcessFilter::all, false}, 3, 3, {2, 2}},
        {"grouped search", {reading, "Helper", DeviceProcessFilter::all, true}, 1, 2, {1, 2}},
        {"single background", {reading, "", DeviceProcessFilter::background, false}, 1, 1, {2, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceProcessPresentationModel model;
        send(model, c.request);
        ASSERT_TRUE(model.waitUntilIdle(kWait));
        const auto &snapshot = model.snapshot();
        EXPECT_EQ(snapshot.grouped, c.request.grouped);
        EXPECT_EQ(int(snapshot.rows.size()), c.rows);
        EXPECT_EQ(snapshot.matchingCount, c.matching);
        EXPECT_EQ(snapshot.counts.at(DeviceProcessFilter::applications), c.applications);
        EXPECT_EQ(snapshot.counts.at(DeviceProcessFilter::all).processCount, 3);
        EXPECT_EQ(snapshot.totalCount, 3);
    }
}

TEST(DeviceProcessPresentationModelTest, AFreshModelIsIdleAndEmptyAndAKeyFollowsReadingAndOptions)
{
    DeviceProcessPresentationModel model;
    // A zero timeout succeeds only because nothing has been requested yet.
    EXPECT_TRUE(model.waitUntilIdle(std::chrono::milliseconds(0)));
    EXPECT_TRUE(model.snapshot().rows.empty());
    EXPECT_TRUE(model.snapshot().grouped);
    // There is no key until something has been published, so check it before dereferencing.
    EXPECT_FALSE(model.displayedKey());

    const DeviceProcessPresentationKey first(kFirst, false, DeviceProcessFilter::all, "", DeviceProcessSort::cpu,
                                             false);
    const DeviceProcessPresentationKey again(kFirst, false, DeviceProcessFilter::all, "", DeviceProcessSort::cpu,
                                             false);
    const DeviceProcessPresentationKey later(kSecond, false, DeviceProcessFilter::all, "", DeviceProcessSort::cpu,
                                             false);
    // Differs from the first key by one space in the query. Queries are compared untrimmed, which
    // is why a trailing space makes the model sort afresh in the ordering test above.
    const DeviceProcessPresentationKey spaced(kFirst, false, DeviceProcessFilter::all, " ", DeviceProcessSort::cpu,
                                              false);
    const DeviceProcessPresentationKey empty({}, false, DeviceProcessFilter::all, "", DeviceProcessSort::cpu, false);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, later);
    // The readings differ in time (100 and 102) but the options match; this tells a mere new
    // reading from a changed question.
    EXPECT_TRUE(first.hasSameOptions(later));
    EXPECT_FALSE(first.hasSameOptions(spaced));
    // An empty reading has no process to take a time from, so the key's time stays unset.
    EXPECT_FALSE(empty.sampledAt);
    EXPECT_EQ(empty.processCount, 0);
}

TEST(DeviceProcessPresentationModelTest, AModelReleasedWithAPendingProjectionPublishesNothing)
{
    std::vector<DeviceProcess> reading;
    // Makes 4998 processes, pids 2 to 4999, enough to give the worker real work while the requests
    // pile up.
    for (int pid = 2; pid < 5000; ++pid)
        reading.push_back(process(pid, "Worker " + std::to_string(pid), pid % 13));
    // Declared outside the model's scope because the connected lambda refers to it and it is read
    // after the model is gone.
    int published = 0;
    {
        DeviceProcessPresentationModel model;
        QObject::connect(&model, &DeviceProcessPresentationModel::snapshotChanged, [&published] { ++published; });
        // Five different queries, "0" to "4", with no wait after them, so the scope ends and
        // destroys the model while work is outstanding.
        for (int round = 0; round < 5; ++round)
            send(model, {reading, std::to_string(round)});
    }
    // Delivers whatever is still queued for this thread; without it, a late publication would go
    // unnoticed by the check below.
    QCoreApplication::processEvents();
    EXPECT_EQ(published, 0);
}

} // namespace DeviceProcessPresentationModelTestCases
