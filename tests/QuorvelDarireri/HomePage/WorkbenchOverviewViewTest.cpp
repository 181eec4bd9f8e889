// The home page as widgets over the real models: where each section lands in every arrangement, that the cards
// lead to their pages, what assistive technologies read, and renders of each arrangement in light and dark at 2x.
#include "QuorvelDarireri/DesignKit/MinuteTicker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"
#include "QuorvelDarireri/HomePage/HomeCalendarEntryRow.h"
#include "QuorvelDarireri/HomePage/HomeGreetingText.h"
#include "QuorvelDarireri/HomePage/HomeStorageFigures.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCalendar.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeDeviceCard.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeNetworkCard.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeReminders.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeStorageCard.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeWelcome.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverview.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/PaintCounter.h"

#include "HomePageFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAnimationDriver>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::HomePageTesting;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::WorkbenchRoute;

namespace WorkbenchOverviewViewTestCases {

namespace {

class WorkbenchOverviewViewTest : public HomePageFixture
{
protected:
    void SetUp() override
    {
        HomePageFixture::SetUp();
        // The pointer at the screen's corner, where it stands when the process starts and where no card of a page
        // lies: a test before this one may have left it where a card opens, whose hover tint then animates.
        QCursor::setPos(QPoint(0, 0));
    }

    /// The page on a page background, with the shell's page width and content height in the environment.
    struct Page
    {
        std::unique_ptr<WorkbenchSceneBackground> host;
        WorkbenchOverview *overview = nullptr;
    };

    Page makePage(double width, double contentHeight, DarireriAppearance appearance = DarireriAppearance::light,
                  bool light = true, bool reduceMotion = true)
    {
        Page page;
        page.host = std::make_unique<WorkbenchSceneBackground>();
        page.overview = new WorkbenchOverview(*overview, reduceMotion, page.host.get());
        WorkbenchEnvironmentValues values;
        values.appearance = appearance;
        values.systemLight = light;
        values.page.width = width;
        values.page.contentHeight = contentHeight;
        WorkbenchEnvironment::apply(page.host.get(), values);
        const int pageWidth = int(width);
        const int height = page.overview->heightForWidth(pageWidth);
        page.host->resize(pageWidth + 48, height + 48);
        page.overview->setGeometry(24, 24, pageWidth, height);
        // A hidden widget gets its resize only when shown.
        page.host->show();
        return page;
    }

    /// A shown, active page whose greeting's light runs on `now`, which the test steps.
    struct LitGreeting
    {
        Page page;
        HomeGreetingText *greeting = nullptr;
        QTimer *frames = nullptr;
        qint64 now = 0;
    };

    void showLitGreeting(DarireriAppearance appearance, LitGreeting &lit)
    {
        makeOverview();
        lit.page = makePage(1000, 700, appearance, true, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(lit.page.host.get()));
        QApplication::setActiveWindow(lit.page.host.get());
        ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
        lit.greeting = qobject_cast<HomeGreetingText *>(lit.page.overview->welcome()->greeting());
        ASSERT_NE(lit.greeting, nullptr);
        ASSERT_TRUE(lit.greeting->isAnimating());
        lit.greeting->setClock([&lit] { return lit.now; });
        lit.frames = lit.greeting->findChild<QTimer *>(QStringLiteral("welcome-light-stroke"));
        ASSERT_NE(lit.frames, nullptr);
    }

    static void settleTurns()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    void seedAgenda()
    {
        auto rent = localReminder("A", "交房租", timedDue(2026, 3, 2, 18, 30));
        auto report = localReminder("B", "写周报", timedDue(2026, 3, 4, 9, 0));
        auto milk = localReminder("C", "买牛奶");
        auto done = localReminder("D", "取快递", timedDue(2026, 3, 2, 8, 0));
        done.isCompleted = true;
        done.completedAt = wallClock.now();
        seedLocal({rent, report, milk, done});
    }
};

TEST_F(WorkbenchOverviewViewTest, SectionsTakeTheirPlacesInEachArrangementAndRenderInBothLooks)
{
    seedAgenda();
    makeOverview();
    sampleDevice();
    overview->goToToday();
    struct Case
    {
        const char *name;
        double width;
        WorkbenchOverviewArrangement::Upper upper;
        WorkbenchOverviewArrangement::Lower lower;
    };
    using Upper = WorkbenchOverviewArrangement::Upper;
    using Lower = WorkbenchOverviewArrangement::Lower;
    const Case cases[] = {
        {"three-columns", 1000, Upper::threeColumns, Lower::oneRow},
        {"welcome-above-one-row", 800, Upper::welcomeAboveRow, Lower::oneRow},
        {"welcome-above-pair", 640, Upper::welcomeAboveRow, Lower::pairAboveReminders},
        {"stacked-pair", 560, Upper::stacked, Lower::pairAboveReminders},
        {"stacked", 500, Upper::stacked, Lower::stacked},
    };
    for (const Case &c : cases) {
        for (const auto &look : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                                 KitRender::AppearanceCase{DarireriAppearance::dark, false}}) {
            SCOPED_TRACE(std::string(c.name) + " " +
                         KitRender::appearanceName(look.appearance, look.systemLight).toStdString());
            Page page = makePage(c.width, 760, look.appearance, look.systemLight);
            WorkbenchOverview &home = *page.overview;
            EXPECT_EQ(home.arrangement().upper, c.upper);
            EXPECT_EQ(home.arrangement().lower, c.lower);
            const QRect device = home.deviceCard()->geometry();
            const QRect welcome = home.welcome()->geometry();
            const QRect calendarCard = home.calendarCard()->geometry();
            const QRect storage = home.storageCard()->geometry();
            const QRect network = home.networkCard()->geometry();
            const QRect reminders = home.remindersCard()->geometry();
            switch (c.upper) {
            case Upper::threeColumns:
                EXPECT_EQ(device.top(), 0);
                EXPECT_EQ(welcome.top(), 0);
                EXPECT_EQ(calendarCard.top(), 0);
                EXPECT_EQ(welcome.height(), 311);
                EXPECT_LT(device.right(), welcome.left());
                EXPECT_LT(welcome.right(), calendarCard.left());
                break;
            case Upper::welcomeAboveRow:
                EXPECT_EQ(welcome.height(), 210);
                EXPECT_EQ(device.top(), welcome.bottom() + 1 + 12);
                EXPECT_EQ(calendarCard.top(), device.top());
                break;
            case Upper::stacked:
                EXPECT_EQ(device.top(), welcome.bottom() + 1 + 12);
                EXPECT_EQ(calendarCard.top(), device.bottom() + 1 + 12);
                EXPECT_EQ(calendarCard.width(), int(c.width));
                break;
            }
            switch (c.lower) {
            case Lower::oneRow:
                EXPECT_EQ(storage.top(), reminders.top());
                EXPECT_EQ(network.top(), reminders.top());
                break;
            case Lower::pairAboveReminders:
                EXPECT_EQ(storage.top(), network.top());
                EXPECT_EQ(reminders.top(), storage.bottom() + 1 + 12);
                break;
            case Lower::stacked:
                EXPECT_EQ(network.top(), storage.bottom() + 1 + 12);
                EXPECT_EQ(reminders.top(), network.bottom() + 1 + 12);
                break;
            }
            EXPECT_GE(storage.top(), std::max(device.bottom(), calendarCard.bottom()) + 1 + 12);
            EXPECT_EQ(storage.height(), 232);
            // The lower band rests on the bottom of a tall page.
            EXPECT_GE(home.height(), 760);
            EXPECT_EQ(reminders.bottom() + 1, home.height());
            const QImage image = KitRender::grab(page.host.get(), 2.0);
            EXPECT_EQ(image.width(), (int(c.width) + 48) * 2);
            KitRender::save(image, QStringLiteral("home-") + QString::fromLatin1(c.name), look.appearance,
                            look.systemLight);
        }
    }
}

TEST_F(WorkbenchOverviewViewTest, CardsLeadToTheirPagesAndReadOutTheirFigures)
{
    makeOverview();
    Page page = makePage(1000, 700);
    WorkbenchOverview &home = *page.overview;
    struct Case
    {
        const char *name;
        QAbstractButton *button;
        WorkbenchRoute route;
        QString label;
        QString valueStart;
    };
    const Case cases[] = {
        {"device card", home.deviceCard()->face(), WorkbenchRoute::device, QStringLiteral("查看设备状态"),
         QStringLiteral("电脑，正在读取，读取中，CPU 读数不可用")},
        {"storage card", home.storageCard(), WorkbenchRoute::cleaning, QStringLiteral("打开空间清理"),
         QStringLiteral("磁盘已用 — / —，—")},
        {"network card", home.networkCard(), WorkbenchRoute::network, QStringLiteral("查看网络监控"),
         QStringLiteral("本机全部流量，下载 —，上传 —，今日已记录 —")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        routes.clear();
        QTest::mouseClick(c.button, Qt::LeftButton, {}, QPoint(c.button->width() / 2, 8));
        EXPECT_EQ(routes, std::vector<WorkbenchRoute>{c.route});
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(c.button);
        ASSERT_NE(accessible, nullptr);
        // The bus carries no value text: the card's reading follows its name.
        EXPECT_EQ(accessible->text(QAccessible::Name),
                  c.label + QStringLiteral("，") + accessible->text(QAccessible::Value));
        EXPECT_TRUE(accessible->text(QAccessible::Value).startsWith(c.valueStart))
            << accessible->text(QAccessible::Value).toStdString();
    }
    EXPECT_EQ(home.objectName(), QStringLiteral("qz.page.home"));
    EXPECT_EQ(home.storageCard()->objectName(), QStringLiteral("home-open-cleaning"));
    EXPECT_EQ(home.networkCard()->trend()->accessibleName(),
              QStringLiteral("本机全部上下行，最近 60 秒真实曲线，共 0 个有效采样；缺口不补线"));
    // The curve is one picture read by that label, not a nameless drawing area a screen reader passes over.
    QAccessibleInterface *curve = QAccessible::queryAccessibleInterface(home.networkCard()->trend());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->role(), QAccessible::Graphic);
    EXPECT_EQ(curve->text(QAccessible::Name), home.networkCard()->trend()->accessibleName());
}

// The three large cards are pressed from the keyboard by Return as by Space, and through assistive technology by
// their Press action; each reads what it draws in the tree (its content's description).
TEST_F(WorkbenchOverviewViewTest, TheLargeCardsArePressedByReturnSpaceAndTheirPressAction)
{
    makeOverview();
    Page page = makePage(1000, 700);
    WorkbenchOverview &home = *page.overview;
    struct Card
    {
        const char *name;
        QAbstractButton *button;
        WorkbenchRoute route;
        const char *content;
        QString first;
        QString drawn;
    };
    const Card cards[] = {
        {"device card", home.deviceCard()->face(), WorkbenchRoute::device, "home-device-content",
         QStringLiteral("这台电脑"), QStringLiteral("这台电脑")},
        {"storage card", home.storageCard(), WorkbenchRoute::cleaning, "home-storage-content",
         QStringLiteral("磁盘空间"), QStringLiteral("立即空闲")},
        {"network card", home.networkCard(), WorkbenchRoute::network, "home-network-content",
         QStringLiteral("实时网络"), QStringLiteral("今日已记录")},
    };
    for (const Card &card : cards) {
        SCOPED_TRACE(card.name);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            routes.clear();
            QTest::keyClick(card.button, key);
            EXPECT_EQ(routes, std::vector<WorkbenchRoute>{card.route}) << key;
        }
        routes.clear();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(card.button);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        const QStringList actions = accessible->actionInterface()->actionNames();
        ASSERT_TRUE(actions.contains(QAccessibleActionInterface::pressAction())) << actions.join(',').toStdString();
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(routes, std::vector<WorkbenchRoute>{card.route});
        auto *content = card.button->findChild<QWidget *>(QString::fromLatin1(card.content));
        ASSERT_NE(content, nullptr);
        // What the face draws reaches a screen reader as the content's own children, ahead of its readings; the
        // content's description stays free for help.
        EXPECT_TRUE(content->accessibleDescription().isEmpty()) << content->accessibleDescription().toStdString();
        QAccessibleInterface *inside = QAccessible::queryAccessibleInterface(content);
        ASSERT_NE(inside, nullptr);
        QStringList children;
        for (int index = 0; index < inside->childCount(); ++index)
            children << inside->child(index)->text(QAccessible::Name);
        ASSERT_FALSE(children.isEmpty());
        EXPECT_TRUE(children.front().startsWith(card.first)) << children.join('|').toStdString();
        EXPECT_TRUE(std::any_of(children.begin(), children.end(), [&card](const QString &name) {
            return name.startsWith(card.drawn);
        })) << children.join('|').toStdString();
    }
}

