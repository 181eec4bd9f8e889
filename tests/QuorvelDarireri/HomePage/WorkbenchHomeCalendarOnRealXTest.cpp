// The home page's calendar card on a real X server (Xvfb with openbox, a session of this test's own): the click on a
// day is the X server's (xdotool), and so is the Tab after it. Runs on the xcb platform in the test entry of its own
// (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCalendar.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverview.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdoTool.h"

#include "HomePageFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <algorithm>
#include <memory>

namespace QuorvelDarireri::HomePageTesting {
namespace WorkbenchHomeCalendarOnRealXTestCases {

using TestSupport::processUntil;
using TestSupport::xdotool;

class WorkbenchHomeCalendarOnRealX : public HomePageFixture
{
protected:
    void SetUp() override
    {
        HomePageFixture::SetUp();
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    }

    void TearDown() override
    {
        host.reset();
        HomePageFixture::TearDown();
    }

    static QString described(QWidget *widget)
    {
        if (widget == nullptr)
            return QStringLiteral("(none)");
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" ") + widget->objectName() +
               QStringLiteral(" «") + (accessible ? accessible->text(QAccessible::Name) : QString()) +
               QStringLiteral("»");
    }

    std::unique_ptr<WorkbenchSceneBackground> host;
};

// A click on a day of the card's month that is not the grid's Tab stop puts the keyboard on that day: Tab then goes
// on to the day's details below the grid, not from the window's first control.
TEST_F(WorkbenchHomeCalendarOnRealX, AClickOnADayKeepsTheKeyboardOnIt)
{
    makeOverview();
    host = std::make_unique<WorkbenchSceneBackground>();
    host->setWindowTitle(QStringLiteral("Quorvel"));
    auto *page = new WorkbenchOverview(*overview, true, host.get());
    WorkbenchEnvironmentValues values;
    values.page.width = 1000;
    values.page.contentHeight = 700;
    WorkbenchEnvironment::apply(host.get(), values);
    const int height = page->heightForWidth(1000);
    host->resize(1048, height + 48);
    page->setGeometry(24, 24, 1000, height);
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    settle();

    WorkbenchHomeCalendar &card = *page->calendarCard();
    const auto &days = card.dayButtons();
    const auto monthDays = overview->month().days;
    HomeTextButton *clicked = nullptr;
    for (std::size_t index = 0; index < days.size() && index < monthDays.size() && !clicked; ++index)
        if (days[index]->isVisible() && monthDays[index].inMonth && !monthDays[index].selected &&
            !(days[index]->focusPolicy() & Qt::TabFocus))
            clicked = days[index];
    ASSERT_NE(clicked, nullptr) << "a day of the month that is not the grid's Tab stop";
    const QPoint centre = clicked->mapToGlobal(clicked->rect().center());
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(centre.x()),
                         QString::number(centre.y())}));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(processUntil([&] {
        settle();
        return QApplication::focusWidget() == clicked && (clicked->focusPolicy() & Qt::TabFocus);
    })) << "the focus is on "
        << described(QApplication::focusWidget()).toStdString();

    QWidget *last = QApplication::focusWidget();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Tab")}));
    ASSERT_TRUE(processUntil([&] {
        settle();
        return QApplication::focusWidget() != last;
    }));
    QWidget *after = QApplication::focusWidget();
    EXPECT_TRUE(after != nullptr && card.isAncestorOf(after) &&
                std::find(days.begin(), days.end(), after) == days.end())
        << "Tab went to " << described(after).toStdString();
}

} // namespace WorkbenchHomeCalendarOnRealXTestCases
} // namespace QuorvelDarireri::HomePageTesting
