// The network page over a real device model: the usage bar's share of the budget, the reset countdown in the
// workbench's zone, the large readings, the symbols its cards name and the network statistics options it presents in
// the window's modal layer, whose "开始新记录" asks before it starts the record again; and renders of the page.
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/UsageResetLabel.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSeriesColours.h"
#include "QuorvelDarireri/DeviceStatus/DeviceReadingView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/NetworkPage/NetworkBarShare.h"
#include "QuorvelDarireri/NetworkPage/NetworkDailyBars.h"
#include "QuorvelDarireri/NetworkPage/NetworkLiveCard.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageViews.h"
#include "QuorvelDarireri/NetworkPage/NetworkPeriodCard.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;

namespace NetworkMonitorViewTestCases {

namespace {

/// A month of March 2026 in Shanghai under a budget of 10 GB, measured on the 20th, `percent` of it used.
NetworkMonitorReading budgetReading(double percent)
{
    NetworkMonitorReading r;
    const auto calendar = ZazovoruVoda::DeviceCalendar::ledger("Asia/Shanghai");
    r.summary.timeZoneIdentifier = "Asia/Shanghai";
    r.summary.periodStart = *calendar.date(2026, 3, 1);
    r.summary.periodEnd = *calendar.date(2026, 4, 1);
    r.summary.recordingStartedAt = r.summary.periodStart;
    r.summary.measuredAt = calendar.date(2026, 3, 20)->addingSeconds(36000);
    r.summary.received = static_cast<std::uint64_t>(percent * 80'000'000);
    r.summary.sent = static_cast<std::uint64_t>(percent * 20'000'000);
    r.summary.coveredSeconds = 3600;
    r.budget.enabled = true;
    r.budget.limitGB = 10;
    r.usedPercent = percent;
    r.remainingBytes = 0;
    return r;
}

/// The usage bar of a period card built for `reading`, drawn at 2x inside a card 900 points wide.
QImage usageBar(const NetworkMonitorReading &reading, int *barWidth = nullptr)
{
    const NetworkPeriodFigures figures = NetworkPeriodFigures::make(reading);
    NetworkPeriodCard card(NetworkPeriodCardShape::of(figures, 900), WorkbenchEnvironmentValues{}.palette());
    card.setFigures(figures);
    card.resize(900, 420);
    card.show();
    QCoreApplication::processEvents();
    auto *bar = card.findChild<QWidget *>(QStringLiteral("qz.network.period-usage"));
    if (bar == nullptr)
        return {};
    if (barWidth != nullptr)
        *barWidth = bar->width();
    return KitRender::grab(bar, 2);
}

QStringList symbolsOf(const QWidget *root)
{
    QStringList symbols;
    for (const WBSymbolView *view : root->findChildren<WBSymbolView *>())
        if (view->isVisibleTo(root))
            symbols << view->symbol();
    for (const WBButton *button : root->findChildren<WBButton *>())
        if (button->isVisibleTo(root) && !button->label().symbol.isEmpty())
            symbols << button->label().symbol;
    return symbols;
}

WBButton *buttonTitled(const QWidget *root, const QString &title)
{
    for (WBButton *button : root->findChildren<WBButton *>())
        if (button->label().text == title || button->text() == title)
            return button;
    return nullptr;
}

} // namespace

// The bar is given the used percentage and draws that share of its width: a budget 45 % used fills 45 % of it, not
// the whole bar (as a fraction of 45 would), and a used-up or exceeded budget fills it all.
TEST(NetworkPeriodCardBar, TheUsageBarFillsTheUsedShareOfItsWidth)
{
    int width = 0;
    const QImage empty = usageBar(budgetReading(0), &width);
    ASSERT_FALSE(empty.isNull()) << "the period card shows a usage bar under an enabled budget";
    ASSERT_GT(width, 100);
    struct Case
    {
        const char *name;
        double percent;
        double share;
    };
    const Case cases[] = {
        {"a budget 45 % used", 45, 0.45}, {"an eighth", 12.5, 0.125},  {"one per cent", 1, 0.01},
        {"nearly used up", 99, 0.99},     {"exactly used up", 100, 1}, {"exceeded by a third", 130, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage bar = usageBar(budgetReading(c.percent));
        // Two device pixels of antialiasing at the fill's end on a bar of some 400.
        EXPECT_NEAR(NetworkBarShare::filled(bar, empty), c.share, 0.01);
    }
}

// The daily chart's legend names its series with 7-point squares of radius 2 in the series colours, each 5 before
// its word, not with a glyph.
// The header row stands at least 32 high; the download and upload rows form a column of their own, 6 apart, 2 below
// the figures' 8-point spacing under the budget row.
TEST(NetworkPeriodCardLayout, TheHeaderIsAtLeast32HighAndTheTrafficRowsStandSixApart)
{
    const ThemePalette palette = WorkbenchEnvironmentValues{}.palette();
    const NetworkPeriodFigures figures = NetworkPeriodFigures::make(budgetReading(45));
    NetworkPeriodCard card(NetworkPeriodCardShape::of(figures, 900), palette);
    card.setFigures(figures);
    card.setTrafficRows(1000, 2000, true);
    card.resize(900, 420);
    card.show();
    QCoreApplication::processEvents();
    // A traffic row's name is a label whose row is not a legend key (those hold a square, told apart by its type).
    const auto rowNamed = [&card](const QString &name) -> QWidget * {
        for (QLabel *label : card.findChildren<QLabel *>()) {
            const QList<QWidget *> beside = label->parentWidget()->findChildren<QWidget *>();
            const bool key = std::any_of(beside.begin(), beside.end(), [](QWidget *widget) {
                return dynamic_cast<NetworkPageViews::SeriesKeySquare *>(widget) != nullptr;
            });
            if (label->text() == name && !key)
                return label->parentWidget();
        }
        return nullptr;
    };
    QWidget *download = rowNamed(QStringLiteral("下载"));
    QWidget *upload = rowNamed(QStringLiteral("上传"));
    ASSERT_NE(download, nullptr);
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->y() - (download->y() + download->height()), 6);
    QLabel *budget = nullptr;
    for (QLabel *label : card.findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("预算 ")))
            budget = label;
    ASSERT_NE(budget, nullptr);
    const QPoint budgetBottom = budget->mapTo(&card, QPoint(0, budget->height()));
    EXPECT_EQ(download->mapTo(&card, QPoint()).y() - budgetBottom.y(), 8 + 2);
    auto *header = card.findChild<QWidget *>(QStringLiteral("qz.network.period-header"));
    ASSERT_NE(header, nullptr);
    EXPECT_GE(header->height(), 32);
    auto *records = card.findChild<QWidget *>(QStringLiteral("qz.action.network.records"));
    ASSERT_NE(records, nullptr);
    EXPECT_TRUE(header->isAncestorOf(records)) << "the link stands in the header row";
}

