// The records page: activity cells and their geometry, the six-row pager, and the page over a real device model
// (drill-down, back, sorting, scope) with its window built on model changes, plus renders of the pages.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSeriesColours.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"
#include "QuorvelDarireri/NetworkPage/NetworkLedgerFixture.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageViews.h"
#include "QuorvelDarireri/NetworkPage/NetworkRecordsPage.h"
#include "QuorvelDarireri/NetworkPage/NetworkRecordsTablePage.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityCells.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityGrid.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"
#include "QuorvelDarireri/Notifications/NotificationNames.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/Support/PaintCounter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceCalendar;
using ZazovoruVoda::NetworkHistoryPageState;
using ZazovoruVoda::NetworkTrafficActivityMode;
using ZazovoruVoda::NetworkTrafficGrain;
using ZazovoruVoda::NetworkTrafficPeriod;

namespace NetworkRecordsTestCases {

namespace {

// The calendar is built once, on the first call, and handed out by reference. The helpers below
// and the row keys of the pager test go through it, so the expected days do not shift with the
// time zone of the machine that runs the tests.
const DeviceCalendar &shanghai()
{
    static const DeviceCalendar calendar = DeviceCalendar::ledger("Asia/Shanghai");
    return calendar;
}

// The three numbers must name a date the calendar has, because the result is dereferenced at once.
// The hours are added as seconds and may be a fraction: day(2026, 5, 20, 12) is the date for 20
// May plus 12 * 3600 = 43200 seconds.
Date day(int year, int month, int dayOfMonth, double hours = 0)
{
    return shanghai().date(year, month, dayOfMonth)->addingSeconds(hours * 3600);
}

// Makes a throwaway ledger that ends at now and cuts one calendar month out of it. The month has
// to lie within the days asked for: 120 days back from 20 May 2026 is 20 January, so April is
// covered whole. Passing 0 days gives the window without rows that the pager test needs.
ZazovoruVoda::NetworkTrafficHistoryWindow monthWindow(int year, int month, Date now, int days = 120)
{
    const auto ledger = NetworkLedgerFixture::ledger(now, days);
    return ledger.historyWindow(ZazovoruVoda::DeviceTrafficScope::all, NetworkTrafficPeriod::month(day(year, month, 1)),
                                std::nullopt, true, now);
}

} // namespace

TEST(NetworkTrafficActivityCells, DayCellsStartOnTheWeekdayOfTheFirstDay)
{
    // April 2026 begins on a Wednesday.
    const auto window = monthWindow(2026, 4, day(2026, 5, 20, 12));
    const NetworkTrafficActivityCells cells(window, NetworkTrafficActivityMode::day);
    ASSERT_EQ(cells.cells().size(), 30U);
    // Rows count weekdays from Monday as 0 and columns count weeks, so in this month index i
    // stands at column (i + 2) / 7 and row (i + 2) % 7. Index 0 gives column 0, row 2; index 5
    // gives 7 / 7 = 1 and 7 % 7 = 0.
    EXPECT_EQ(cells.cells()[0].column, 0);
    EXPECT_EQ(cells.cells()[0].row, 2);
    EXPECT_EQ(cells.cells()[5].column, 1) << "the sixth day is a Monday";
    EXPECT_EQ(cells.cells()[5].row, 0);
    EXPECT_EQ(cells.cellTitle(cells.cells()[0]), QStringLiteral("2026年04月01日"));
    const auto geometry = cells.geometry(700);
    EXPECT_EQ(geometry.gap, 3);
    // The point (1, 1) lies in column 0, row 0, the place of Monday 30 March. That place is inside
    // the grid's outline but outside the window, so the hit test has to answer with nothing and
    // not with the nearest cell.
    EXPECT_EQ(cells.cellIndex(QPointF(1, 1), geometry), std::nullopt) << "no cell before the first day";
    // The rectangle and the hit test must agree: the centre of a cell's rectangle leads back to
    // that cell's index, while a point half a gap beyond its right edge belongs neither to it nor
    // to its neighbour in the next column.
    const QRectF first = cells.cellRect(cells.cells()[0], geometry);
    EXPECT_EQ(cells.cellIndex(first.center(), geometry), std::optional<std::size_t>(0));
    EXPECT_EQ(cells.cellIndex(QPointF(first.right() + geometry.gap / 2, first.center().y()), geometry), std::nullopt)
        << "a gap finds no cell";
}

// In week mode one cell stands for a whole column of seven squares. The number of filled squares
// and their shade both come from the week's share of the largest week, so the test works out that
// share itself and compares both.
TEST(NetworkTrafficActivityCells, WeekCellsAreWholeColumnsShadedByLevel)
{
    const auto window = monthWindow(2026, 4, day(2026, 5, 20, 12));
    const NetworkTrafficActivityCells cells(window, NetworkTrafficActivityMode::week);
    // The two empty weekdays before the first of the month count towards the columns: 2 + 30 = 32
    // places, and 32 / 7 rounded up is 5.
    ASSERT_EQ(cells.cells().size(), 5U) << "30 days from a Wednesday span five weeks";
    // A week cell carries two starts that differ at the edge of the window. Its range begins at
    // the first day inside the window, while its date stays on the Monday that opens the week,
    // here two days earlier and still in March.
    EXPECT_EQ(cells.cells()[0].range.start, day(2026, 4, 1)) << "the first week is clipped to the window";
    EXPECT_EQ(cells.cells()[0].date, day(2026, 3, 30)) << "its date is the Monday before";
    const auto geometry = cells.geometry(300);
    EXPECT_EQ(geometry.gap, 1.5);
    const QRectF column = cells.cellRect(cells.cells()[1], geometry);
    // One point above the bottom of the canvas is as far as the column reaches. Finding week 1
    // there shows that the hit test uses the full height of the column, whatever number of its
    // squares is filled.
    EXPECT_EQ(cells.cellIndex(QPointF(column.center().x(), geometry.canvasHeight() - 1), geometry),
              std::optional<std::size_t>(1))
        << "anywhere in a week's column finds the week";
    for (const auto &cell : cells.cells()) {
        // A week without a value has nothing to take a share of, so the sums below would have no
        // input; such cells are passed over.
        if (!cell.value)
            continue;
        // The share is received plus sent, divided by the largest week. A share of 0.5 gives
        // ceil(3.5) = 4 filled squares at level ceil(2.0) = 2, and the largest week, with share 1,
        // gives 7 squares at level 4. Rounding up means that even a week with a share of 0.01
        // shows one square at level 1.
        const double share =
            static_cast<double>(NetworkTrafficText::saturatingSum(cell.value->received, cell.value->sent)) /
            static_cast<double>(cells.maximum());
        const auto squares = cells.fill(cell);
        const auto filled = std::count_if(squares.begin(), squares.end(), [](const auto &square) {
            return square.kind == NetworkTrafficActivityCells::SquareKind::level;
        });
        EXPECT_EQ(filled, static_cast<long>(std::ceil(7 * share)));
        // The last square of the list is the one to read for the level, since it is the first to
        // be filled. With a share of 0 no square is filled and the level expected here is 0.
        EXPECT_EQ(squares.back().level, std::clamp(static_cast<int>(std::ceil(4 * share)), 0, 4));
    }
}

TEST(NetworkTrafficActivityCells, KeyboardStepsFromTheLastRecordedCell)
{
    const auto window = monthWindow(2026, 4, day(2026, 5, 20, 12));
    // From this line on, day names the cells and hides the helper function of the same name. Dates
    // made with the helper have to be made above it, as the window is.
    const NetworkTrafficActivityCells day(window, NetworkTrafficActivityMode::day);
    const auto last = *day.lastRecordedIndex();
    struct Case
    {
        const char *name;
        std::optional<std::size_t> from;
        int dx;
        int dy;
        std::size_t expected;
    };
    // In day mode a step to the side moves seven cells, one week, and a step up or down moves one.
    // From 10, left gives 10 - 7 = 3; from 0, up would give -1 and is held at 0. Without a
    // starting cell the step counts from the last recorded one: if that is 29 of 30 cells, 29 + 7
    // = 36 is held at 29.
    const Case cases[] = {
        {"right from nothing", std::nullopt, 1, 0, std::min(last + 7, day.cells().size() - 1)},
        {"down from the first", 0, 0, 1, 1},
        {"up from the first stays", 0, 0, -1, 0},
        {"left a week", 10, -1, 0, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(day.step(c.from, c.dx, c.dy), std::optional<std::size_t>(c.expected)) << c.name;
    const NetworkTrafficActivityCells week(window, NetworkTrafficActivityMode::week);
    EXPECT_EQ(week.step(0, -1, 0), std::optional<std::size_t>(0)) << "left in week mode from the first week";
}

// The page number in the state is a wish, not a promise: a period with fewer rows can leave it
// past the end. The pager therefore clamps the page it shows, and its text, arrows and slice of
// rows must all follow the clamped number.
TEST(NetworkRecordsTablePage, SixRowsAPageAndAClampedShownPage)
{
    const auto window = monthWindow(2026, 4, day(2026, 5, 20, 12), 120);
    NetworkHistoryPageState state = NetworkHistoryPageState::forPeriod(NetworkTrafficPeriod::month(day(2026, 4, 1)));
    const auto rows = window.rows().at(NetworkTrafficGrain::day).size();
    struct Case
    {
        const char *name;
        std::int64_t page;
        std::int64_t shown;
        bool previous;
        bool next;
    };
    // Adding 5 before dividing by 6 rounds the page count up: 30 rows give 35 / 6 = 5 pages and 31
    // rows give 36 / 6 = 6. The cases below need at least two pages, since the first page is
    // expected to have a next one.
    const std::int64_t pages = static_cast<std::int64_t>((rows + 5) / 6);
    // Pages count from 0 in the state and from 1 in the text. With 5 pages the last case asks for
    // page 8, is shown page 4 and reads "5 / 5", with a way back but none forward.
    const Case cases[] = {{"first", 0, 0, false, true},
                          {"last", pages - 1, pages - 1, true, false},
                          {"beyond the end shows the last", pages + 3, pages - 1, true, false}};
    for (const Case &c : cases) {
        state.page = c.page;
        const auto page = NetworkRecordsTablePage::make(window, state);
        EXPECT_EQ(page.shownPage, c.shown) << c.name;
        EXPECT_EQ(page.hasPrevious(), c.previous) << c.name;
        EXPECT_EQ(page.hasNext(), c.next) << c.name;
        EXPECT_EQ(page.pageText(), QStringLiteral("%1 / %2").arg(c.shown + 1).arg(pages)) << c.name;
        // The start and end bound a half-open slice of the rows, so their difference is the number
        // of rows on the page. The last page may hold fewer than six, which is why this is an
        // upper bound and not an equality.
        EXPECT_LE(page.end - page.start, 6U) << c.name;
    }
    state.page = 0;
    const auto first = NetworkRecordsTablePage::make(window, state);
    EXPECT_EQ(first.rangeText(), QStringLiteral("第 1–6 条，共 %1 条").arg(rows));
    EXPECT_TRUE(first.showsPager());
    // The rows member is the list for the whole period, with start and end pointing into it. Front
    // and back are therefore the newest and the oldest record of the period, not of the first
    // page.
    EXPECT_GT(first.rows.front().id, first.rows.back().id) << "newest first";
    // The same record gives a shorter key when a coarser grain is asked for: seven characters for
    // a month, four for a year. The key depends on the grain passed in and not on the grain the
    // table was made with.
    EXPECT_EQ(NetworkRecordsTablePage::rowKey(first.rows.front(), NetworkTrafficGrain::month, shanghai()).size(), 7);
    EXPECT_EQ(NetworkRecordsTablePage::rowKey(first.rows.front(), NetworkTrafficGrain::year, shanghai()).size(), 4);

    state.grain = NetworkTrafficGrain::year;
    // A ledger of 0 days leaves the window without rows. The table then has no pager and puts a
    // sentence in place of the rows, so the caller must not index rows at start without checking
    // that the list is not empty.
    const auto empty = NetworkRecordsTablePage::make(monthWindow(2026, 4, day(2026, 5, 20, 12), 0), state);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_FALSE(empty.showsPager());
    EXPECT_EQ(empty.emptyText, QStringLiteral("此期间暂无有效采集记录"));
}

using QuorvelDarireriTests::PaintCounter;

// Joins a device model with a ledger that belongs to the test. The records page keeps its state,
// such as period, scope, sort and page number, in the model, but takes its figures from the ledger
// through the window source. A test can thus swap the records without touching the model.
class NetworkRecordsPageTest : public DeviceStatusModelFixture
{
protected:
    // The model has to exist before the ledger, because the ledger ends at the moment the model
    // last measured. The flag for the history view is set here for the tests of the records page;
    // the tests of the network page itself turn it off again first.
    void SetUp() override
    {
        makeModel();
        ledger = NetworkLedgerFixture::ledger(model->currentTrafficSummary().measuredAt, 400);
        model->setShowingNetworkHistory(true);
    }

    // The returned function holds the fixture by reference and reads the ledger and the measuring
    // time when it is called, not when it is made. A ledger assigned before the page is built is
    // the one the page sees, and no page may call the function after the fixture is gone.
    NetworkRecordsPage::WindowSource windows()
    {
        return [this](ZazovoruVoda::DeviceTrafficScope scope, const NetworkTrafficPeriod &period,
                      const std::optional<ZazovoruVoda::DeviceDateInterval> &range, bool archives) {
            return ledger.historyWindow(scope, period, range, archives, model->currentTrafficSummary().measuredAt);
        };
    }

    ZazovoruVoda::DeviceTrafficLedger ledger;
};

// Walks down one level and back up two. The page does not change its own view directly: an act
// changes the state in the model, and the page follows that change, so each check on the page
// comes after settle().
TEST_F(NetworkRecordsPageTest, OpensOnTheRecentPeriodAndDrillsDownAndBack)
{
    bool dismissed = false;
    NetworkRecordsPage page(
        *model, [&dismissed] { dismissed = true; }, windows());
    EXPECT_EQ(page.title(), QStringLiteral("流量历史"));
    EXPECT_EQ(page.backTitle(), QStringLiteral("网络监控"));
    ASSERT_NE(page.grid(), nullptr);
    EXPECT_EQ(page.grid()->cells().mode(), NetworkTrafficActivityMode::day);
    // The count is taken after the page has built its opening window. Only the growth from here on
    // belongs to the drill-down.
    const int builds = page.windowBuilds();

    // The last recorded cell is taken because it has a record to open. The optional is
    // dereferenced without a check, so the ledger of this test must hold at least one record in
    // the recent period.
    const auto last = *page.grid()->cells().lastRecordedIndex();
    page.grid()->openCell(last);
    settle();
    EXPECT_EQ(model->networkHistoryPage().detail, NetworkTrafficGrain::day);
    EXPECT_EQ(page.title(), QStringLiteral("每日流量"));
    EXPECT_EQ(page.backTitle(), QStringLiteral("流量历史"));
    EXPECT_GT(page.windowBuilds(), builds) << "the window follows the model's change";

    page.goBack();
    settle();
    // Going back restores the whole default state, not just the missing detail. A field left over
    // from the drill-down, such as a period or a page number, would make this comparison fail.
    EXPECT_EQ(model->networkHistoryPage(), NetworkHistoryPageState{});
    EXPECT_FALSE(dismissed);
    // The first step back was used up by the open detail, which is why the callback had not run
    // until now. With no detail left, the same call hands control to the owner of the page.
    page.goBack();
    EXPECT_TRUE(dismissed) << "back at the top closes the page";
}

TEST_F(NetworkRecordsPageTest, WithoutRecordsThePageSaysSoAndOffersNoPages)
{
    // Nothing recorded yet: the table's own sentence stands where the rows go, and no pager counts pages of nothing.
    ledger = ZazovoruVoda::DeviceTrafficLedger{};
    // The page takes its window from the ledger while it is being built, so the empty ledger has
    // to be in place before this line.
    NetworkRecordsPage page(
        *model, [] {}, windows());
    page.resize(1000, 900);
    QCoreApplication::processEvents();
    bool sentence = false;
    for (const QLabel *label : page.findChildren<QLabel *>()) {
        sentence = sentence || label->text() == QStringLiteral("此期间暂无有效采集记录");
        // The pattern has the form of the pager's own text, such as "1 / 5". It is anchored at
        // both ends, so a label that merely contains a slash between other words does not count as
        // a pager.
        EXPECT_FALSE(QRegularExpression(QStringLiteral("^\\d+ / \\d+$")).match(label->text()).hasMatch())
            << label->text().toStdString();
        EXPECT_FALSE(label->text().startsWith(QStringLiteral("第 "))) << label->text().toStdString();
    }
    EXPECT_TRUE(sentence);
    // The arrows have to be absent and not just disabled or hidden, since the search would still
    // find a hidden child.
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("qz.network.history.previous")), nullptr);
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("qz.network.history.next")), nullptr);
}

