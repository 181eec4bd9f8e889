// Where the window's keeper puts the keyboard after a view closes or a control goes, in a window of the test's own:
// a bar with a brand button, a page of two parts (a list with its opener, a sub-page headed by a back button).
#include "QuorvelDarireri/DesignKit/WorkbenchFocusKeeper.h"

#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchFocusKeeperTestCases {

using TestSupport::processUntil;

std::string describe(const QWidget *widget)
{
    if (widget == nullptr)
        return "nothing";
    const QPushButton *button = qobject_cast<const QPushButton *>(widget);
    return std::string(widget->metaObject()->className()) + " " +
           (button != nullptr ? button->text() : widget->objectName()).toStdString();
}

/// Runs the event loop `count` turns, each a zero timer after the last: past the keeper's looks, which it takes a
/// turn after a view closed and again on a few turns after while it waits for an opener made again.
void turnEventLoop(int count)
{
    int turned = 0;
    std::function<void()> next = [&] {
        if (++turned < count)
            QTimer::singleShot(0, next);
    };
    QTimer::singleShot(0, next);
    ASSERT_TRUE(processUntil([&] { return turned >= count; }));
}

class WorkbenchFocusKeeperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        chrome = new QWidget;
        auto *bar = new QHBoxLayout(chrome);
        brand = new QPushButton(QStringLiteral("Quorvel v0.1.0"));
        bar->addWidget(brand);
        bar->addWidget(new QPushButton(QStringLiteral("关闭窗口")));
        column->addWidget(chrome);
        stack = new QStackedWidget;
        list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        for (const char *name : {"第一行", "第二行", "第三行"}) {
            auto *row = new QPushButton(QString::fromUtf8(name));
            row->setObjectName(QString::fromUtf8(name));
            rows->addWidget(row);
        }
        opener = list->findChild<QPushButton *>(QStringLiteral("第二行"));
        stack->addWidget(list);
        sub = new QWidget;
        auto *subColumn = new QVBoxLayout(sub);
        WBPageBack back;
        back.title = QStringLiteral("列表");
        back.action = [this] { stack->setCurrentWidget(list); };
        header = new WBPageHeader(QStringLiteral("详情"), QString(), back);
        subColumn->addWidget(header);
        subColumn->addWidget(new QPushButton(QStringLiteral("刷新")));
        stack->addWidget(sub);
        column->addWidget(stack);
        WorkbenchFocusKeeper::keep(window.get(), chrome);
        window->resize(480, 360);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); }));
        opener->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return opener->hasFocus(); }));
    }

    std::unique_ptr<QWidget> window;
    QWidget *chrome = nullptr;
    QPushButton *brand = nullptr;
    QStackedWidget *stack = nullptr;
    QWidget *list = nullptr;
    QPushButton *opener = nullptr;
    QWidget *sub = nullptr;
    WBPageHeader *header = nullptr;
};

// A sub-page opened from a control starts on its first control, the back; closed by its back or by whatever hides
// it, it hands the keyboard back to the opener, also when the list it stood in was made again meanwhile.
TEST_F(WorkbenchFocusKeeperTest, ASubPageStartsOnItsBackAndGivesTheKeyboardBackToItsOpener)
{
    struct Case
    {
        const char *name;
        bool byBack;
        bool listMadeAgain;
    };
    const Case cases[] = {
        {"closed by its back", true, false},
        {"hidden by the page", false, false},
        {"closed onto a list made again", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton *from = list->findChild<QPushButton *>(QStringLiteral("第二行"));
        from->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return from->hasFocus(); }));
        stack->setCurrentWidget(sub);
        EXPECT_TRUE(processUntil([&] { return header->backButton()->hasFocus(); }))
            << "the sub-page opened with the keyboard on " << describe(QApplication::focusWidget());
        if (c.listMadeAgain) {
            // The list's rows are made again while the sub-page shows: the opener is gone.
            delete from;
            auto *again = new QPushButton(QStringLiteral("第二行"));
            again->setObjectName(QStringLiteral("第二行"));
            static_cast<QVBoxLayout *>(list->layout())->insertWidget(1, again);
        }
        if (c.byBack)
            header->backButton()->click();
        else
            stack->setCurrentWidget(list);
        QPushButton *expected = list->findChild<QPushButton *>(QStringLiteral("第二行"));
        EXPECT_TRUE(processUntil([&] { return expected->hasFocus(); }))
            << "the keyboard went to " << describe(QApplication::focusWidget());
    }
}