// Too narrow for the regular row, the card stacks the figures over the chart, 16 apart.
TEST(NetworkPeriodCardLayout, TheStackedLayoutPutsTheChartSixteenBelowTheFigures)
{
    const ThemePalette palette = WorkbenchEnvironmentValues{}.palette();
    const NetworkPeriodFigures figures = NetworkPeriodFigures::make(budgetReading(45));
    const NetworkPeriodCardShape shape = NetworkPeriodCardShape::of(figures, 480);
    ASSERT_TRUE(shape.stacked);
    NetworkPeriodCard card(shape, palette);
    card.setFigures(figures);
    card.resize(480, 640);
    card.show();
    QCoreApplication::processEvents();
    QWidget *figuresColumn = nullptr;
    for (QLabel *label : card.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("本周期已记录"))
            figuresColumn = label->parentWidget();
    ASSERT_NE(figuresColumn, nullptr);
    ASSERT_NE(card.dailyBars(), nullptr);
    QWidget *chartColumn = card.dailyBars()->parentWidget();
    EXPECT_EQ(chartColumn->y() - (figuresColumn->y() + figuresColumn->height()), 16);
}

// The live card's header row is 32 high; stacked on a narrow page, today's column stands 14 below the rates and the
// curve, at full width, its figures 12 below the separator along its top edge.
TEST(NetworkLiveCardLayout, TheHeaderIs32HighAndStackedTodayStandsFourteenBelowTheCurve)
{
    const ThemePalette palette = WorkbenchEnvironmentValues{}.palette();
    const NetworkLiveCardShape shape = NetworkLiveCardShape::of(budgetReading(45), 480);
    ASSERT_TRUE(shape.stacked);
    NetworkLiveCard card(shape, palette);
    // At its own height: no room left over to share out.
    card.resize(480, card.sizeHint().height());
    card.show();
    QCoreApplication::processEvents();
    auto *chart = card.findChild<WBHistoryChart *>();
    QLabel *todayTitle = nullptr;
    for (QLabel *label : card.findChildren<QLabel *>())
        if (label->text() == QStringLiteral("今日已记录"))
            todayTitle = label;
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(todayTitle, nullptr);
    const int curveBottom = chart->mapTo(&card, QPoint(0, chart->height())).y();
    EXPECT_EQ(todayTitle->mapTo(&card, QPoint()).y() - curveBottom, 14 + 12);
    EXPECT_EQ(todayTitle->mapTo(&card, QPoint()).x(), 14) << "today stands at the card's full width";
    auto *header = card.findChild<QWidget *>(QStringLiteral("qz.network.live-header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->height(), 32);
    EXPECT_TRUE(header->isAncestorOf(card.findChild<QWidget *>(QStringLiteral("qz.field.networkInterface"))));
}

// The live card's titles read in the text colour and its notes about what is counted in the secondary one, in both
// layouts and both looks: the footer's sampling interval and scope remark, and today's "全部网络 · 已采集时段".
TEST(NetworkLiveCardTexts, TitlesReadInTheTextColourAndNotesInTheSecondaryOne)
{
    struct Case
    {
        const char *text;
        bool secondary;
    };
    const Case cases[] = {
        {"今日已记录", false},
        {"全部网络 · 已采集时段", true},
        {"每 2 秒采样", true},
        {"切换实时接口不改变流量统计范围", true},
    };
    for (const bool dark : {false, true})
        for (const double width : {480.0, 900.0}) {
            WorkbenchEnvironmentValues values;
            values.systemLight = !dark;
            const ThemePalette palette = values.palette();
            NetworkLiveCard card(NetworkLiveCardShape::of(budgetReading(45), width), palette);
            card.setSamplingInterval(2.9);
            for (const Case &row : cases) {
                QLabel *found = nullptr;
                for (QLabel *label : card.findChildren<QLabel *>())
                    if (label->text() == QString::fromUtf8(row.text))
                        found = label;
                ASSERT_NE(found, nullptr) << row.text;
                EXPECT_EQ(found->palette().color(QPalette::WindowText),
                          row.secondary ? palette.secondaryText() : palette.text())
                    << row.text << (dark ? " dark" : " light") << " at " << width;
            }
        }
}

TEST(NetworkPeriodCardLegend, TheKeysAreRoundedSquaresInTheSeriesColours)
{
    const ThemePalette palette = WorkbenchEnvironmentValues{}.palette();
    const NetworkPeriodFigures figures = NetworkPeriodFigures::make(budgetReading(45));
    NetworkPeriodCard card(NetworkPeriodCardShape::of(figures, 900), palette);
    card.setFigures(figures);
    card.resize(900, 420);
    card.show();
    QCoreApplication::processEvents();
    // The squares have no meta-object of their own: they are told apart by their type.
    QList<NetworkPageViews::SeriesKeySquare *> squares;
    for (QWidget *child : card.findChildren<QWidget *>())
        if (auto *square = dynamic_cast<NetworkPageViews::SeriesKeySquare *>(child))
            squares.append(square);
    ASSERT_EQ(squares.size(), 2);
    const QColor colours[] = {palette.accent(), WorkbenchSeriesColours::second(palette)};
    const QString names[] = {QStringLiteral("下载"), QStringLiteral("上传")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_DOUBLE_EQ(squares[i]->side(), 7);
        EXPECT_DOUBLE_EQ(squares[i]->radius(), 2);
        EXPECT_EQ(squares[i]->color(), colours[i]);
        const auto *word = squares[i]->parentWidget()->findChild<QLabel *>();
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(word->text(), names[i]);
        EXPECT_EQ(word->x() - (squares[i]->x() + squares[i]->width()), 5);
        const QImage drawn = KitRender::grab(squares[i], 4);
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).rgb(), colours[i].rgb());
        EXPECT_LT(drawn.pixelColor(0, 0).alpha(), 128) << "the corners are rounded off";
        // The square only decorates its word: a screen reader meets the word, never an empty element beside it.
        QAccessibleInterface *mark = QAccessible::queryAccessibleInterface(squares[i]);
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->state().invisible);
    }
    // Likewise the live card's state dot: its colour says nothing its text does not.
    NetworkLiveCard live(NetworkLiveCardShape::of(budgetReading(45), 900), palette);
    live.resize(900, live.sizeHint().height());
    live.show();
    QCoreApplication::processEvents();
    NetworkPageViews::Dot *dot = nullptr;
    for (QWidget *child : live.findChildren<QWidget *>())
        if (auto *found = dynamic_cast<NetworkPageViews::Dot *>(child))
            dot = found;
    ASSERT_NE(dot, nullptr);
    QAccessibleInterface *dotElement = QAccessible::queryAccessibleInterface(dot);
    ASSERT_NE(dotElement, nullptr);
    EXPECT_TRUE(dotElement->state().invisible);
    // And the card's rules between its parts.
    int rules = 0;
    for (QWidget *child : card.findChildren<QWidget *>()) {
        if (!child->isVisible() || !child->autoFillBackground() || std::min(child->width(), child->height()) != 1)
            continue;
        ++rules;
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(child)->state().invisible);
    }
    EXPECT_GE(rules, 2) << "the figures' rule and the footer's";
    for (const QLabel *label : card.findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("■"))) << label->text().toStdString();
}

