// The records page's day and week details over a real device model and traffic records made for each case: the
// day's coverage bar drawn as the share of the day that was sampled, the week's day bars as shares of its largest
// day, and the table's pager buttons as the compact push buttons they are, named for accessibility; with renders.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/NetworkPage/NetworkBarShare.h"
#include "QuorvelDarireri/NetworkPage/NetworkLedgerFixture.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageViews.h"
#include "QuorvelDarireri/NetworkPage/NetworkRecordsPage.h"
#include "QuorvelDarireri/NetworkPage/NetworkWeekDayColumn.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceCalendar;
using ZazovoruVoda::NetworkTrafficGrain;

namespace NetworkRecordsDetailTestCases {

namespace {

const DeviceCalendar &shanghai()
{
    static const DeviceCalendar calendar = DeviceCalendar::ledger("Asia/Shanghai");
    return calendar;
}

struct DayRecord
{
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    double covered = 0;
};

} // namespace

class NetworkRecordsDetailTest : public DeviceStatusModelFixture
{
protected:
    void SetUp() override
    {
        makeModel();
        model->setShowingNetworkHistory(true);
        today = *shanghai().startOfDay(model->currentTrafficSummary().measuredAt);
    }

    /// The day `daysAgo` before today.
    Date dayBefore(int daysAgo) const
    {
        return *shanghai().adding(ZazovoruVoda::DeviceCalendarUnit::day, -daysAgo, today);
    }

    /// Records of every scope holding exactly these days, by how many days before today each lies.
    void record(const std::map<int, DayRecord> &days)
    {
        ledger = ZazovoruVoda::DeviceTrafficLedger(dayBefore(60), "Asia/Shanghai");
        for (auto &[scope, network] : ledger.scopes) {
            (void)scope;
            for (const auto &[ago, figures] : days) {
                const Date day = dayBefore(ago);
                ZazovoruVoda::DeviceNetworkDay entry;
                entry.received = figures.received;
                entry.sent = figures.sent;
                entry.coveredSeconds = figures.covered;
                entry.firstSample = day.addingSeconds(60);
                entry.lastSample = day.addingSeconds(60 + figures.covered);
                network.days[ZazovoruVoda::DeviceNetworkLedger::dayKey(day, shanghai())] = entry;
            }
        }
    }

    NetworkRecordsPage *showPage()
    {
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new NetworkRecordsPage(
            *model, [] {},
            [this](ZazovoruVoda::DeviceTrafficScope scope, const ZazovoruVoda::NetworkTrafficPeriod &period,
                   const std::optional<ZazovoruVoda::DeviceDateInterval> &range, bool archives) {
                return ledger.historyWindow(scope, period, range, archives, model->currentTrafficSummary().measuredAt);
            });
        layout->addWidget(page);
        host->resize(1100, 1100);
        host->show();
        pump();
        return page;
    }

    void open(NetworkRecordsPage &page, NetworkTrafficGrain grain, Date at)
    {
        page.openDetail(grain, page.window().clippedRange(grain, at));
        pump();
    }

