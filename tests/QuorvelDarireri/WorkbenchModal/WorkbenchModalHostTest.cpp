#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShadowNinePatch.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace QuorvelDarireri {
namespace WorkbenchModalHostTestCases {

/// A page with a dialog layer over it, as the scene lays them out: the page's anchor views beneath, the host
/// filling the window above them, one coordinator handed down from the window.
class WorkbenchModalHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 600);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        pageView = new QWidget(window.get());
        pageView->setGeometry(0, 0, 900, 600);
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, 900, 600);
        coordinator.setHostWindow(window.get());
        window->show();
    }

    /// A dialog whose content is a frame around a text field; counts how often it was built.
    WorkbenchModalPresenter *presenter(QWidget *anchor, const QString &title, double width = 470)
    {
        return new WorkbenchModalPresenter(
            anchor,
            [this, title]() -> QWidget * {
                ++builds;
                auto *field = new QLineEdit;
                field->setObjectName(QStringLiteral("field"));
                return new WorkbenchDialogFrame(
                    title, [] {}, field);
            },
            width);
    }

    /// Lets posted layout requests run, as one turn of the event loop would.
    void settle() { QCoreApplication::sendPostedEvents(); }

    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    QWidget *pageView = nullptr;
    WorkbenchModalHost *host = nullptr;
    int builds = 0;
};

TEST(WorkbenchModalHostGeometry, BodyLimitAndDialogWidthFollowTheHostSize)
{
    struct Case
    {
        const char *name;
        double hostWidth;
        double hostHeight;
        double requested;
        double width;
        double bodyLimit;
    };
    const Case cases[] = {
        {"roomy window", 1200, 800, 470, 470, 612},
        {"600 high", 900, 600, 470, 470, 412},
        {"200 high keeps the minimum", 900, 200, 470, 470, 40},
        {"400 wide narrows the dialog", 400, 600, 470, 352, 412},
        {"narrower than the side room", 40, 600, 470, 0, 412},
        {"a wider request", 1200, 800, 560, 560, 612},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(WorkbenchModalHost::dialogWidth(c.hostWidth, c.requested), c.width);
        EXPECT_DOUBLE_EQ(WorkbenchModalHost::bodyLimit(c.hostHeight), c.bodyLimit);
    }
}