class NetworkMonitorViewTest : public DeviceStatusModelFixture
{
protected:
    void SetUp() override
    {
        makeModel();
        model->setShowingNetworkHistory(false);
        resetClock = std::make_unique<UsageResetClock>(&clock);
    }

    void TearDown() override
    {
        window.reset();
        DeviceStatusModelFixture::TearDown();
    }

    /// The page in a window with the workbench's modal layer, showing times in `zone`.
    NetworkMonitorView *showPage(const std::string &zone = "America/New_York", int width = 1100)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, 1000);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        NetworkMonitorView::Services services;
        services.modals = &coordinator;
        services.timeZone = [zone] { return zone; };
        services.clock = resetClock.get();
        auto *view = new NetworkMonitorView(*model, services);
        layout->addWidget(view);
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, width, 1000);
        coordinator.setHostWindow(window.get());
        window->show();
        host->raise();
        pump();
        return view;
    }

    void pump()
    {
        settle();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void enableBudget()
    {
        ZazovoruVoda::DeviceTrafficBudget budget = model->budget();
        budget.enabled = true;
        budget.period = ZazovoruVoda::DeviceBudgetPeriod::month;
        budget.limitGB = 0.01;
        model->updateBudget(budget);
        pump();
    }

    QString topmostTitle() const
    {
        auto *frame = qobject_cast<WorkbenchDialogFrame *>(host->topmostContent());
        return frame != nullptr ? frame->title() : QString();
    }

    WorkbenchModalCoordinator coordinator;
    WorkbenchModalHost *host = nullptr;
    std::unique_ptr<UsageResetClock> resetClock;
    std::unique_ptr<QWidget> window;
};