TEST_F(NetworkRecordsPageTest, SortingModeAndScopeReturnToTheFirstPage)
{
    NetworkRecordsPage page(
        *model, [] {}, windows());
    struct Case
    {
        const char *name;
        std::function<void()> act;
    };
    // The cases run in order on one page and their effects add up: the week mode and the month
    // grain chosen early are still set when the scope changes at the end. Only the page number is
    // put back before each case.
    const Case cases[] = {
        {"sort", [&page] { page.toggleSort(ZazovoruVoda::NetworkHistoryColumn::total); }},
        {"mode", [&page] { page.selectMode(NetworkTrafficActivityMode::week); }},
        {"grain", [&page] { page.selectGrain(NetworkTrafficGrain::month); }},
        {"scope", [&page] { page.setScope(ZazovoruVoda::DeviceTrafficScope::wifi); }},
    };
    for (const Case &c : cases) {
        page.setTablePage(3);
        settle();
        // Without this check the 0 expected below would prove nothing, because the page might
        // never have left the first one.
        ASSERT_EQ(model->networkHistoryPage().page, 3) << c.name;
        c.act();
        settle();
        EXPECT_EQ(model->networkHistoryPage().page, 0) << c.name;
    }
    // The scope was changed after the grain. A change of scope resets the page number but must
    // leave the chosen grain as it was.
    EXPECT_EQ(model->networkHistoryPage().grain, NetworkTrafficGrain::month);
}