TEST_F(WorkbenchModalHostTest, AnEmptyHostLetsClicksThroughAndAPresentedDialogIsCentredWithItsBodyLimit)
{
    EXPECT_EQ(host->objectName(), QStringLiteral("qz.modal.host"));
    EXPECT_TRUE(host->testAttribute(Qt::WA_TransparentForMouseEvents));

    WorkbenchModalPresenter *dialog = presenter(pageView, QStringLiteral("编辑"));
    dialog->setPresented(true);
    settle();
    EXPECT_FALSE(host->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_NE(host->topmostContent(), nullptr);
    const QRect geometry = host->dialogGeometry(dialog->identity());
    EXPECT_EQ(geometry.width(), 470);
    EXPECT_EQ(geometry.center().x(), 450 - 1);
    EXPECT_NEAR(geometry.center().y(), 300, 1);
    auto *frame = qobject_cast<WorkbenchDialogFrame *>(host->topmostContent());
    ASSERT_NE(frame, nullptr);
    EXPECT_DOUBLE_EQ(frame->body()->viewportLimit(), 412);

    // The window narrows: the dialog follows at once.
    window->resize(400, 600);
    host->setGeometry(0, 0, 400, 600);
    EXPECT_EQ(host->dialogGeometry(dialog->identity()).width(), 352);

    dialog->setPresented(false);
    EXPECT_TRUE(host->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(host->topmostContent(), nullptr);
}

TEST_F(WorkbenchModalHostTest, ANestedConfirmationCoversItsParentWhichComesBackWithItsStateIntact)
{
    WorkbenchModalPresenter *outer = presenter(pageView, QStringLiteral("编辑"));
    outer->setPresented(true);
    QWidget *outerContent = host->topmostContent();
    ASSERT_NE(outerContent, nullptr);
    auto *field = outerContent->findChild<QLineEdit *>(QStringLiteral("field"));
    field->setText(QStringLiteral("草稿"));

    // The confirmation is presented from inside the outer dialog's content.
    WorkbenchModalPresenter *inner = presenter(field, QStringLiteral("放弃修改？"), 420);
    inner->setPresented(true);
    ASSERT_EQ(coordinator.presentations().size(), 2u);
    EXPECT_EQ(coordinator.presentations().back().parentID, outer->identity());
    QWidget *innerContent = host->topmostContent();
    EXPECT_NE(innerContent, outerContent);
    EXPECT_TRUE(innerContent->isVisible());
    EXPECT_FALSE(outerContent->isVisible());
    EXPECT_FALSE(outerContent->isEnabled());
    EXPECT_EQ(host->dialogGeometry(outer->identity()), QRect()) << "the covered dialog is not drawn";
    EXPECT_EQ(host->dialogGeometry(inner->identity()).width(), 420);

    inner->setPresented(false);
    EXPECT_EQ(host->topmostContent(), outerContent);
    EXPECT_TRUE(outerContent->isVisible());
    EXPECT_TRUE(outerContent->isEnabled());
    EXPECT_EQ(field->text(), QStringLiteral("草稿"));
    EXPECT_EQ(builds, 2) << "the outer dialog was not rebuilt";

    // Closing the outer dialog with the confirmation open closes the confirmation's state too.
    inner->setPresented(true);
    int innerDismissals = 0;
    inner->setOnDismiss([&] { ++innerDismissals; });
    outer->setPresented(false);
    EXPECT_FALSE(inner->isPresented());
    EXPECT_EQ(innerDismissals, 1);
    EXPECT_TRUE(coordinator.presentations().empty());
}

TEST_F(WorkbenchModalHostTest, EachDialogIsAModalDialogThatTakesTheFocusAndGivesItBackToItsOpener)
{
    using TestSupport::processUntil;
    enum class First { field, action, control };
    struct Case
    {
        const char *name;
        std::function<QWidget *()> make;
        First first;
        QString description;
    };
    const auto note = [] {
        auto *text = new QLabel(QStringLiteral("删除后无法恢复。"));
        return text;
    };
    const Case cases[] = {
        {"a form focuses its field",
         [note] {
             auto *form = new QWidget;
             auto *column = new QVBoxLayout(form);
             column->addWidget(note());
             auto *field = new QLineEdit;
             field->setObjectName(QStringLiteral("first"));
             field->setAccessibleName(QStringLiteral("名称"));
             column->addWidget(field);
             return new WorkbenchDialogFrame(
                 QStringLiteral("建立"), [] {}, form);
         },
         First::field, QStringLiteral("删除后无法恢复。")},
        {"a confirmation focuses its first action, not the close button",
         [note] {
             auto *cancel = new WBButton(QStringLiteral("取消"));
             cancel->setObjectName(QStringLiteral("first"));
             return new WorkbenchDialogFrame(QStringLiteral("删除文本"), [] {}, note(),
                                             {nullptr, cancel, new WBButton(QStringLiteral("删除"))});
         },
         First::action, QStringLiteral("删除后无法恢复。")},
        {"a confirmation that names its default button opens on it, so Return confirms at once",
         [note] {
             auto *confirm = new WBButton(QStringLiteral("请求正常退出"));
             confirm->setObjectName(QStringLiteral("first"));
             auto *frame = new WorkbenchDialogFrame(QStringLiteral("确认退出"), [] {}, note(),
                                                    {nullptr, new WBButton(QStringLiteral("取消")), confirm});
             frame->setDefaultButton(confirm);
             frame->setInitialFocus(confirm);
             return frame;
         },
         First::action, QStringLiteral("删除后无法恢复。")},
        {"a detail whose first action deletes opens on the next one, never on the destructive button",
         [note] {
             auto *edit = new WBButton(QStringLiteral("编辑"));
             edit->setObjectName(QStringLiteral("first"));
             return new WorkbenchDialogFrame(
                 QStringLiteral("待办详情"), [] {}, note(),
                 {new WBButton(QStringLiteral("删除"), WBButtonStyle(false, true)), nullptr, edit});
         },
         First::action, QStringLiteral("删除后无法恢复。")},
        {"a dialog of its own making focuses its first control",
         [] {
             auto *content = new QWidget;
             auto *column = new QVBoxLayout(content);
             column->addWidget(new QLabel(QStringLiteral("偏好")));
             auto *choice = new QPushButton(QStringLiteral("好"));
             choice->setObjectName(QStringLiteral("first"));
             column->addWidget(choice);
             return content;
         },
         First::control, QString()},
    };
    QApplication::setActiveWindow(window.get());
    // The page beneath is out of reach while a dialog is open, as the scene makes it.
    QObject::connect(&coordinator, &WorkbenchModalCoordinator::changed, pageView,
                     [this] { pageView->setEnabled(!coordinator.isPresenting()); });
    auto *opener = new QPushButton(QStringLiteral("打开"), pageView);
    auto *other = new QPushButton(QStringLiteral("别的"), pageView);
    opener->show();
    other->show();
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto *dialog = new WorkbenchModalPresenter(pageView, testCase.make);
        opener->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), opener);
        dialog->setPresented(true);
        QWidget *content = host->topmostContent();
        ASSERT_NE(content, nullptr);
        auto *first = content->findChild<QWidget *>(QStringLiteral("first"));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(processUntil([&] { return QApplication::focusWidget() == first; }))
            << "the focus is on "
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");

        // Read as a modal dialog, by its title and its text.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(content);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Dialog);
        EXPECT_TRUE(accessible->state().modal);
        if (testCase.first != First::control) {
            EXPECT_EQ(accessible->text(QAccessible::Name), qobject_cast<WorkbenchDialogFrame *>(content)->title());
        }
        EXPECT_EQ(accessible->text(QAccessible::Description), testCase.description);

        // Tab stays on named controls of the dialog.
        for (int step = 0; step < 3; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_TRUE(content->isAncestorOf(focus)) << "Tab left the dialog for " << qPrintable(focus->objectName());
            QAccessibleInterface *stop = QAccessible::queryAccessibleInterface(focus);
            EXPECT_FALSE(stop->text(QAccessible::Name).isEmpty())
                << "a silent stop: " << qPrintable(focus->metaObject()->className());
        }

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isPresented());
        EXPECT_TRUE(processUntil([&] { return QApplication::focusWidget() == opener; }))
            << "the focus is on "
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
        delete dialog;
    }

    // A nested confirmation gives the focus back to the control in the dialog beneath that opened it.
    WorkbenchModalPresenter *outer = presenter(pageView, QStringLiteral("编辑"));
    opener->setFocus(Qt::TabFocusReason);
    outer->setPresented(true);
    auto *field = host->topmostContent()->findChild<QLineEdit *>(QStringLiteral("field"));
    ASSERT_TRUE(processUntil([&] { return QApplication::focusWidget() == field; }));
    WorkbenchModalPresenter *inner = presenter(field, QStringLiteral("放弃修改？"), 420);
    inner->setPresented(true);
    ASSERT_TRUE(processUntil([&] { return host->topmostContent()->isAncestorOf(QApplication::focusWidget()); }));
    inner->setPresented(false);
    EXPECT_TRUE(processUntil([&] { return QApplication::focusWidget() == field; }));
    outer->setPresented(false);
    EXPECT_TRUE(processUntil([&] { return QApplication::focusWidget() == opener; }));
}