// The ellipsis and the manual choice of the interface select both open the device module's "网络统计设置", the same
// sheet the device page shows. Its "开始新记录" only asks "开始新的网络记录？": cancelling leaves the running record as
// it was, and only the confirmation starts it again, with the options still open.
TEST_F(NetworkMonitorViewTest, TheInterfaceSheetIsTheNetworkOptionsAndANewRecordIsConfirmedFirst)
{
    model->setWindowVisible(true);
    model->startSampling(2);
    advance(20);
    NetworkMonitorView *view = showPage();
    const auto since = model->snapshot().network.recordedSince;
    ASSERT_TRUE(since.has_value()) << "the model keeps a running record";

    WBButton *more = nullptr;
    for (WBButton *button : view->findChildren<WBButton *>())
        if (button->label().symbol == QStringLiteral("ellipsis"))
            more = button;
    ASSERT_NE(more, nullptr);
    more->click();
    pump();
    EXPECT_EQ(topmostTitle(), QStringLiteral("网络统计设置"));
    QWidget *sheet = host->topmostContent();
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->findChild<QWidget *>(QStringLiteral("device-network-automatic")), nullptr)
        << "the sheet offers the automatic choice of the physical interfaces";

    WBButton *restart = buttonTitled(sheet, QStringLiteral("开始新记录"));
    ASSERT_NE(restart, nullptr);
    advance(4);
    restart->click();
    pump();
    advance(2);
    EXPECT_EQ(model->snapshot().network.recordedSince, since) << "one click started the record again unasked";
    EXPECT_EQ(topmostTitle(), QStringLiteral("开始新的网络记录？"));

    // Cancelling the question keeps the record and the options.
    WBButton *cancel = buttonTitled(host->topmostContent(), QStringLiteral("取消"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    pump();
    advance(2);
    EXPECT_EQ(model->snapshot().network.recordedSince, since);
    EXPECT_EQ(topmostTitle(), QStringLiteral("网络统计设置"));

    restart->click();
    pump();
    auto *confirm = host->topmostContent()->findChild<WBButton *>(QStringLiteral("device-network-new-record-confirm"));
    ASSERT_NE(confirm, nullptr);
    const ZazovoruVoda::Date confirmedAt = clock.now();
    confirm->click();
    pump();
    advance(2);
    ASSERT_TRUE(model->snapshot().network.recordedSince.has_value());
    EXPECT_GE(model->snapshot().network.recordedSince->secondsSinceReferenceDate, confirmedAt.secondsSinceReferenceDate)
        << "the confirmed new record starts now";
    EXPECT_EQ(topmostTitle(), QStringLiteral("网络统计设置")) << "starting a new record leaves the options open";

    // Closing the options, then choosing the manual entry of the select, opens the same sheet again.
    buttonTitled(host->topmostContent(), QStringLiteral("取消"))->click();
    pump();
    EXPECT_EQ(host->topmostContent(), nullptr);
    EXPECT_FALSE(view->pageModel().interfaceSheetOpen());
    model->selectInterfaces(std::vector<std::string>{});
    pump();
    view->rebuild();
    auto *card = view->findChild<NetworkLiveCard *>();
    ASSERT_NE(card, nullptr);
    Q_EMIT card->interfaceChosen(QStringLiteral("custom"));
    pump();
    EXPECT_EQ(topmostTitle(), QStringLiteral("网络统计设置"));
    ASSERT_TRUE(model->selectedInterfaceIDs().has_value());
    EXPECT_TRUE(model->selectedInterfaceIDs()->empty()) << "choosing the manual entry changes no selection";
}

// A repeating budget period ends in the usage views' countdown to its reset ("…后重置"), whose details name the time
// in the workbench's zone, not a fixed "重置于" date in the system's.
// The page note's row is top aligned: on a narrow page the note wraps and the recording zone stays on its first line.
TEST_F(NetworkMonitorViewTest, ThePagesIdentifierNamesItsScrollerAlone)
{
    // The checks that find "qz.page.network" scroll and measure what it names: the page's scroller, not the page.
    showPage();
    const QList<QWidget *> named = window->findChildren<QWidget *>(QStringLiteral("qz.page.network"));
    ASSERT_EQ(named.size(), 1);
    EXPECT_NE(qobject_cast<WorkbenchScrollView *>(named.front()), nullptr);
}

TEST_F(NetworkMonitorViewTest, ThePageNoteKeepsTheZoneOnTheFirstLineOfAWrappedNote)
{
    showPage("Asia/Shanghai", 420);
    QLabel *note = nullptr;
    QLabel *zone = nullptr;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("睡眠、退出")))
            note = label;
        if (label->text().startsWith(QStringLiteral("记录时区 · ")))
            zone = label;
    }
    ASSERT_NE(note, nullptr);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->text(), QStringLiteral("记录时区 · ") +
                                QString::fromStdString(model->currentTrafficSummary().timeZoneIdentifier));
    ASSERT_GE(note->height(), 2 * note->fontMetrics().height()) << "the fixture's note wraps";
    EXPECT_EQ(zone->mapTo(window.get(), QPoint()).y(), note->mapTo(window.get(), QPoint()).y());
    EXPECT_LT(zone->height(), note->height()) << "the zone is drawn in the middle of the wrapped note";
}