TEST_F(NetworkRecordsPageTest, TheRetentionNoteQuotesTheLedgerLimits)
{
    NetworkRecordsPage page(
        *model, [] {}, windows());
    const QStringList lines = page.noteLines();
    ASSERT_FALSE(lines.isEmpty());
    // The retention sentence is the last line of the note, whatever lines come before it. Its zone
    // is read from the window's own calendar, so the note has to name the zone the records are
    // counted in.
    EXPECT_EQ(lines.back(), QStringLiteral("保留最近 400 个记录日，较早记录按月汇总，最多保留 120 个月。记录时区 · ") +
                                QString::fromStdString(page.window().calendar().timeZoneIdentifier()));
}

TEST_F(NetworkRecordsPageTest, TheGridSpeaksItsSelectedCellAndMovesByAccessibility)
{
    NetworkRecordsPage page(
        *model, [] {}, windows());
    page.resize(1000, 900);
    auto *grid = page.grid();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(accessible, nullptr);
    // Nothing has been hovered or reached by key yet. In that state the grid speaks its last
    // recorded cell, so this index is the start for the name, the value and the step below.
    const auto last = *grid->cells().lastRecordedIndex();
    const QString lastDay = grid->cells().cellDescription(grid->cells().cells()[last]);
    // The selected day follows the name after "，", where the desktop's bridge carries it.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("流量活动，每天，") + lastDay);
    // The hint is help: the description a screen reader on this desktop reads after the value, and the help text.
    for (const QAccessible::Text kind : {QAccessible::Description, QAccessible::Help})
        EXPECT_EQ(accessible->text(kind), QStringLiteral("使用方向键浏览，回车打开记录。")) << kind;
    auto *value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    // The number is the cell's place, which the adjustable actions move.
    EXPECT_EQ(value->currentValue().toInt(), static_cast<int>(last));
    // The value is an index that counts from 0, so its maximum is one less than the number of
    // cells: 30 cells would give 29.
    EXPECT_EQ(value->maximumValue().toInt(), static_cast<int>(grid->cells().cells().size()) - 1);
    // One step of adjustment moves by a single cell in the list, so from the last recorded index
    // it lands on last - 1. The move goes through the keyboard selection, which is what Return
    // opens.
    grid->adjust(-1);
    EXPECT_EQ(grid->keyboard(), std::optional<std::size_t>(last - 1));
    // The key is sent straight to the grid, so the result does not depend on the window having the
    // focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &enter);
    settle();
    // The day before the last one may have no record, and then Return opens nothing. The order of
    // the two parts matters: the cells are read only when no detail was opened, while they are
    // still the ones the index was taken from.
    EXPECT_TRUE(model->networkHistoryPage().detail.has_value() || !grid->cells().cells()[last - 1].value);
}

