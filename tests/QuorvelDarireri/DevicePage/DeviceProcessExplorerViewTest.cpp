// The explorer page's own behaviour on its real presentation model: search field and Escape, sort toggles, the
// filter column's counts and reset, the footer, and the empty state.
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceCardAccessibility.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessFormat.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/Fixtures/FakeApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessIdentity.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <functional>

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessFilter;
using ZazovoruVoda::DeviceProcessSort;

namespace DeviceProcessExplorerViewTestCases {

namespace {

// Makes an ordinary process of user 1000, the user the fixture's service acts for, so it is not
// another user's. The start time is the same for them all; rows are told apart by pid.
DeviceProcess process(std::int32_t pid, std::string name, double cpu)
{
    DeviceProcess p;
    p.pid = pid;
    p.name = std::move(name);
    // Built from p.name and not from the parameter, which has been moved from one line above and
    // no longer holds the name.
    p.executablePath = "/opt/bin/" + p.name;
    p.cpuPercent = cpu;
    p.startedMicroseconds = 1;
    p.ownerUID = 1000;
    return p;
}

// The explorer is declared after the service it refers to and so is destroyed before it. Its leave
// callback counts in `leaves`, through which a test sees that the page asked to be left.
class DeviceProcessExplorerViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        service = std::make_unique<DeviceProcessActionService>(
            reader, windows, DeviceProcessActionIdentity{1000, 99, std::nullopt}, PosixProcessIdentity::sendSignal);
        explorer = std::make_unique<DeviceProcessExplorerView>(*service, nullptr, [this] { ++leaves; });
        explorer->resize(1000, 600);
        // Shown for every test, since focus, visibility and tooltips are checked on real, visible
        // widgets.
        explorer->show();
    }
    // Waits for the presentation model, which brings the rows up to date apart from the call that
    // changed them. The page's own settings, such as query() and sort(), can be read without it.
    void settle() { ASSERT_TRUE(explorer->presentation().waitUntilIdle(std::chrono::seconds(30))); }

    ProcfsProcessRereader reader{"/proc"};
    FakeApplicationWindowCloser windows;
    std::unique_ptr<DeviceProcessActionService> service;
    std::unique_ptr<DeviceProcessExplorerView> explorer;
    int leaves = 0;
};

} // namespace

TEST_F(DeviceProcessExplorerViewTest, EscapeClearsTheSearchFirstAndThenLeaves)
{
    explorer->setReading({process(2, "alpha", 1), process(3, "beta", 2)}, 2);
    settle();
    QLineEdit *search = explorer->searchField();
    search->setFocus();
    // "al" is found in alpha but not in beta, so one row of two remains. The query is there at
    // once; the row count is read only after settle().
    QTest::keyClicks(search, "al");
    EXPECT_EQ(explorer->query(), "al");
    settle();
    EXPECT_EQ(explorer->listModel().rowCount(), 1);
    // While there is a query, Escape is used up by clearing it. The second press finds the field
    // empty and reaches the leave callback, exactly once.
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_EQ(explorer->query(), "");
    EXPECT_EQ(leaves, 0);
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_EQ(leaves, 1);
}