TEST_F(NetworkMonitorViewTest, TheResetIsACountdownInTheWorkbenchZone)
{
    NetworkMonitorView *view = showPage("America/New_York");
    enableBudget();
    auto *reset = view->findChild<UsageResetLabel *>(QStringLiteral("qz.network.period-reset"));
    ASSERT_NE(reset, nullptr);
    const auto &summary = model->currentTrafficSummary();
    ASSERT_TRUE(reset->reset().resetsAt.has_value());
    EXPECT_EQ(*reset->reset().resetsAt, summary.periodEnd);
    EXPECT_EQ(reset->reset().sourceTimeZoneIdentifier, std::optional(summary.timeZoneIdentifier));
    EXPECT_FALSE(reset->reset().dateText.has_value());
    EXPECT_TRUE(reset->text().endsWith(QStringLiteral("后重置"))) << reset->text().toStdString();
    EXPECT_TRUE(reset->toolTip().contains(QStringLiteral("America/New_York"))) << reset->toolTip().toStdString();
    for (const QLabel *label : view->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().startsWith(QStringLiteral("重置于"))) << label->text().toStdString();

    // A custom period does not repeat, and a page without a budget offers one instead of a reset.
    ZazovoruVoda::DeviceTrafficBudget budget = model->budget();
    budget.enabled = false;
    model->updateBudget(budget);
    pump();
    EXPECT_EQ(view->findChild<UsageResetLabel *>(QStringLiteral("qz.network.period-reset")), nullptr);
    EXPECT_NE(view->findChild<QWidget *>(QStringLiteral("qz.action.network.budget-inline")), nullptr);
}