// When a dialog or a flow of dialogs closes, the focus goes back into the page: to the control that opened the
// first dialog, or, when the dialog's action took that control away, to the one standing in its place; never to the
// first control of the window (the header's), where Qt leaves it as the page comes back.
TEST_F(WorkbenchModalHostTest, AClosingFlowGivesTheFocusBackInThePageNeverToTheWindowsFirstControl)
{
    using TestSupport::processUntil;
    struct Case
    {
        const char *name;
        /// Closes the dialogs; may change the page's rows as the dialog's action would.
        std::function<void(WorkbenchModalPresenter &outer, std::vector<QPushButton *> &rows, QWidget *list)> close;
        /// The row that should hold the focus afterwards (by its name).
        QString expected;
    };
    const Case cases[] = {
        {"a discard confirmation closing together with the editor beneath it",
         [this](WorkbenchModalPresenter &outer, std::vector<QPushButton *> &, QWidget *) {
             auto *field = host->topmostContent()->findChild<QLineEdit *>(QStringLiteral("field"));
             WorkbenchModalPresenter *inner = presenter(field, QStringLiteral("放弃未保存的修改？"), 420);
             field->setFocus(Qt::TabFocusReason);
             inner->setPresented(true);
             ASSERT_TRUE(
                 processUntil([&] { return host->topmostContent()->isAncestorOf(QApplication::focusWidget()); }));
             outer.setPresented(false);
         },
         QStringLiteral("row-2")},
        {"a deletion that removes the row it was opened from",
         [](WorkbenchModalPresenter &outer, std::vector<QPushButton *> &rows, QWidget *) {
             outer.setPresented(false);
             delete rows[1];
             rows.erase(rows.begin() + 1);
             // The rows below move up, as a list lays itself out again.
             rows[1]->move(0, 40);
         },
         QStringLiteral("row-3")},
        {"a list made again with the opener's row",
         [](WorkbenchModalPresenter &outer, std::vector<QPushButton *> &rows, QWidget *list) {
             outer.setPresented(false);
             for (QPushButton *row : rows)
                 delete row;
             rows.clear();
             for (int index = 1; index <= 3; ++index) {
                 auto *row = new QPushButton(QStringLiteral("行 %1").arg(index), list);
                 row->setObjectName(QStringLiteral("row-%1").arg(index));
                 row->setGeometry(0, (index - 1) * 40, 200, 32);
                 row->show();
                 rows.push_back(row);
             }
         },
         QStringLiteral("row-2")},
    };
    QApplication::setActiveWindow(window.get());
    // The header's first button comes first in the window's Tab order, as 外观 does.
    auto *header = new QPushButton(QStringLiteral("外观"), window.get());
    header->setObjectName(QStringLiteral("header"));
    header->setGeometry(0, 0, 80, 32);
    header->show();
    pageView->stackUnder(header);
    QWidget::setTabOrder(header, pageView);
    // The page beneath is out of reach while a dialog is open, as the scene makes it.
    QObject::connect(&coordinator, &WorkbenchModalCoordinator::changed, pageView,
                     [this] { pageView->setEnabled(!coordinator.isPresenting()); });
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto *list = new QWidget(pageView);
        list->setGeometry(100, 100, 300, 200);
        list->show();
        std::vector<QPushButton *> rows;
        for (int index = 1; index <= 3; ++index) {
            auto *row = new QPushButton(QStringLiteral("行 %1").arg(index), list);
            row->setObjectName(QStringLiteral("row-%1").arg(index));
            row->setGeometry(0, (index - 1) * 40, 200, 32);
            row->show();
            rows.push_back(row);
        }
        WorkbenchModalPresenter *outer = presenter(pageView, QStringLiteral("编辑待办"));
        rows[1]->setFocus(Qt::TabFocusReason);
        outer->setPresented(true);
        ASSERT_TRUE(processUntil([&] {
            return host->topmostContent() != nullptr &&
                   host->topmostContent()->isAncestorOf(QApplication::focusWidget());
        }));
        testCase.close(*outer, rows, list);
        ASSERT_TRUE(processUntil([&] { return !coordinator.isPresenting(); }));
        EXPECT_TRUE(processUntil([&] {
            return QApplication::focusWidget() != nullptr &&
                   QApplication::focusWidget()->objectName() == testCase.expected;
        })) << "the focus is on "
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
        delete outer;
        delete list;
    }
}

