// The kit's remake of a view's part: the control the person holds is found again in the part made anew (by its
// kind and names, its place among its likes, else the nearest one that takes the keyboard), and a remake asked for
// while a list opened in the view shows waits until the list has closed.
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchRemakeTestCases {

namespace {

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// A pager as a page makes it: 上一页, 下一页 and two buttons alike ("查看") in a row; `enabled` says which take input.
QWidget *pager(std::array<bool, 4> enabled)
{
    auto *part = new QWidget;
    auto *row = new QHBoxLayout(part);
    const char *names[] = {"查看", "查看", "上一页", "下一页"};
    for (int i = 0; i < 4; ++i) {
        auto *button = new WBButton(QString::fromUtf8(names[i]));
        button->setObjectName(QStringLiteral("button.%1").arg(i < 2 ? 0 : i));
        button->setEnabled(enabled[static_cast<std::size_t>(i)]);
        row->addWidget(button);
    }
    return part;
}

} // namespace

class WorkbenchRemakeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
        window->resize(600, 200);
        window->show();
        QApplication::setActiveWindow(window.get());
        settle();
    }

    /// Replaces `part` by `made`, as a view's remake does, and hands the keyboard over.
    QWidget *remake(QWidget *&part, QWidget *made)
    {
        const WorkbenchRemake::Held held(part);
        layout->removeWidget(part);
        WorkbenchRemake::retire(part);
        layout->addWidget(made);
        part = made;
        return held.restore(made);
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout *layout = nullptr;
};

TEST_F(WorkbenchRemakeTest, TheHeldControlIsFoundAgainInThePartMadeAnew)
{
    struct Case
    {
        const char *name;
        int focused;
        std::array<bool, 4> after;
        /// The button of the new part that has the keyboard.
        int expected;
    };
    const Case cases[] = {
        {"the same button by its names", 3, {true, true, true, true}, 3},
        {"the second of two alike, by its place among them", 1, {true, true, true, true}, 1},
        {"disabled by the step taken: the nearest one", 3, {true, true, true, false}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *part = pager({true, true, true, true});
        layout->addWidget(part);
        settle();
        part->findChildren<WBButton *>()[c.focused]->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(part->findChildren<WBButton *>()[c.focused]->hasFocus());
        QWidget *made = pager(c.after);
        QWidget *target = remake(part, made);
        settle();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target, made->findChildren<WBButton *>()[c.expected]);
        EXPECT_EQ(QApplication::focusWidget(), target);
        layout->removeWidget(part);
        delete part;
    }
}

TEST_F(WorkbenchRemakeTest, NothingHeldInThePartGivesNothingBack)
{
    auto *outside = new WBButton(QStringLiteral("外观主题"));
    layout->addWidget(outside);
    QWidget *part = pager({true, true, true, true});
    layout->addWidget(part);
    settle();
    outside->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(remake(part, pager({true, true, true, true})), nullptr);
    EXPECT_TRUE(outside->hasFocus()) << "the remake took the keyboard from a control outside the part";
}

TEST_F(WorkbenchRemakeTest, ARemakeWaitsForAnOpenListAndRunsOnceItClosed)
{
    auto *select =
        new WBSelect(QStringLiteral("明细粒度"), 0, {{0, QStringLiteral("逐日记录")}, {1, QStringLiteral("逐周记录")}});
    layout->addWidget(select);
    settle();
    int remakes = 0;
    WorkbenchRemake::Scheduler scheduler(window.get(), [&remakes] { ++remakes; });
    struct Step
    {
        const char *name;
        std::function<void()> act;
        int remakes;
    };
    const Step steps[] = {
        {"two requests, one remake", [&] { scheduler.request(), scheduler.request(); }, 1},
        {"a list opens", [&] { select->button()->openChoices(); }, 1},
        {"requests while it shows wait", [&] { scheduler.request(), scheduler.request(); }, 1},
        {"the list closes: the remake runs", [&] { select->button()->choicePanel()->dismiss(); }, 2},
        {"nothing asked, nothing made", [] {}, 2},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        settle();
        EXPECT_EQ(remakes, step.remakes);
        EXPECT_EQ(WorkbenchRemake::holdsOpenPopup(window.get()), select->button()->choicePanel() != nullptr);
    }
    EXPECT_FALSE(scheduler.isPending());
}

// A part made anew after the buttons below it (a form's section with a select, whose button takes its focus) is put
// between the controls around it: Tab walks it from top to bottom and, past the last button, never comes back into
// it, whether the select stands first, in the middle or last in the part.
TEST_F(WorkbenchRemakeTest, TabWalksAPartMadeAnewInItsPlaceWithItsSelectsWhereTheyStand)
{
    for (const int selectAt : {0, 1, 2}) {
        SCOPED_TRACE("select at " + std::to_string(selectAt));
        auto *before = new WBButton(QStringLiteral("之前"));
        auto *after = new WBButton(QStringLiteral("之后"));
        layout->addWidget(before);
        layout->addWidget(after);
        settle();
        // Made after the buttons, as a remake makes it: the toolkit puts its controls last in the Tab order.
        auto *part = new QWidget;
        auto *row = new QHBoxLayout(part);
        QList<QWidget *> stops;
        for (int i = 0; i < 3; ++i) {
            if (i == selectAt) {
                auto *select =
                    new WBSelect(QStringLiteral("月份"), 1, {{1, QStringLiteral("1 月")}, {2, QStringLiteral("2 月")}});
                row->addWidget(select);
                stops << select->button();
            } else {
                auto *button = new WBButton(QStringLiteral("按钮 %1").arg(i));
                row->addWidget(button);
                stops << button;
            }
        }
        layout->insertWidget(layout->indexOf(after), part);
        settle();
        WorkbenchRemake::chainTabOrder(before, {part}, after);

        before->setFocus(Qt::TabFocusReason);
        settle();
        QList<QWidget *> walked;
        for (int step = 0; step < 4; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
            walked << QApplication::focusWidget();
        }
        EXPECT_EQ(walked, (QList<QWidget *>{stops[0], stops[1], stops[2], after}));
        // Past the last button the walk leaves the part for good: around the window and back to the first button.
        for (int step = 0; step < 8 && QApplication::focusWidget() != before; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
            EXPECT_FALSE(part->isAncestorOf(QApplication::focusWidget())) << "Tab went back into the part after 之后";
        }
        EXPECT_EQ(QApplication::focusWidget(), before);
        delete part;
        delete before;
        delete after;
        settle();
    }
}

} // namespace WorkbenchRemakeTestCases
} // namespace QuorvelDarireri