// The mini calendar's days are one Tab stop: Tab passes from the month's controls over one day to what follows, and
// the arrows move the focus (and the Tab stop) from day to day, the days of the months beside included.
TEST_F(WorkbenchOverviewViewTest, TheMiniCalendarIsOneTabStopWithArrowsInside)
{
    makeOverview();
    Page page = makePage(1000, 700);
    WorkbenchHomeCalendar &card = *page.overview->calendarCard();
    const std::vector<HomeTextButton *> &days = card.dayButtons();
    const auto stops = [&days] {
        return std::count_if(days.begin(), days.end(), [](const QWidget *day) {
            return day->isVisible() && (day->focusPolicy() & Qt::TabFocus);
        });
    };
    EXPECT_EQ(stops(), 1);
    auto held =
        std::find_if(days.begin(), days.end(), [](const QWidget *day) { return day->focusPolicy() & Qt::TabFocus; });
    ASSERT_NE(held, days.end());
    const std::size_t start = std::size_t(held - days.begin());
    // Walking the Tab stops after the month's "today" button, the grid is passed after one stop, its held day.
    std::vector<QWidget *> tabStops;
    for (QWidget *next = card.todayButton()->nextInFocusChain(); next != card.todayButton() && tabStops.size() < 4;
         next = next->nextInFocusChain())
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
            tabStops.push_back(next);
    const auto isDay = [&days](QWidget *widget) { return std::find(days.begin(), days.end(), widget) != days.end(); };
    EXPECT_EQ(std::count_if(tabStops.begin(), tabStops.end(), isDay), 1);
    EXPECT_NE(std::find(tabStops.begin(), tabStops.end(), *held), tabStops.end());
    (*held)->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE((*held)->hasFocus() || QApplication::focusWidget() == nullptr);
    QTest::keyClick(*held, start + 1 < days.size() && days[start + 1]->isVisible() ? Qt::Key_Right : Qt::Key_Left);
    const std::size_t moved = start + 1 < days.size() && days[start + 1]->isVisible() ? start + 1 : start - 1;
    EXPECT_EQ(stops(), 1);
    EXPECT_TRUE(days[moved]->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE((*held)->focusPolicy() & Qt::TabFocus);
    // Up from the first row reaches the month before's days shown in the grid, never past the grid.
    QTest::keyClick(days[moved], Qt::Key_Up);
    QTest::keyClick(days[0], Qt::Key_Left);
    EXPECT_EQ(stops(), 1);
    // Return chooses the day, as a click does (a day of the month before shows that month); the chosen day then
    // holds the grid's one Tab stop.
    QTest::keyClick(days[0], Qt::Key_Return);
    const auto checked = std::find_if(days.begin(), days.end(),
                                      [](const HomeTextButton *day) { return day->isVisible() && day->isChecked(); });
    ASSERT_NE(checked, days.end());
    EXPECT_EQ(stops(), 1);
    EXPECT_TRUE((*checked)->focusPolicy() & Qt::TabFocus);
}

// The storage card after a cleanup scan whose rows the page has let go: the size it found stays in the corner, and
// used space is what files take (the root reserve is neither used nor available), with df's rounded-up share.
TEST_F(WorkbenchOverviewViewTest, TheStorageCardShowsTheLastScansFindingAndUsedSpaceAsDfCountsIt)
{
    makeOverview();
    HomeStorageCleaningSource::State state;
    state.diskVolumeName = "数据盘";
    state.diskTotal = 110'000'000'000;
    state.diskAvailable = 80'000'000'000;
    state.diskImmediatelyFree = 80'000'000'000;
    state.diskUsed = 24'600'000'000;
    state.hasLastScan = true;
    state.screen = HomeStorageCleaningSource::Screen::start;
    state.lastCleanupFindingBytes = 1'230'000'000;
    cleaning.publish(state);
    for (const auto &look : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                             KitRender::AppearanceCase{DarireriAppearance::dark, false}}) {
        SCOPED_TRACE(KitRender::appearanceName(look.appearance, look.systemLight).toStdString());
        Page page = makePage(1000, 700, look.appearance, look.systemLight);
        WorkbenchHomeStorageCard *card = page.overview->storageCard();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(card);
        ASSERT_NE(accessible, nullptr);
        EXPECT_TRUE(accessible->text(QAccessible::Value).startsWith(QStringLiteral("磁盘已用 24.6 GB / 110.0 GB，24%")))
            << accessible->text(QAccessible::Value).toStdString();
        EXPECT_EQ(HomeStorageFigures::make(std::nullopt, cleaning.state()).cleanableText, "1.2 GB");
        const QImage image = KitRender::grab(page.host.get(), 2.0);
        const QRect area = card->geometry().translated(page.overview->pos());
        KitRender::save(image.copy(QRect(area.topLeft() * 2, area.size() * 2)), QStringLiteral("home-storage-card"),
                        look.appearance, look.systemLight);
    }
}

// The capacity bar is named by the share the card prints, directly after "磁盘已用", also when there is no reading;
// its value says the share as the memory bar speaks its own.
TEST_F(WorkbenchOverviewViewTest, TheCapacityBarIsNamedByTheShareItDraws)
{
    makeOverview();
    HomeStorageCleaningSource::State measured;
    measured.diskTotal = 110'000'000'000;
    measured.diskAvailable = 80'000'000'000;
    measured.diskUsed = 24'600'000'000;
    struct Case
    {
        const char *name;
        HomeStorageCleaningSource::State cleaning;
        QString label;
        QString value;
        // What the bus carries: the share as a number through the value interface, else the words after the name.
        std::optional<double> number;
        QString spoken;
    };
    const Case cases[] = {
        {"no reading",
         {},
         QStringLiteral("磁盘已用—"),
         QStringLiteral("磁盘已用比例，读数不可用"),
         std::nullopt,
         QStringLiteral("磁盘已用—，磁盘已用比例，读数不可用")},
        {"df's rounded-up share", measured, QStringLiteral("磁盘已用24%"), QStringLiteral("磁盘已用比例，24%"), 24,
         QStringLiteral("磁盘已用24%")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cleaning.publish(c.cleaning);
        Page page = makePage(1000, 700);
        auto *progress = page.overview->storageCard()->findChild<QWidget *>(QStringLiteral("home-storage-progress"));
        ASSERT_NE(progress, nullptr);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(progress);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.spoken);
        EXPECT_EQ(accessible->text(QAccessible::Value), c.value);
        QAccessibleValueInterface *number = accessible->valueInterface();
        ASSERT_EQ(number != nullptr, c.number.has_value());
        if (number != nullptr) {
            EXPECT_DOUBLE_EQ(number->currentValue().toDouble(), *c.number);
            EXPECT_DOUBLE_EQ(number->minimumValue().toDouble(), 0);
            EXPECT_DOUBLE_EQ(number->maximumValue().toDouble(), 100);
        }
    }
}