TEST_F(WorkbenchModalHostTest, AClickOnTheDimmingAsksOnlyTheTopmostDialogAndAClickInsideDoesNot)
{
    WorkbenchModalPresenter *first = presenter(pageView, QStringLiteral("第一个"));
    WorkbenchModalPresenter *second = presenter(pageView, QStringLiteral("第二个"));
    int firstDismissals = 0;
    int secondDismissals = 0;
    first->setOnDismiss([&] { ++firstDismissals; });
    second->setOnDismiss([&] { ++secondDismissals; });
    first->setPresented(true);
    second->setPresented(true);
    settle();

    const QRect dialog = host->dialogGeometry(second->identity());
    auto *title = host->topmostContent()->findChild<QLabel *>();
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    EXPECT_TRUE(second->isPresented()) << "a click inside the dialog never reaches the dimming";

    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(dialog.left() - 20, dialog.center().y()));
    EXPECT_FALSE(second->isPresented());
    EXPECT_EQ(secondDismissals, 1);
    EXPECT_TRUE(first->isPresented());
    EXPECT_EQ(firstDismissals, 0);
    EXPECT_EQ(host->topmostContent(), coordinator.presentations().front().content.data());
}

TEST_F(WorkbenchModalHostTest, APageThatInterceptsTheCloseRequestKeepsItsDialogUntilItDecides)
{
    WorkbenchModalPresenter *draft = presenter(pageView, QStringLiteral("编辑草稿"));
    int asked = 0;
    draft->setOnRequestDismiss([&] { ++asked; });
    draft->setPresented(true);
    settle();
    auto *field = host->topmostContent()->findChild<QLineEdit *>(QStringLiteral("field"));

    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(5, 5));
    // Escape typed in a field of the dialog travels up to the host.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(draft->isPresented());
    EXPECT_TRUE(host->topmostContent()->isVisible());

    draft->setOnRequestDismiss({});
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(draft->isPresented());
}