// The page has parts of different cost, and each act should remake just the parts that depend on
// it. The window is counted by windowBuilds(), the header and the table are watched through
// guarded pointers, and the grid must stay the same object throughout.
TEST_F(NetworkRecordsPageTest, TurningPagesSortingAndModesRemakeOnlyWhatChanged)
{
    NetworkRecordsPage page(
        *model, [] {}, windows());
    page.resize(1100, 1300);
    // The table and the header are looked up anew on each call, because a rebuild replaces the
    // widgets and a stored plain pointer would dangle.
    const auto table = [&page] { return page.findChild<QWidget *>(QStringLiteral("qz.network.history.table")); };
    const auto header = [&page] { return page.findChild<WBPageHeader *>(); };
    const QPointer<NetworkTrafficActivityGrid> grid = page.grid();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(header());
    struct Case
    {
        const char *name;
        std::function<void()> act;
        bool newWindow;
        bool newHeader;
        bool newTable;
    };
    // A new table page, a sort or a mode touches the table but needs no new window. A new scope
    // changes the figures, so everything but the grid is remade. A new look remakes what was built
    // with the old colours, header and table, from the same window. The cases build on one another
    // in this order.
    const Case cases[] = {
        {"next table page", [&page] { page.setTablePage(1); }, false, false, true},
        {"sort", [&page] { page.toggleSort(ZazovoruVoda::NetworkHistoryColumn::total); }, false, false, true},
        {"grid mode", [&page] { page.selectMode(NetworkTrafficActivityMode::week); }, false, false, true},
        {"nothing changed", [&page] { page.rebuild(); }, false, false, false},
        {"scope", [&page] { page.setScope(ZazovoruVoda::DeviceTrafficScope::wifi); }, true, true, true},
        {"look", [&page] { KitRender::applyEnvironment(&page, ZazovoruVoda::DarireriAppearance::dark, false); }, false,
         true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int builds = page.windowBuilds();
        // A guarded pointer turns null when its widget is deleted. After settle() a null pointer
        // therefore means that the part was replaced, and one that still points means that it was
        // kept.
        const QPointer<QWidget> oldHeader = header();
        const QPointer<QWidget> oldTable = table();
        c.act();
        settle();
        EXPECT_EQ(page.windowBuilds(), builds + (c.newWindow ? 1 : 0));
        EXPECT_EQ(oldHeader.isNull(), c.newHeader);
        EXPECT_EQ(oldTable.isNull(), c.newTable);
        ASSERT_TRUE(header());
        ASSERT_TRUE(table());
        EXPECT_TRUE(header()->isVisibleTo(&page));
        EXPECT_EQ(page.grid(), grid.data()) << "the grid keeps its hover and focus";
        EXPECT_EQ(page.grid()->cells().mode(), model->networkHistoryPage().mode);
    }
    // The table shows the state it was made for.
    const auto state = model->networkHistoryPage();
    // The same function that feeds the page is run on the page's window and final state: sorted by
    // total, month by month no longer than chosen, and limited to the last scope. The first row of
    // that result must be on screen, which a table left over from an earlier state need not
    // contain.
    const auto expected = NetworkRecordsTablePage::make(page.window(), state);
    ASSERT_FALSE(expected.rows.empty());
    EXPECT_NE(page.findChild<QWidget *>(QStringLiteral("qz.network.history.row.") +
                                        NetworkRecordsTablePage::rowKey(expected.rows[expected.start], state.grain,
                                                                        page.window().calendar())),
              nullptr);
}

TEST_F(NetworkRecordsPageTest, EachColumnTitleSharesAnEdgeWithItsValues)
{
    NetworkRecordsPage page(
        *model, [] {}, windows());
    page.resize(1100, 1300);
    // The positions compared below exist only once the page has been laid out, so the page is
    // shown and settled and the table's layout is then activated before any frame is read.
    page.show();
    settle();
    auto *table = page.findChild<QWidget *>(QStringLiteral("qz.network.history.table"));
    ASSERT_NE(table, nullptr);
    if (QLayout *layout = table->layout())
        layout->activate();
    const auto state = model->networkHistoryPage();
    const auto shown = NetworkRecordsTablePage::make(page.window(), state);
    ASSERT_FALSE(shown.rows.empty());
    auto *row = page.findChild<QWidget *>(
        QStringLiteral("qz.network.history.row.") +
        NetworkRecordsTablePage::rowKey(shown.rows[shown.start], state.grain, page.window().calendar()));
    ASSERT_NE(row, nullptr);
    // The titles and the values have different parents, so their own coordinates cannot be
    // compared. Both are brought into the table's coordinates first.
    const auto frameIn = [table](const QWidget *widget) {
        return QRect(widget->mapTo(table, QPoint(0, 0)), widget->size());
    };
    // A title is found by its accessible name, the column's word between "按" and "排序". The
    // function returns null if no button has that name, so callers assert before they use it.
    const auto title = [table](const QString &name) -> WBButton * {
        for (WBButton *button : table->findChildren<WBButton *>())
            if (button->accessibleName() == QStringLiteral("按") + name + QStringLiteral("排序"))
                return button;
        return nullptr;
    };
    const auto rowButtons = row->findChildren<WBButton *>();
    // A row has one button, its date, and four plain labels for the figures. The count is fixed
    // here because the date is simply taken as the first button found.
    ASSERT_EQ(rowButtons.size(), 1);
    const WBButton *date = rowButtons.front();
    QList<QLabel *> figures = row->findChildren<QLabel *>();
    // The order in which children are found says nothing about where they stand. Sorting by the
    // left edge makes the index of a figure the number of its column from the left.
    std::sort(figures.begin(), figures.end(),
              [&](const QLabel *a, const QLabel *b) { return frameIn(a).left() < frameIn(b).left(); });
    ASSERT_EQ(figures.size(), 4);

    // The date reads from the leading edge, each figure from the trailing edge of its column; every title sits on
    // the same edge as its values and is no wider than its text.
    const WBButton *dateTitle = title(QStringLiteral("日期"));
    ASSERT_NE(dateTitle, nullptr);
    EXPECT_EQ(frameIn(dateTitle).left(), frameIn(date).left());
    EXPECT_EQ(dateTitle->width(), dateTitle->sizeHint().width());
    EXPECT_EQ(date->width(), date->sizeHint().width()) << "the date label hugs its text at the leading edge";
    // The titles are listed in the order the columns stand on screen, since each is paired by
    // index with the figures sorted above. A column that moves has to move in this list too.
    const char *figureTitles[] = {"下载", "上传", "合计", "有效采集"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(figureTitles[i]);
        const WBButton *figureTitle = title(QString::fromUtf8(figureTitles[i]));
        ASSERT_NE(figureTitle, nullptr);
        // Only the right edges have to meet: a title and its figure may differ in width. The width
        // check that follows rules out a title stretched over its column, which would meet the
        // edge without its text standing there.
        EXPECT_EQ(frameIn(figureTitle).right(), frameIn(figures[i]).right());
        EXPECT_EQ(figureTitle->width(), figureTitle->sizeHint().width());
        EXPECT_TRUE(figures[i]->alignment() & Qt::AlignRight);
    }
    EXPECT_EQ(row->height(), 36);
}

TEST_F(NetworkRecordsPageTest, ARowOpensItsBucketFromAnywhereAndNamesItsCells)
{
    NetworkRecordsPage page(
        *model, [] {}, windows());
    page.resize(1100, 1300);
    page.show();
    settle();
    const auto state = model->networkHistoryPage();
    const auto shown = NetworkRecordsTablePage::make(page.window(), state);
    // The second case clicks the row after the first, so the shown slice must hold at least two.
    ASSERT_GE(shown.end - shown.start, 2U);
    // Copied: opening a bucket makes the page build a new window.
    const DeviceCalendar calendar = page.window().calendar();

    // The sorted column's title carries its direction as a symbol, the others none.
    auto *table = page.findChild<QWidget *>(QStringLiteral("qz.network.history.table"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->findChildren<QWidget *>(QStringLiteral("symbol.chevron.down")).size(), 1)
        << "the date column is sorted newest first";
    EXPECT_TRUE(table->findChildren<QWidget *>(QStringLiteral("symbol.chevron.up")).isEmpty());

    struct Case
    {
        const char *name;
        std::size_t index;
        // Where the click lands, as a share of the row's width (the figures' part of the row, not the date).
        double across;
    };
    const Case cases[] = {{"on a figure of the first row", 0, 0.8}, {"between cells of the second row", 1, 0.55}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has opened a bucket, which left the model on a detail. Putting the saved
        // state back brings the list back, and the row is then looked up anew because the earlier
        // widget may have been replaced.
        model->setNetworkHistoryPage(state);
        settle();
        const auto bucket = shown.rows[shown.start + c.index];
        const QString key = NetworkRecordsTablePage::rowKey(bucket, state.grain, calendar);
        auto *row = page.findChild<QWidget *>(QStringLiteral("qz.network.history.row.") + key);
        ASSERT_NE(row, nullptr);
        auto *date = row->findChild<WBButton *>(QStringLiteral("qz.network.history.record.") + key);
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->accessibleName(),
                  QStringLiteral("查看") + NetworkRecordsTablePage::rowLabel(bucket, state.grain, calendar));
        EXPECT_NE(row->findChild<QLabel *>(QStringLiteral("network-records-received-") + key), nullptr);
        EXPECT_NE(row->findChild<QWidget *>(QStringLiteral("symbol.chevron.right")), nullptr);

        // The share is turned into a point on the row's middle line: for a row 1000 wide and 36
        // high, 0.8 gives (800, 18). Both shares lie well to the right of the date, so the date
        // button cannot be what answers the click.
        const QPoint spot(static_cast<int>(row->width() * c.across), row->height() / 2);
        // The click goes to the widget a real pointer would hit, in that widget's own coordinates.
        // Where no child lies under the point, childAt() gives null and the row itself is clicked.
        QWidget *target = row->childAt(spot);
        QTest::mouseClick(target ? target : row, Qt::LeftButton, {}, target ? target->mapFrom(row, spot) : spot);
        settle();
        // The detail that opens has the grain of the list the row came from: a row of a list by
        // day opens a day.
        EXPECT_EQ(model->networkHistoryPage().detail, state.grain);
    }
}

TEST_F(NetworkRecordsPageTest, TheGridsPaintedSquaresFollowLookModeSizeAndScale)
{
    // The squares are painted once into a picture and copied: each step must paint what a grid made afresh for
    // the same look, mode, size and scale paints.
    const auto history = ledger.historyWindow(ZazovoruVoda::DeviceTrafficScope::all, NetworkTrafficPeriod::recent(),
                                              std::nullopt, true, model->currentTrafficSummary().measuredAt);
    struct Case
    {
        const char *name;
        bool light;
        NetworkTrafficActivityMode mode;
        int width;
        qreal scale;
    };
    // The steps are taken by one grid that lives through all of them. The second repeats the
    // first, so it can be served from the stored picture; the next four change one property each,
    // and the last changes look and mode together.
    const Case cases[] = {
        {"first", true, NetworkTrafficActivityMode::day, 520, 2},
        {"again", true, NetworkTrafficActivityMode::day, 520, 2},
        {"dark", false, NetworkTrafficActivityMode::day, 520, 2},
        {"mode", false, NetworkTrafficActivityMode::week, 520, 2},
        {"wider", false, NetworkTrafficActivityMode::week, 700, 2},
        {"one to one", false, NetworkTrafficActivityMode::week, 700, 1},
        {"light cumulative", true, NetworkTrafficActivityMode::cumulative, 700, 1},
    };
    NetworkTrafficActivityGrid grid(history, NetworkTrafficActivityMode::day, {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto appearance =
            c.light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        KitRender::applyEnvironment(&grid, appearance, c.light);
        // The history is set again only when the mode differs. In the steps that change just the
        // look, the width or the scale, the grid has to notice by itself that its stored picture
        // no longer fits.
        if (grid.cells().mode() != c.mode)
            grid.setHistory(history, c.mode);
        // The height depends on the mode as well as the width, so it is asked for after the mode
        // has been set.
        grid.resize(c.width, grid.heightForWidth(c.width));
        NetworkTrafficActivityGrid fresh(history, c.mode, {});
        KitRender::applyEnvironment(&fresh, appearance, c.light);
        // The fresh grid has no earlier picture to copy from, so what it paints is the measure. It
        // takes the same size, since even one point of difference would make the images unequal.
        fresh.resize(grid.size());
        const QImage painted = KitRender::grab(&grid, c.scale);
        EXPECT_EQ(painted, KitRender::grab(&fresh, c.scale));
        // The image is counted in device pixels: a grid 520 points wide at scale 2 gives 1040
        // pixels. This catches a picture stored at one scale and handed out at another.
        EXPECT_EQ(painted.size(), grid.size() * c.scale);
    }
}

// Each column header reads "按<title>排序"; the sorted one's direction, "降序" or "升序", is its value, the others have
// none, and no header carries the direction as its description.
TEST_F(NetworkRecordsPageTest, TheSortedColumnHeaderReadsItsDirectionAsItsValue)
{
    NetworkRecordsPage page(
        *model, [] {}, windows());
    page.resize(1100, 1300);
    page.show();
    settle();
    // The button is searched for on each call, because a sort rebuilds the table and its header
    // with it. The result is null when the header or the title is missing.
    const auto header = [&page](const QString &title) -> QWidget * {
        auto *row = page.findChild<QWidget *>(QStringLiteral("qz.network.history.header"));
        if (row == nullptr)
            return nullptr;
        for (WBButton *button : row->findChildren<WBButton *>())
            if (button->accessibleName() == QStringLiteral("按") + title + QStringLiteral("排序"))
                return button;
        return nullptr;
    };
    const QString titles[] = {QStringLiteral("日期"), QStringLiteral("下载"), QStringLiteral("上传"),
                              QStringLiteral("合计"), QStringLiteral("有效采集")};
    struct Step
    {
        const char *click;
        const char *sorted;
        const char *value;
    };
    // The steps continue from one another. Clicking the column that is already sorted turns its
    // direction, so the date goes from descending to ascending; clicking another column moves the
    // sort there and starts again with descending. A null click stands for the page as it opens.
    const Step steps[] = {{nullptr, "日期", "降序"}, {"日期", "日期", "升序"}, {"合计", "合计", "降序"}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.click ? step.click : "opened");
        if (step.click != nullptr) {
            QWidget *button = header(QString::fromUtf8(step.click));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            settle();
        }
        for (const QString &title : titles) {
            SCOPED_TRACE(title.toStdString());
            QWidget *button = header(title);
            ASSERT_NE(button, nullptr);
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(element, nullptr);
            // Every title is read at each step, not just the sorted one. A column that lost the
            // sort must go back to an empty value, or a screen reader would announce two sorted
            // columns.
            EXPECT_EQ(element->text(QAccessible::Value),
                      title == QString::fromUtf8(step.sorted) ? QString::fromUtf8(step.value) : QString());
            EXPECT_TRUE(button->accessibleDescription().isEmpty());
        }
    }
}

// A cell's tooltip panel is opaque in both looks: the squares beneath do not read through it.
TEST_F(NetworkRecordsPageTest, TheGridTooltipPanelHidesTheSquaresBeneathIt)
{
    const auto history = ledger.historyWindow(ZazovoruVoda::DeviceTrafficScope::all, NetworkTrafficPeriod::recent(),
                                              std::nullopt, true, model->currentTrafficSummary().measuredAt);
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        NetworkTrafficActivityGrid grid(history, NetworkTrafficActivityMode::day, {});
        KitRender::applyEnvironment(
            &grid, light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark, light);
        grid.resize(520, grid.heightForWidth(520));
        const auto geometry = grid.geometry();
        // A Sunday, in the bottom row: its tooltip stands over the squares above it, inside the grid.
        const auto &cells = grid.cells().cells();
        const auto sunday = std::find_if(cells.begin(), cells.end(), [](const auto &cell) { return cell.row == 6; });
        ASSERT_NE(sunday, cells.end());
        const QRectF cell = grid.cells().cellRect(*sunday, geometry);
        // The move is built by hand and delivered straight to the grid, so the grid can stay
        // unshown and the place of the real pointer does not matter. The assertion after it makes
        // sure the Sunday cell was hit.
        QMouseEvent move(QEvent::MouseMove, cell.center(), grid.mapToGlobal(cell.center()), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&grid, &move);
        ASSERT_EQ(grid.hovered(), std::optional<std::size_t>(std::size_t(sunday - cells.begin())));
        // At scale 1 a pixel of the image is a point of the grid, so the cell's coordinates can be
        // used on the image as they are.
        const QImage drawn = KitRender::grab(&grid, 1);
        // Straight above the cell, 5 to 20 points up: inside the tooltip, clear of its corners.
        int seeThrough = 0;
        // The loop runs down the column through the cell's centre, over the twelve pixels from 20
        // to 9 above the cell's top. Each comparison adds 1 for a pixel whose alpha is below 255,
        // so a single translucent pixel is enough to fail.
        for (int y = int(cell.top()) - 20; y < int(cell.top()) - 8; ++y)
            seeThrough += drawn.pixelColor(int(cell.center().x()), y).alpha() < 255;
        EXPECT_EQ(seeThrough, 0) << "the squares show through the tooltip";
    }
}