// A page that shows its parts by turns (its rows, or a sub-page in their place) and says itself where the keyboard
// goes as the sub-page closes (another row than the opener, as a page whose opener's place was made anew): the
// placement stays through the keeper's looks after the close and after the closed sub-page is deleted on a later
// turn. Given by a plain focus call it is taken for the toolkit's guess and goes back to the opener; placed on a
// control that takes no keyboard, the keeper still mends the fall to nothing.
TEST_F(WorkbenchFocusKeeperTest, APlacementOnPurposeAsASubPageClosesStaysThroughTheKeepersLooks)
{
    enum class Given { placed, plainFocus, placedHidden };
    struct Case
    {
        const char *name;
        Given given;
        bool subPageDeleted;
        const char *expected;
    };
    const Case cases[] = {
        {"placed on another row", Given::placed, false, "第三行"},
        {"placed, the closed sub-page deleted a turn later", Given::placed, true, "第三行"},
        {"given by a plain focus call", Given::plainFocus, false, "第二行"},
        {"placed on a hidden row", Given::placedHidden, false, "第二行"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *host = new QWidget;
        auto *hostColumn = new QVBoxLayout(host);
        auto *rows = new QWidget;
        auto *rowColumn = new QVBoxLayout(rows);
        for (const char *name : {"第一行", "第二行", "第三行", "隐藏行"}) {
            auto *row = new QPushButton(QString::fromUtf8(name));
            row->setObjectName(QString::fromUtf8(name));
            rowColumn->addWidget(row);
        }
        hostColumn->addWidget(rows);
        auto *hidden = rows->findChild<QPushButton *>(QStringLiteral("隐藏行"));
        hidden->hide();
        auto *page = new QWidget;
        auto *pageColumn = new QVBoxLayout(page);
        WBPageBack back;
        back.title = QStringLiteral("列表");
        back.action = [] {};
        auto *pageHeader = new WBPageHeader(QStringLiteral("详情"), QString(), back);
        pageColumn->addWidget(pageHeader);
        page->hide();
        hostColumn->addWidget(page);
        stack->addWidget(host);
        stack->setCurrentWidget(host);
        auto *from = rows->findChild<QPushButton *>(QStringLiteral("第二行"));
        from->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return from->hasFocus(); }));
        rows->hide();
        page->show();
        ASSERT_TRUE(processUntil([&] { return pageHeader->backButton()->hasFocus(); }));
        // Closed by the page, which then says where the keyboard goes.
        page->hide();
        rows->show();
        QPushButton *third = rows->findChild<QPushButton *>(QStringLiteral("第三行"));
        if (c.given == Given::placed)
            WorkbenchFocusKeeper::placed(third);
        else if (c.given == Given::plainFocus)
            third->setFocus(Qt::OtherFocusReason);
        else
            WorkbenchFocusKeeper::placed(hidden);
        if (c.subPageDeleted) {
            const QPointer<QWidget> going(page);
            turnEventLoop(1);
            // Outside a running event loop a deferred delete waits for one: it is handed over here as the loop would.
            page->deleteLater();
            QCoreApplication::sendPostedEvents(page, QEvent::DeferredDelete);
            ASSERT_TRUE(going.isNull());
        }
        turnEventLoop(8);
        EXPECT_EQ(describe(QApplication::focusWidget()),
                  describe(rows->findChild<QPushButton *>(QString::fromUtf8(c.expected))));
        stack->setCurrentWidget(list);
        delete host;
    }
}

// A control with the keyboard that goes (a row removed, a row hidden) leaves it on the nearest control of its part,
// never on the bar.
TEST_F(WorkbenchFocusKeeperTest, AControlThatGoesLeavesTheKeyboardOnItsNeighbourNotOnTheBar)
{
    struct Case
    {
        const char *name;
        bool removed;
    };
    for (const Case &c : {Case{"removed", true}, Case{"hidden", false}}) {
        SCOPED_TRACE(c.name);
        auto *row = new QPushButton(QStringLiteral("新行"));
        static_cast<QVBoxLayout *>(list->layout())->addWidget(row);
        ASSERT_TRUE(processUntil([&] { return row->isVisible(); }));
        row->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return row->hasFocus(); }));
        if (c.removed)
            delete row;
        else
            row->hide();
        QPushButton *third = list->findChild<QPushButton *>(QStringLiteral("第三行"));
        EXPECT_TRUE(processUntil([&] { return third->hasFocus(); }))
            << "the keyboard went to " << describe(QApplication::focusWidget());
        if (!c.removed)
            delete row;
    }
}

// A menu opened from a control of the window without a name of its own is named after its title, else after the
// control it opens from, so a screen reader says what it is.
TEST_F(WorkbenchFocusKeeperTest, AMenuWithoutANameTakesItsTitleElseItsTriggersName)
{
    struct Case
    {
        const char *name;
        QString title;
        QString accessibleName;
        QString expected;
    };
    const Case cases[] = {
        {"titled", QStringLiteral("进程操作"), QString(), QStringLiteral("进程操作")},
        {"untitled", QString(), QString(), QStringLiteral("第二行")},
        {"named already", QStringLiteral("进程操作"), QStringLiteral("更多"), QStringLiteral("更多")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMenu menu(c.title, opener);
        menu.setAccessibleName(c.accessibleName);
        menu.addAction(QStringLiteral("结束进程"));
        menu.popup(opener->mapToGlobal(QPoint(0, opener->height())));
        ASSERT_TRUE(processUntil([&] { return menu.isVisible(); }));
        EXPECT_EQ(menu.accessibleName(), c.expected);
        menu.close();
        ASSERT_TRUE(processUntil([&] { return !menu.isVisible(); }));
    }
}

} // namespace WorkbenchFocusKeeperTestCases
} // namespace QuorvelDarireri