// The top bar's two controls keep their sizes: the clear button is the 28-point icon button, the switch 136 by 32.
TEST_F(DeviceProcessExplorerViewTest, TheTopBarsClearButtonAndSwitchKeepTheirSizes)
{
    explorer->setReading({process(2, "alpha", 1)}, 1);
    settle();
    // One space is enough to make the query non-empty, and with it the clear button visible.
    QTest::keyClicks(explorer->searchField(), " ");
    auto *clear = explorer->findChild<QWidget *>(QStringLiteral("process-search-clear"));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(clear->size(), QSize(28, 28));
    auto *mode = explorer->findChild<QWidget *>(QStringLiteral("process-display-mode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->size(), QSize(136, 32));
}

// CPU and memory begin with the highest, name and PID with the lowest. Only a click on the column
// already in use turns the direction round.
TEST_F(DeviceProcessExplorerViewTest, SortHeadersStartInTheirNaturalDirectionAndReverseOnASecondClick)
{
    struct Step
    {
        DeviceProcessSort click;
        DeviceProcessSort sort;
        bool ascending;
    };
    // Starts from another column, so that the first CPU click is a change of column and not a
    // reversal.
    explorer->setSort(DeviceProcessSort::name, true);
    // The steps run on one explorer and build on each other: the second CPU click gives ascending
    // only because the first left CPU descending, and the last returns to name after other columns
    // have been used.
    const Step steps[] = {{DeviceProcessSort::cpu, DeviceProcessSort::cpu, false},
                          {DeviceProcessSort::cpu, DeviceProcessSort::cpu, true},
                          {DeviceProcessSort::pid, DeviceProcessSort::pid, true},
                          {DeviceProcessSort::memory, DeviceProcessSort::memory, false},
                          {DeviceProcessSort::name, DeviceProcessSort::name, true}};
    for (const Step &step : steps) {
        explorer->toggleSort(step.click);
        EXPECT_EQ(explorer->sort(), step.sort);
        EXPECT_EQ(explorer->ascending(), step.ascending);
    }
}

TEST_F(DeviceProcessExplorerViewTest, TheSortCellsTellTheDirectionAndTheFilterEntriesTheChoiceToAssistiveTechnology)
{
    explorer->setReading({process(2, "alpha", 1), process(3, "beta", 20)}, 2);
    settle();
    // Finds a header cell by its property, independent of its title. The isValid() check matters:
    // a widget without the property gives an invalid QVariant, whose toInt() is 0 and would match
    // the sort whose value is 0. Null means that no cell carries the sort.
    const auto cell = [this](DeviceProcessSort sort) -> QAccessibleInterface * {
        for (QWidget *widget : explorer->findChildren<QWidget *>())
            if (widget->property("quorvelSort").isValid() && widget->property("quorvelSort").toInt() == int(sort))
                return QAccessible::queryAccessibleInterface(widget);
        return nullptr;
    };
    struct Step
    {
        const char *name;
        DeviceProcessSort sort;
        bool ascending;
        DeviceProcessFilter filter;
        const char *filterName;
    };
    const Step steps[] = {
        {"name ascending, all", DeviceProcessSort::name, true, DeviceProcessFilter::all, "process-filter-all"},
        {"CPU descending, high CPU", DeviceProcessSort::cpu, false, DeviceProcessFilter::highCPU,
         "process-filter-highCPU"},
        {"PID ascending, background", DeviceProcessSort::pid, true, DeviceProcessFilter::background,
         "process-filter-background"},
    };
    const DeviceProcessSort sorts[] = {DeviceProcessSort::name, DeviceProcessSort::cpu, DeviceProcessSort::memory,
                                       DeviceProcessSort::pid};
    const char *filters[] = {"process-filter-all", "process-filter-applications", "process-filter-highCPU",
                             "process-filter-highMemory", "process-filter-background"};
    // The sort and the filter change together in each step, and every cell and entry is looked at
    // again, so a mark left behind on the previous choice fails as surely as one missing on the
    // new choice.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        explorer->setSort(step.sort, step.ascending);
        explorer->setFilter(step.filter);
        settle();
        QApplication::processEvents();
        for (const DeviceProcessSort sort : sorts) {
            QAccessibleInterface *header = cell(sort);
            ASSERT_NE(header, nullptr);
            // Only the column sorted by has a value, the word for ascending or descending; for the
            // other three it must be empty. After the CPU step, for example, CPU reads 降序 and
            // name, memory and PID read nothing.
            const QString expected =
                sort == step.sort ? (step.ascending ? QStringLiteral("升序") : QStringLiteral("降序")) : QString();
            EXPECT_EQ(header->text(QAccessible::Value), expected) << int(sort);
            EXPECT_TRUE(header->text(QAccessible::Description).isEmpty()) << int(sort);
        }
        for (const char *name : filters) {
            auto *entry = explorer->findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_NE(entry, nullptr) << name;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(entry);
            const bool chosen = QLatin1String(name) == QLatin1String(step.filterName);
            // The choice is told through both states, selected and checked, and must not be
            // repeated as words in the description.
            EXPECT_EQ(bool(accessible->state().selected), chosen) << name;
            EXPECT_EQ(bool(accessible->state().checked), chosen) << name;
            EXPECT_FALSE(accessible->text(QAccessible::Description).contains(QStringLiteral("已选择"))) << name;
        }
    }
}

// Each case sets the grouping, reading, filter and query afresh, so none depends on what the one
// before left. An empty expected text means that the empty state is not shown.
TEST_F(DeviceProcessExplorerViewTest, NarrowingShowsItsWayBackAndTheEmptyStateSaysWhy)
{
    struct Case
    {
        const char *name;
        std::vector<DeviceProcess> reading;
        DeviceProcessFilter filter;
        QString query;
        QString empty;
    };
    // In the third case the two spaces match the idle process, so there is no empty state, yet the
    // query is not empty and the way back must still be offered.
    const Case cases[] = {
        {"empty reading", {}, DeviceProcessFilter::all, "", "当前尚未读到可访问的进程。"},
        {"nothing above the threshold",
         {process(2, "idle", 1)},
         DeviceProcessFilter::highCPU,
         "",
         "更换筛选条件，或搜索其他名称与 PID。"},
        {"a search of spaces lists everything yet narrows",
         {process(2, "idle", 1)},
         DeviceProcessFilter::all,
         "  ",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        explorer->setGrouped(false);
        // The total equals the number of processes given, so no unread ones come into it.
        explorer->setReading(c.reading, std::int64_t(c.reading.size()));
        explorer->setFilter(c.filter);
        explorer->setQuery(c.query);
        settle();
        EXPECT_EQ(explorer->emptyStateText(), c.empty);
        if (!c.empty.isEmpty()) {
            // The magnifying glass, 22 points, stands centred above the title.
            const QLabel *title = nullptr;
            // Titles are found by text, and hidden labels are passed over, so only a title that a
            // person can see counts.
            for (const QLabel *label : explorer->findChildren<QLabel *>())
                if (label->text() == QStringLiteral("没有匹配的应用或进程") && label->isVisible())
                    title = label;
            ASSERT_NE(title, nullptr);
            const WBSymbolView *glass = nullptr;
            // geometry() is relative to a widget's parent, so the glass is sought beneath the
            // title's own parent, where the two positions can be compared.
            for (const WBSymbolView *symbol : title->parentWidget()->findChildren<WBSymbolView *>())
                if (symbol->symbol() == QStringLiteral("magnifyingglass") && symbol->isVisible())
                    glass = symbol;
            ASSERT_NE(glass, nullptr) << "the empty state shows no magnifying glass";
            EXPECT_EQ(glass->size(), QSize(22, 22));
            EXPECT_LE(glass->geometry().bottom(), title->geometry().top());
            // Whole-point geometry cannot always share a centre exactly, so one point of
            // difference is allowed.
            EXPECT_NEAR(glass->geometry().center().x(), title->geometry().center().x(), 1);
        }
        // Narrowing means a filter other than all, or a query of any length, whether or not rows
        // remain: false for the empty reading, true for the other two cases.
        EXPECT_EQ(explorer->narrowing(), c.filter != DeviceProcessFilter::all || !c.query.isEmpty());
        explorer->resetNarrowing();
        EXPECT_EQ(explorer->filter(), DeviceProcessFilter::all);
        EXPECT_EQ(explorer->query(), "");
        // The grouping set at the start of the pass survives the reset.
        EXPECT_FALSE(explorer->grouped());
    }
}

// The explorer draws its own controls without outlines wherever it stands, even beneath a look that has them on;
// the look around it keeps them.
TEST_F(DeviceProcessExplorerViewTest, ItsControlsDrawNoOutlines)
{
    QWidget root;
    // The default values have control borders on, as the last check confirms, so the explorer is
    // placed beneath a look it must differ from.
    WorkbenchEnvironment::apply(&root, WorkbenchEnvironmentValues{});
    auto *inside = new DeviceProcessExplorerView(*service, nullptr, nullptr, &root);
    const QList<WBButton *> buttons = inside->findChildren<WBButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    // findChildren() also returns buttons that are hidden. Finding the empty state's button proves
    // that the loop covered that part of the page too.
    bool showAll = false;
    for (const WBButton *button : buttons) {
        showAll = showAll || button->label().text == QStringLiteral("显示全部进程");
        EXPECT_FALSE(WorkbenchEnvironment::of(button).controlBorders) << button->label().text.toStdString();
    }
    EXPECT_TRUE(showAll) << "the empty state's button is among them";
    // The explorer's setting must reach its own subtree only; the parent's environment is
    // unchanged.
    EXPECT_TRUE(WorkbenchEnvironment::of(&root).controlBorders);
}

TEST_F(DeviceProcessExplorerViewTest, FooterCountsAndColumnWidth)
{
    std::vector<DeviceProcess> reading;
    // Pids 2 to 481, which is 480 processes.
    for (int pid = 2; pid < 482; ++pid)
        reading.push_back(process(pid, "w" + std::to_string(pid), 1));
    explorer->setReading(reading, 500);
    explorer->setGrouped(false);
    settle();
    EXPECT_EQ(explorer->countsText(), "480 个进程");
    EXPECT_EQ(explorer->countsToolTip(), "已读取 480 / 500 项；未读取 20 项");
    // A total smaller than the list, 400 against 480, is raised to the list's size. The unread
    // count is then 0 instead of -80.
    explorer->setReading(reading, 400);
    EXPECT_EQ(explorer->countsToolTip(), "已读取 480 / 480 项；未读取 0 项");
    // The two widths stand on either side of the step: up to 799 the filter column takes 145
    // points, from 800 on it takes 166.
    const struct
    {
        int width;
        int column;
    } widths[] = {{799, 145}, {800, 166}};
    for (const auto &w : widths) {
        explorer->resize(w.width, 600);
        EXPECT_EQ(explorer->filterColumnWidth(), w.column);
    }
}

// Checks the same explanations by three ways: the model's roles, the accessibility tree and real
// tooltip events. Grouped, the reading gives two top-level rows: the application with its two
// processes, and cron.
TEST_F(DeviceProcessExplorerViewTest, RowsExplainTheirNamesGroupsAndProtectionBadges)
{
    const ZazovoruVoda::DeviceProcessApplication app{"/usr/share/applications/a.desktop", "a", "编辑器",
                                                     "/opt/bin/main"};
    std::vector<DeviceProcess> reading{process(2, "main", 9), process(3, "helper", 1), process(7, "cron", 5)};
    reading[0].application = app;
    reading[1].application = app;
    reading[2].ownerUID = 0; // another user's process: read only here
    explorer->setGrouped(true);
    explorer->setReading(reading, 3);
    settle();
    QApplication::processEvents();
    const DeviceProcessListModel &model = explorer->listModel();
    // The group's key is "app:" followed by the application's own key, the same form in which
    // toggleGroup() takes it.
    const QModelIndex group = model.indexOfGroup("app:" + app.key());
    const QModelIndex cron = model.indexOfProcess(7);
    ASSERT_TRUE(group.isValid());
    ASSERT_TRUE(cron.isValid());

    EXPECT_EQ(model.data(group, Qt::AccessibleTextRole).toString(), QStringLiteral("编辑器，2 个进程，展开或收起"));
    EXPECT_EQ(model.data(group, Qt::ToolTipRole).toString(), QStringLiteral("编辑器"));
    EXPECT_EQ(model.data(cron, Qt::ToolTipRole).toString(), QStringLiteral("cron · 点击查看采样详情"));
    EXPECT_EQ(model.data(group, DeviceProcessListModel::ProtectionIdentifierRole), QVariant()) << "no badge";

    const auto &protection = model.availabilityAt(cron).protection;
    ASSERT_TRUE(protection);
    // The reason and the guidance on two lines. The badge's description and its tooltip are both
    // compared with this one text, so they cannot drift apart unnoticed.
    const QString reasonAndGuidance = QString::fromStdString(protection->reason + "\n" + protection->guidance);
    EXPECT_EQ(protection->reason, "此进程属于其他用户，不能在此结束。");

    // The badge stands in the accessibility tree as a button of its own, with its identifier, label and help.
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(explorer.get());
    ASSERT_NE(page, nullptr);
    // Walks the accessibility tree depth first and returns the first element with the badge's
    // identifier, whose ending is the pid, or null. It is a std::function captured by reference
    // because the lambda calls itself, which a plain `auto` lambda could not name inside its own
    // initializer.
    const std::function<QAccessibleInterface *(QAccessibleInterface *)> findBadge =
        [&findBadge](QAccessibleInterface *element) -> QAccessibleInterface * {
        if (element == nullptr)
            return nullptr;
        if (deviceAccessibleIdentifier(element) == QStringLiteral("qz.device.process.protection.7"))
            return element;
        for (int i = 0; i < element->childCount(); ++i)
            if (QAccessibleInterface *found = findBadge(element->child(i)))
                return found;
        return nullptr;
    };
    QAccessibleInterface *badge = findBadge(page);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->role(), QAccessible::Button);
    EXPECT_EQ(badge->text(QAccessible::Name), QStringLiteral("cron 只读，查看保护说明"));
    EXPECT_EQ(badge->text(QAccessible::Description), reasonAndGuidance);
    EXPECT_FALSE(badge->state().invisible);

    // Resting the pointer on the badge shows the protection's reason and guidance; on the name, the row's own help.
    QWidget *viewport = explorer->listView()->viewport();
    // Sends the tooltip event straight to the viewport, so there is no hover delay to wait for. An
    // event nobody accepts gives an empty string, and the tip is hidden afterwards so that the
    // next question cannot read this one's text.
    const auto tooltipAt = [&](QPoint point) {
        QHelpEvent help(QEvent::ToolTip, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &help);
        const QString shown = help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown;
    };
    // Accessible rectangles are in screen coordinates, while the list's rows are in the
    // viewport's. The check after it makes sure that the badge lies in cron's row before its
    // tooltip is asked for.
    const QPoint onBadge = viewport->mapFromGlobal(badge->rect().center());
    ASSERT_TRUE(explorer->listView()->visualRect(cron).contains(onBadge));
    EXPECT_EQ(tooltipAt(onBadge), reasonAndGuidance);
    const QRect cronRow = explorer->listView()->visualRect(cron);
    // Sixty points from the row's start is on the name, well away from the badge; the group's name
    // is met at eighty.
    EXPECT_EQ(tooltipAt(QPoint(cronRow.left() + 60, cronRow.center().y())), QStringLiteral("cron · 点击查看采样详情"));
    const QRect groupRow = explorer->listView()->visualRect(group);
    EXPECT_EQ(tooltipAt(QPoint(groupRow.left() + 80, groupRow.center().y())), QStringLiteral("编辑器"));

    // A row the reading no longer lists has no badge element.
    explorer->setReading({reading[0], reading[1]}, 2);
    settle();
    QApplication::processEvents();
    // The search starts again from the same page element, so it sees the tree as it is now and not
    // the badge found earlier.
    EXPECT_EQ(findBadge(page), nullptr);
}

TEST_F(DeviceProcessExplorerViewTest, ANewReadingKeepsRowsOpenGroupsAndTheirPlaces)
{
    const ZazovoruVoda::DeviceProcessApplication app{"/usr/share/applications/a.desktop", "a", "App", "/opt/bin/main"};
    // Makes the same four processes with a chosen sample time and CPU share for main. With 9 the
    // application leads the tool, which has 3; with 0 both of its processes, at 0 and 1, lie below
    // the tool.
    const auto reading = [&app](double at, double mainCPU) {
        std::vector<DeviceProcess> processes{process(2, "main", mainCPU), process(3, "helper", 1),
                                             process(4, "tool", 3), process(5, "idle", 0)};
        processes[0].application = app;
        processes[1].application = app;
        for (auto &p : processes)
            p.sampledAt = ZazovoruVoda::Date{at};
        return processes;
    };
    explorer->setReading(reading(100, 9), 4);
    settle();
    const std::string group = "app:" + app.key();
    explorer->toggleGroup(group);
    const QModelIndex header = explorer->listModel().indexOfGroup(group);
    ASSERT_TRUE(header.isValid());
    ASSERT_EQ(header.row(), 0);
    // Remembered so that the next reading can be shown to update the rows in place. A model reset
    // would invalidate the view's indexes and with them the open groups.
    const int resets = explorer->listModel().resetCount();

    // The application falls below the tool in CPU, yet stays where it was, open.
    explorer->setReading(reading(102, 0), 4);
    settle();
    EXPECT_EQ(explorer->listModel().resetCount(), resets);
    EXPECT_EQ(explorer->listModel().indexOfGroup(group).row(), 0);
    EXPECT_TRUE(explorer->listView()->isExpanded(explorer->listModel().indexOfGroup(group)));
    // The sample time proves that the row kept its place but not its old data: the process in it
    // is from the reading at 102, not from the one at 100.
    EXPECT_EQ(explorer->listModel().groupAt(explorer->listModel().indexOfGroup(group))->processes.front().sampledAt,
              ZazovoruVoda::Date{102});

    // The re-sort button puts it in its place.
    explorer->resortRows();
    settle();
    // Sorted anew, the tool comes first, the application second and idle last. The group moves
    // without being closed.
    EXPECT_EQ(explorer->listModel().indexOfGroup(group).row(), 1);
    EXPECT_TRUE(explorer->listView()->isExpanded(explorer->listModel().indexOfGroup(group)));
}

TEST(DeviceProcessFormatTest, FiguresReadAsTheRowsShowThem)
{
    // Shares are cut and not rounded: 99.9 reads 99% and 37.9 reads 37%. A share above zero but
    // under one reads <1%, so it is not mistaken for a true 0%. Negative, not-a-number and absent
    // values all become the dash.
    const struct
    {
        std::optional<double> value;
        const char *text;
    } percents[] = {{0.0, "0%"},         {0.4, "<1%"},        {99.9, "99%"}, {-1.0, "—"},
                    {std::nan(""), "—"}, {std::nullopt, "—"}, {37.9, "37%"}};
    for (const auto &c : percents)
        EXPECT_EQ(DeviceProcessFormat::percent(c.value), QString::fromUtf8(c.text));
    // The unit steps up at 1000, though units are multiples of 1024, so four digits never appear:
    // 1000 bytes read 1 KB, and 1'048'575, one byte short of a megabyte, reads 1 MB and not 1024
    // KB. Gigabytes keep one decimal.
    const struct
    {
        std::uint64_t value;
        const char *text;
    } sizes[] = {{999, "999 B"}, {1000, "1 KB"}, {1'048'575, "1 MB"}, {5ull << 30, "5.0 GB"}, {0, "0 B"}};
    for (const auto &c : sizes)
        EXPECT_EQ(DeviceProcessFormat::bytes(c.value), QString::fromUtf8(c.text));
}

} // namespace DeviceProcessExplorerViewTestCases