// The cards draw the symbols they name; the rates, today's total and the period's total are large readings whose
// value and unit stand apart; the reading state stays in the secondary colour while only its dot turns green.
TEST_F(NetworkMonitorViewTest, TheCardsDrawTheirSymbolsReadingsAndState)
{
    NetworkMonitorView *view = showPage();
    enableBudget();
    auto *download = view->findChild<DeviceReadingView *>(QStringLiteral("qz.network.live-download"));
    auto *upload = view->findChild<DeviceReadingView *>(QStringLiteral("qz.network.live-upload"));
    auto *today = view->findChild<DeviceReadingView *>(QStringLiteral("qz.network.live-today"));
    auto *total = view->findChild<DeviceReadingView *>(QStringLiteral("qz.network.period-total"));
    ASSERT_TRUE(download && upload && today && total);
    for (auto *reading : {download, upload, today, total})
        EXPECT_EQ(reading->value(), QStringLiteral("—")) << "nothing measured or recorded yet";
    EXPECT_EQ(download->readingSize(), 24);
    EXPECT_EQ(today->readingSize(), 24);
    EXPECT_EQ(total->readingSize(), 30);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(view);
    auto *state = view->findChild<QWidget *>(QStringLiteral("qz.network.live-state"));
    ASSERT_NE(state, nullptr);
    auto *dot = state->findChild<NetworkPageViews::Dot *>();
    auto *stateText = state->findChild<QLabel *>();
    ASSERT_TRUE(dot && stateText);
    EXPECT_EQ(dot->color(), palette.secondaryText());

    model->setWindowVisible(true);
    model->startSampling(2);
    advance(12);
    ASSERT_TRUE(model->snapshot().network.downloadBytesPerSecond.has_value());
    download = view->findChild<DeviceReadingView *>(QStringLiteral("qz.network.live-download"));
    today = view->findChild<DeviceReadingView *>(QStringLiteral("qz.network.live-today"));
    state = view->findChild<QWidget *>(QStringLiteral("qz.network.live-state"));
    ASSERT_TRUE(download && today && state);
    EXPECT_TRUE(download->value().endsWith(QStringLiteral("/s"))) << download->value().toStdString();
    EXPECT_NE(download->value(), QStringLiteral("—"));
    EXPECT_EQ(state->findChild<QLabel *>()->text(), QStringLiteral("正在采集"));
    EXPECT_EQ(state->findChild<NetworkPageViews::Dot *>()->color(), palette.success());
    EXPECT_EQ(state->findChild<QLabel *>()->palette().color(QPalette::WindowText), palette.secondaryText())
        << "the state text keeps the secondary colour";
    EXPECT_FALSE(state->findChild<QLabel *>()->text().contains(QStringLiteral("●")));

    const QStringList symbols = symbolsOf(view);
    for (const char *symbol : {"calendar", "network", "clock", "chevron.right", "waveform.path.ecg", "arrow.down",
                               "arrow.up", "ellipsis", "slider.horizontal.3"})
        EXPECT_TRUE(symbols.contains(QString::fromLatin1(symbol))) << symbol;
    auto *budgetButton = view->findChild<WBButton *>(QStringLiteral("qz.action.network.budget"));
    ASSERT_NE(budgetButton, nullptr);
    EXPECT_EQ(budgetButton->label().text, QStringLiteral("流量预算"));
    EXPECT_EQ(budgetButton->label().symbol, QStringLiteral("slider.horizontal.3"));
    auto *records = view->findChild<WBButton *>(QStringLiteral("qz.action.network.records"));
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->label().text, QStringLiteral("流量历史"));
    EXPECT_EQ(records->label().symbol, QStringLiteral("chevron.right"));
    // The live card's "…" is a 32-point icon button, as tall as the interface select beside it.
    QAbstractButton *options = nullptr;
    for (auto *button : view->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QStringLiteral("管理实时网卡与本次记录"))
            options = button;
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->size(), QSize(32, 32));
}

