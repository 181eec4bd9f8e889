// The kit's pop-ups on a real X server (Xvfb with openbox, a session of this test's own), clicked through XTest as
// a person's mouse clicks: openbox gives the keyboard to the window clicked before the press reaches the program,
// so the open pop-up loses the keyboard first and sees the press on its own trigger only afterwards. A click on
// the trigger of an open list or popover closes it once, and the next click opens it again; a click elsewhere in
// the window closes it and still does its work there. Runs on the xcb platform in the test entry of its own
// (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/Support/RealPointer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

namespace QuorvelDarireri {
namespace WBPopupTriggerOnRealXTestCases {

using TestSupport::ClickSpeed;
using TestSupport::processUntil;
using TestSupport::realClick;

/// Runs what the click left queued (the popover's flag acts after the current event).
void settle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

/// One window with a pop-up's trigger near its top and a plain button below, shown and active under openbox.
struct Page
{
    QWidget window;
    QWidget *trigger = nullptr;
    QPushButton *other = nullptr;
    /// The pop-up open now, when one is.
    std::function<QWidget *()> open;

    QPoint centreOf(const QWidget *widget) const { return widget->mapToGlobal(widget->rect().center()); }
};

struct Case
{
    const char *name;
    std::function<void(Page &)> build;
};

const Case kTriggers[] = {
    {"a select's list",
     [](Page &page) {
         auto *select =
             new WBSelect(QStringLiteral("主题"), 1,
                          {WBSelectOption{1, QStringLiteral("浅色")}, WBSelectOption{2, QStringLiteral("深色")},
                           WBSelectOption{3, QStringLiteral("跟随系统")}},
                          WBSelectTrigger::standard(), &page.window);
         select->setGeometry(40, 30, 180, 32);
         WBPopUpButton *button = select->button();
         page.trigger = button;
         page.open = [button]() -> QWidget * {
             WBChoicePopup *list = button->choicePanel();
             return list != nullptr && list->isVisible() ? list : nullptr;
         };
     }},
    {"a popover toggled by its button",
     [](Page &page) {
         auto *toggle = new QPushButton(QStringLiteral("外观"), &page.window);
         toggle->setGeometry(40, 30, 80, 32);
         WBPopoverAnchor *anchor = workbenchPopover(
             toggle, [] { return new QLabel(QStringLiteral("外观主题")); }, 240, Qt::AlignLeading);
         QObject::connect(toggle, &QPushButton::clicked, anchor,
                          [anchor] { anchor->setPresented(!anchor->isPresented()); });
         page.trigger = toggle;
         page.open = [anchor]() -> QWidget * {
             WBContentPopup *popup = anchor->popup();
             return popup != nullptr && popup->isVisible() ? popup : nullptr;
         };
     }},
};

/// Builds the page of `c` and waits until openbox has made its window the active one.
std::unique_ptr<Page> showPage(const Case &c)
{
    auto page = std::make_unique<Page>();
    page->window.resize(420, 360);
    page->other = new QPushButton(QStringLiteral("别处"), &page->window);
    page->other->setGeometry(260, 300, 100, 32);
    c.build(*page);
    page->window.show();
    page->window.activateWindow();
    if (!QTest::qWaitForWindowActive(&page->window))
        return nullptr;
    return page;
}

TEST(WBPopupTriggerOnRealX, AClickOnTheTriggerOfAnOpenPopUpClosesItOnceAndTheNextOpensItAgain)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    for (const Case &c : kTriggers) {
        for (const ClickSpeed speed : {ClickSpeed::quick, ClickSpeed::held}) {
            SCOPED_TRACE(std::string(c.name) + (speed == ClickSpeed::quick ? ", quick clicks" : ", held clicks"));
            std::unique_ptr<Page> page = showPage(c);
            ASSERT_NE(page, nullptr) << "the window never became active";
            QWindow *window = page->window.windowHandle();
            const QPoint trigger = page->centreOf(page->trigger);

            ASSERT_TRUE(realClick(trigger, window, speed));
            ASSERT_TRUE(processUntil([&] { return page->open() != nullptr && page->open()->isActiveWindow(); }))
                << "the first click opened nothing that took the keyboard";
            const QPointer<QWidget> first = page->open();

            ASSERT_TRUE(realClick(trigger, window, speed));
            ASSERT_TRUE(processUntil([&] { return first.isNull() || !first->isVisible(); }))
                << "the click on the trigger left the pop-up open";
            settle();
            EXPECT_EQ(page->open(), nullptr) << "the click on the trigger closed the pop-up and opened a new one";
            EXPECT_TRUE(processUntil([&] { return page->window.isActiveWindow(); }))
                << "the window kept no keyboard after the pop-up closed";

            ASSERT_TRUE(realClick(trigger, window, speed));
            EXPECT_TRUE(processUntil([&] { return page->open() != nullptr; })) << "the third click opened nothing";
        }
    }
}

TEST(WBPopupTriggerOnRealX, AClickElsewhereInTheWindowClosesThePopUpAndStillPressesWhatItHits)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    for (const Case &c : kTriggers) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Page> page = showPage(c);
        ASSERT_NE(page, nullptr) << "the window never became active";
        QSignalSpy otherClicks(page->other, &QPushButton::clicked);
        ASSERT_TRUE(realClick(page->centreOf(page->trigger), page->window.windowHandle()));
        ASSERT_TRUE(processUntil([&] { return page->open() != nullptr && page->open()->isActiveWindow(); }));

        ASSERT_TRUE(realClick(page->centreOf(page->other), page->window.windowHandle()));
        EXPECT_TRUE(processUntil([&] { return page->open() == nullptr; })) << "the pop-up stayed open";
        settle();
        EXPECT_EQ(page->open(), nullptr);
        EXPECT_EQ(otherClicks.count(), 1) << "the click elsewhere did not reach the button it hit";
    }
}

} // namespace WBPopupTriggerOnRealXTestCases
} // namespace QuorvelDarireri
