// The process list without the pointer: the keyboard walks its rows and each row's controls and presses them, and
// assistive technology finds every row with its controls and figures and presses them through their actions.
#include "QuorvelDarireri/DevicePage/DeviceCardAccessibility.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/Fixtures/FakeApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessIdentity.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceProcess;
using RowControl = DeviceProcessExplorerView::RowControl;

namespace DeviceProcessExplorerKeyboardTestCases {

namespace {

DeviceProcess process(std::int32_t pid, std::string name, double cpu)
{
    DeviceProcess p;
    p.pid = pid;
    p.name = std::move(name);
    p.executablePath = "/opt/bin/" + p.name;
    p.cpuPercent = cpu;
    p.residentBytes = 1024 * 1024;
    p.startedMicroseconds = 1;
    p.ownerUID = 1000;
    return p;
}

const ZazovoruVoda::DeviceProcessApplication kEditor{"/usr/share/applications/a.desktop", "a", "编辑器",
                                                     "/opt/bin/main"};
const std::string kEditorGroup = "app:" + kEditor.key();

/// Grouped, by CPU: the editor's group (its main process, named after the editor, first, then its helper), the
/// other user's cron (read only, with a badge), then a tool of the user's own.
class DeviceProcessExplorerKeyboardTest : public testing::Test
{
public:
    /// Also run again by a table's rows, each on a page of its own.
    void SetUp() override
    {
        explorer.reset();
        opened.clear();
        service = std::make_unique<DeviceProcessActionService>(
            reader, windows, DeviceProcessActionIdentity{1000, 99, std::nullopt}, PosixProcessIdentity::sendSignal);
        explorer = std::make_unique<DeviceProcessExplorerView>(
            *service, [this](const DeviceProcess &shown) { opened.push_back(shown.pid); }, nullptr);
        explorer->resize(1000, 600);
        std::vector<DeviceProcess> reading{process(3, "helper", 9), process(2, "main", 1), process(7, "cron", 5),
                                           process(8, "tool", 3)};
        reading[0].application = kEditor;
        reading[1].application = kEditor;
        reading[2].ownerUID = 0;
        explorer->setGrouped(true);
        explorer->setReading(reading, 4);
        ASSERT_TRUE(explorer->presentation().waitUntilIdle(std::chrono::seconds(30)));
        explorer->show();
        explorer->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(explorer.get()));
        QApplication::processEvents();
    }

    QTreeView &list() const { return *explorer->listView(); }
    const DeviceProcessListModel &model() const { return explorer->listModel(); }
    QModelIndex cron() const { return model().indexOfProcess(7); }
    QModelIndex group() const { return model().indexOfGroup(kEditorGroup); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&list(), key, modifiers); }

    /// Runs `step` and, should it open a row's actions menu, notes the menu's title and closes it.
    QString menuTitleDuring(const std::function<void()> &step)
    {
        QString title;
        QTimer::singleShot(0, explorer.get(), [&] {
            if (auto *menu = QApplication::activePopupWidget()
                                 ? qobject_cast<QMenu *>(QApplication::activePopupWidget())
                                 : nullptr) {
                title = menu->title();
                menu->close();
            }
        });
        step();
        QApplication::processEvents();
        return title;
    }

    ProcfsProcessRereader reader{"/proc"};
    FakeApplicationWindowCloser windows;
    std::unique_ptr<DeviceProcessActionService> service;
    std::unique_ptr<DeviceProcessExplorerView> explorer;
    std::vector<std::int32_t> opened;
};

/// The first element below `root` (itself included) that `match` accepts.
QAccessibleInterface *findAccessible(QAccessibleInterface *root,
                                     const std::function<bool(QAccessibleInterface *)> &match)
{
    if (root == nullptr)
        return nullptr;
    if (match(root))
        return root;
    for (int index = 0; index < root->childCount(); ++index)
        if (QAccessibleInterface *found = findAccessible(root->child(index), match))
            return found;
    return nullptr;
}

} // namespace