// The page under a budget with recorded traffic (the usage bar, the percent and the reset countdown) and with the
// network statistics options open, in both looks at 2x.
TEST_F(NetworkMonitorViewTest, RendersThePageUnderABudgetAndItsInterfaceSheet)
{
    model->setWindowVisible(true);
    model->startSampling(2);
    advance(30);
    NetworkMonitorView *view = showPage("Asia/Shanghai");
    ZazovoruVoda::DeviceTrafficBudget budget = model->budget();
    budget.enabled = true;
    budget.period = ZazovoruVoda::DeviceBudgetPeriod::month;
    // The least limit the budget takes; the fake counters' few kilobytes use under one per cent of it.
    budget.limitGB = 0.01;
    model->updateBudget(budget);
    pump();
    ASSERT_FALSE(model->lastError().has_value());
    for (const bool light : {true, false}) {
        const auto appearance =
            light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        KitRender::applyEnvironment(window.get(), appearance, light);
        pump();
        EXPECT_FALSE(
            KitRender::grabOnBackdropAndSave(window.get(), QStringLiteral("network-page-budget"), appearance, light)
                .isNull());
        view->pageModel().setInterfaceSheetOpen(true);
        pump();
        EXPECT_EQ(topmostTitle(), QStringLiteral("网络统计设置"));
        EXPECT_FALSE(KitRender::grabOnBackdropAndSave(window.get(), QStringLiteral("network-page-interface-sheet"),
                                                      appearance, light)
                         .isNull());
        view->pageModel().setInterfaceSheetOpen(false);
        pump();
    }
}