// The tooltip of a top-row cell, or of any week, stands above the grid: it is drawn on a layer over the window, so
// the card around the grid, which clips its children, does not cut it away. The layer follows the selection made by
// the pointer or the keyboard, is hidden with the selection, takes no pointer and is no element of its own.
TEST_F(NetworkRecordsPageTest, TheTooltipOfATopRowCellStandsWholeAboveTheGrid)
{
    struct Case
    {
        const char *name;
        NetworkTrafficActivityMode mode;
        bool byKeyboard;
    };
    // The pointer cases pick a cell in row 0, the keyboard case the last recorded one. In week
    // mode a cell is the whole column, so its tooltip has no room inside the grid whichever week
    // is chosen.
    const Case cases[] = {
        {"a day in the top row, by the pointer", NetworkTrafficActivityMode::day, false},
        {"a week, by the pointer", NetworkTrafficActivityMode::week, false},
        {"the last recorded week, by the keyboard", NetworkTrafficActivityMode::week, true},
    };
    const auto history = ledger.historyWindow(ZazovoruVoda::DeviceTrafficScope::all, NetworkTrafficPeriod::recent(),
                                              std::nullopt, true, model->currentTrafficSummary().measuredAt);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(640, 420);
        KitRender::applyEnvironment(&window, ZazovoruVoda::DarireriAppearance::light, true);
        // The card clips what its children draw outside it, as every card of the page does.
        auto *card = new QWidget(&window);
        // These numbers carry the checks below: the card begins at y = 200 in the window and the
        // grid 16 lower, at 216. The 200 points left free above the card are the room the tooltip
        // needs to stand in.
        card->setGeometry(40, 200, 560, 180);
        auto *grid = new NetworkTrafficActivityGrid(history, c.mode, {}, card);
        grid->setGeometry(20, 16, 520, grid->heightForWidth(520));
        window.show();
        settle();
        const auto geometry = grid->geometry();
        const auto &cells = grid->cells().cells();
        ASSERT_FALSE(cells.empty());
        std::size_t chosen = 0;
        if (c.byKeyboard) {
            // Focus that arrives by Tab selects the last recorded cell, so no key has to be
            // pressed.
            grid->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(grid->cells().lastRecordedIndex());
            chosen = *grid->cells().lastRecordedIndex();
        } else {
            // The window gives its first focus stop the focus; a focused grid would select its last recorded cell.
            grid->clearFocus();
            const auto top = std::find_if(cells.begin(), cells.end(), [](const auto &cell) { return cell.row == 0; });
            ASSERT_NE(top, cells.end());
            chosen = std::size_t(top - cells.begin());
            const QPointF centre = grid->cells().cellRect(*top, geometry).center();
            QTest::mouseMove(grid, centre.toPoint());
        }
        settle();
        ASSERT_EQ(grid->selectedIndex(), std::optional<std::size_t>(chosen));
        const auto tooltip = grid->tooltip();
        ASSERT_TRUE(tooltip);
        EXPECT_LT(tooltip->first.top(), 0) << "stands above the grid";
        QWidget *layer = grid->tooltipLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->parentWidget(), &window);
        EXPECT_TRUE(layer->isVisible());
        EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The tooltip is given in the grid's coordinates and the layer in the window's. The grid's
        // origin is at (60, 216) there, so a tooltip top of -30 would become 186. Rounding
        // outwards to whole points keeps a fractional edge inside the layer.
        const QRect frame = tooltip->first.translated(QPointF(grid->mapTo(&window, QPoint(0, 0)))).toAlignedRect();
        EXPECT_EQ(layer->geometry(), frame);
        EXPECT_LT(frame.top(), card->geometry().top() + grid->y()) << "above the grid's top in the window";
        // Drawn whole: the panel's pixels above the card, where the card would have clipped them.
        const QImage drawn = KitRender::grab(&window, 1);
        // The sample lies at y = 196, four points above the card. The next assertion makes sure
        // the tooltip reaches higher than that; otherwise the pixel would show the bare window and
        // say nothing about clipping.
        const QPoint aboveTheCard(frame.center().x(), card->geometry().top() - 4);
        ASSERT_LT(frame.top(), aboveTheCard.y());
        const QColor panel = drawn.pixelColor(aboveTheCard);
        // The corner of the window is free of card, grid and tooltip, so its colour stands for the
        // empty ground.
        const QColor ground = drawn.pixelColor(4, 4);
        EXPECT_NE(panel, ground) << "the tooltip shows above the card";

        // No selection, no tooltip.
        if (c.byKeyboard)
            grid->clearFocus();
        else {
            // Moving away ends a selection made by the pointer, while losing the focus ends one
            // made by the keyboard. The case has to undo the kind it used.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(grid, &leave);
        }
        settle();
        EXPECT_FALSE(grid->selectedIndex());
        // The layer is hidden and kept, not deleted, which is why the pointer taken earlier can
        // still be asked here.
        EXPECT_FALSE(layer->isVisible());
    }
}

