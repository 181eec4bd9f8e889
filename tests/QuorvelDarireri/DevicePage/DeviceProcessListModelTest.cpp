// The explorer's item model: a new reading updates rows in place (kept rows keep their index, vanished ones are
// removed, new ones inserted), children are keyed by process identity, and only new view options lay it out afresh.
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"

#include "ZazovoruVoda/Device/DeviceProcessProjection.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <algorithm>
#include <memory>

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessApplication;
using ZazovoruVoda::DeviceProcessFilter;
using ZazovoruVoda::DeviceProcessPresentation;
using ZazovoruVoda::DeviceProcessSort;

namespace DeviceProcessListModelTestCases {

namespace {

// Shared by the processes built with inApp, so they carry one application key; when grouped they
// fall under a single row whose id is "app:" plus that key.
const DeviceProcessApplication kApp{"/usr/share/applications/editor.desktop", "editor", "Editor", "/opt/editor/editor"};

// Builds one entry of a reading from the few values the cases vary. Name and path derive from the
// pid, so process(4, 9) is "p4" at "/opt/bin/p4" with 9 percent. The default start time of 1 lets
// two calls with the same pid describe the same process.
DeviceProcess process(std::int32_t pid, double cpu, bool inApp = false, std::uint64_t started = 1)
{
    DeviceProcess p;
    p.pid = pid;
    p.name = "p" + std::to_string(pid);
    p.executablePath = inApp && pid == 10 ? "/opt/editor/editor" : "/opt/bin/p" + std::to_string(pid);
    p.cpuPercent = cpu;
    // Part of what tells processes apart: pid 2 started at 1 and pid 2 started at 99 are two
    // processes, so the old row goes and a new one comes.
    p.startedMicroseconds = started;
    p.ownerUID = 1000;
    if (inApp)
        p.application = kApp;
    return p;
}

// Runs the reading through the real projection. Rows are sorted by CPU with the highest first, so
// pid 3 at 9 percent comes before pid 1 at 5. Passing the ids of the layout before lets the order
// of rows already shown carry over.
DeviceProcessPresentation present(const std::vector<DeviceProcess> &reading, bool grouped,
                                  const std::vector<std::string> &previous = {})
{
    return ZazovoruVoda::DeviceProcessProjection(reading, grouped)
        .presentation(DeviceProcessFilter::all, "", DeviceProcessSort::cpu, false, previous);
}

std::vector<std::string> ids(const DeviceProcessPresentation &presentation)
{
    std::vector<std::string> result;
    for (const auto &row : presentation.rows)
        result.push_back(row.id);
    return result;
}

// Reads the ids back through the model interface, as a view would. The default parent is the
// invalid root index and yields the top-level rows; a group header yields its members, whose ids
// are bare identities without a "pid:" prefix.
std::vector<std::string> modelIDs(const DeviceProcessListModel &model, const QModelIndex &parent = {})
{
    std::vector<std::string> result;
    for (int row = 0; row < model.rowCount(parent); ++row)
        result.push_back(
            model.data(model.index(row, 0, parent), DeviceProcessListModel::IdRole).toString().toStdString());
    return result;
}

} // namespace

TEST(DeviceProcessListModelTest, ANewReadingUpdatesRowsInPlace)
{
    struct Case
    {
        const char *name;
        std::vector<DeviceProcess> before;
        std::vector<DeviceProcess> after;
        // Counts signals, not rows: two new neighbours announced together count once. Changes
        // among the children of a group count too.
        int removed;
        int inserted;
    };
    // Row 0 of the first layout lives on in each case, which the persistent index below depends
    // on. In the last case that row is pid 3, whose 3 percent beats the application's two members
    // at 1 each.
    const Case cases[] = {
        {"same rows, new figures",
         {process(1, 5), process(2, 4), process(3, 3)},
         {process(1, 0), process(2, 9), process(3, 1)},
         0,
         0},
        {"one vanished, two new",
         {process(1, 5), process(2, 4), process(3, 3)},
         {process(1, 5), process(3, 3), process(4, 8), process(5, 1)},
         1,
         1},
        {"a pid restarted under a new start time",
         {process(1, 5), process(2, 4)},
         {process(1, 5), process(2, 4, false, 99)},
         1,
         1},
        {"application members change",
         {process(10, 1, true), process(11, 1, true), process(3, 3)},
         {process(10, 1, true), process(12, 2, true), process(3, 3)},
         1,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceProcessListModel model;
        model.setAvailabilityRule([](const std::string &, const std::vector<DeviceProcess> &, bool) {
            return DeviceProcessActionAvailability{};
        });
        // Attached before the first apply, so it watches the model's signals and indexes from the
        // start. In Warning mode it logs a breach and leaves pass or fail to the expectations.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        const auto first = present(c.before, true);
        model.apply(first, true);
        const int resets = model.resetCount();
        // A persistent index follows its row through inserts, removals and moves, but turns
        // invalid when the row is removed or the model resets. That tells an update in place from
        // a rebuild.
        const QPersistentModelIndex kept(model.index(0, 0));
        const std::string keptID = model.data(kept, DeviceProcessListModel::IdRole).toString().toStdString();
        QSignalSpy removedSpy(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertedSpy(&model, &QAbstractItemModel::rowsInserted);

        // The earlier ids matter in the second case: by CPU alone, pid 4 at 8 would go above pid 1
        // and pid 5 at 1 below pid 3, which makes two separate inserts instead of one.
        const auto second = present(c.after, true, ids(first));
        model.apply(second, false);
        EXPECT_EQ(model.resetCount(), resets);
        EXPECT_EQ(modelIDs(model), ids(second));
        EXPECT_EQ(removedSpy.count(), c.removed);
        EXPECT_EQ(insertedSpy.count(), c.inserted);
        ASSERT_TRUE(kept.isValid());
        EXPECT_EQ(model.data(kept, DeviceProcessListModel::IdRole).toString().toStdString(), keptID);
        // Figures and children are those of the new reading.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            EXPECT_EQ(*model.groupAt(index), second.rows[std::size_t(row)]);
            if (model.isGroupHeader(index)) {
                std::vector<std::string> children;
                for (const auto &member : second.rows[std::size_t(row)].processes)
                    children.push_back(member.identity());
                EXPECT_EQ(modelIDs(model, index), children);
            }
        }
    }
}

/// The rows top to bottom, each application's members indented under it, " ended" after a row that ended.
std::vector<std::string> layout(const DeviceProcessListModel &model)
{
    // The ended state goes into the text, so one vector comparison covers order, nesting and ended
    // rows at once.
    const auto line = [&](const QModelIndex &index) {
        return model.data(index, DeviceProcessListModel::IdRole).toString().toStdString() +
               (model.isEnded(index) ? " ended" : "");
    };
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        rows.push_back(line(index));
        for (int child = 0; child < model.rowCount(index); ++child)
            rows.push_back("  " + line(model.index(child, 0, index)));
    }
    return rows;
}

// Expected id of an ungrouped row. The CPU value of 0 is a filler, as identity does not vary with
// the figures; the start time does matter and must match the one in the reading.
std::string single(std::int32_t pid, std::uint64_t started = 1)
{
    return "pid:" + process(pid, 0, false, started).identity();
}

std::string member(std::int32_t pid)
{
    return "  " + process(pid, 0, true).identity();
}

TEST(DeviceProcessListModelTest, HeldRowsKeepTheirPlacesUntilReleased)
{
    // While the pointer is over the list or a menu is open, no row moves: ended rows stay greyed in their places and
    // new rows wait. Released, the list is the latest reading's, as if it had never been held.
    const std::string app = "app:" + kApp.key();
    struct Case
    {
        const char *name;
        std::vector<DeviceProcess> before;
        std::vector<DeviceProcess> after;
        std::vector<std::string> held;
    };
    // In the third case, pid 2 with start time 99 is a new process and waits, while pid 2 with
    // start time 1 keeps row 1 and reads as ended. When all members are gone, as in the last case,
    // the application row is marked ended as well.
    const Case cases[] = {
        {"a process ends",
         {process(1, 5), process(2, 4), process(3, 3)},
         {process(1, 6), process(3, 3)},
         {single(1), single(2) + " ended", single(3)}},
        {"a process starts above the others",
         {process(1, 5), process(2, 4)},
         {process(4, 9), process(1, 5), process(2, 4)},
         {single(1), single(2)}},
        {"a pid comes back under another start time",
         {process(1, 5), process(2, 4)},
         {process(1, 5), process(2, 4, false, 99)},
         {single(1), single(2) + " ended"}},
        {"an application member ends and another starts",
         {process(10, 1, true), process(11, 1, true), process(3, 3)},
         {process(10, 1, true), process(12, 2, true), process(3, 3)},
         {single(3), app, member(10), member(11) + " ended"}},
        {"the whole application ends",
         {process(10, 1, true), process(11, 1, true), process(3, 3)},
         {process(3, 3)},
         {single(3), app + " ended", member(10) + " ended", member(11) + " ended"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceProcessListModel model;
        // The rule allows everything, so a refusal seen on an ended row further down must come
        // from the model itself.
        model.setAvailabilityRule([](const std::string &, const std::vector<DeviceProcess> &, bool) {
            return DeviceProcessActionAvailability{true, true, std::nullopt};
        });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        const auto first = present(c.before, true);
        model.apply(first, true);
        // One persistent index per top-level row, to show later that the rows themselves stayed
        // put and not just that the ids line up.
        std::vector<QPersistentModelIndex> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.emplace_back(model.index(row, 0));

        model.setRowsHeld(true);
        QSignalSpy removedSpy(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertedSpy(&model, &QAbstractItemModel::rowsInserted);
        // Two readings while held; the presentations the ended rows came from are gone by the second.
        const DeviceProcessPresentation second = present(c.after, true, ids(first));
        model.apply(std::make_shared<const DeviceProcessPresentation>(second), false);
        model.apply(std::make_shared<const DeviceProcessPresentation>(second), false);
        EXPECT_EQ(layout(model), c.held);
        // No signals at all rules out a removal followed by an insert that happens to end in the
        // same layout.
        EXPECT_EQ(removedSpy.count(), 0);
        EXPECT_EQ(insertedSpy.count(), 0);
        for (std::size_t row = 0; row < rows.size(); ++row)
            EXPECT_EQ(rows[row].row(), int(row)) << "row " << row << " stays where it was";
        // Rows that stay show the new figures and offer their actions; ended ones show their last and offer none.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            // Child -1 stands for the top-level row itself and 0 onwards for its members, so one
            // body checks both levels.
            for (int child = -1; child < model.rowCount(index); ++child) {
                const QModelIndex shown = child < 0 ? index : model.index(child, 0, index);
                const DeviceProcess *process = model.processAt(shown);
                if (!process)
                    continue;
                // Matched by identity and not by pid, so a process restarted at 99 does not pass
                // for the one that started at 1.
                const auto now = std::find_if(c.after.begin(), c.after.end(), [&](const DeviceProcess &candidate) {
                    return candidate.identity() == process->identity();
                });
                EXPECT_EQ(model.isEnded(shown), now == c.after.end()) << process->identity();
                EXPECT_EQ(model.availabilityAt(shown).canQuit, !model.isEnded(shown)) << process->identity();
                if (now != c.after.end()) {
                    // In the first case pid 1 must read 6 here, not the 5 it had when the hold
                    // began.
                    EXPECT_EQ(process->cpuPercent, now->cpuPercent) << process->identity();
                } else {
                    EXPECT_EQ(process->name, "p" + std::to_string(process->pid)) << "its last reading stays";
                }
            }
        }

        model.setRowsHeld(false);
        // A second model that was never held and saw only the last reading supplies the layout to
        // expect after release.
        DeviceProcessListModel reference;
        reference.apply(second, true);
        EXPECT_EQ(layout(model), layout(reference));
        // The one reset is that of the first apply, which was called with true.
        EXPECT_EQ(model.resetCount(), 1) << "released in place, not laid out afresh";
        // Holding and releasing with nothing new in between changes nothing.
        model.setRowsHeld(true);
        model.setRowsHeld(false);
        EXPECT_EQ(layout(model), layout(reference));
    }
}

TEST(DeviceProcessListModelTest, NewOptionsLayHeldRowsOutAtOnce)
{
    // A new sort or filter is the user's own doing: it applies while held, ended rows and all.
    DeviceProcessListModel model;
    const auto first = present({process(1, 5), process(2, 4)}, true);
    model.apply(first, true);
    model.setRowsHeld(true);
    model.apply(present({process(1, 5)}, true, ids(first)), false);
    EXPECT_EQ(layout(model), (std::vector<std::string>{single(1), single(2) + " ended"}));
    // True overrides the hold: the ended pid 2 is dropped, and pid 3, new and at 9 percent, goes
    // straight to the top instead of waiting for release.
    model.apply(present({process(1, 5), process(3, 9)}, false), true);
    EXPECT_EQ(layout(model), (std::vector<std::string>{single(3), single(1)}));
    model.setRowsHeld(false);
    EXPECT_EQ(layout(model), (std::vector<std::string>{single(3), single(1)}));
}

TEST(DeviceProcessListModelTest, RowsOfASharedPresentationOutliveTheirPublisherAndFollowTheNextOne)
{
    // The explorer hands over the published presentation itself; the rows point into it, so the model must keep it
    // alive after the publisher replaced it, and must point every kept row and child into the next one.
    struct Case
    {
        const char *name;
        bool optionsChanged;
    };
    for (const Case &c : {Case{"in place", false}, Case{"laid out afresh", true}}) {
        SCOPED_TRACE(c.name);
        DeviceProcessListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        auto published = std::make_shared<const DeviceProcessPresentation>(
            present({process(10, 1, true), process(11, 2, true), process(3, 3)}, true));
        model.apply(published, true);
        const auto firstIDs = ids(*published);
        // Drops the test's own reference, so from here on it is the model's that keeps the rows
        // readable.
        published.reset();
        ASSERT_EQ(model.rowCount(), 2);
        const QModelIndex header = model.indexOfGroup("app:" + kApp.key());
        ASSERT_TRUE(model.isGroupHeader(header));
        // Members do not follow the CPU order here: pid 11 at 2 percent sits below pid 10 at 1.
        EXPECT_EQ(model.processAt(model.index(1, 0, header))->pid, 11) << "read after the publisher let go";

        published = std::make_shared<const DeviceProcessPresentation>(
            present({process(10, 7, true), process(11, 8, true), process(3, 9)}, true, firstIDs));
        const auto second = *published;
        model.apply(std::move(published), c.optionsChanged);
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            EXPECT_EQ(*model.groupAt(index), second.rows[std::size_t(row)]);
            for (int child = 0; child < model.rowCount(index); ++child)
                EXPECT_EQ(*model.processAt(model.index(child, 0, index)),
                          second.rows[std::size_t(row)].processes[std::size_t(child)]);
        }
        EXPECT_EQ(model.indexOfProcess(3).isValid(), true);
        // Pid 11 went from 2 to 8 percent; a child still pointing into the first presentation
        // would give 2.
        EXPECT_EQ(model.processAt(model.indexOfProcess(11))->cpuPercent, std::optional<double>(8));
    }
}

TEST(DeviceProcessListModelTest, NewOptionsLayTheListOutAfreshAndHeadersFollowTheSnapshotsGrouping)
{
    DeviceProcessListModel model;
    const std::vector<DeviceProcess> reading{process(10, 1, true), process(11, 1, true), process(3, 3)};
    model.apply(present(reading, true), true);
    EXPECT_EQ(model.rowCount(), 2);
    const QModelIndex group = model.indexOfGroup("app:" + kApp.key());
    ASSERT_TRUE(group.isValid());
    EXPECT_TRUE(model.isGroupHeader(group));
    EXPECT_EQ(model.rowCount(group), 2);
    EXPECT_EQ(model.nameAt(group), "Editor");
    // Filled in by targetsAt: true when the targets make up a whole application, false for a
    // single member.
    bool whole = false;
    EXPECT_EQ(model.targetsAt(group, &whole).size(), 2u);
    EXPECT_TRUE(whole);
    const QModelIndex child = model.indexOfProcess(11);
    ASSERT_TRUE(child.isValid());
    EXPECT_TRUE(model.isChild(child));
    EXPECT_EQ(model.parent(child), group);
    // The variable is still true from the header, so the call has to write false and cannot just
    // leave it alone.
    EXPECT_EQ(model.targetsAt(child, &whole).size(), 1u);
    EXPECT_FALSE(whole);

    const int resets = model.resetCount();
    // Ungrouping turns the members into top-level rows: two rows become three and none has
    // children, although two of the processes still carry their application.
    model.apply(present(reading, false), true);
    EXPECT_EQ(model.resetCount(), resets + 1);
    EXPECT_EQ(model.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(model.isGroupHeader(model.index(row, 0)));
        EXPECT_EQ(model.rowCount(model.index(row, 0)), 0);
    }
}

} // namespace DeviceProcessListModelTestCases
