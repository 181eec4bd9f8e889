// The home page as widgets over the real models: where each section lands in every arrangement, that the cards
// lead to their pages, what assistive technologies read, and renders of each arrangement in light and dark at 2x.
#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/HomePage/HomeCalendarEntryRow.h"
#include "QuorvelDarireri/HomePage/HomeStorageFigures.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCalendar.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeDeviceCard.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeNetworkCard.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeReminders.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeStorageCard.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeWelcome.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverview.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include "HomePageFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAnimationDriver>
#include <QApplication>
#include <QPaintEvent>
#include <QSequentialAnimationGroup>
#include <QTest>
#include <QVariantAnimation>
#include <algorithm>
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

    void seedAgenda()
    {
        auto rent = localReminder("A", "交房租", timedDue(2026, 3, 2, 18, 30));
        auto report = localReminder("B", "写周报", timedDue(2026, 3, 4, 9, 0));
        auto milk = localReminder("C", "买牛奶");
        auto done = localReminder("D", "取快递", timedDue(2026, 3, 2, 8, 0));
        done.isCompleted = true;
        done.completedAt = clock;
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
        EXPECT_EQ(accessible->text(QAccessible::Name), c.label);
        EXPECT_TRUE(accessible->text(QAccessible::Value).startsWith(c.valueStart))
            << accessible->text(QAccessible::Value).toStdString();
    }
    EXPECT_EQ(home.objectName(), QStringLiteral("qz.page.home"));
    EXPECT_EQ(home.storageCard()->objectName(), QStringLiteral("home-open-cleaning"));
    EXPECT_EQ(home.networkCard()->trend()->accessibleName(),
              QStringLiteral("本机全部上下行，最近 60 秒真实曲线，共 0 个有效采样；缺口不补线"));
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

    const auto selected = std::find_if(card.dayButtons().begin(), card.dayButtons().end(),
                                       [](const HomeTextButton *button) { return button->isChecked(); });
    ASSERT_NE(selected, card.dayButtons().end());
    QAccessibleInterface *day = QAccessible::queryAccessibleInterface(*selected);
    EXPECT_TRUE(day->state().checked);
    EXPECT_EQ(day->text(QAccessible::Description), QStringLiteral("已选择"));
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
    EXPECT_EQ(welcome.dateText(clock), QStringLiteral("3月2日 周一"));
    EXPECT_EQ(welcome.weatherText(clock), QString::fromStdString(context->weatherSummary()));
    EXPECT_EQ(welcome.greeting()->ink(), QColor(Qt::white));
}

/// Qt's animation clock, moved on by the test.
class SteppedAnimationDriver final : public QAnimationDriver
{
public:
    qint64 elapsed() const override { return m_elapsed; }
    void step(qint64 milliseconds)
    {
        m_elapsed += milliseconds;
        advance();
        QCoreApplication::processEvents();
    }

private:
    qint64 m_elapsed = 0;
};

/// Counts the paint events of a widget and everything in it.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *root)
    {
        root->installEventFilter(this);
        for (QWidget *child : root->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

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

// The light's run repaints at its own pace, not at the screen's, and a frame in which only the light moved repaints
// the light's neighbourhood, not the whole greeting (each frame repaints the page's backdrop beneath it): a
// display-rate light once cost the idle home page 4 % of a core.
TEST_F(WorkbenchOverviewViewTest, TheGreetingsLightRepaintsAtItsOwnPaceAndOnlyWhereItMoves)
{
    SteppedAnimationDriver driver;
    driver.install();
    makeOverview();
    Page page = makePage(1000, 700, DarireriAppearance::light, true, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.host.get()));
    QApplication::setActiveWindow(page.host.get());
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    WorkbenchOutlinedText *greeting = page.overview->welcome()->greeting();
    ASSERT_TRUE(greeting->isAnimating());
    auto *cycle = greeting->findChild<QSequentialAnimationGroup *>(QStringLiteral("welcome-light-stroke"));
    ASSERT_NE(cycle, nullptr);
    PaintAreas painted(greeting);
    // One whole cycle at 60 frames a second (the stepped clock holds Qt's own still; the pauses run on timers of
    // their own, so the cycle is moved by hand).
    for (int time = 0; time <= WorkbenchOutlinedText::cycleMs; time += 16) {
        cycle->setCurrentTime(time);
        QCoreApplication::processEvents();
    }
    const int movingMs = qRound((WorkbenchOutlinedText::movingEnd - WorkbenchOutlinedText::movingStart) *
                                WorkbenchOutlinedText::cycleMs);
    const auto frames = int(painted.areas.size());
    EXPECT_LE(frames, movingMs / WorkbenchOutlinedText::frameMs + 3) << "the light repaints at the screen's rate";
    EXPECT_GE(frames, movingMs / WorkbenchOutlinedText::frameMs / 2) << "the light no longer moves smoothly";
    const auto partial = std::count_if(painted.areas.begin(), painted.areas.end(),
                                       [greeting](const QRect &area) { return area != greeting->rect(); });
    EXPECT_GT(partial, frames / 3) << "every frame repaints the whole greeting";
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

} // namespace
} // namespace WorkbenchOverviewViewTestCases