// The tooltip's layer stands on the window, while the workbench sets its look on the scene inside the window: the
// layer is drawn in the grid's look, dark in a dark window and light in a light one, and a new look reaches it.
TEST_F(NetworkRecordsPageTest, TheGridTooltipTakesTheLookOfThePageItServes)
{
    const auto history = ledger.historyWindow(ZazovoruVoda::DeviceTrafficScope::all, NetworkTrafficPeriod::recent(),
                                              std::nullopt, true, model->currentTrafficSummary().measuredAt);
    QWidget window;
    window.resize(640, 420);
    // The window's own environment is the defaults (a light look), as the workbench window's is.
    auto *scene = new QWidget(&window);
    scene->setGeometry(0, 0, 640, 420);
    auto *grid = new NetworkTrafficActivityGrid(history, NetworkTrafficActivityMode::day, {}, scene);
    grid->setGeometry(40, 200, 520, grid->heightForWidth(520));
    window.show();
    settle();
    grid->clearFocus();
    const auto &cells = grid->cells().cells();
    const auto top = std::find_if(cells.begin(), cells.end(), [](const auto &cell) { return cell.row == 0; });
    ASSERT_NE(top, cells.end());
    // The hover is set once, before the looks change. The tooltip stays open through all three
    // cases, so each new look has to reach a layer that is already on screen.
    QTest::mouseMove(grid, grid->cells().cellRect(*top, grid->geometry()).center().toPoint());
    settle();
    struct Case
    {
        const char *name;
        ZazovoruVoda::DarireriAppearance appearance;
        bool dark;
    };
    const Case cases[] = {{"dark", ZazovoruVoda::DarireriAppearance::dark, true},
                          {"light", ZazovoruVoda::DarireriAppearance::light, false},
                          {"dark again", ZazovoruVoda::DarireriAppearance::dark, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The look is set on the scene and not on the window. The layer is a child of the window
        // and would inherit the window's light look, so it can turn dark only by taking the look
        // from the grid it serves.
        KitRender::applyEnvironment(scene, c.appearance, !c.dark);
        settle();
        QWidget *layer = grid->tooltipLayer();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->isVisible());
        EXPECT_EQ(WorkbenchEnvironment::paletteOf(layer).light(), !c.dark);
        const QImage drawn = KitRender::grab(layer, 1);
        // The panel in the padding below the last line, clear of the rounded corners and the text.
        const QColor panel = drawn.pixelColor(drawn.width() / 2, drawn.height() - 3);
        // Lightness runs from 0 to 255, and the middle separates the two looks without tying the
        // test to exact colours. It also checks the drawing itself, where the line before checks
        // just the palette the layer would use.
        EXPECT_EQ(panel.lightness() < 128, c.dark) << panel.name().toStdString();
    }
}

// The mode chips are plain text buttons: the state's mode in 12-point semibold ink, the others regular in the text
// colour, whichever mode is chosen, by a click or by the model.
TEST_F(NetworkRecordsPageTest, TheModeChipsDrawTheChosenModeAlone)
{
    NetworkRecordsPage page(
        *model, [] {}, windows());
    page.resize(1100, 1300);
    page.show();
    KitRender::applyEnvironment(&page, ZazovoruVoda::DarireriAppearance::light, true);
    settle();
    const NetworkTrafficActivityMode modes[] = {NetworkTrafficActivityMode::day, NetworkTrafficActivityMode::week,
                                                NetworkTrafficActivityMode::cumulative};
    const auto chip = [&page](NetworkTrafficActivityMode mode) {
        return page.findChild<WBButton *>(QStringLiteral("qz.network.history.mode.") +
                                          NetworkTrafficActivityCells::caseName(mode));
    };
    // The page opens in day mode, so the order starts with week: each of the three clicks then
    // changes the mode, and the last one returns to the mode the page opened with.
    for (const NetworkTrafficActivityMode chosen :
         {NetworkTrafficActivityMode::week, NetworkTrafficActivityMode::cumulative, NetworkTrafficActivityMode::day}) {
        SCOPED_TRACE(NetworkTrafficActivityCells::caseName(chosen).toStdString());
        WBButton *target = chip(chosen);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
        settle();
        ASSERT_EQ(model->networkHistoryPage().mode, chosen);
        for (const NetworkTrafficActivityMode mode : modes) {
            // The chip is looked up again after each click, since choosing a mode may have
            // replaced the buttons.
            WBButton *each = chip(mode);
            ASSERT_NE(each, nullptr);
            const ThemePalette palette = WorkbenchEnvironment::paletteOf(each);
            const bool selected = mode == chosen;
            const WBButtonLabel label = each->label();
            EXPECT_EQ(label.text, NetworkTrafficActivityCells::rawValue(mode));
            // The font and the colour of a label are optional. They are asserted before the lines
            // below dereference them.
            ASSERT_TRUE(label.font && label.color);
            EXPECT_EQ(label.font->pixelSize(), 12);
            EXPECT_EQ(label.font->weight(), selected ? QFont::DemiBold : QFont::Normal);
            EXPECT_EQ(*label.color, selected ? palette.ink() : palette.text());
            // "已选择" is the chip's selected state, not a text in its description.
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(each);
            ASSERT_NE(element, nullptr);
            // The accessible state is made of bit fields, so each is turned into a bool before it
            // is compared. Reading all three chips after every click also catches a chip that
            // keeps the selected state it had before.
            EXPECT_EQ(bool(element->state().selected), selected);
            EXPECT_EQ(bool(element->state().checked), selected);
            EXPECT_EQ(element->text(QAccessible::Value), selected ? QStringLiteral("已选择") : QString());
            EXPECT_TRUE(each->accessibleDescription().isEmpty());
            // No box around the title: the corner of the chip shows what lies behind it.
            const QImage drawn = KitRender::grab(each);
            // An alpha of 0 near the corner shows that the button paints no background of its own.
            // The chip is grabbed alone for this, as the page behind it would fill the pixel.
            EXPECT_EQ(drawn.pixelColor(1, 1).alpha(), 0);
        }
    }
}

// The two totals of the summary name their series with 6-point squares of radius 1.5 in the series colours, 4
// before their words, not with a glyph.
TEST_F(NetworkRecordsPageTest, TheTotalsKeysAreRoundedSquares)
{
    NetworkRecordsPage page(
        *model, [] {}, windows());
    page.resize(1100, 1300);
    page.show();
    settle();
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(&page);
    // The squares have no meta-object of their own: they are told apart by their type.
    QList<NetworkPageViews::SeriesKeySquare *> squares;
    for (QWidget *child : page.findChildren<QWidget *>())
        if (auto *square = dynamic_cast<NetworkPageViews::SeriesKeySquare *>(child))
            squares.append(square);
    // The squares are paired by index with the colours and names below, in the order they are
    // found: received first, then sent. Swapping the two totals on the page means swapping both
    // lists.
    ASSERT_EQ(squares.size(), 2);
    const QColor colours[] = {palette.accent(), WorkbenchSeriesColours::second(palette)};
    const QString names[] = {QStringLiteral("下载"), QStringLiteral("上传")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_DOUBLE_EQ(squares[i]->side(), 6);
        EXPECT_DOUBLE_EQ(squares[i]->radius(), 1.5);
        EXPECT_EQ(squares[i]->color(), colours[i]);
        QWidget *key = squares[i]->parentWidget();
        EXPECT_EQ(key->accessibleName(), names[i]);
        const auto *word = key->findChild<QLabel *>();
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(word->text(), names[i]);
        // The gap is measured from the right edge of the square, its x plus its width, to the left
        // edge of the word.
        EXPECT_EQ(word->x() - (squares[i]->x() + squares[i]->width()), 4);
        // The square is filled in its middle and see-through at its very corner.
        const QImage drawn = KitRender::grab(squares[i], 4);
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).rgb(), colours[i].rgb());
        EXPECT_LT(drawn.pixelColor(0, 0).alpha(), 128);
    }
    for (const QLabel *label : page.findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("■"))) << label->text().toStdString();
    // The rules between the parts, the summary's upright one among them, are nothing a screen reader meets.
    int rules = 0;
    for (QWidget *child : page.findChildren<QWidget *>()) {
        // A rule has no name to search for. It is recognised by its form: a visible child that
        // fills its background and is exactly one point thick in one direction.
        if (!child->isVisible() || !child->autoFillBackground() || std::min(child->width(), child->height()) != 1)
            continue;
        ++rules;
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(child)->state().invisible)
            << child->width() << "×" << child->height();
    }
    // The loop would also pass if it recognised no rule at all. This lower bound makes sure that
    // at least two were checked.
    EXPECT_GE(rules, 2);
}