TEST_F(WorkbenchOverviewViewTest, DayDetailsFitTheirRowsAndTheRemindersCardCounts)
{
    seedAgenda();
    makeOverview();
    // Three columns with 244 + 296 + 31 + one row of room: the calendar may show a single agenda row.
    Page page = makePage(1000, 244 + 296 + 31 + 36);
    WorkbenchOverview &home = *page.overview;
    WorkbenchHomeCalendar &card = *home.calendarCard();
    EXPECT_EQ(card.maximumCardHeight(), 296 + 31 + 36);
    card.todayButton()->click();
    EXPECT_EQ(card.detailsTitle(), QStringLiteral("本日安排"));
    EXPECT_EQ(card.countText(), QStringLiteral("2 项 · 另有 1 项"));
    ASSERT_EQ(card.agendaRows().size(), 1u);
    EXPECT_EQ(card.height(), 296 + 31 + 36);
    // The count is an element of its own in the details' header, after the title and before the buttons; a day
    // without entries has none.
    auto *details = card.findChild<QWidget *>(QStringLiteral("qz.home.calendar.dayDetails"));
    auto *count = card.findChild<HomeAccessibleRegion *>(QStringLiteral("qz.home.calendar.day.count"));
    ASSERT_TRUE(details && count);
    EXPECT_EQ(count->parentWidget(), details);
    EXPECT_TRUE(count->isVisibleTo(&card));
    EXPECT_EQ(count->accessibleName(), QStringLiteral("2 项 · 另有 1 项"));
    // The month's title and the day's title are elements of their own, read first in their containers.
    const auto firstChild = [](QWidget *container) {
        QAccessibleInterface *inside = QAccessible::queryAccessibleInterface(container);
        return inside != nullptr && inside->childCount() > 0 ? inside->child(0)->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(firstChild(&card), QStringLiteral("2026年3月"));
    EXPECT_EQ(firstChild(details), QStringLiteral("本日安排"));
    EXPECT_GT(count->x(), 40);
    EXPECT_GT(count->width(), 40);
    EXPECT_LE(count->geometry().right(), card.viewButton()->x());
    EXPECT_LT(count->y(), card.viewButton()->geometry().bottom());
    const auto emptyDay = std::find_if(card.dayButtons().begin(), card.dayButtons().end(), [](const QWidget *button) {
        return button->objectName() == QStringLiteral("qz.home.calendar.day.2026-03-10");
    });
    ASSERT_NE(emptyDay, card.dayButtons().end());
    (*emptyDay)->click();
    EXPECT_TRUE(card.countText().isEmpty());
    EXPECT_FALSE(count->isVisibleTo(&card));
    // A day without entries says so in the line the body draws; a screen reader meets it after the title (the
    // shown elements: a hidden one is skipped).
    const auto childNames = [](QWidget *container) {
        QStringList names;
        QAccessibleInterface *inside = QAccessible::queryAccessibleInterface(container);
        for (int index = 0; inside != nullptr && index < inside->childCount(); ++index)
            if (!inside->child(index)->state().invisible)
                names << inside->child(index)->text(QAccessible::Name);
        return names;
    };
    ASSERT_FALSE(card.emptyText().isEmpty());
    const QStringList emptyNames = childNames(details);
    ASSERT_GE(emptyNames.size(), 2);
    EXPECT_EQ(emptyNames.at(0), QStringLiteral("3月10日安排"));
    EXPECT_EQ(emptyNames.at(1), card.emptyText());
    card.todayButton()->click();
    EXPECT_TRUE(count->isVisibleTo(&card));
    EXPECT_FALSE(childNames(details).contains(card.emptyText())) << "a day with entries lists them instead";

    const auto selected = std::find_if(card.dayButtons().begin(), card.dayButtons().end(),
                                       [](const HomeTextButton *button) { return button->isChecked(); });
    ASSERT_NE(selected, card.dayButtons().end());
    // The chosen day is read as selected with the value "已选择", never as a description; the other days say
    // what they are in their value too.
    QAccessibleInterface *day = QAccessible::queryAccessibleInterface(*selected);
    EXPECT_TRUE(day->state().selected);
    EXPECT_EQ(day->text(QAccessible::Value), QStringLiteral("已选择"));
    EXPECT_NE(day->text(QAccessible::Description), QStringLiteral("已选择"));
    EXPECT_NE(day->text(QAccessible::Description), day->text(QAccessible::Name));
    for (HomeTextButton *other : card.dayButtons()) {
        if (other == *selected || !other->isVisible())
            continue;
        QAccessibleInterface *unchosen = QAccessible::queryAccessibleInterface(other);
        EXPECT_FALSE(unchosen->state().selected) << other->objectName().toStdString();
        EXPECT_NE(unchosen->text(QAccessible::Value), QStringLiteral("已选择")) << other->objectName().toStdString();
    }
    EXPECT_TRUE(day->text(QAccessible::Name).startsWith(QStringLiteral("2026年3月2日")));
    EXPECT_EQ((*selected)->objectName(), QStringLiteral("qz.home.calendar.day.2026-03-02"));

    WorkbenchHomeReminders &reminders = *home.remindersCard();
    ASSERT_EQ(reminders.rows().size(), 3u);
    EXPECT_EQ(reminders.rows().front()->toggle()->objectName(), QStringLiteral("qz.home.reminder.toggle.local:A"));
    EXPECT_EQ(reminders.rows().front()->secondaryText(), QStringLiteral("今天 18:30 · Quorvel 本机"));
    EXPECT_EQ(reminders.footerText(), QStringLiteral("全部未完成 · 含无期限"));
    reminders.rows().front()->toggle()->click();
    settle();
    EXPECT_EQ(reminders.rows().size(), 2u);
    EXPECT_EQ(reminders.footerText(), QStringLiteral("已完成「交房租」"));
    EXPECT_EQ(reminders.footerButton()->objectName(), QStringLiteral("qz.home.reminders.undo"));
    reminders.footerButton()->click();
    settle();
    EXPECT_EQ(reminders.rows().size(), 3u);
    EXPECT_EQ(reminders.footerButton()->objectName(), QStringLiteral("qz.home.reminders.openCalendar"));
    const QImage image = KitRender::grab(page.host.get(), 2.0);
    KitRender::save(image, QStringLiteral("home-day-details"), DarireriAppearance::light, true);
}

// A screen reader goes through the upper band as it stands: device card, welcome line, calendar side by side in
// three columns; the welcome line first where it stands above the other two, also after the page narrows or widens.
TEST_F(WorkbenchOverviewViewTest, TheUpperBandIsReadInTheOrderItStands)
{
    makeOverview();
    struct Case
    {
        const char *name;
        double width;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"three columns", 1000, {"device", "welcome", "calendar"}},
        {"welcome above the row", 800, {"welcome", "device", "calendar"}},
        {"stacked", 500, {"welcome", "device", "calendar"}},
        {"three columns again", 1000, {"device", "welcome", "calendar"}},
    };
    Page page = makePage(1000, 760);
    WorkbenchOverview &home = *page.overview;
    const std::vector<std::pair<std::string, QWidget *>> sections = {
        {"device", home.deviceCard()}, {"welcome", home.welcome()}, {"calendar", home.calendarCard()}};
    const auto sectionOf = [&sections](const QWidget *widget) {
        for (const auto &[name, section] : sections)
            if (widget == section || section->isAncestorOf(widget))
                return name;
        return std::string();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkbenchPageLayout layout = WorkbenchEnvironment::of(page.host.get()).page;
        layout.width = c.width;
        WorkbenchEnvironment::setPageLayout(page.host.get(), layout);
        home.resize(int(c.width), home.heightForWidth(int(c.width)));
        QCoreApplication::processEvents();
        ASSERT_EQ(home.arrangement().upper == WorkbenchOverviewArrangement::Upper::threeColumns, c.width >= 840);
        std::vector<std::string> read;
        QAccessibleInterface *page = QAccessible::queryAccessibleInterface(&home);
        for (int index = 0; index < page->childCount(); ++index)
            if (const std::string name = sectionOf(static_cast<QWidget *>(page->child(index)->object())); !name.empty())
                read.push_back(name);
        EXPECT_EQ(read, c.order);

        // Tab meets the sections in the same order: the first control of each section, in focus-chain order.
        std::vector<std::string> tabbed;
        for (QWidget *widget = home.nextInFocusChain(); widget != nullptr && widget != &home;
             widget = widget->nextInFocusChain()) {
            if (!(widget->focusPolicy() & Qt::TabFocus) || !home.isAncestorOf(widget))
                continue;
            if (const std::string name = sectionOf(widget);
                !name.empty() && std::find(tabbed.begin(), tabbed.end(), name) == tabbed.end())
                tabbed.push_back(name);
        }
        EXPECT_EQ(tabbed, c.order) << "Tab order";
    }
}

// The reminders card's footer line is read where it stands, after the list and before its button, in each of its
// states, and its help is the line's own, not the whole card's.
TEST_F(WorkbenchOverviewViewTest, TheRemindersFooterLineIsReadBeforeItsButtonWithItsOwnHelp)
{
    seedAgenda();
    makeOverview();
    Page page = makePage(1000, 760);
    WorkbenchHomeReminders &reminders = *page.overview->remindersCard();
    const auto read = [&reminders] {
        QStringList names;
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(&reminders);
        for (int index = 0; index < card->childCount(); ++index)
            if (!card->child(index)->state().invisible)
                names << card->child(index)->text(QAccessible::Name);
        return names;
    };
    const auto helpAt = [&reminders](QPoint point) {
        QHelpEvent help(QEvent::ToolTip, point, reminders.mapToGlobal(point));
        QApplication::sendEvent(&reminders, &help);
        const QString shown = help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return shown;
    };
    struct State
    {
        const char *name;
        QString line;
        QString button;
        QString help;
    };
    const State states[] = {
        {"no note", QStringLiteral("全部未完成 · 含无期限"), QStringLiteral("查看日历"),
         QStringLiteral("日历选择不会筛掉待办；完整列表可在卡片内滚动查看。")},
        {"an undo offer", QStringLiteral("已完成「交房租」"), QStringLiteral("撤销"),
         QStringLiteral("已完成「交房租」")},
    };
    for (const State &state : states) {
        SCOPED_TRACE(state.name);
        if (state.button == QStringLiteral("撤销")) {
            reminders.rows().front()->toggle()->click();
            settle();
        }
        ASSERT_EQ(reminders.footerText(), state.line);
        const QStringList names = read();
        const qsizetype line = names.indexOf(state.line);
        ASSERT_GE(line, 0) << names.join('|').toStdString();
        EXPECT_EQ(names.value(line + 1), state.button) << names.join('|').toStdString();
        EXPECT_EQ(names.indexOf(QStringLiteral("待办列表")), line - 1) << names.join('|').toStdString();
        EXPECT_EQ(helpAt(reminders.footerLine()->geometry().center()), state.help);
        // The card's title is no place for the footer's help.
        EXPECT_EQ(helpAt(QPoint(60, 28)), QString());
    }
}