TEST_F(WorkbenchModalHostTest, WithoutACoordinatorNothingIsShownButTheDismissalStillRuns)
{
    QWidget elsewhere; // not under the window that carries the coordinator
    auto *dialog = new WorkbenchModalPresenter(&elsewhere, [this]() -> QWidget * {
        ++builds;
        return new QLabel(QStringLiteral("无处显示"));
    });
    int dismissals = 0;
    dialog->setOnDismiss([&] { ++dismissals; });
    dialog->setPresented(true);
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(coordinator.presentations().empty());
    dialog->setPresented(false);
    EXPECT_EQ(dismissals, 1);

    // A presenter whose state starts closed and is set closed again calls nothing.
    dialog->setPresented(false);
    EXPECT_EQ(dismissals, 1);
}

TEST_F(WorkbenchModalHostTest, ABooleanDialogFollowsItsWidthWhileAnItemDialogWaitsForTheNextItem)
{
    WorkbenchModalPresenter *flag = presenter(pageView, QStringLiteral("宽度"));
    flag->setPresented(true);
    flag->setWidth(430);
    EXPECT_EQ(host->dialogGeometry(flag->identity()).width(), 430);
    flag->setPresented(false);

    struct Entry
    {
        QString id;
        QString note;
    };
    int itemBuilds = 0;
    WorkbenchItemModalPresenter<Entry> item(pageView, [&](const Entry &entry) -> QWidget * {
        ++itemBuilds;
        return new WorkbenchDialogFrame(
            entry.id, [] {}, new QLabel(entry.note));
    });
    item.setItem(Entry{QStringLiteral("a"), QStringLiteral("一")});
    WorkbenchModalPresenter *above = presenter(pageView, QStringLiteral("上层"));
    above->setPresented(true);
    item.setWidth(560);
    EXPECT_EQ(coordinator.presentations().front().width, 470) << "the width waits for the next item";

    // The same identity with other fields: nothing is rebuilt.
    QWidget *built = coordinator.presentations().front().content;
    item.setItem(Entry{QStringLiteral("a"), QStringLiteral("改")});
    EXPECT_EQ(itemBuilds, 1);
    EXPECT_EQ(coordinator.presentations().front().content.data(), built);

    // Another identity: fresh content in the same place of the stack, focus left alone.
    QLineEdit *pageField = new QLineEdit(pageView);
    pageField->show();
    pageField->setFocus();
    item.setItem(Entry{QStringLiteral("b"), QStringLiteral("二")});
    EXPECT_EQ(itemBuilds, 2);
    ASSERT_EQ(coordinator.presentations().size(), 2u);
    EXPECT_EQ(coordinator.presentations().front().id, item.identity());
    EXPECT_NE(coordinator.presentations().front().content.data(), built);
    EXPECT_EQ(coordinator.presentations().front().width, 560);
    EXPECT_EQ(window->focusWidget(), pageField);

    // Closing the upper dialog shows the new item's content.
    above->setPresented(false);
    EXPECT_EQ(host->topmostContent(), coordinator.presentations().front().content.data());
    EXPECT_EQ(qobject_cast<WorkbenchDialogFrame *>(host->topmostContent())->title(), QStringLiteral("b"));
}

