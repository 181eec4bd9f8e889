// The explorer's item model: a new reading updates rows in place (kept rows keep their index, vanished ones are
// removed, new ones inserted), children are keyed by process identity, and only new view options lay it out afresh.
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"

#include "ZazovoruVoda/Device/DeviceProcessProjection.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessApplication;
using ZazovoruVoda::DeviceProcessFilter;
using ZazovoruVoda::DeviceProcessPresentation;
using ZazovoruVoda::DeviceProcessSort;

namespace DeviceProcessListModelTestCases {

namespace {

const DeviceProcessApplication kApp{"/usr/share/applications/editor.desktop", "editor", "Editor", "/opt/editor/editor"};

DeviceProcess process(std::int32_t pid, double cpu, bool inApp = false, std::uint64_t started = 1)
{
    DeviceProcess p;
    p.pid = pid;
    p.name = "p" + std::to_string(pid);
    p.executablePath = inApp && pid == 10 ? "/opt/editor/editor" : "/opt/bin/p" + std::to_string(pid);
    p.cpuPercent = cpu;
    p.startedMicroseconds = started;
    p.ownerUID = 1000;
    if (inApp)
        p.application = kApp;
    return p;
}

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
        int removed;
        int inserted;
    };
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
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        const auto first = present(c.before, true);
        model.apply(first, true);
        const int resets = model.resetCount();
        const QPersistentModelIndex kept(model.index(0, 0));
        const std::string keptID = model.data(kept, DeviceProcessListModel::IdRole).toString().toStdString();
        QSignalSpy removedSpy(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertedSpy(&model, &QAbstractItemModel::rowsInserted);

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
        published.reset();
        ASSERT_EQ(model.rowCount(), 2);
        const QModelIndex header = model.indexOfGroup("app:" + kApp.key());
        ASSERT_TRUE(model.isGroupHeader(header));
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
    bool whole = false;
    EXPECT_EQ(model.targetsAt(group, &whole).size(), 2u);
    EXPECT_TRUE(whole);
    const QModelIndex child = model.indexOfProcess(11);
    ASSERT_TRUE(child.isValid());
    EXPECT_TRUE(model.isChild(child));
    EXPECT_EQ(model.parent(child), group);
    EXPECT_EQ(model.targetsAt(child, &whole).size(), 1u);
    EXPECT_FALSE(whole);

    const int resets = model.resetCount();
    model.apply(present(reading, false), true);
    EXPECT_EQ(model.resetCount(), resets + 1);
    EXPECT_EQ(model.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(model.isGroupHeader(model.index(row, 0)));
        EXPECT_EQ(model.rowCount(model.index(row, 0)), 0);
    }
}

} // namespace DeviceProcessListModelTestCases