// A reminders file that cannot be read gives a note of two lines, the problem and its cause: the footer line, one
// line at the card's bottom, shows it in one line from its start, never half of each line cut at the card's edge;
// its help holds the whole note.
TEST_F(WorkbenchOverviewViewTest, TheRemindersFooterShowsAStorageProblemInOneLineWithinTheCard)
{
    calendar.reset();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "reminders.json", std::ios::trunc) << "{";
    calendar = makeModel();
    settle();
    ASSERT_TRUE(calendar->storageError());
    const QString note = QString::fromStdString(*calendar->storageError());
    ASSERT_TRUE(note.contains(QLatin1Char('\n'))) << "the fixture's note has a cause line";
    makeOverview();
    Page page = makePage(1000, 760);
    WorkbenchHomeReminders &reminders = *page.overview->remindersCard();
    const QString line = reminders.footerText();
    EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.toStdString();
    EXPECT_TRUE(line.startsWith(note.section(QLatin1Char('\n'), 0, 0))) << line.toStdString();
    EXPECT_EQ(line, note.simplified());
    // One line of the footer's font fits the footer's height, which lies within the card.
    const QRect footer = reminders.footerLine()->geometry();
    EXPECT_LE(QFontMetrics(reminders.footerLine()->font()).lineSpacing(), footer.height());
    EXPECT_LE(footer.bottom(), reminders.height() - 1);
    QHelpEvent help(QEvent::ToolTip, footer.center(), reminders.mapToGlobal(footer.center()));
    QApplication::sendEvent(&reminders, &help);
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), note);
    QToolTip::hideText();
}

// A visit to the home page makes the page anew, out of sight, over a calendar that has its reminders already: the
// rows are made before the card has its width and must follow the list once it is shown at it.
TEST_F(WorkbenchOverviewViewTest, RemindersMadeBeforeThePageIsShownSpanTheListOnceItIs)
{
    seedAgenda();
    makeOverview();
    for (const double width : {1000.0, 700.0}) {
        SCOPED_TRACE(width);
        Page page = makePage(width, 244 + 296 + 31 + 36);
        settle();
        WorkbenchHomeReminders &reminders = *page.overview->remindersCard();
        auto *list = reminders.findChild<QWidget *>(QStringLiteral("qz.home.reminders.content"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(reminders.rows().size(), 3u);
        EXPECT_GT(list->width(), 200);
        for (HomeCalendarEntryRow *row : reminders.rows()) {
            EXPECT_EQ(row->width(), list->width()) << row->entry().title();
            EXPECT_GT(row->openButton()->width(), 150) << "交房租 and its detail line are not cut to a stub";
        }
        if (width == 1000.0)
            for (const bool light : {true, false}) {
                WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(page.host.get());
                values.appearance = light ? DarireriAppearance::light : DarireriAppearance::dark;
                values.systemLight = light;
                WorkbenchEnvironment::apply(page.host.get(), values);
                settle();
                KitRender::save(KitRender::grab(&reminders, 2.0), QStringLiteral("home-reminders-made-hidden"),
                                values.appearance, light);
            }
    }
}

// A calendar change makes the reminder rows again: a row control the keyboard stood on keeps the focus in its new
// row, so a keyboard user is not thrown out of the list.
TEST_F(WorkbenchOverviewViewTest, ARowFocusedFromTheKeyboardKeepsTheFocusWhenTheRowsAreMadeAgain)
{
    seedAgenda();
    makeOverview();
    Page page = makePage(1000, 244 + 296 + 31 + 36);
    page.host->show();
    settle();
    WorkbenchHomeReminders &reminders = *page.overview->remindersCard();
    ASSERT_GE(reminders.rows().size(), 2u);
    HomeTextButton *open = reminders.rows()[1]->openButton();
    open->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(open->hasFocus());
    Q_EMIT overview->calendarChanged();
    settle();
    ASSERT_GE(reminders.rows().size(), 2u);
    EXPECT_NE(reminders.rows()[1]->openButton(), open) << "the rows were made again";
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(reminders.rows()[1] == focused || reminders.rows()[1]->isAncestorOf(focused))
        << focused->objectName().toStdString();
}

// A calendar change makes the day details' rows again: the control of an agenda row the keyboard stood on (the
// toggle just pressed, the title) keeps the focus in its new row, so completing a to-do does not lose the place.
TEST_F(WorkbenchOverviewViewTest, AnAgendaRowFocusedFromTheKeyboardKeepsTheFocusWhenTheRowsAreMadeAgain)
{
    seedAgenda();
    makeOverview();
    Page page = makePage(1000, 244 + 296 + 31 + 3 * 36);
    page.host->show();
    settle();
    WorkbenchHomeCalendar &card = *page.overview->calendarCard();
    card.todayButton()->click();
    settle();
    ASSERT_EQ(card.agendaRows().size(), 2u);
    struct Case
    {
        const char *name;
        HomeTextButton *(HomeCalendarEntryRow::*control)() const;
    };
    for (const Case &c :
         {Case{"toggle", &HomeCalendarEntryRow::toggle}, Case{"title", &HomeCalendarEntryRow::openButton}}) {
        SCOPED_TRACE(c.name);
        HomeTextButton *before = (card.agendaRows()[1]->*c.control)();
        ASSERT_NE(before, nullptr);
        before->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(before->hasFocus());
        Q_EMIT overview->calendarChanged();
        settle();
        ASSERT_EQ(card.agendaRows().size(), 2u);
        HomeTextButton *after = (card.agendaRows()[1]->*c.control)();
        EXPECT_NE(after, before) << "the rows were made again";
        EXPECT_EQ(QApplication::focusWidget(), after);
    }
}

// An event's leading calendar symbol is no control: a picture read out as "系统日程，只读", never an unavailable
// button to stop on nor a place for the focus, as in the reminders list and in the calendar's day details alike.
TEST_F(WorkbenchOverviewViewTest, AnEventsMarkerIsAPictureAndNoDisabledButton)
{
    makeOverview();
    ZazovoruVoda::CalendarEventItem event;
    event.id = "event-1";
    event.title = "周会";
    event.calendarName = "工作";
    event.start = wallClock.now();
    event.end = ZazovoruVoda::Date::fromUnixSeconds(wallClock.now().unixSeconds() + 3600);
    for (const bool agenda : {false, true}) {
        SCOPED_TRACE(agenda ? "agenda row" : "entry row");
        const ZazovoruVoda::CalendarAgendaEntry entry = ZazovoruVoda::CalendarAgendaEntry::event(event);
        std::unique_ptr<HomeCalendarEntryRow> row = agenda ? std::make_unique<HomeCalendarAgendaRow>(entry, *overview)
                                                           : std::make_unique<HomeCalendarEntryRow>(entry, *overview);
        row->resize(300, 40);
        row->show();
        ASSERT_NE(row->marker(), nullptr);
        QAccessibleInterface *marker = QAccessible::queryAccessibleInterface(row->marker());
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->role(), QAccessible::Graphic);
        EXPECT_EQ(marker->text(QAccessible::Name), QStringLiteral("系统日程，只读"));
        EXPECT_FALSE(marker->state().disabled);
        EXPECT_FALSE(marker->state().focusable);
        EXPECT_EQ(row->marker()->focusPolicy(), Qt::NoFocus);
    }
}

// The day details list times in a column at the right: every digit takes the same width, so "10:00" and "11:10"
// (the same first and last figure) begin at the same place and the column lines up.
TEST_F(WorkbenchOverviewViewTest, AgendaTimesLineUpInAColumn)
{
    makeOverview();
    const auto timeStart = [&](double offsetSeconds, const QString &expected) {
        ZazovoruVoda::CalendarEventItem event;
        event.id = "event-" + std::to_string(int(offsetSeconds));
        event.title = "周会";
        event.calendarName = "工作";
        event.start = ZazovoruVoda::Date::fromUnixSeconds(wallClock.now().unixSeconds() + offsetSeconds);
        event.end = ZazovoruVoda::Date::fromUnixSeconds(event.start.unixSeconds() + 600);
        HomeCalendarAgendaRow row(ZazovoruVoda::CalendarAgendaEntry::event(event), *overview);
        EXPECT_EQ(row.secondaryText(), expected);
        row.resize(300, 36);
        const QImage image = row.grab().toImage();
        // The first column from the title's end that holds ink: where the time begins.
        const QRgb blank = image.pixel(image.width() - 1, 0);
        for (int x = image.width() / 2; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) != qAlpha(blank) || image.pixel(x, y) != blank)
                    return x;
        return -1;
    };
    // The fixture's clock stands at 09:00.
    const int even = timeStart(3600, QStringLiteral("10:00"));
    const int narrow = timeStart(2 * 3600 + 600, QStringLiteral("11:10"));
    ASSERT_GT(even, 0);
    EXPECT_EQ(narrow, even);
}