TEST_F(NetworkRecordsPageTest, RendersTheRecordsPage)
{
    for (const bool light : {true, false}) {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new NetworkRecordsPage(
            *model, [] {}, windows());
        layout->addWidget(page);
        host.resize(1100, 1300);
        host.show();
        KitRender::applyEnvironment(
            &host, light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark, light);
        settle();
        const auto appearance =
            light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        KitRender::applyEnvironment(&host, appearance, light);
        const QImage image =
            KitRender::grabOnBackdropAndSave(&host, QStringLiteral("network-records-page"), appearance, light);
        // The pictures are written out to be looked at and are not compared with a stored one, so
        // the test fails only when no image comes out.
        EXPECT_FALSE(image.isNull());

        // The pointer over a cell of the top row: its tooltip stands above the grid, over the summary card's edge.
        auto *grid = page->findChild<NetworkTrafficActivityGrid *>();
        ASSERT_NE(grid, nullptr);
        grid->clearFocus();
        const auto &cells = grid->cells().cells();
        const auto top = std::find_if(cells.begin(), cells.end(), [](const auto &cell) { return cell.row == 0; });
        ASSERT_NE(top, cells.end());
        const QPointF centre = grid->cells().cellRect(*top, grid->geometry()).center();
        QMouseEvent move(QEvent::MouseMove, centre, grid->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grid, &move);
        settle();
        ASSERT_NE(grid->tooltipLayer(), nullptr);
        EXPECT_TRUE(grid->tooltipLayer()->isVisible());
        const QImage hovered = KitRender::grabOnBackdropAndSave(
            &host, QStringLiteral("network-records-page-top-cell-tooltip"), appearance, light);
        EXPECT_FALSE(hovered.isNull());
    }
}

TEST_F(NetworkRecordsPageTest, RendersTheNetworkPageAndTheBudgetDialog)
{
    // With the history flag that the fixture sets, the view would show its records page. Turning
    // it off brings up the cards, which are what is drawn here.
    model->setShowingNetworkHistory(false);
    for (const bool light : {true, false}) {
        const auto appearance =
            light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        // The two widths lie on either side of the switch between the wide and the narrow
        // arrangement. The 800 used below just tells the two cases apart and need not be the exact
        // limit of the page.
        for (const int width : {1100, 760}) {
            QWidget host;
            auto *layout = new QVBoxLayout(&host);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *view = new NetworkMonitorView(*model, {});
            layout->addWidget(view);
            host.resize(width, 1000);
            host.show();
            settle();
            KitRender::applyEnvironment(&host, appearance, light);
            settle();
            const QImage image = KitRender::grabOnBackdropAndSave(
                &host, width > 800 ? QStringLiteral("network-page-regular") : QStringLiteral("network-page-compact"),
                appearance, light);
            EXPECT_FALSE(image.isNull());
            EXPECT_EQ(view->pageModel().isCompact(), width < 800);
        }
        DeviceMonitoringDrafts drafts;
        // The modal host lays the panel under a dialog; the render stands in for it.
        WorkbenchMaterialSurfaceWidget host(WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, 16));
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *dialog = new DeviceBudgetDialog(*model, drafts, [] {});
        layout->addWidget(dialog);
        // The drafts are filled from the model before the budget is copied out. The copy is then
        // changed and handed back through setBudget(), so that the dialog, already built, takes up
        // the change.
        drafts.loadIfNeeded(*model);
        ZazovoruVoda::DeviceBudgetDraft draft = drafts.budget;
        // An enabled budget with a custom period makes for the long form of the dialog, whose body
        // does not fit and has to be scrolled for the second picture.
        draft.enabled = true;
        draft.period = ZazovoruVoda::DeviceBudgetPeriod::custom;
        drafts.setBudget(draft);
        settle();
        host.resize(470, 900);
        host.show();
        KitRender::applyEnvironment(&host, appearance, light);
        settle();
        // The panel as tall as the dialog at its width, as the modal host lays it.
        host.resize(470, host.heightForWidth(470));
        settle();
        EXPECT_FALSE(
            KitRender::renderAndSave(&host, QStringLiteral("network-budget-dialog"), appearance, light).isNull());
        // The rest of the long body, scrolled to its end.
        QScrollBar *bar = dialog->frame()->body()->scrollView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        settle();
        EXPECT_FALSE(
            KitRender::renderAndSave(&host, QStringLiteral("network-budget-dialog-end"), appearance, light).isNull());
    }
}