TEST_F(DeviceProcessExplorerKeyboardTest, TheListTakesTheFocusFromTheKeyboardAndStartsOnTheFirstRow)
{
    // A click on a row leaves the focus where it was: typing in the search field goes on after opening a group.
    explorer->searchField()->setFocus(Qt::TabFocusReason);
    const QRect header = list().visualRect(group());
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, QPoint(header.left() + 60, header.center().y()));
    EXPECT_TRUE(explorer->expandedGroups().count(kEditorGroup));
    EXPECT_TRUE(explorer->searchField()->hasFocus());
    explorer->toggleGroup(kEditorGroup);

    EXPECT_NE(list().focusPolicy() & Qt::TabFocus, 0) << "Tab reaches the list";
    list().setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(list().hasFocus());
    EXPECT_EQ(list().currentIndex(), group());
    EXPECT_EQ(explorer->focusedRowControl(), RowControl::primary);
}

TEST_F(DeviceProcessExplorerKeyboardTest, TheKeysWalkRowsAndControlsAndPressWhatTheyAreOn)
{
    struct Case
    {
        const char *name;
        std::function<QModelIndex(DeviceProcessExplorerKeyboardTest &)> start;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        std::function<void(DeviceProcessExplorerKeyboardTest &)> check;
    };
    const Qt::KeyboardModifiers none;
    const Case cases[] = {
        {"Return on a group's row opens it, Space closes it again",
         [](auto &t) { return t.group(); },
         {{Qt::Key_Return, none}},
         [](auto &t) {
             EXPECT_TRUE(t.explorer->expandedGroups().count(kEditorGroup));
             EXPECT_TRUE(t.list().isExpanded(t.group()));
             t.press(Qt::Key_Space);
             EXPECT_FALSE(t.explorer->expandedGroups().count(kEditorGroup));
             EXPECT_FALSE(t.list().isExpanded(t.group()));
         }},
        {"down into an open group and Enter opens the child's details",
         [](auto &t) {
             t.explorer->toggleGroup(kEditorGroup);
             return t.group();
         },
         {{Qt::Key_Down, none}, {Qt::Key_Enter, Qt::KeypadModifier}},
         [](auto &t) {
             EXPECT_EQ(t.opened, std::vector<std::int32_t>{2}) << "the main process, the group's first child";
         }},
        {"right reaches the badge of a protected row, and Return shows its note",
         [](auto &t) { return t.cron(); },
         {{Qt::Key_Right, none}, {Qt::Key_Return, none}},
         [](auto &t) {
             EXPECT_EQ(t.explorer->focusedRowControl(), RowControl::badge);
             ASSERT_TRUE(t.explorer->processProtection());
             EXPECT_EQ(t.explorer->processProtection()->reason, "此进程属于其他用户，不能在此结束。");
             EXPECT_TRUE(t.opened.empty());
         }},
        {"left and right stop at the row's ends",
         [](auto &t) { return t.cron(); },
         {{Qt::Key_Left, none}, {Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Right, none}},
         [](auto &t) {
             EXPECT_EQ(t.explorer->focusedRowControl(), RowControl::menu);
             t.press(Qt::Key_Left);
             t.press(Qt::Key_Left);
             t.press(Qt::Key_Left);
             EXPECT_EQ(t.explorer->focusedRowControl(), RowControl::primary);
         }},
        {"the badge's place on a row without one is the actions menu beside it",
         [](auto &t) { return t.cron(); },
         {{Qt::Key_Right, none}, {Qt::Key_Down, none}},
         [](auto &t) {
             EXPECT_EQ(t.list().currentIndex(), t.model().indexOfProcess(8));
             EXPECT_EQ(t.explorer->focusedRowControl(), RowControl::menu);
             t.press(Qt::Key_Up);
             EXPECT_EQ(t.explorer->focusedRowControl(), RowControl::badge) << "the protected row has its badge again";
         }},
        {"a process row without a badge: right is the menu at once",
         [](auto &t) { return t.model().indexOfProcess(8); },
         {{Qt::Key_Right, none}},
         [](auto &t) { EXPECT_EQ(t.explorer->focusedRowControl(), RowControl::menu); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        list().setFocus(Qt::TabFocusReason);
        const QModelIndex start = c.start(*this);
        ASSERT_TRUE(start.isValid());
        list().setCurrentIndex(start);
        for (const auto &[key, modifiers] : c.keys)
            press(key, modifiers);
        c.check(*this);
        explorer->dismissProtection();
    }
}

TEST_F(DeviceProcessExplorerKeyboardTest, TheActionsMenuOpensFromTheKeyboardForTheCurrentRow)
{
    struct Case
    {
        const char *name;
        std::function<void(DeviceProcessExplorerKeyboardTest &)> keys;
    };
    const Case cases[] = {
        {"Return on the menu",
         [](auto &t) {
             t.press(Qt::Key_Right);
             t.press(Qt::Key_Return);
         }},
        {"Space on the menu",
         [](auto &t) {
             t.press(Qt::Key_Right);
             t.press(Qt::Key_Space);
         }},
        {"the menu key from the row's name", [](auto &t) { t.press(Qt::Key_Menu); }},
        {"Shift F10 from the row's name", [](auto &t) { t.press(Qt::Key_F10, Qt::ShiftModifier); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list().setFocus(Qt::TabFocusReason);
        list().setCurrentIndex(model().indexOfProcess(8));
        EXPECT_EQ(menuTitleDuring([&] { c.keys(*this); }), QStringLiteral("tool 的进程操作"));
        EXPECT_EQ(explorer->focusedRowControl(), RowControl::menu);
        EXPECT_TRUE(opened.empty());
        list().setFocus(Qt::TabFocusReason);
        press(Qt::Key_Left);
    }
}

TEST_F(DeviceProcessExplorerKeyboardTest, EveryRowStandsInTheAccessibilityTreeWithItsControlsAndFigures)
{
    explorer->toggleGroup(kEditorGroup);
    QApplication::processEvents();
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(&list());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    ASSERT_EQ(tree->childCount(), 5) << "the group, its two processes, cron and the tool";

    struct Row
    {
        const char *name;
        std::vector<std::pair<QAccessible::Role, QString>> parts;
    };
    const Row rows[] = {
        {"编辑器，2 个进程，展开或收起",
         {{QAccessible::Button, "编辑器，2 个进程，展开或收起"},
          {QAccessible::StaticText, "10%"},
          {QAccessible::StaticText, "2 MB"},
          {QAccessible::StaticText, "—"},
          {QAccessible::ButtonMenu, "编辑器 的进程操作"}}},
        {"编辑器",
         {{QAccessible::Button, "编辑器"},
          {QAccessible::StaticText, "1%"},
          {QAccessible::StaticText, "1 MB"},
          {QAccessible::StaticText, "2"},
          {QAccessible::ButtonMenu, "编辑器 的进程操作"}}},
        {"helper", {}},
        {"cron",
         {{QAccessible::Button, "cron"},
          {QAccessible::StaticText, "5%"},
          {QAccessible::StaticText, "1 MB"},
          {QAccessible::StaticText, "7"},
          {QAccessible::Button, "cron 只读，查看保护说明"},
          {QAccessible::ButtonMenu, "cron 的进程操作"}}},
        {"tool", {}},
    };
    for (int index = 0; index < 5; ++index) {
        const Row &expected = rows[index];
        SCOPED_TRACE(expected.name);
        QAccessibleInterface *row = tree->child(index);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::TreeItem);
        EXPECT_EQ(row->text(QAccessible::Name), QString::fromUtf8(expected.name));
        EXPECT_EQ(row->parent(), tree);
        EXPECT_EQ(tree->indexOfChild(row), index);
        const QRect frame = row->rect();
        EXPECT_EQ(frame.height(), DeviceProcessExplorerView::kRowHeight);
        if (expected.parts.empty())
            continue;
        ASSERT_EQ(row->childCount(), int(expected.parts.size()));
        for (int part = 0; part < row->childCount(); ++part) {
            QAccessibleInterface *shown = row->child(part);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->role(), expected.parts[std::size_t(part)].first) << part;
            EXPECT_EQ(shown->text(QAccessible::Name), expected.parts[std::size_t(part)].second) << part;
            EXPECT_EQ(shown->parent(), row) << part;
            EXPECT_EQ(row->indexOfChild(shown), part);
            EXPECT_TRUE(frame.contains(shown->rect())) << part << " lies inside its row";
            EXPECT_EQ(shown->actionInterface() != nullptr, shown->role() != QAccessible::StaticText) << part;
        }
    }
    QAccessibleInterface *toggle = tree->child(0)->child(0);
    EXPECT_TRUE(toggle->state().expandable);
    EXPECT_TRUE(toggle->state().expanded);
    EXPECT_EQ(tree->child(2)->child(0)->text(QAccessible::Description), QStringLiteral("helper · 点击查看采样详情"));

    // The control the keyboard is on answers as focused, and is the focus child of its row and of the list.
    list().setFocus(Qt::TabFocusReason);
    list().setCurrentIndex(cron());
    QTest::keyClick(&list(), Qt::Key_Right);
    QAccessibleInterface *badge = tree->child(3)->child(4);
    EXPECT_TRUE(badge->state().focused);
    EXPECT_FALSE(tree->child(3)->child(0)->state().focused);
    EXPECT_EQ(tree->focusChild(), tree->child(3));
    EXPECT_EQ(tree->child(3)->focusChild(), badge);
    EXPECT_EQ(tree->childAt(badge->rect().center().x(), badge->rect().center().y()), tree->child(3));
    EXPECT_EQ(tree->child(3)->childAt(badge->rect().center().x(), badge->rect().center().y()), badge);
}

TEST_F(DeviceProcessExplorerKeyboardTest, EachControlsActionDoesWhatItsClickDoes)
{
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(&list());
    ASSERT_NE(tree, nullptr);
    const auto control = [&](const QString &name) {
        return findAccessible(tree, [&](QAccessibleInterface *element) {
            return element->role() != QAccessible::TreeItem && element->text(QAccessible::Name) == name;
        });
    };

    // The group's toggle: press and toggle both open and close it.
    QAccessibleInterface *toggle = control(QStringLiteral("编辑器，2 个进程，展开或收起"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}));
    toggle->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(explorer->expandedGroups().count(kEditorGroup));
    EXPECT_TRUE(list().isExpanded(group()));
    EXPECT_TRUE(toggle->state().expanded);
    toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(list().isExpanded(group()));
    EXPECT_FALSE(toggle->state().expanded);

    // A process row's details.
    QAccessibleInterface *details = control(QStringLiteral("tool"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    details->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, std::vector<std::int32_t>{8});
    details->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(opened.size(), 1u) << "an action the control does not list does nothing";

    // The badge, found by its identifier: the protection note.
    QAccessibleInterface *badge = findAccessible(tree, [](QAccessibleInterface *element) {
        return deviceAccessibleIdentifier(element) == QStringLiteral("qz.device.process.protection.7");
    });
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(explorer->processProtection());
    badge->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(explorer->processProtection());
    EXPECT_EQ(explorer->processProtection()->badge, "只读");
    explorer->dismissProtection();

    // The actions menu opens from the event loop, for its own row, with either action.
    for (const QString &action :
         {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}) {
        SCOPED_TRACE(action.toStdString());
        QAccessibleInterface *menu = control(QStringLiteral("cron 的进程操作"));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->state().hasPopup);
        QString title;
        menu->actionInterface()->doAction(action);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "not yet: the request is answered first";
        QTimer::singleShot(0, explorer.get(), [&title] {
            if (auto *shown = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                title = shown->title();
                shown->close();
            }
        });
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(title, QStringLiteral("cron 的进程操作"));
    }
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace DeviceProcessExplorerKeyboardTestCases