TEST_F(WorkbenchModalHostTest, InvalidateAllClosesEveryPagesStateAndEachDismissalRunsOnce)
{
    struct Entry
    {
        int id;
    };
    WorkbenchModalPresenter *flag = presenter(pageView, QStringLiteral("一"));
    WorkbenchItemModalPresenter<Entry> item(pageView, [](const Entry &) -> QWidget * { return new QLabel; });
    int flagDismissals = 0;
    int itemDismissals = 0;
    flag->setOnDismiss([&] { ++flagDismissals; });
    item.setOnDismiss([&] { ++itemDismissals; });
    flag->setPresented(true);
    item.setItem(Entry{7});

    coordinator.invalidateAll();

    EXPECT_FALSE(flag->isPresented());
    EXPECT_FALSE(item.item().has_value());
    EXPECT_EQ(flagDismissals, 1);
    EXPECT_EQ(itemDismissals, 1);
    EXPECT_EQ(host->topmostContent(), nullptr);
    EXPECT_TRUE(host->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(WorkbenchModalHostTest, ADialogWhosePresenterGoesAwayClosesWithEverythingOpenedFromIt)
{
    auto *anchor = new QWidget(pageView);
    WorkbenchModalPresenter *outer = presenter(anchor, QStringLiteral("外层"));
    outer->setPresented(true);
    auto *field = host->topmostContent()->findChild<QLineEdit *>(QStringLiteral("field"));
    WorkbenchModalPresenter *inner = presenter(field, QStringLiteral("内层"));
    inner->setPresented(true);

    delete anchor;

    EXPECT_TRUE(coordinator.presentations().empty());
    EXPECT_FALSE(coordinator.isPresenting());
    EXPECT_EQ(host->topmostContent(), nullptr);
    // The inner presenter lived inside the outer content, which the coordinator deletes later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Q_UNUSED(inner);
}

TEST_F(WorkbenchModalHostTest, ACloseButtonThatClosesItsOwnDialogIsNotDeletedUnderItsClick)
{
    WorkbenchModalPresenter *dialog = nullptr;
    dialog = new WorkbenchModalPresenter(pageView, [&dialog]() -> QWidget * {
        return new WorkbenchDialogFrame(
            QStringLiteral("关闭我"), [&dialog] { dialog->setPresented(false); }, new QLabel(QStringLiteral("正文")));
    });
    dialog->setPresented(true);
    auto *frame = qobject_cast<WorkbenchDialogFrame *>(host->topmostContent());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->closeButton()->accessibleName(), QStringLiteral("关闭关闭我"));
    QTest::mouseClick(frame->closeButton(), Qt::LeftButton, {}, frame->closeButton()->rect().center());
    EXPECT_FALSE(dialog->isPresented());
    EXPECT_EQ(host->topmostContent(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WorkbenchModalHostTest, ADialogBuiltBeforeItHasAPlaceReadsTheWindowsLook)
{
    // As the workbench opens a dialog: the look is set first, the content is built on its own (reading the
    // defaults, a light look) and only then adopted by the host. Its texts must not keep the detached colours.
    QLabel *title = nullptr;
    WBText *label = nullptr;
    WBTextField *field = nullptr;
    auto *dialog = new WorkbenchModalPresenter(pageView, [&]() -> QWidget * {
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        label = new WBText(QStringLiteral("保存到"), 12, WBText::Role::secondary);
        field = new WBTextField(QStringLiteral("80"));
        column->addWidget(label);
        column->addWidget(field);
        auto *frame = new WorkbenchDialogFrame(
            QStringLiteral("新建"), [] {}, body);
        title = frame->findChild<QLabel *>();
        return frame;
    });
    for (const auto &[appearance, light] : {std::pair{ZazovoruVoda::DarireriAppearance::dark, false},
                                            std::pair{ZazovoruVoda::DarireriAppearance::indigoTide, false},
                                            std::pair{ZazovoruVoda::DarireriAppearance::peachDune, true}}) {
        WorkbenchEnvironmentValues look;
        look.appearance = appearance;
        look.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), look);
        dialog->setPresented(true);
        settle();
        const ThemePalette palette = look.palette();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), palette.ink()) << "the title";
        EXPECT_EQ(label->palette().color(QPalette::WindowText), palette.secondaryText()) << "a field label";
        EXPECT_EQ(field->palette().color(QPalette::Text), palette.ink()) << "the typed text";
        dialog->setPresented(false);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace WorkbenchModalHostTestCases
} // namespace QuorvelDarireri

