// The daily quota and token chart over fixed days: where levels, lines, bars and labels go, which day the pointer
// and the detail focus, the spoken labels of the day buttons, and the regions a check measures.
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"

#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <memory>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace AIDailyQuotaChartTestCases {

namespace {

// 2026-12-01 00:00 UTC.
constexpr double kFirstDay = 1796083200;

// A fixed step of 86400 seconds is exact because the charts run in UTC, without clock changes. Day
// 3 is 1796083200 + 259200 = 1796342400, which is 4 December; day -1 is the last day of November.
Date day(int index)
{
    return Date::fromUnixSeconds(kFirstDay + 86400.0 * index);
}

/// `count` visible days (and one filler day before them); a five-hour window with a reading of `percents[i]` on
/// the days that have one, and tokens on the days listed.
AIDailyQuotaChart::Inputs inputs(int count, const std::map<int, double> &percents,
                                 const std::map<int, AITokenCounts> &tokens = {})
{
    // Test indices count visible days only. The filler takes position 0 in the list, so visible
    // day i sits at position i + 1, and a chart that mixed up the two counts would be off by one
    // in the tests below.
    AIDailyQuotaChart::Inputs made;
    made.identifier = "codex";
    made.timeZone = "UTC";
    made.days.push_back({day(-1), false, std::nullopt});
    for (int i = 0; i < count; ++i)
        made.days.push_back({day(i), true, std::nullopt});
    // With no percentages there is no series at all, which differs from a series whose days all
    // lack a reading; the header and the note have their own texts for it.
    if (!percents.empty()) {
        AIQuotaDailyWindowSeries series;
        series.durationMinutes = 300;
        for (const auto &cell : made.days) {
            AIQuotaDailyCell withReading = cell;
            // The index is recovered from the date, rounded so that floating-point error cannot
            // shift it by a day. The filler gives -1, which the tests never list, so it stays
            // without a reading.
            const int index = int(std::lround((cell.date.unixSeconds() - kFirstDay) / 86400));
            // The reading is taken one hour after midnight, which is where the 01:00 in the spoken
            // label comes from.
            if (const auto found = percents.find(index); found != percents.end())
                withReading.reading = AIQuotaDailyReading{cell.date.addingSeconds(3600), AIQuotaSource::localSession,
                                                          AIQuotaWindow::make(found->second, 300)};
            series.days.push_back(withReading);
        }
        made.series.push_back(series);
    }
    for (const auto &[index, counts] : tokens)
        made.tokens[day(index)] = counts;
    return made;
}

// The height comes from the chart's own size hint, so the plots have their intended heights, 88
// for the quota and 56 for the tokens; only the width varies between tests.
std::unique_ptr<AIDailyQuotaChart> chart(AIDailyQuotaChart::Inputs made, int width = 548)
{
    auto view = std::make_unique<AIDailyQuotaChart>(std::move(made));
    view->resize(width, view->sizeHint().height());
    return view;
}

// Delivers a pointer move synchronously, with no button held, so the focus can be checked on the
// next line. The position is in the widget's own coordinates, so callers add the plot's left edge
// to a column offset.
void move(QWidget *widget, QPointF at)
{
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(AIDailyQuotaChartTest, LevelsSitBetweenTheBaselineAndTheTopEdge)
{
    // Heights are measured down from the top of a plot 88 high: 50 % gives 88 * (1 - 0.5) = 44.
    // Values outside 0 to 100 are clamped, and a reading that is not a number falls to the
    // baseline.
    const struct
    {
        double percent;
        double height;
    } rows[] = {{-5, 88}, {0, 88}, {50, 44}, {100, 0}, {130, 0}, {std::nan(""), 88}};
    for (const auto &row : rows)
        EXPECT_DOUBLE_EQ(AIDailyQuotaChart::levelHeight(row.percent, 88), row.height) << row.percent;
}

// Days 0, 1 and 2 form one stroke of a move and two lines. Day 3 has no reading, so day 4 starts
// with a move of its own, which makes four elements.
TEST(AIDailyQuotaChartTest, AMissingDayBreaksTheLineAndHasNoPoint)
{
    auto view = chart(inputs(10, {{0, 10}, {1, 20}, {2, 30}, {4, 50}}));
    const QPainterPath path = view->linePath(0);
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_TRUE(path.elementAt(1).isLineTo());
    EXPECT_TRUE(path.elementAt(2).isLineTo());
    EXPECT_TRUE(path.elementAt(3).isMoveTo()) << "nothing reaches the lone day after the missing one";
    EXPECT_FALSE(view->reading(0, 3).has_value()) << "a missing day is never 0 %";
    const double slot = view->slotWidth(view->quotaPlot().width());
    // Path coordinates are relative to the plot. A slot is a column plus a gap of 5, so the centre
    // of column 4 lies four slots in plus half of the column's own width, slot - 5.
    EXPECT_NEAR(path.elementAt(3).x, 4 * slot + (slot - 5) / 2, 1e-9);
    EXPECT_NEAR(path.elementAt(3).y, 44, 1e-9);
    EXPECT_EQ(view->visibleCount(), 10) << "the filler day gets no column";
    EXPECT_EQ(view->dayButtons().size(), 10u);
}

TEST(AIDailyQuotaChartTest, ThePointerFocusesTheColumnOfEachHalfOfAGap)
{
    auto view = chart(inputs(10, {{2, 40}}));
    const QRectF plot = view->quotaPlot();
    const double slot = view->slotWidth(plot.width());
    // Column 3 ends at 4 * slot - 5 and the middle of its gap is at 4 * slot - 2.5. The two gap
    // rows lie on either side of that middle, at -4 and at -1, and so go to columns 3 and 4.
    const struct
    {
        const char *name;
        double x;
        int column;
    } rows[] = {
        {"the first pixel", 0, 0},
        {"the left half of the gap after column 3", 4 * slot - 5 + 1, 3},
        {"the right half of that gap", 4 * slot - 1, 4},
        {"the right edge", plot.width() - 0.01, 9},
        {"beyond the right edge clamps", plot.width() + 40, 9},
    };
    for (const auto &row : rows)
        EXPECT_EQ(view->columnAt(row.x, plot.width()), row.column) << row.name;

    // Hovering the bars focuses too; leaving returns the focus to the selection, and without one to the fallback.
    move(view.get(), QPointF(plot.left() + 6 * slot + 1, view->tokenPlot().center().y()));
    EXPECT_EQ(view->hoveredDate(), day(6));
    EXPECT_EQ(view->focusedIndex(), 6);
    move(view.get(), QPointF(plot.left() + 1, 2));
    EXPECT_FALSE(view->hoveredDate().has_value()) << "the header is outside both plots";
    EXPECT_EQ(view->focusedIndex(), 2) << "the latest day with a reading";
    // Two clicks on the same button show that selecting is not a toggle: a second press that
    // cleared the choice would leave no selected date.
    view->dayButtons()[7]->click();
    view->dayButtons()[7]->click();
    EXPECT_EQ(view->selectedDate(), day(7)) << "pressing the selected day again keeps it";
    // The hovered day outranks the selected one while the pointer is over a plot: the focus goes
    // to day 0 although day 7 stays selected.
    move(view.get(), QPointF(plot.left() + 1, plot.center().y()));
    EXPECT_EQ(view->focusedIndex(), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_EQ(view->focusedIndex(), 7);
    EXPECT_EQ(view->selectedDate(), day(7)) << "hovering never changes the selection";
}

TEST(AIDailyQuotaChartTest, BarsAndTheTokenAxis)
{
    // Bars scale to the largest day on a plot 56 high: 250 of 1000 gives 56 * 0.25 = 14. A
    // recorded zero is raised to 2 so that it can be seen, while a day without a record has no
    // height at all. With every day at zero the axis top is 1, not 0.
    const struct
    {
        const char *name;
        std::map<int, AITokenCounts> tokens;
        int index;
        std::optional<double> height;
        QString axisTop;
    } rows[] = {
        {"the largest day fills the plot", {{0, {1000, 0, 0, 0}}, {1, {250, 0, 0, 0}}}, 0, 56, "1K"},
        {"a quarter of it", {{0, {1000, 0, 0, 0}}, {1, {250, 0, 0, 0}}}, 1, 14, "1K"},
        {"a day recorded with 0 still shows 2 points", {{0, {1000, 0, 0, 0}}, {1, {}}}, 1, 2, "1K"},
        {"a day without a record shows the dash", {{0, {1000, 0, 0, 0}}}, 1, std::nullopt, "1K"},
        {"every day 0: the axis reads 1", {{0, {}}, {1, {}}}, 0, 2, "1"},
    };
    for (const auto &row : rows) {
        auto view = chart(inputs(3, {}, row.tokens));
        EXPECT_EQ(view->barHeight(row.index), row.height) << row.name;
        EXPECT_EQ(view->tokenAxisTop(), row.axisTop) << row.name;
    }
    auto empty = chart(inputs(3, {}));
    EXPECT_EQ(empty->tokenLegendText(), QStringLiteral("暂无 Token 记录"));
    // The legend sums every entry, saturating instead of wrapping.
    const std::int64_t half = std::numeric_limits<std::int64_t>::max() / 2 + 1;
    // Each entry is 2^62, so their sum is 2^63, one more than the largest signed 64-bit value. A
    // wrapped sum would be negative, and the check for a minus sign below would catch it.
    auto huge = chart(inputs(3, {}, {{0, {half, 0, 0, 0}}, {1, {half, 0, 0, 0}}}));
    EXPECT_TRUE(huge->tokenLegendText().startsWith(QStringLiteral("已记录 "))) << huge->tokenLegendText().toStdString();
    EXPECT_FALSE(huge->tokenLegendText().contains(QLatin1Char('-'))) << huge->tokenLegendText().toStdString();
}

// The first and the last visible day are labelled in every row, with days at steps of seven
// between them. Of 31 days, day 28 is left out just before day 30, while of 10 days both 7 and 9
// are kept.
TEST(AIDailyQuotaChartTest, DateLabelsStayClearOfTheEdges)
{
    const struct
    {
        int days;
        int width;
        std::vector<int> labelled;
    } rows[] = {{31, 548, {0, 7, 14, 21, 30}}, {10, 548, {0, 7, 9}}, {31, 148, {0, 7, 14, 21, 30}}};
    for (const auto &row : rows) {
        auto view = chart(inputs(row.days, {}), row.width);
        std::vector<int> labelled;
        const double w = view->quotaPlot().width();
        for (const auto &[index, centre] : view->dateLabelCentres()) {
            labelled.push_back(index);
            // In a narrow column at either end, a label centred on the column would run over the
            // edge; its centre has to stay at least 22 inside the plot, even at a width of 148.
            EXPECT_GE(centre, 22) << row.days << " days at " << row.width;
            EXPECT_LE(centre, w - 22) << row.days << " days at " << row.width;
        }
        EXPECT_EQ(labelled, row.labelled);
    }
}

TEST(AIDailyQuotaChartTest, TheDetailAndTheSpokenLabels)
{
    // A reading on day 3 and tokens on day 5; days 6 to 9 hold nothing: the detail falls back to day 5.
    auto view = chart(inputs(10, {{3, 42.6}}, {{5, {1200, 300, 40, 5}}}));
    // A day with tokens alone is enough for the fallback: day 5 wins over day 3, the latest one
    // with a quota reading.
    EXPECT_EQ(view->focusedIndex(), 5);
    EXPECT_TRUE(view->detailSummary().endsWith(QStringLiteral(" · 5 小时窗口 —")))
        << view->detailSummary().toStdString();
    EXPECT_TRUE(view->detailTokens().endsWith(QStringLiteral(" Token")));
    EXPECT_EQ(view->detailNote(), QStringLiteral("当天没有读取到额度，不能视为 0%。"));
    // An explicit selection replaces the fallback. The reading of 42.6 is shown as 42 %, cut off
    // and not rounded up to 43.
    view->select(3);
    EXPECT_TRUE(view->detailSummary().endsWith(QStringLiteral(" · 5 小时窗口 42%")));
    EXPECT_EQ(view->detailTokens(), QStringLiteral("Token 无记录"));
    EXPECT_TRUE(view->detailNote().endsWith(QStringLiteral(" · Codex 本地会话额度 · 非当日消耗比例")));
    // A client reads the focused day's summary as the chart's value; the description is left for help.
    QAccessibleInterface *readout = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->role(), QAccessible::Chart);
    EXPECT_EQ(readout->text(QAccessible::Value), view->detailSummary());
    // The bus carries no value text: the summary follows the name.
    EXPECT_EQ(readout->text(QAccessible::Name), QStringLiteral("额度与 Token 每日记录，") + view->detailSummary());
    EXPECT_TRUE(view->accessibleDescription().isEmpty());

    const auto *reading = view->dayButtons()[3];
    EXPECT_EQ(reading->objectName(),
              QStringLiteral("qz.ai.history.codex.quota.day.%1").arg(kFirstDay + 3 * 86400, 0, 'f', 0));
    // The full-width comma separates exactly three parts: the date, the quota and the tokens.
    // Inside a part the text uses semicolons, so a comma added to one of them would change the
    // count here.
    const QStringList readingParts = reading->accessibleName().split(QStringLiteral("，"));
    ASSERT_EQ(readingParts.size(), 3);
    EXPECT_EQ(readingParts[1], QStringLiteral("5 小时窗口 42%；当天最后观测 2026年12月4日 01:00；Codex 本地会话额度；"
                                              "来源未提供重置时间"));
    EXPECT_EQ(readingParts[2], QStringLiteral("Token 无记录"));
    const QStringList tokenParts = view->dayButtons()[5]->accessibleName().split(QStringLiteral("，"));
    ASSERT_EQ(tokenParts.size(), 3);
    EXPECT_EQ(tokenParts[1], QStringLiteral("5 小时窗口无额度读数；无读数不代表 0"));
    // The total is the sum of all four counts, 1200 + 300 + 40 + 5 = 1545, written in full, while
    // the individual counts are shortened, as in 1.2K.
    EXPECT_EQ(tokenParts[2], QStringLiteral("本机记录 1545 Token；输入 1.2K · 输出 300 · 缓存读取 40 · 缓存写入 5"));

    // Without series and without days.
    auto noSeries = chart(inputs(4, {}));
    EXPECT_EQ(noSeries->headerText(), QStringLiteral("额度占用 · 尚无读数"));
    EXPECT_EQ(noSeries->detailNote(), QStringLiteral("尚无额度读数；Token 仍按本机记录显示。"));
    // With neither readings nor tokens on any day, the fallback goes on to the last visible day,
    // index 3 of four.
    EXPECT_EQ(noSeries->focusedIndex(), 3) << "the last visible day";
    // The filler day is still in the list, so the chart has a day but none to show. It must offer
    // no focus, no buttons and no column under the pointer.
    auto noDays = chart(inputs(0, {}));
    EXPECT_FALSE(noDays->focusedIndex().has_value());
    EXPECT_TRUE(noDays->detailSummary().isEmpty());
    EXPECT_TRUE(noDays->dayButtons().empty());
    EXPECT_FALSE(noDays->columnAt(10, 500).has_value());
    // With one column assumed, the slot is the whole width plus one gap, 500 + 5, and nothing is
    // divided by zero.
    EXPECT_DOUBLE_EQ(noDays->slotWidth(500), 505) << "n counts as 1";
    EXPECT_EQ(noDays->sizeHint().height(), view->sizeHint().height()) << "the detail keeps its height when empty";
}

TEST(AIDailyQuotaChartTest, TheClickedDayIsTheSelectedDayButton)
{
    auto view = chart(inputs(6, {{1, 30}, {4, 60}}));
    // Reads the selection the way an assistive client does, from the state of each day button, and
    // returns every selected index, so two days selected at once would show up. It also checks on
    // each call that the buttons keep their role and stay selectable.
    const auto selectedDays = [&] {
        std::vector<int> days;
        for (std::size_t v = 0; v < view->dayButtons().size(); ++v) {
            QAccessibleInterface *button = QAccessible::queryAccessibleInterface(view->dayButtons()[v]);
            EXPECT_EQ(button->role(), QAccessible::Button);
            EXPECT_TRUE(button->state().selectable);
            if (button->state().selected)
                days.push_back(int(v));
        }
        return days;
    };
    EXPECT_TRUE(selectedDays().empty()) << "no day is chosen before a click";
    const QRectF plot = view->quotaPlot();
    const double slot = view->slotWidth(plot.width());
    // Hovering focuses a day for the detail but chooses none.
    move(view.get(), QPointF(plot.left() + 3 * slot + 1, plot.center().y()));
    EXPECT_EQ(view->focusedIndex(), 3);
    EXPECT_TRUE(selectedDays().empty());

    // A click on the plot over day 2, as the pointer gives it.
    const QPointF over(plot.left() + 2 * slot + 1, plot.center().y());
    // The press alone makes the choice; no release is sent.
    QMouseEvent press(QEvent::MouseButtonPress, over, view->mapToGlobal(over), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.get(), &press);
    EXPECT_EQ(selectedDays(), std::vector<int>{2});
    // A screen reader's press on day 5 moves the choice there.
    QAccessibleInterface *last = QAccessible::queryAccessibleInterface(view->dayButtons()[5]);
    ASSERT_NE(last->actionInterface(), nullptr);
    last->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view->selectedDate(), day(5));
    EXPECT_EQ(selectedDays(), std::vector<int>{5});

    // New inputs keep the chosen date chosen; a date no longer shown leaves no day selected.
    view->setInputs(inputs(6, {{1, 35}}));
    EXPECT_EQ(selectedDays(), std::vector<int>{5});
    view->setInputs(inputs(4, {{1, 35}}));
    EXPECT_TRUE(selectedDays().empty());
    // The second argument becomes the selection; day 0 is among the four days now shown, so its
    // button is marked again.
    view->restoreFocus(std::nullopt, day(0));
    EXPECT_EQ(selectedDays(), std::vector<int>{0});
}

TEST(AIDailyQuotaChartTest, AnInstalledRegistryMeasuresCellsPointsAndBars)
{
    QWidget window;
    window.resize(600, 400);
    AIQuotaLayoutInspection registry;
    // The registry is installed on the window before the chart is created as its child. The chart
    // finds it through its ancestors, as the last check of this test shows.
    AIQuotaLayoutInspection::install(&window, &registry);
    auto *view = new AIDailyQuotaChart(inputs(5, {{1, 0}, {2, 100}}, {{2, {10, 0, 0, 0}}}), &window);
    view->setGeometry(20, 30, 548, view->sizeHint().height());
    window.show();
    // The identifiers of cells, points and bars end in the same text for the day, so one string
    // finds all the parts of a day.
    const QString epoch = AIDailyQuotaChart::epochText(day(2));
    const auto cell = registry.screenFrame(QStringLiteral("qz.ai.history.codex.quota.cell.") + epoch);
    const auto point = registry.screenFrame(QStringLiteral("qz.ai.history.codex.300.point.") + epoch);
    const auto bar = registry.screenFrame(QStringLiteral("qz.ai.history.codex.tokens.bar.") + epoch);
    const auto grid = registry.screenFrame(QStringLiteral("qz.ai.history.codex.quota.grid"));
    ASSERT_TRUE(cell && point && bar && grid);
    // The point is 7 wide and centred on its level, so at 100 % its centre lies on the top edge of
    // the grid and half of it rises above.
    EXPECT_DOUBLE_EQ(point->width(), 7);
    EXPECT_NEAR(point->center().x(), cell->center().x(), 1) << "the point sits on its column's centre";
    EXPECT_NEAR(point->center().y(), grid->top(), 1e-9) << "100 % lies on the top edge";
    // Day 2 is the only one with tokens and therefore the largest, so its 10 tokens fill the full
    // 56.
    EXPECT_NEAR(bar->height(), 56, 1e-9);
    EXPECT_FALSE(
        registry.screenFrame(QStringLiteral("qz.ai.history.codex.300.point.") + AIDailyQuotaChart::epochText(day(3))))
        << "no point on a day without a reading";
    EXPECT_FALSE(registry.screenFrame(QStringLiteral("never.registered")));
    view->hide();
    EXPECT_FALSE(registry.screenFrame(QStringLiteral("qz.ai.history.codex.quota.grid"))) << "not shown";
    view->show();
    // A region without an area yields no frame even though its widget is shown, so a missing frame
    // does not prove that the identifier was never registered.
    registry.registerRegion(QStringLiteral("empty"), view, QRectF(0, 0, 0, 10));
    EXPECT_FALSE(registry.screenFrame(QStringLiteral("empty")));
    // The last registration of an identifier is the one measured; a widget gone yields none.
    auto *other = new QWidget(&window);
    other->setGeometry(1, 2, 3, 4);
    other->show();
    // Takes over the grid's identifier. The size of 3 by 4 below can only come from the new
    // widget.
    registry.registerWidget(QStringLiteral("qz.ai.history.codex.quota.grid"), other);
    EXPECT_EQ(registry.screenFrame(QStringLiteral("qz.ai.history.codex.quota.grid"))->size(), QSizeF(3, 4));
    // The registry must notice the deletion: it neither uses the dead widget nor goes back to the
    // chart's earlier registration of this identifier.
    delete other;
    EXPECT_FALSE(registry.screenFrame(QStringLiteral("qz.ai.history.codex.quota.grid")));

    // Without a registry nothing is registered anywhere.
    QWidget plain;
    // This chart sits under a window without a registry, so the lookup gives null, while the first
    // chart still finds its own: a registry belongs to one window's tree and is not global.
    auto *unmeasured = new AIDailyQuotaChart(inputs(5, {{1, 0}}), &plain);
    EXPECT_EQ(AIQuotaLayoutInspection::of(unmeasured), nullptr);
    EXPECT_EQ(AIQuotaLayoutInspection::of(view), &registry);
}

} // namespace AIDailyQuotaChartTestCases