    void pump()
    {
        settle();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// The day detail's coverage bar of the day `daysAgo` before today, drawn at 2x.
    QImage coverageBar(int daysAgo)
    {
        model->setShowingNetworkHistory(false);
        model->setShowingNetworkHistory(true);
        NetworkRecordsPage *page = showPage();
        open(*page, NetworkTrafficGrain::day, dayBefore(daysAgo));
        auto *bar = page->findChild<WBProgress *>(QStringLiteral("qz.network.history.coverage"));
        return bar != nullptr ? KitRender::grab(bar, 2) : QImage();
    }

    Date today;
    ZazovoruVoda::DeviceTrafficLedger ledger;
    std::unique_ptr<QWidget> host;
};

// The bar is the share of the calendar day that was sampled: two hours of a day fill a twelfth of it, not the whole
// bar (as a bar given that share times 100 did), and more sampled time than the day holds fills it all.
TEST_F(NetworkRecordsDetailTest, TheDayCoverageBarFillsTheSampledShareOfTheDay)
{
    record({{3, {1'000'000, 1'000'000, 2 * 3600.0}},
            {4, {1'000'000, 1'000'000, 6 * 3600.0}},
            {5, {1'000'000, 1'000'000, 12 * 3600.0}},
            {6, {1'000'000, 1'000'000, 23.5 * 3600}},
            {7, {1'000'000, 1'000'000, 30 * 3600.0}}});
    const QImage empty = coverageBar(2);
    ASSERT_FALSE(empty.isNull()) << "a day without records still shows its coverage bar";
    struct Case
    {
        const char *name;
        int daysAgo;
        double share;
        const char *spoken;
    };
    const Case cases[] = {
        {"two hours", 3, 2.0 / 24, "8%"},          {"a quarter", 4, 0.25, "25%"},
        {"half the day", 5, 0.5, "50%"},           {"nearly all of it", 6, 23.5 / 24, "97%"},
        {"more than the day holds", 7, 1, "100%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage bar = coverageBar(c.daysAgo);
        ASSERT_EQ(bar.size(), empty.size());
        EXPECT_NEAR(NetworkBarShare::filled(bar, empty), c.share, 0.012);
        // A screen reader hears the bar as the progress bar it draws, its share as its value.
        auto *progress = host->findChild<WBProgress *>(QStringLiteral("qz.network.history.coverage"));
        ASSERT_NE(progress, nullptr);
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(progress);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->role(), QAccessible::ProgressBar);
        EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("采集覆盖"));
        EXPECT_EQ(element->text(QAccessible::Value), QString::fromUtf8(c.spoken));
    }
}

// Each day of the week stands in a column with its bar drawn as its share of the week's largest day, 56 points at
// most; a day without a record reads "未采集" and cannot be opened; a week of days that moved no bytes draws no bars.
TEST_F(NetworkRecordsDetailTest, TheWeekDetailDrawsEachDaysBar)
{
    struct Case
    {
        const char *name;
        std::map<int, DayRecord> days;
        // The bar heights in points of the week's seven days, oldest first; none: the day has no record.
        std::vector<std::optional<double>> heights;
    };
    // A week well before today, Monday to Sunday: the days of its Monday and the six after.
    const ZazovoruVoda::DeviceDateInterval week =
        *shanghai().interval(ZazovoruVoda::DeviceCalendarUnit::weekOfYear, dayBefore(20));
    int monday = 0;
    while (dayBefore(monday) > week.start)
        ++monday;
    const Case cases[] = {
        {"the largest day fills the track, the others their share",
         {{monday, {400, 400, 3600}},
          {monday - 1, {200, 200, 3600}},
          {monday - 2, {100, 100, 3600}},
          {monday - 4, {600, 200, 3600}},
          {monday - 6, {0, 0, 3600}}},
         {56, 28, 14, std::nullopt, 56, std::nullopt, 0}},
        {"days that moved nothing",
         {{monday, {0, 0, 3600}}, {monday - 3, {0, 0, 3600}}},
         {0, std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        record(c.days);
        model->setShowingNetworkHistory(false);
        model->setShowingNetworkHistory(true);
        NetworkRecordsPage *page = showPage();
        open(*page, NetworkTrafficGrain::week, dayBefore(monday));
        ASSERT_EQ(model->networkHistoryPage().detail, NetworkTrafficGrain::week);
        std::vector<NetworkWeekDayColumn *> columns;
        for (auto *column : page->findChildren<NetworkWeekDayColumn *>())
            if (column->isVisibleTo(page))
                columns.push_back(column);
        std::sort(columns.begin(), columns.end(), [page](QWidget *a, QWidget *b) {
            return a->mapTo(page, QPoint()).x() < b->mapTo(page, QPoint()).x();
        });
        ASSERT_EQ(columns.size(), c.heights.size());
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(page);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            SCOPED_TRACE(i);
            NetworkWeekDayColumn *column = columns[i];
            EXPECT_EQ(column->isEnabled(), c.heights[i].has_value());
            EXPECT_EQ(column->accessibleName().endsWith(QStringLiteral("未采集")), !c.heights[i].has_value());
            const double expected = c.heights[i].value_or(0);
            EXPECT_NEAR(column->barHeight(), expected, 0.01);
            // What is drawn: the accent rises from the track's foot as high as the bar.
            const QImage drawn = KitRender::grab(column, 2);
            const QRectF track = column->trackRect();
            EXPECT_NEAR(track.height(), 56, 0.01);
            EXPECT_NEAR(track.width(), 10, 0.01);
            const int x = static_cast<int>(track.center().x() * 2);
            int accent = 0;
            for (int y = static_cast<int>(track.top() * 2); y < static_cast<int>(track.bottom() * 2); ++y) {
                const QColor pixel = drawn.pixelColor(x, y);
                const QColor wanted = palette.accent();
                if (std::abs(pixel.red() - wanted.red()) + std::abs(pixel.green() - wanted.green()) +
                        std::abs(pixel.blue() - wanted.blue()) <
                    40)
                    ++accent;
            }
            EXPECT_NEAR(accent / 2.0, expected, 1.0);
        }
        const auto first = std::find_if(columns.begin(), columns.end(),
                                        [](NetworkWeekDayColumn *column) { return column->isEnabled(); });
        ASSERT_NE(first, columns.end());
        // A day reached by Tab wears one ring, the one it draws itself: the workbench's ring leaves it alone.
        WorkbenchFocusRing::cover(host.get());
        QApplication::setActiveWindow(host.get());
        (*first)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE((*first)->hasFocus());
        EXPECT_EQ(WorkbenchFocusRing::ringed(), nullptr);
        // An opened day shows its own detail.
        (*first)->click();
        pump();
        EXPECT_EQ(model->networkHistoryPage().detail, NetworkTrafficGrain::day);
    }
}

// The pager's buttons are compact push buttons that show a chevron and say "上一页" and "下一页"; each turns one page
// and stops at its end.
TEST_F(NetworkRecordsDetailTest, ThePagerButtonsAreNamedCompactButtons)
{
    std::map<int, DayRecord> days;
    for (int ago = 1; ago <= 14; ++ago)
        days[ago] = {1'000'000, 500'000, 3600};
    record(days);
    NetworkRecordsPage *page = showPage();
    struct Case
    {
        const char *identifier;
        const char *name;
        const char *symbol;
    };
    const Case cases[] = {{"qz.network.history.previous", "上一页", "chevron.left"},
                          {"qz.network.history.next", "下一页", "chevron.right"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier);
        auto *button = page->findChild<WBButton *>(QString::fromLatin1(c.identifier));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(c.name));
        EXPECT_EQ(button->label().symbol, QString::fromLatin1(c.symbol));
        EXPECT_TRUE(button->label().text.isEmpty()) << "the chevron alone shows";
        const auto *style = std::get_if<WBButtonStyle>(&button->buttonStyle());
        ASSERT_NE(style, nullptr) << "a push button, not an icon button";
        EXPECT_EQ(*style, WBButtonStyle(false, false, true));
    }
    const auto button = [page](const char *identifier) {
        return page->findChild<WBButton *>(QString::fromLatin1(identifier));
    };
    EXPECT_FALSE(button("qz.network.history.previous")->isEnabled());
    EXPECT_TRUE(button("qz.network.history.next")->isEnabled());
    button("qz.network.history.next")->click();
    pump();
    EXPECT_EQ(model->networkHistoryPage().page, 1);
    EXPECT_TRUE(button("qz.network.history.previous")->isEnabled());
    button("qz.network.history.next")->click();
    pump();
    EXPECT_EQ(model->networkHistoryPage().page, 2);
    EXPECT_FALSE(button("qz.network.history.next")->isEnabled()) << "14 rows make three pages";
    button("qz.network.history.previous")->click();
    pump();
    EXPECT_EQ(model->networkHistoryPage().page, 1);

    // From the keyboard: the table is made again around a pressed button, and the focus stays on that button (its
    // new copy) so the next press turns on, as it does on a sort header.
    WorkbenchFocusRing::cover(host.get());
    QApplication::setActiveWindow(host.get());
    const auto header = [page](const QString &name) -> QWidget * {
        for (WBButton *shown : page->findChildren<WBButton *>())
            if (shown->isVisible() && shown->accessibleName() == name)
                return shown;
        return nullptr;
    };
    struct Press
    {
        const char *name;
        std::function<QWidget *()> find;
    };
    const Press presses[] = {
        {"a sort header", [&] { return header(QStringLiteral("按下载排序")); }},
        {"the next button", [&] { return button("qz.network.history.next"); }},
    };
    for (const Press &press : presses) {
        SCOPED_TRACE(press.name);
        QWidget *pressed = press.find();
        ASSERT_NE(pressed, nullptr);
        pressed->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(pressed->hasFocus());
        QTest::keyClick(pressed, Qt::Key_Space);
        pump();
        QWidget *again = press.find();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), again)
            << "the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : "nothing");
    }
    EXPECT_EQ(model->networkHistoryPage().page, 1) << "sorting went back to the first page, the next turned one on";
}

// The day and week details in both looks at 2x.
TEST_F(NetworkRecordsDetailTest, RendersTheDayAndWeekDetails)
{
    ledger = NetworkLedgerFixture::ledger(model->currentTrafficSummary().measuredAt, 60);
    for (const bool light : {true, false}) {
        const auto appearance =
            light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        struct Case
        {
            const char *name;
            NetworkTrafficGrain grain;
        };
        for (const Case &c : {Case{"network-records-week", NetworkTrafficGrain::week},
                              Case{"network-records-day", NetworkTrafficGrain::day}}) {
            model->setShowingNetworkHistory(false);
            model->setShowingNetworkHistory(true);
            NetworkRecordsPage *page = showPage();
            // A recorded day, and the week around it with one day unrecorded.
            open(*page, c.grain, dayBefore(8));
            KitRender::applyEnvironment(host.get(), appearance, light);
            pump();
            EXPECT_FALSE(
                KitRender::grabOnBackdropAndSave(host.get(), QString::fromLatin1(c.name), appearance, light).isNull());
        }
    }
}

} // namespace NetworkRecordsDetailTestCases