// The period card under budgets used 45 % and 95 % (the usage bar's share and the level colours), with its reset
// countdown, in both looks at 2x.
TEST_F(NetworkMonitorViewTest, RendersThePeriodCardUnderUsedBudgets)
{
    for (const bool light : {true, false}) {
        const auto appearance =
            light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        for (const double percent : {45.0, 95.0}) {
            NetworkMonitorReading reading = budgetReading(percent);
            reading.remainingBytes = static_cast<std::uint64_t>((100 - percent) * 100'000'000);
            // A few recorded days, the largest last, whose tooltip stands over the chart's legend.
            const auto calendar = ZazovoruVoda::DeviceCalendar::ledger("Asia/Shanghai");
            for (int d = 14; d <= 20; ++d)
                reading.summary.dailyUsage.push_back(ZazovoruVoda::DeviceTrafficDay{
                    *calendar.date(2026, 3, d), std::uint64_t(d) * 40'000'000, std::uint64_t(d) * 9'000'000, 3600});
            const NetworkPeriodFigures figures = NetworkPeriodFigures::make(reading);
            // The countdown as of the reading's own measuring time.
            const ZazovoruVoda::FakeWallClock measuredAt{reading.summary.measuredAt};
            UsageResetClock measured(&measuredAt);
            QWidget host;
            auto *layout = new QVBoxLayout(&host);
            layout->setContentsMargins(24, 24, 24, 24);
            // The card takes its colours when it is made, as the page makes it again for a new look.
            KitRender::applyEnvironment(&host, appearance, light);
            auto *card = new NetworkPeriodCard(NetworkPeriodCardShape::of(figures, 1052),
                                               WorkbenchEnvironment::paletteOf(&host), &measured);
            layout->addWidget(card);
            host.resize(1100, 420);
            host.show();
            card->setFigures(figures);
            card->setTrafficRows(reading.summary.received, reading.summary.sent, true);
            card->setScope(QStringLiteral("全部网络"));
            card->setDailyTraffic(reading.summary);
            card->setResetTime(ZazovoruVoda::UsageResetTime{reading.summary.periodEnd, std::nullopt,
                                                            reading.summary.timeZoneIdentifier},
                               "Asia/Shanghai");
            pump();
            EXPECT_FALSE(
                KitRender::grabOnBackdropAndSave(
                    &host, QStringLiteral("network-period-card-%1").arg(static_cast<int>(percent)), appearance, light)
                    .isNull());
            // The last day's figures, drawn on the window's layer over the legend above the chart.
            NetworkDailyBars *bars = card->dailyBars();
            ASSERT_NE(bars, nullptr);
            bars->toggleSelection(bars->layout().days().size() - 1);
            pump();
            EXPECT_FALSE(KitRender::grabOnBackdropAndSave(
                             &host, QStringLiteral("network-period-card-day-tooltip-%1").arg(static_cast<int>(percent)),
                             appearance, light)
                             .isNull());
        }
    }
}

} // namespace NetworkMonitorViewTestCases