TEST_F(WorkbenchOverviewViewTest, WelcomeInkFollowsTheArtworkAndReducedMotionStillsTheGreeting)
{
    struct Case
    {
        DarireriAppearance appearance;
        bool ink;
    };
    const Case cases[] = {{DarireriAppearance::mistJade, true},    {DarireriAppearance::peachDune, true},
                          {DarireriAppearance::light, false},      {DarireriAppearance::dark, false},
                          {DarireriAppearance::indigoTide, false}, {DarireriAppearance::amethystNight, false},
                          {DarireriAppearance::system, false}};
    for (const Case &c : cases)
        EXPECT_EQ(WorkbenchHomeWelcome::usesInk(c.appearance), c.ink) << int(c.appearance);
    makeOverview();
    Page page = makePage(1000, 700);
    WorkbenchHomeWelcome &welcome = *page.overview->welcome();
    EXPECT_FALSE(welcome.greeting()->animationAllowed());
    EXPECT_EQ(welcome.dateText(wallClock.now()), QStringLiteral("3月2日 周一"));
    EXPECT_EQ(welcome.weatherText(wallClock.now()), QString::fromStdString(context->weatherSummary()));
    EXPECT_EQ(welcome.greeting()->ink(), QColor(Qt::white));
    // The outlined greeting is one text a screen reader reads, not a nameless drawing area.
    QAccessibleInterface *greeting = QAccessible::queryAccessibleInterface(welcome.greeting());
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->role(), QAccessible::StaticText);
    EXPECT_EQ(greeting->text(QAccessible::Name), QStringLiteral("欢迎你"));
    EXPECT_EQ(welcome.greeting()->objectName(), QStringLiteral("home-welcome"));
    // The date and time button reads out the date and the time it draws.
    auto *dateTime = welcome.findChild<QWidget *>(QStringLiteral("home-date-time"));
    ASSERT_NE(dateTime, nullptr);
    EXPECT_EQ(dateTime->accessibleName(),
              welcome.dateText(wallClock.now()) + QStringLiteral("，") + welcome.timeText(wallClock.now()));
}

/// Qt's animation clock, moved on by the test. Qt adds a driver's time to where its clock stood when the driver
/// started, so the time counts from each start: a driver that stops when its last animation ends and starts again
/// for the next does not count the earlier stretch twice.
class SteppedAnimationDriver final : public QAnimationDriver
{
public:
    qint64 elapsed() const override { return m_steppedTime; }
    void step(qint64 milliseconds)
    {
        m_steppedTime += milliseconds;
        advance();
        QCoreApplication::processEvents();
    }

protected:
    void start() override
    {
        m_steppedTime = 0;
        QAnimationDriver::start();
    }

private:
    /// The animation time the test has stepped through, never the wall clock.
    qint64 m_steppedTime = 0;
};

using QuorvelDarireriTests::PaintCounter;

// The greeting's light runs for a part of each 10-second cycle; the rest of the cycle, and a home page whose
// greeting may not move, run no animation timer and repaint nothing.
TEST_F(WorkbenchOverviewViewTest, TheHomePageRepaintsNothingWhileNothingOnItMoves)
{
    SteppedAnimationDriver driver;
    driver.install();
    makeOverview();
    struct Case
    {
        const char *name;
        bool reduceMotion;
    };
    for (const Case &row : {Case{"the greeting's quiet part", false}, Case{"reduced motion", true}}) {
        SCOPED_TRACE(row.name);
        Page page = makePage(1000, 700, DarireriAppearance::light, true, row.reduceMotion);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.host.get()));
        QApplication::setActiveWindow(page.host.get());
        ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
        WorkbenchOutlinedText *greeting = page.overview->welcome()->greeting();
        ASSERT_EQ(greeting->isAnimating(), !row.reduceMotion);
        // The cycle's clock stands at its start, however long the steps below take.
        greeting->setClock([] { return qint64(0); });
        for (int settle = 0; settle < 5; ++settle)
            driver.step(16);
        PaintCounter counter(page.host.get());
        // Half a second of frames at the cycle's start: the light has not set out yet.
        for (int frame = 0; frame < 30; ++frame)
            driver.step(16);
        EXPECT_FALSE(greeting->isMoving());
        // Qt's animation clock ticks only for a running animation that is not a pause.
        for (const QVariantAnimation *animation : greeting->findChildren<QVariantAnimation *>())
            EXPECT_NE(animation->state(), QAbstractAnimation::Running) << "an animation ticks with nothing to draw";
        EXPECT_EQ(counter.paints, 0);
    }
}