// The device model announces each sample, its traffic and its processes; the network page's cards stay as they
// are for an announcement that changes none of their figures, and take a new sample's figures in place (its rates,
// its coverage, the live curve): building the page anew laid out and drew all of it again.
TEST_F(NetworkRecordsPageTest, TheNetworkPageKeepsItsCardsAndTakesNewFiguresInPlace)
{
    model->setShowingNetworkHistory(false);
    model->setWindowVisible(true);
    // A sample is due every 2 seconds, so five seconds give the live chart some history before the
    // page is built.
    model->startSampling(2);
    advance(5);
    QWidget root;
    auto *rootLayout = new QVBoxLayout(&root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    auto *view = new NetworkMonitorView(*model, {});
    rootLayout->addWidget(view);
    root.resize(1100, 1000);
    root.show();
    settle();
    // The cards are held by guarded pointers because a rebuild would delete them. The test at the
    // end can then tell a kept card from a deleted one without touching freed memory.
    const QPointer<QWidget> period = view->findChild<QWidget *>(QStringLiteral("qz.network.period-card"));
    const QPointer<QWidget> live = view->findChild<QWidget *>(QStringLiteral("qz.network.live-card"));
    ASSERT_TRUE(period && live);
    auto *chart = live->findChild<WBHistoryChart *>();
    ASSERT_NE(chart, nullptr);
    // A rebuild hides the old cards at once and deletes them later.
    const auto kept = [](const QPointer<QWidget> &card) { return card && !card->isHidden(); };
    // The counter is attached after the page has settled, so the drawing done while it opened is
    // not counted.
    PaintCounter painted(&root);
    for (int announcement = 0; announcement < 3; ++announcement) {
        Q_EMIT model->changed();
        settle();
    }
    EXPECT_TRUE(kept(period) && kept(live)) << "announcements that change no figure build the cards again";
    EXPECT_EQ(painted.paints, 0) << "announcements that change no figure draw the page again";
    const std::size_t points = chart->points().size();
    advance(4);
    // New samples must really have arrived. Otherwise the unchanged cards would prove nothing, and
    // the curve would match the history without having been updated.
    ASSERT_GT(model->history().size(), points);
    EXPECT_TRUE(kept(period) && kept(live)) << "a new sample builds the cards again";
    EXPECT_EQ(chart->points(), model->history()) << "the live curve shows the new sample";
}

// Each live sample is announced twice: with its rates, then with the traffic the recorder counted from it. The
// network page builds its two cards once and hands each sample's figures to them, once per sample and with both;
// only a change of arrangement (a budget that brings the usage bar and the budget row) builds them again. Either way
// the page shows what a page built afresh shows, down to the pixel and the chart's name.
TEST_F(NetworkRecordsPageTest, TheNetworkPageBuildsItsCardsOnceAndUpdatesThemPerSample)
{
    model->setShowingNetworkHistory(false);
    model->setWindowVisible(true);
    model->startSampling(2);
    advance(5);
    QWidget root;
    auto *rootLayout = new QVBoxLayout(&root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    auto *view = new NetworkMonitorView(*model, {});
    rootLayout->addWidget(view);
    root.resize(1100, 1000);
    root.show();
    settle();
    // The budget is copied from the model and changed here, but handed over only by the third
    // case. The first two cases therefore run under the old arrangement.
    ZazovoruVoda::DeviceTrafficBudget budget = model->budget();
    budget.enabled = true;
    budget.limitGB = 0.01;
    struct Case
    {
        const char *name;
        std::function<void()> change;
        double seconds;
        int samples;
        int builds;
    };
    // With a sample every 2 seconds, 2, 10 and 4 seconds give 1, 5 and 2 samples. The last case
    // runs with the budget of the third still set, so it shows that the new cards, too, are
    // updated in place after their one rebuild.
    const Case cases[] = {
        {"one sample", [] {}, 2, 1, 0},
        {"five samples", [] {}, 10, 5, 0},
        {"a budget brings the usage bar and the budget row", [&] { model->updateBudget(budget); }, 2, 1, 1},
        {"samples under the budget", [] {}, 4, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int builds = view->cardBuilds();
        const int updates = view->cardUpdates();
        // The card is looked up at the start of each case, because the case with the budget
        // replaces it.
        const QPointer<QWidget> period = view->findChild<QWidget *>(QStringLiteral("qz.network.period-card"));
        const std::size_t points = model->history().size();
        c.change();
        advance(c.seconds);
        ASSERT_EQ(model->history().size(), points + std::size_t(c.samples));
        EXPECT_EQ(view->cardBuilds() - builds, c.builds);
        if (c.builds == 0) {
            // Two announcements for each sample must lead to one update: five samples give 5, not
            // 10. The count is compared only where no cards were built, since a rebuild brings in
            // the figures by another way.
            EXPECT_EQ(view->cardUpdates() - updates, c.samples) << "once per sample, with both of its announcements";
            EXPECT_TRUE(period && !period->isHidden()) << "the card on screen is the one built before";
        }
        // No traffic may still be waiting to be counted when the second page is built. It would
        // otherwise read figures that the page on screen had not yet been given.
        EXPECT_FALSE(model->isDrainingTraffic());
        // The page on screen shows what a page built now from the model shows.
        QWidget fresh;
        auto *freshLayout = new QVBoxLayout(&fresh);
        freshLayout->setContentsMargins(0, 0, 0, 0);
        auto *built = new NetworkMonitorView(*model, {});
        freshLayout->addWidget(built);
        fresh.resize(root.size());
        fresh.show();
        // The posted events carry the layout of the second page. They are delivered before the
        // cards are grabbed, so the images compare finished pages.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (const char *card : {"qz.network.period-card", "qz.network.live-card"}) {
            // After a rebuild a replaced card can still be a child of the view, hidden until it is
            // deleted. The search skips hidden ones to find the card that is on screen.
            QWidget *shown = nullptr;
            for (auto *candidate : view->findChildren<QWidget *>(QString::fromLatin1(card)))
                if (!candidate->isHidden())
                    shown = candidate;
            auto *expected = built->findChild<QWidget *>(QString::fromLatin1(card));
            ASSERT_TRUE(shown && expected) << card;
            EXPECT_EQ(shown->grab().toImage(), expected->grab().toImage()) << card;
            auto *shownChart = shown->findChild<WBHistoryChart *>();
            auto *expectedChart = expected->findChild<WBHistoryChart *>();
            // A card may be without a chart. The two pages must agree on that before the names of
            // the charts are compared.
            ASSERT_EQ(shownChart != nullptr, expectedChart != nullptr) << card;
            if (shownChart != nullptr) {
                EXPECT_EQ(shownChart->accessibleName(), expectedChart->accessibleName())
                    << "the chart names its samples";
            }
        }
    }
}

TEST_F(NetworkRecordsPageTest, TheNetworkPageStandsInsideThePageInsetsTheShellHandsDown)
{
    model->setShowingNetworkHistory(false);
    struct Case
    {
        const char *name;
        int width;
        // The gutter the shell hands down for a window of that width; none: the page shown on its own.
        std::optional<double> gutter;
        int expectedLeft;
    };
    // The column is the window less both gutters: 1118 - 48 = 1070, 1726 - 366 = 1360 and 1100 -
    // 48 = 1052. In the last case no layout is handed down, and the page has to arrive at 24 by
    // itself.
    const Case cases[] = {
        {"a window up to the widest page keeps the least gutter", 1118, 24, 24},
        {"a wide window centres the page column", 1726, 183, 183},
        {"without the shell the least insets stand in", 1100, std::nullopt, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget root;
        if (c.gutter) {
            WorkbenchPageLayout layout;
            layout.insets = QMarginsF(*c.gutter, 24, *c.gutter, 24);
            // The insets are set on the root before the view is made inside it, so the view finds
            // them when it first lays itself out.
            WorkbenchEnvironment::setPageLayout(&root, layout);
        }
        auto *rootLayout = new QVBoxLayout(&root);
        rootLayout->setContentsMargins(0, 0, 0, 0);
        auto *view = new NetworkMonitorView(*model, {});
        rootLayout->addWidget(view);
        root.resize(c.width, 1000);
        root.show();
        settle();
        auto *header = view->findChild<WBPageHeader *>();
        auto *period = view->findChild<QWidget *>(QStringLiteral("qz.network.period-card"));
        auto *live = view->findChild<QWidget *>(QStringLiteral("qz.network.live-card"));
        ASSERT_NE(header, nullptr);
        ASSERT_NE(period, nullptr);
        ASSERT_NE(live, nullptr);
        const QRect headerFrame(header->mapTo(view, QPoint(0, 0)), header->size());
        const QRect periodFrame(period->mapTo(view, QPoint(0, 0)), period->size());
        const QRect liveFrame(live->mapTo(view, QPoint(0, 0)), live->size());
        EXPECT_EQ(headerFrame.left(), c.expectedLeft);
        EXPECT_EQ(headerFrame.top(), 24);
        EXPECT_EQ(headerFrame.width(), c.width - 2 * c.expectedLeft);
        // The header's own 12 points below it are the whole gap to the first card; the cards stand 12 apart.
        EXPECT_EQ(periodFrame.top(), headerFrame.bottom() + 1);
        EXPECT_EQ(periodFrame.left(), c.expectedLeft);
        EXPECT_EQ(periodFrame.width(), c.width - 2 * c.expectedLeft);
        EXPECT_EQ(liveFrame.top(), periodFrame.bottom() + 1 + 12);
        EXPECT_DOUBLE_EQ(view->pageModel().contentWidth(), c.width - 2.0 * c.expectedLeft);
    }
}

TEST_F(NetworkRecordsPageTest, TheNetworkPageSwitchesToRecordsAndTakesBudgetRequests)
{
    model->setShowingNetworkHistory(false);
    NotificationCenter center;
    const QObject *pending = nullptr;
    NetworkMonitorView::Services services;
    services.notifications = &center;
    // A request is taken by the view of the device it was made for and by no other. A match clears
    // it, so the same request cannot open the dialog twice.
    services.consumeBudgetRequest = [&pending](const QObject *device) {
        const bool match = pending != nullptr && pending == device;
        if (match)
            pending = nullptr;
        return match;
    };
    NetworkMonitorView view(*model, services);
    view.resize(1100, 900);
    auto *records = view.findChild<WBButton *>(QStringLiteral("qz.action.network.records"));
    ASSERT_NE(records, nullptr);
    records->click();
    settle();
    EXPECT_TRUE(model->showingNetworkHistory());
    ASSERT_NE(view.recordsPage(), nullptr);
    // The view is not shown in this test, so plain isVisible() would be false. The question is
    // whether the records page would be visible if its view were.
    EXPECT_TRUE(view.recordsPage()->isVisibleTo(&view));

    // The request must be pending before the notification goes out, because the view asks for it
    // while it handles the notification.
    pending = model.get();
    center.post(NotificationNames::openBudget,
                {{NotificationNames::objectKey, QVariant::fromValue<QObject *>(model.get())}});
    settle();
    EXPECT_TRUE(view.pageModel().budgetOpen());
    EXPECT_FALSE(model->showingNetworkHistory()) << "the records page gives way to the budget dialog";
    // An empty request shows that the view took it through the service and did not open the dialog
    // on the notification alone.
    EXPECT_EQ(pending, nullptr);
    EXPECT_EQ(view.recordsPage(), nullptr);
}

} // namespace NetworkRecordsTestCases