namespace QuorvelDarireri {
namespace WorkbenchModalHostTestCases {

/// The window at ratio 2 over a plain ground, painted only within `region` (everything when empty).
QImage workbenchModalHostFrame(QWidget *window, const QRegion &region)
{
    QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(200, 210, 220));
    QPainter painter(&image);
    // A part is rendered at its own place: render() puts the part's top left corner at the offset given.
    window->render(&painter, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
    return image;
}

/// The same frame painted layer by layer, straight onto the image: the dimming, the dialog's shadow (black at 0.3,
/// blur 30, 16 down), the panel surface and the dialog's own content.
QImage workbenchModalHostLayers(WorkbenchModalHost *host, QWidget *window, const QRegion &region)
{
    QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(200, 210, 220));
    QPainter painter(&image);
    if (!region.isEmpty())
        painter.setClipRegion(region);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(host);
    painter.fillRect(QRect(QPoint(), window->size()), QColor(0, 0, 0, palette.light() ? 31 : 46));
    QWidget *content = host->topmostContent();
    const QRectF dialog(content->geometry());
    painter.setRenderHint(QPainter::Antialiasing, true);
    WorkbenchShadowNinePatch::paint(painter, dialog, WorkbenchModalHost::kCornerRadius, QColor(0, 0, 0, 77), 30, 16);
    WorkbenchModalHost::paintPanelBase(painter, dialog, palette);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, WorkbenchModalHost::kCornerRadius)
        .paint(painter, dialog, palette);
    painter.end();
    QPainter contentPainter(&image);
    const QRegion part =
        region.isEmpty() ? QRegion(content->rect()) : region.translated(-content->pos()) & content->rect();
    if (!part.isEmpty())
        content->render(&contentPainter, content->mapTo(window, part.boundingRect().topLeft()), part,
                        QWidget::DrawChildren);
    return image;
}

/// The largest difference of one colour channel between the two images, within `region` when it is not empty.
int workbenchModalHostLargestDifference(const QImage &a, const QImage &b, const QRegion &region)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!region.isEmpty() && !region.contains(QPoint(x / 2, y / 2)))
                continue;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