// The pointer over a card fades its tint in over 0.14 s and out again on leaving; with the desktop's Reduce Motion the
// tint comes and goes at once. The press tint never fades, and wins over the hover tint.
TEST_F(WorkbenchOverviewViewTest, HoverTintsFadeInAndOutUnlessTheDesktopReducesMotion)
{
    makeOverview();
    struct Case
    {
        const char *name;
        DarireriAppearance appearance;
        bool light;
        bool reduceMotion;
        bool shortcut;
        /// The full hover tint's alpha; a card's is white, a shortcut's the accent.
        double alpha;
    };
    const Case cases[] = {
        {"card, light", DarireriAppearance::light, true, false, false, 56 / 255.0},
        {"card, dark", DarireriAppearance::dark, false, false, false, 56 / 255.0 * 0.3},
        {"card, reduced motion", DarireriAppearance::light, true, true, false, 56 / 255.0},
        {"shortcut, light", DarireriAppearance::light, true, false, true, 0.08},
        {"shortcut, dark, reduced motion", DarireriAppearance::dark, false, true, true, 0.08 * 0.3},
    };
    // A fade lasts 0.14 s (and the first frame after the pointer moved, which starts Qt's animation clock), shown
    // part way on the frames between.
    const auto expectFaded = [](std::pair<int, bool> fade) {
        EXPECT_GE(fade.first, 140);
        EXPECT_LE(fade.first, 140 + 10);
        EXPECT_TRUE(fade.second);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SteppedAnimationDriver driver;
        driver.install();
        Page page = makePage(1000, 700, c.appearance, c.light);
        WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(page.host.get());
        values.systemReduceMotion = c.reduceMotion;
        WorkbenchEnvironment::apply(page.host.get(), values);
        WorkbenchHomeDeviceCard &card = *page.overview->deviceCard();
        WorkbenchHomeCardButton *button = c.shortcut ? card.shortcuts().front() : card.face();
        const QColor accent = WorkbenchEnvironment::paletteOf(button).accent();
        const QColor full = c.shortcut ? accent : QColor(Qt::white);
        const auto tintAlpha = [&] { return button->currentTint().alphaF(); };
        // Frames of 10 ms on the stepped animation clock (no wall time passes) until the tint has reached
        // `target`: how much animation time the fade took, and whether a frame showed it part way. A fade that
        // never ends stops after 100 frames.
        const auto fade = [&](double target) {
            int steppedTime = 0;
            bool partWay = false;
            for (int frame = 0; frame < 100 && button->hoverAmount() != target; ++frame) {
                driver.step(10);
                steppedTime += 10;
                partWay = partWay || (button->hoverAmount() > 0 && button->hoverAmount() < 1);
            }
            return std::pair(steppedTime, partWay);
        };

        QEnterEvent enter(QPointF(8, 8), QPointF(8, 8), button->mapToGlobal(QPointF(8, 8)));
        QApplication::sendEvent(button, &enter);
        // Qt starts an animation's clock from the event loop.
        QCoreApplication::processEvents();
        EXPECT_TRUE(button->isHovering());
        if (!c.reduceMotion)
            expectFaded(fade(1.0));
        EXPECT_EQ(button->hoverAmount(), 1.0);
        EXPECT_EQ(button->currentTint().rgb(), full.rgb());
        EXPECT_NEAR(tintAlpha(), c.alpha, 0.004);

        // Pressed: the accent at 0.075 at once, whatever the hover.
        button->setDown(true);
        EXPECT_EQ(button->currentTint().rgb(), accent.rgb());
        EXPECT_NEAR(tintAlpha(), 0.075, 0.004);
        button->setDown(false);
        // A pointer pressed on the card and dragged off it keeps the press tint until it is let go.
        const QPointF inside(8, 8);
        const QPointF outside(-40, -40);
        QMouseEvent press(QEvent::MouseButtonPress, inside, button->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        EXPECT_EQ(button->currentTint().rgb(), accent.rgb());
        QMouseEvent drag(QEvent::MouseMove, outside, button->mapToGlobal(outside), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(button, &drag);
        EXPECT_FALSE(button->isDown()) << "Qt counts the button as up off the card";
        EXPECT_EQ(button->currentTint().rgb(), accent.rgb());
        EXPECT_NEAR(tintAlpha(), 0.075, 0.004);
        QMouseEvent release(QEvent::MouseButtonRelease, outside, button->mapToGlobal(outside), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
        EXPECT_EQ(button->currentTint().rgb(), full.rgb()) << "let go, the hover tint is back";

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QCoreApplication::processEvents();
        EXPECT_FALSE(button->isHovering());
        if (!c.reduceMotion) {
            // The tint fades out over the same ease, from where it stands; it does not vanish.
            const auto *animation = button->findChild<QVariantAnimation *>();
            ASSERT_NE(animation, nullptr);
            EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
            EXPECT_EQ(animation->duration(), 140);
            EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::OutCubic);
            EXPECT_EQ(animation->endValue().toDouble(), 0.0);
            EXPECT_NEAR(tintAlpha(), c.alpha, 0.004);
            expectFaded(fade(0.0));
        }
        EXPECT_EQ(button->hoverAmount(), 0.0);
        EXPECT_EQ(tintAlpha(), 0.0);
    }
}

// The battery's row draws the charge and, at its trailing end, the power state ("电源读数不可用" without a reading):
// its element says both.
TEST_F(WorkbenchOverviewViewTest, TheBatteryReadingSaysThePowerStateItDraws)
{
    makeOverview();
    sampleDevice();
    Page page = makePage(1000, 700);
    WorkbenchHomeDeviceCard &device = *page.overview->deviceCard();
    auto *battery = device.findChild<QWidget *>(QStringLiteral("home-battery-percent"));
    ASSERT_NE(battery, nullptr);
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(battery);
    ASSERT_NE(element, nullptr);
    const HomeDeviceReading &reading = overview->deviceReading();
    ASSERT_FALSE(reading.powerText.empty());
    EXPECT_EQ(element->text(QAccessible::Name), QString::fromStdString(reading.batteryText + " " + reading.powerText));
}

// The pointer resting on a reading shows that reading's help: the thermal detail on the temperature row, the fan
// note on the fan row, none elsewhere on the device card; the count of the reminders card explains what it counts.
// Assistive technology finds the card's content, its shortcut bar and the reminders header as elements of their own.
TEST_F(WorkbenchOverviewViewTest, ReadingsShowTheirOwnHelpAndFormTheirOwnElements)
{
    seedAgenda();
    makeOverview();
    sampleDevice();
    Page page = makePage(1000, 700);
    WorkbenchHomeDeviceCard &device = *page.overview->deviceCard();
    WorkbenchHomeReminders &reminders = *page.overview->remindersCard();
    const auto region = [&](const char *identifier) {
        auto *found = device.findChild<QWidget *>(QString::fromLatin1(identifier));
        EXPECT_NE(found, nullptr) << identifier;
        return found;
    };
    QWidget *content = region("home-device-content");
    QWidget *temperatures = region("home-temperature-readout");
    QWidget *fans = region("home-fan-readout");
    ASSERT_TRUE(content && temperatures && fans);
    // A drawn reading is a text to assistive technology, not the toolkit's generic area a reader may pass by.
    for (QWidget *reading : {temperatures, fans})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(reading)->role(), QAccessible::StaticText)
            << reading->objectName().toStdString();
    // The memory bar is a progress bar to assistive technology, as the storage card's bar is, named by its share.
    QWidget *memoryBar = region("home-memory-progress");
    ASSERT_NE(memoryBar, nullptr);
    QAccessibleInterface *memoryReadout = QAccessible::queryAccessibleInterface(memoryBar);
    ASSERT_NE(memoryReadout, nullptr);
    EXPECT_EQ(memoryReadout->role(), QAccessible::ProgressBar);
    EXPECT_EQ(memoryReadout->text(QAccessible::Name),
              QString::fromStdString(overview->deviceReading().memoryProgressLabel));
    EXPECT_TRUE(memoryReadout->text(QAccessible::Name).startsWith(QStringLiteral("运行内存已用比例，")));
    const QString thermal = QString::fromStdString(overview->deviceReading().thermalDetail);
    ASSERT_FALSE(thermal.isEmpty());
    const auto centreIn = [](QWidget *widget, QWidget *within) {
        return widget->mapTo(within, widget->rect().center());
    };
    struct Case
    {
        const char *name;
        QWidget *card;
        QPoint point;
        QString help;
    };
    const Case cases[] = {
        {"temperature row", device.face(), centreIn(temperatures, device.face()), thermal},
        {"fan row", device.face(), centreIn(fans, device.face()),
         QStringLiteral("实际风扇转速；— 表示来源未提供，0 RPM 表示当前停转。")},
        {"device name", device.face(), QPoint(40, 14 + 20 + 11 + 10), QString()},
        {"count badge", &reminders, centreIn(reminders.countBadge(), &reminders),
         QStringLiteral("全部未完成待办，包含逾期与无期限；近期日程另以日历图标显示。")},
        {"footer line", &reminders, QPoint(30, reminders.height() - 24),
         QStringLiteral("日历选择不会筛掉待办；完整列表可在卡片内滚动查看。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QHelpEvent help(QEvent::ToolTip, c.point, c.card->mapToGlobal(c.point));
        QApplication::sendEvent(c.card, &help);
        EXPECT_EQ(help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString(), c.help);
        QToolTip::hideText();
    }
    EXPECT_EQ(reminders.countBadge()->accessibleName(), QStringLiteral("3"));

    EXPECT_EQ(content->parentWidget(), device.face());
    EXPECT_EQ(temperatures->parentWidget(), content);
    QWidget *bar = region("home-device-shortcuts");
    ASSERT_NE(bar, nullptr);
    std::vector<WorkbenchRoute> expected;
    routes.clear();
    for (WorkbenchHomeCardButton *shortcut : device.shortcuts()) {
        EXPECT_EQ(shortcut->parentWidget(), bar);
        QTest::mouseClick(shortcut, Qt::LeftButton, {}, shortcut->rect().center());
    }
    EXPECT_EQ(routes,
              (std::vector<WorkbenchRoute>{WorkbenchRoute::device, WorkbenchRoute::cleaning, WorkbenchRoute::ai}));
    auto *header = reminders.findChild<QWidget *>(QStringLiteral("qz.home.reminders.header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(reminders.addButton()->parentWidget(), header);
    EXPECT_EQ(reminders.countBadge()->parentWidget(), header);

    // The storage and network cards' content are elements inside their buttons, holding the capacity bar and the
    // curve, inside the cards' padding of 14.
    WorkbenchHomeStorageCard &storage = *page.overview->storageCard();
    WorkbenchHomeNetworkCard &network = *page.overview->networkCard();
    auto *storageContent = storage.findChild<QWidget *>(QStringLiteral("home-storage-content"));
    auto *networkContent = network.findChild<QWidget *>(QStringLiteral("home-network-content"));
    ASSERT_TRUE(storageContent && networkContent);
    for (QWidget *face : {storageContent, networkContent})
        EXPECT_EQ(face->geometry(), face->parentWidget()->rect().adjusted(14, 14, -14, -14));
    EXPECT_EQ(storageContent->parentWidget(), &storage);
    auto *progress = storage.findChild<QWidget *>(QStringLiteral("home-storage-progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->parentWidget(), storageContent);
    EXPECT_EQ(progress->mapTo(&storage, QPoint(0, 0)), QPoint(14, 113));
    EXPECT_EQ(networkContent->parentWidget(), &network);
    EXPECT_EQ(network.trend()->parentWidget(), networkContent);
    EXPECT_EQ(network.trend()->mapTo(&network, QPoint(0, 0)), QPoint(14, 14 + 22 + 16 + 53 + 12));
    // The content in between takes nothing from the card: a click on the figures, on the curve or on the footer
    // opens the network page, and the pointer over the curve still reaches it for its readout.
    struct Place
    {
        const char *name;
        QPoint point;
        QWidget *under;
    };
    const Place places[] = {
        {"figures", QPoint(network.width() / 2, 60), networkContent},
        {"curve", network.trend()->mapTo(&network, network.trend()->rect().center()), network.trend()},
        {"footer", QPoint(network.width() / 2, network.height() - 20), networkContent},
    };
    QWindow *window = page.host->windowHandle();
    ASSERT_NE(window, nullptr);
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        routes.clear();
        EXPECT_EQ(network.childAt(place.point), place.under);
        QTest::mouseClick(window, Qt::LeftButton, {}, network.mapTo(page.host.get(), place.point));
        EXPECT_EQ(routes, std::vector<WorkbenchRoute>{WorkbenchRoute::network});
    }
    QTest::mouseMove(window, network.trend()->mapTo(page.host.get(), QPoint(40, 30)));
    EXPECT_TRUE(network.trend()->hover());
    // The card's own help still shows over its content: the content passes the request on.
    const QPoint figures = networkContent->mapFrom(&network, places[0].point);
    QHelpEvent networkHelp(QEvent::ToolTip, figures, networkContent->mapToGlobal(figures));
    QApplication::sendEvent(networkContent, &networkHelp);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("本机全部流量。")));
    QToolTip::hideText();
}

/// Records the area of each paint event the widget receives.
class PaintAreas final : public QObject
{
public:
    explicit PaintAreas(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            areas.push_back(static_cast<QPaintEvent *>(event)->region().boundingRect());
        return false;
    }
    std::vector<QRect> areas;
};

// The light's run repaints at its own pace, not at the screen's, from a timer that wakes once per frame and sleeps
// through the cycle's pauses, and a frame in which only the light moved repaints the light's neighbourhood, not the
// whole greeting (each frame repaints the page's backdrop beneath it): a display-rate light, woken 60 times a
// second by Qt's animation clock, once cost the idle home page several per cent of a core.
TEST_F(WorkbenchOverviewViewTest, TheGreetingsLightRepaintsAtItsOwnPaceAndOnlyWhereItMoves)
{
    makeOverview();
    Page page = makePage(1000, 700, DarireriAppearance::light, true, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.host.get()));
    QApplication::setActiveWindow(page.host.get());
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    WorkbenchOutlinedText *greeting = page.overview->welcome()->greeting();
    ASSERT_TRUE(greeting->isAnimating());
    qint64 now = 0;
    greeting->setClock([&now] { return now; });
    auto *frames = greeting->findChild<QTimer *>(QStringLiteral("welcome-light-stroke"));
    ASSERT_NE(frames, nullptr);
    QCoreApplication::processEvents();
    PaintAreas painted(greeting);
    // One whole cycle and the next one's start, the clock moved to each moment the timer asks for.
    const int movingStartMs = qRound(WorkbenchOutlinedText::movingStart * WorkbenchOutlinedText::cycleMs);
    const int movingEndMs = qRound(WorkbenchOutlinedText::movingEnd * WorkbenchOutlinedText::cycleMs);
    int wakeups = 0;
    int shortestMovingWait = WorkbenchOutlinedText::cycleMs;
    while (now < WorkbenchOutlinedText::cycleMs + movingStartMs) {
        ASSERT_TRUE(frames->isActive()) << "the cycle's timer stopped at " << now;
        const int wait = frames->interval();
        ASSERT_GT(wait, 0);
        const int time = int(now % WorkbenchOutlinedText::cycleMs);
        if (time >= movingStartMs && time + wait < movingEndMs)
            shortestMovingWait = std::min(shortestMovingWait, wait);
        now += wait;
        QTimerEvent tick(frames->timerId());
        QCoreApplication::sendEvent(frames, &tick);
        QCoreApplication::processEvents();
        ++wakeups;
    }
    const int movingMs = movingEndMs - movingStartMs;
    const auto frameCount = int(painted.areas.size());
    EXPECT_GE(shortestMovingWait, 60) << "the light draws more than 16 frames a second";
    EXPECT_LE(frameCount, movingMs * 16 / 1000 + 3) << "the light draws more than 16 frames a second";
    EXPECT_GE(frameCount, movingMs / WorkbenchOutlinedText::frameMs / 2) << "the light no longer moves smoothly";
    EXPECT_LE(wakeups, movingMs / WorkbenchOutlinedText::frameMs + 4) << "the timer wakes without a frame to draw";
    const auto partial = std::count_if(painted.areas.begin(), painted.areas.end(),
                                       [greeting](const QRect &area) { return area != greeting->rect(); });
    EXPECT_GT(partial, frameCount / 3) << "every frame repaints the whole greeting";
    EXPECT_NEAR(greeting->paintedFrame().outlineOpacity, WorkbenchOutlinedText::frameAt(0).outlineOpacity, 0.006)
        << "the pause after the moving part shows the cycle's resting frame";
}

/// Counts the paint events each of the given widgets receives itself.
class OwnPaints final : public QObject
{
public:
    explicit OwnPaints(std::initializer_list<QWidget *> widgets)
    {
        for (QWidget *widget : widgets)
            widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

/// The largest difference of one channel between two pictures of one size; 256 when the sizes differ.
int largestDifference(const QImage &first, const QImage &second)
{
    if (first.size() != second.size())
        return 256;
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// The greeting's light runs over the page's artwork. Each of its frames once painted every layer beneath the light's
// band again (the artwork, the page, the welcome column); those layers are kept in a picture instead, and a frame
// draws the picture and the light. The picture shows what lies beneath, and is taken afresh after whatever changes
// that: the window resized, another look, the greeting moved.
TEST_F(WorkbenchOverviewViewTest, TheGreetingsLightDrawsOverAKeptPictureOfTheLayersBeneath)
{
    LitGreeting lit;
    ASSERT_NO_FATAL_FAILURE(showLitGreeting(DarireriAppearance::light, lit));
    Page &page = lit.page;
    HomeGreetingText *greeting = lit.greeting;
    QTimer *frames = lit.frames;
    qint64 &now = lit.now;
    const auto settle = &WorkbenchOverviewViewTest::settleTurns;
    // What lies under the greeting, drawn without it.
    const auto beneath = [&] {
        greeting->hide();
        settle();
        const QRect area(greeting->mapTo(page.host.get(), QPoint(0, 0)), greeting->size());
        const QImage image = page.host->grab(area).toImage();
        greeting->show();
        settle();
        return image;
    };
    settle();
    ASSERT_TRUE(greeting->drawsKeptBackdrop()) << "the first showing keeps no picture of the layers beneath";
    {
        const QImage kept = greeting->keptBackdrop().toImage();
        const QImage reference = beneath();
        EXPECT_LE(largestDifference(kept, reference), 2) << "the kept picture is not what lies beneath";
    }

    // A whole cycle of the light and the next one's start.
    OwnPaints layers({page.host.get(), page.overview, page.overview->welcome()});
    PaintAreas painted(greeting);
    const int captures = greeting->backdropCaptures();
    const int movingStartMs = qRound(WorkbenchOutlinedText::movingStart * WorkbenchOutlinedText::cycleMs);
    while (now < WorkbenchOutlinedText::cycleMs + movingStartMs) {
        ASSERT_TRUE(frames->isActive());
        now += frames->interval();
        QTimerEvent tick(frames->timerId());
        QCoreApplication::sendEvent(frames, &tick);
        QCoreApplication::processEvents();
    }
    ASSERT_GE(painted.areas.size(), 20u) << "the light did not run";
    EXPECT_TRUE(greeting->drawsKeptBackdrop());
    // Once per cycle the picture is taken again (each taking paints each layer once), for a change beneath that
    // nothing announces.
    const int retaken = greeting->backdropCaptures() - captures;
    EXPECT_LE(retaken, 1);
    EXPECT_LE(layers.paints, 3 * retaken) << "the light's frames paint the layers beneath again";

    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the window resized", [&] { page.host->resize(page.host->width() + 40, page.host->height() + 30); }},
        {"another look",
         [&] {
             WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(page.host.get());
             values.appearance = DarireriAppearance::dark;
             values.systemLight = false;
             WorkbenchEnvironment::apply(page.host.get(), values);
         }},
        {"the greeting moved", [&] { greeting->move(greeting->pos() + QPoint(12, 4)); }},
        {"the welcome column moved",
         [&] { page.overview->welcome()->move(page.overview->welcome()->pos() + QPoint(0, 9)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = greeting->keptBackdrop().toImage();
        const int taken = greeting->backdropCaptures();
        c.change();
        settle();
        EXPECT_TRUE(greeting->drawsKeptBackdrop());
        EXPECT_GT(greeting->backdropCaptures(), taken) << "the picture was not taken again";
        const QImage kept = greeting->keptBackdrop().toImage();
        EXPECT_LE(largestDifference(kept, beneath()), 2) << "the kept picture is not what lies beneath now";
        EXPECT_GT(largestDifference(kept, before), 2) << "the change did not change what lies beneath";
    }

    // A greeting whose light stops is painted as any widget is, the layers beneath by Qt.
    page.overview->welcome()->setReduceMotion(true);
    settle();
    EXPECT_FALSE(greeting->isAnimating());
    EXPECT_FALSE(greeting->drawsKeptBackdrop());
    const int still = greeting->backdropCaptures();
    greeting->update();
    settle();
    EXPECT_FALSE(greeting->drawsKeptBackdrop());
    EXPECT_EQ(greeting->backdropCaptures(), still);
}

// The light's frames repaint only its neighbourhood, each over the part of the kept picture it exposes: what the
// display shows after a run of such partial frames is what one whole paint of the same frame draws, the picture's
// part at its place and nothing of the frames before left behind.
TEST_F(WorkbenchOverviewViewTest, TheGreetingsPartialFramesShowWhatAWholePaintOfTheFrameDraws)
{
    LitGreeting lit;
    ASSERT_NO_FATAL_FAILURE(showLitGreeting(DarireriAppearance::dark, lit));
    Page &page = lit.page;
    HomeGreetingText *greeting = lit.greeting;
    QTimer *frames = lit.frames;
    qint64 &now = lit.now;
    const auto settle = &WorkbenchOverviewViewTest::settleTurns;
    settle();
    ASSERT_TRUE(greeting->drawsKeptBackdrop());
    const QRect area(greeting->mapTo(page.host.get(), QPoint(0, 0)), greeting->size());
    PaintAreas painted(greeting);
    // Moments of the light's run: rising, at its brightest, fading, and the breath's last step after it.
    for (const int until : {1600, 2600, 4700, 5400}) {
        SCOPED_TRACE(until);
        while (now < until) {
            ASSERT_TRUE(frames->isActive());
            now += frames->interval();
            QTimerEvent tick(frames->timerId());
            QCoreApplication::sendEvent(frames, &tick);
            settle();
        }
        ASSERT_TRUE(greeting->drawsKeptBackdrop());
        // The window system's copy, as the frames left it: read back over the connection that sent them.
        const QImage shown = page.host->windowHandle()
                                 ->screen()
                                 ->grabWindow(page.host->winId(), area.x(), area.y(), area.width(), area.height())
                                 .toImage();
        const QImage whole = page.host->grab(area).toImage();
        EXPECT_LE(largestDifference(shown, whole), 2);
    }
    const bool partial = std::any_of(painted.areas.begin(), painted.areas.end(),
                                     [&](const QRect &rect) { return rect != greeting->rect(); });
    EXPECT_TRUE(partial) << "no frame repainted part of the greeting only";
}

// The welcome line reads its texts at each tick of its clock, and draws again only what reads differently: its
// greeting, date, time and shadowed weather line were once all drawn again every second.
TEST_F(WorkbenchOverviewViewTest, TheWelcomeLineDrawsAgainOnlyWhatChangedAtEachTick)
{
    makeOverview();
    Page page = makePage(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.host.get()));
    WorkbenchHomeWelcome *welcome = page.overview->welcome();
    auto *ticker = welcome->findChild<MinuteTicker *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(ticker, nullptr);
    auto *second = ticker->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(second, nullptr);
    const auto tick = [second] {
        QTimerEvent event(second->timerId());
        QCoreApplication::sendEvent(second, &event);
        QCoreApplication::processEvents();
    };
    tick();
    PaintCounter painted(welcome);
    for (int seconds = 0; seconds < 3; ++seconds)
        tick();
    EXPECT_EQ(painted.paints, 0) << "seconds that change no text draw the welcome line or its greeting again";
    wallClock.set(ZazovoruVoda::Date::fromUnixSeconds(wallClock.now().unixSeconds() + 60));
    tick();
    EXPECT_GT(painted.paints, 0) << "a new minute shows";

    // The last second of a minute, then the first of the next: the one second that turns the minute shows it.
    wallClock.set(ZazovoruVoda::Date::fromUnixSeconds(std::floor(wallClock.now().unixSeconds() / 60) * 60 + 59));
    tick();
    painted.paints = 0;
    tick();
    EXPECT_EQ(painted.paints, 0);
    wallClock.set(ZazovoruVoda::Date::fromUnixSeconds(wallClock.now().unixSeconds() + 1));
    tick();
    EXPECT_GT(painted.paints, 0) << "the second that turns the minute does not show it";

    // The workbench closed: the page's clock wakes nothing until the page is shown again.
    page.host->hide();
    EXPECT_FALSE(ticker->isRunning());
    page.host->show();
    EXPECT_TRUE(ticker->isRunning());
}

// The device model announces each sample, its traffic and its processes; the device card is drawn again only when
// what it shows changed, not with every announcement.
TEST_F(WorkbenchOverviewViewTest, TheDeviceCardRepaintsOnlyWhenItsReadingChanges)
{
    makeOverview();
    Page page = makePage(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.host.get()));
    auto *card = page.host->findChild<WorkbenchHomeDeviceCard *>();
    ASSERT_NE(card, nullptr);
    QCoreApplication::processEvents();
    PaintCounter counter(card->face());
    for (int announcement = 0; announcement < 3; ++announcement) {
        Q_EMIT device->changed();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0) << "announcements that change nothing it shows repaint the device card";
}

// The device face lies over the page's artwork, so each repaint paints every layer beneath it too: a sample that
// changes one reading repaints that reading's row, with its glyphs' overhang, and nothing of the rows around it; a
// change of the header or the identity repaints the whole face, and one of the spoken texts alone nothing.
TEST(WorkbenchHomeDeviceCardTest, ASampleRepaintsOnlyTheRowsOfTheReadingsItChanged)
{
    HomeDeviceReading base;
    base.deviceName = "ThinkPad X1";
    base.chipName = "Intel Core i7";
    base.statusTitle = "正常";
    base.cpuText = "48°C";
    base.gpuText = "—";
    base.fanText = "1200 / —";
    base.batteryText = "80%";
    base.powerText = "使用电池";
    base.hasMemory = true;
    base.memoryText = "8.1 GB / 16 GB";
    base.pressureText = "压力正常";
    base.memoryFraction = 0.51;
    base.summary = "这台电脑，正常";
    constexpr int width = 348;
    // Where the face draws each row (inside its padding of 14): the readings' elements stand at these places.
    enum Row { temperatures, fans, power, memory, bar };
    const QRect rows[] = {
        {14, 99, 320, 16}, {14, 124, 320, 15}, {14, 148, 320, 16}, {14, 177, 320, 15}, {14, 199, 320, 5}};
    struct Case
    {
        const char *name;
        std::function<void(HomeDeviceReading &)> change;
        std::vector<Row> repainted;
        bool whole = false;
    };
    const Case cases[] = {
        {"the memory bar moved", [](HomeDeviceReading &r) { r.memoryFraction = 0.52; }, {bar}},
        {"the processor warmed", [](HomeDeviceReading &r) { r.cpuText = "52°C"; }, {temperatures}},
        {"the processor's tone", [](HomeDeviceReading &r) { r.cpuTone = HomeTone::warning; }, {temperatures}},
        {"the fan sped up", [](HomeDeviceReading &r) { r.fanText = "1800 / —"; }, {fans}},
        {"the charger plugged in", [](HomeDeviceReading &r) { r.pluggedIn = true; }, {power}},
        {"the power line", [](HomeDeviceReading &r) { r.powerText = "正在充电"; }, {power}},
        {"the memory used", [](HomeDeviceReading &r) { r.memoryText = "9.0 GB / 16 GB"; }, {memory}},
        {"the memory pressure's tone colours the bar too",
         [](HomeDeviceReading &r) { r.pressureTone = HomeTone::danger; },
         {memory, bar}},
        {"two readings at once",
         [](HomeDeviceReading &r) {
             r.gpuText = "40°C";
             r.memoryFraction = 0.6;
         },
         {temperatures, bar}},
        {"the status", [](HomeDeviceReading &r) { r.statusTitle = "偏热"; }, {}, true},
        {"the machine's name", [](HomeDeviceReading &r) { r.deviceName = "ThinkPad X13"; }, {}, true},
        {"only the spoken summary", [](HomeDeviceReading &r) { r.summary = "这台电脑，偏热"; }, {}},
        {"only the thermal detail", [](HomeDeviceReading &r) { r.thermalDetail = "CPU 封装"; }, {}},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        HomeDeviceReading after = base;
        item.change(after);
        const QRegion area = WorkbenchHomeDeviceCard::changedArea(base, after, width);
        if (item.whole) {
            EXPECT_EQ(area, QRegion(0, 0, width, WorkbenchHomeDeviceCard::faceHeight));
            continue;
        }
        for (int row = temperatures; row <= bar; ++row) {
            const bool expected =
                std::find(item.repainted.begin(), item.repainted.end(), Row(row)) != item.repainted.end();
            // A repainted row is covered with room for its glyphs above and below; the others are not touched.
            const QRect room = rows[row].adjusted(0, -2, 0, 2);
            EXPECT_EQ(area.intersected(room) == QRegion(room), expected) << "row " << row;
            EXPECT_EQ(area.intersects(rows[row]), expected) << "row " << row;
        }
        EXPECT_FALSE(area.intersects(QRect(0, 0, width, 96))) << "the header and the identity were repainted";
    }
}

// The network card and its curve lie over the page's artwork, so each of their repaints paints every layer beneath
// them; they once repainted at every announcement of the device model (three for each sample). They are drawn
// again when what they show moves: a new reading, a point of the history, the clock a second on while no point
// is fresh (here there is none).
TEST_F(WorkbenchOverviewViewTest, TheNetworkCardRepaintsOnlyWhenWhatItShowsMoves)
{
    makeOverview();
    Page page = makePage(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.host.get()));
    auto *card = page.host->findChild<WorkbenchHomeNetworkCard *>();
    ASSERT_NE(card, nullptr);
    QCoreApplication::processEvents();
    PaintCounter curve(card->trend());
    PaintCounter face(card);
    for (int announcement = 0; announcement < 3; ++announcement) {
        Q_EMIT device->changed();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(curve.paints, 0) << "announcements that change nothing it shows repaint the curve";
    EXPECT_EQ(face.paints, 0) << "announcements that change nothing it shows repaint the card";

    // A second later the curve has slid on.
    wallClock.set(ZazovoruVoda::Date::fromUnixSeconds(std::floor(wallClock.now().unixSeconds()) + 1));
    Q_EMIT device->changed();
    QCoreApplication::processEvents();
    EXPECT_GE(curve.paints, 1) << "the curve stood still while the clock moved on";
}

// The card lies over the page's artwork, so each of its repaints paints every layer beneath it: a sample repaints
// only the rows whose texts it changed. The window then shows what a whole paint of the card draws.
TEST_F(WorkbenchOverviewViewTest, TheNetworkCardsRowRepaintsShowWhatAWholePaintOfTheCardDraws)
{
    makeOverview();
    Page page = makePage(1000, 700, DarireriAppearance::dark, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.host.get()));
    auto *card = page.host->findChild<WorkbenchHomeNetworkCard *>();
    ASSERT_NE(card, nullptr);
    sampleDevice();
    settleTurns();
    const QRect area(card->mapTo(page.host.get(), QPoint(0, 0)), card->size());
    PaintAreas painted(card);
    const QString status = card->statusTitle();
    // Rates of each magnitude, and back to the first: the texts widen, narrow and change their units.
    std::vector<QRect> sampled;
    for (const std::uint64_t bytes : {2'500'000ull, 48'000ull, 900'000'000ull, 1000ull}) {
        SCOPED_TRACE(bytes);
        liveSampler.bytesPerSample = bytes;
        deviceClock.advance(2);
        settleDevice();
        settleTurns();
        sampled.insert(sampled.end(), painted.areas.begin(), painted.areas.end());
        const QImage onScreen = page.host->windowHandle()
                                    ->screen()
                                    ->grabWindow(page.host->winId(), area.x(), area.y(), area.width(), area.height())
                                    .toImage();
        // A grab paints the whole card anew.
        const QImage whole = page.host->grab(area).toImage();
        painted.areas.clear();
        EXPECT_LE(largestDifference(onScreen, whole), 2);
    }
    EXPECT_FALSE(sampled.empty()) << "no sample repainted the card";
    ASSERT_EQ(card->statusTitle(), status);
    const QRect header(14, 14, card->width() - 28, 22);
    EXPECT_TRUE(std::none_of(sampled.begin(), sampled.end(), [&](const QRect &rect) {
        return rect.intersects(header);
    })) << "a sample that changed the rates repainted the card's header";

    const struct
    {
        const char *name;
        WorkbenchHomeNetworkCard::Shown after;
        std::vector<int> rowTops;
    } cases[] = {
        {"the rates", {"采集中", "2.4 MB/s", "1.2 MB/s", "今日 3 MB"}, {52}},
        {"the upload alone", {"采集中", "1.0 KB/s", "9 B/s", "今日 3 MB"}, {52}},
        {"the status", {"读取中", "1.0 KB/s", "500 B/s", "今日 3 MB"}, {14}},
        {"the day's total", {"采集中", "1.0 KB/s", "500 B/s", "今日 4 MB"}, {card->height() - 29}},
        {"nothing", {"采集中", "1.0 KB/s", "500 B/s", "今日 3 MB"}, {}},
    };
    const WorkbenchHomeNetworkCard::Shown before{"采集中", "1.0 KB/s", "500 B/s", "今日 3 MB"};
    const QRect curve = card->trend()->geometry().translated(14, 14);
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        const QRegion changed = WorkbenchHomeNetworkCard::changedArea(before, item.after, card->size());
        for (const int top : {14, 52, card->height() - 29}) {
            const bool expected = std::find(item.rowTops.begin(), item.rowTops.end(), top) != item.rowTops.end();
            EXPECT_EQ(changed.intersects(QRect(20, top, card->width() - 40, 10)), expected) << "row at " << top;
        }
        EXPECT_FALSE(changed.intersects(curve.adjusted(0, 4, 0, -4))) << "the curve is a widget of its own";
    }
}

} // namespace
} // namespace WorkbenchOverviewViewTestCases