TEST_F(WorkbenchModalHostTest, TheRememberedPanelPaintsAsTheLayersWouldAndFollowsLookSizeAndExposedPart)
{
    const auto applyLook = [this](bool light) {
        WorkbenchEnvironmentValues values;
        values.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        values.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), values);
    };
    struct Case
    {
        const char *name;
        std::function<void()> stage;
        QRegion region;
    };
    const Case cases[] = {
        {"light", [&] { applyLook(true); }, QRegion()},
        // The same size in the other look: a picture kept from the light frame would show a light panel.
        {"dark after light", [&] { applyLook(false); }, QRegion()},
        // A narrower window gives a narrower dialog: a kept picture would be the old size.
        {"narrower",
         [&] {
             window->resize(500, 600);
             host->setGeometry(0, 0, 500, 600);
             pageView->setGeometry(0, 0, 500, 600);
         },
         QRegion()},
        // A band across the dialog's left edge, its shadow and the dimming: only that part is copied, from the
        // matching place in the picture.
        {"left edge band", [] {}, QRegion(10, 120, 60, 250)},
        // Two parts at once, one of them the bottom shadow.
        {"two parts", [] {}, QRegion(200, 150, 60, 40) + QRegion(100, 380, 300, 170)},
    };
    WorkbenchModalPresenter *dialog = presenter(pageView, QStringLiteral("编辑"), 520);
    dialog->setPresented(true);
    settle();
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.stage();
        settle();
        ASSERT_NE(host->topmostContent(), nullptr);
        const QImage frame = workbenchModalHostFrame(window.get(), testCase.region);
        const QImage layers = workbenchModalHostLayers(host, window.get(), testCase.region);
        // Blending the panel into a picture first and the picture onto the dimming rounds a little differently.
        EXPECT_LE(workbenchModalHostLargestDifference(frame, layers, testCase.region), 2);
    }
}
// The panel's picture is a dialog's size at the screen's ratio: it goes with the last dialog, and the next dialog
// paints the same panel again.
TEST_F(WorkbenchModalHostTest, ThePanelsPictureGoesWithTheLastDialogAndComesBackTheSame)
{
    WorkbenchModalPresenter *dialog = presenter(pageView, QStringLiteral("编辑"), 520);
    dialog->setPresented(true);
    settle();
    const QImage first = workbenchModalHostFrame(window.get(), QRegion());
    EXPECT_GT(host->panelPictureBytes(), 0);
    dialog->setPresented(false);
    settle();
    EXPECT_EQ(host->panelPictureBytes(), 0);
    dialog->setPresented(true);
    settle();
    const QImage again = workbenchModalHostFrame(window.get(), QRegion());
    EXPECT_GT(host->panelPictureBytes(), 0);
    EXPECT_EQ(workbenchModalHostLargestDifference(again, first, QRegion()), 0);
    EXPECT_LE(
        workbenchModalHostLargestDifference(again, workbenchModalHostLayers(host, window.get(), QRegion()), QRegion()),
        2);
}

/// A page of black and white stripes, the most a translucent panel could let through.
class StripedPage final : public QWidget
{
public:
    using QWidget::QWidget;
    bool striped = true;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!striped)
            return;
        for (int x = 0; x < width(); x += 8)
            painter.fillRect(QRect(x, 0, 4, height()), Qt::black);
    }
};

// Nothing of the page shows through a dialog, in either look, whether the whole window is painted (the remembered
// panel) or only a part inside the panel's middle, as a keystroke in a field repaints it.
TEST_F(WorkbenchModalHostTest, ThePageBeneathADialogDoesNotShowThroughItsPanel)
{
    auto *page = new StripedPage(window.get());
    page->setGeometry(0, 0, 900, 600);
    page->lower();
    page->show();
    WorkbenchModalPresenter *dialog = presenter(pageView, QStringLiteral("编辑"), 520);
    dialog->setPresented(true);
    settle();
    ASSERT_NE(host->topmostContent(), nullptr);
    const QRect panel = host->topmostContent()->geometry();
    // Clear of the rounded corners and the edge line, where the ground beneath shows by design.
    const QRegion inside(panel.adjusted(int(WorkbenchModalHost::kCornerRadius), int(WorkbenchModalHost::kCornerRadius),
                                        -int(WorkbenchModalHost::kCornerRadius),
                                        -int(WorkbenchModalHost::kCornerRadius)));
    const QRegion middlePart(QRect(panel.center() - QPoint(40, 10), QSize(80, 20)));
    for (const bool light : {true, false}) {
        WorkbenchEnvironmentValues values;
        values.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        values.systemLight = light;
        WorkbenchEnvironment::apply(window.get(), values);
        settle();
        for (const QRegion &painted : {QRegion(), middlePart}) {
            SCOPED_TRACE(std::string(light ? "light" : "dark") + (painted.isEmpty() ? ", whole window" : ", a part"));
            page->striped = true;
            const QImage overStripes = workbenchModalHostFrame(window.get(), painted);
            page->striped = false;
            const QImage overWhite = workbenchModalHostFrame(window.get(), painted);
            EXPECT_LE(workbenchModalHostLargestDifference(overStripes, overWhite,
                                                          painted.isEmpty() ? inside : painted & inside),
                      0);
        }
    }
}

} // namespace WorkbenchModalHostTestCases
} // namespace QuorvelDarireri
