// The period card's day chart: which days are listed, which count as recorded, the scale, the hover arithmetic, the
// identifiers, the tooltip placement rule, and the painted widget's selection.
#include "QuorvelDarireri/NetworkPage/NetworkDailyBars.h"

#include "QuorvelDarireri/NetworkPage/NetworkDailyBarsLayout.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficTooltipPlacement.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceCalendar;

namespace NetworkDailyBarsTestCases {

namespace {

// The calendar is built once, on first use, and then shared by reference. Each date in these tests
// is made and read back through it, so a day number means the Shanghai day and does not depend on
// the time zone of the machine that runs the tests.
const DeviceCalendar &shanghai()
{
    static const DeviceCalendar calendar = DeviceCalendar::ledger("Asia/Shanghai");
    return calendar;
}

// Builds a moment from a Shanghai calendar day plus an offset from its midnight: day(2026, 5, 7,
// 10) is local midnight of 7 May plus 36000 seconds, so 10:00. The calendar's result is
// dereferenced unchecked, so pass only dates that exist.
Date day(int year, int month, int dayOfMonth, double hours = 0)
{
    return shanghai().date(year, month, dayOfMonth)->addingSeconds(hours * 3600);
}

// The period is half open: start is the midnight of its first day and end the midnight after its
// last, so 1 April to 1 May covers the thirty days of April. No daily usage is filled in here, so
// a test that needs recorded days assigns dailyUsage itself.
ZazovoruVoda::DeviceTrafficSummary summary(Date start, Date end, Date measured)
{
    ZazovoruVoda::DeviceTrafficSummary s;
    s.timeZoneIdentifier = "Asia/Shanghai";
    s.periodStart = start;
    s.periodEnd = end;
    s.measuredAt = measured;
    return s;
}

// The covered time decides whether the day counts as recorded, whatever the byte counts say. The
// default of 600 seconds makes a recorded day; pass 0 to build a day that has bytes but no record.
ZazovoruVoda::DeviceTrafficDay usage(Date date, std::uint64_t received, std::uint64_t sent, double covered = 600)
{
    ZazovoruVoda::DeviceTrafficDay entry;
    entry.date = date;
    entry.received = received;
    entry.sent = sent;
    entry.coveredSeconds = covered;
    return entry;
}

} // namespace

// The listed days run from the period's start to the measurement day or the period's last day,
// whichever comes first, and only the last fourteen of them are kept. Measured on 20 June in a
// period from 1 June, twenty days have begun, so the list is 7 to 20 June.
TEST(NetworkDailyBarsLayout, ListsAtMostTheLastFourteenDaysOfThePeriod)
{
    struct Case
    {
        const char *name;
        ZazovoruVoda::DeviceTrafficSummary summary;
        std::size_t count;
        // Left empty in the case that lists no days. The loop dereferences both day numbers
        // unchecked, so a case with a count above zero must set them.
        std::optional<int> firstDay;
        std::optional<int> lastDay;
        // True only where the measurement falls on the last listed day. A period that has ended
        // was measured after its last day, so no dot is expected there.
        bool lastHasDot;
        const char *empty;
    };
    const Case cases[] = {
        {"started today at midnight", summary(day(2026, 5, 7), day(2026, 5, 8), day(2026, 5, 7, 10)), 1, 7, 7, true,
         ""},
        {"twentieth day of a thirty-day period", summary(day(2026, 6, 1), day(2026, 7, 1), day(2026, 6, 20, 9)), 14, 7,
         20, true, ""},
        {"ended yesterday", summary(day(2026, 4, 1), day(2026, 5, 1), day(2026, 5, 1, 9)), 14, 17, 30, false, ""},
        {"short period that ended", summary(day(2026, 4, 1), day(2026, 4, 4), day(2026, 5, 1)), 3, 1, 3, false, ""},
        {"not started", summary(day(2026, 6, 1), day(2026, 7, 1), day(2026, 5, 20)), 0, std::nullopt, std::nullopt,
         false, "账期尚未开始"},
    };
    for (const Case &c : cases) {
        const NetworkDailyBarsLayout layout(c.summary);
        ASSERT_EQ(layout.days().size(), c.count) << c.name;
        // With no days, front() and back() must not be called, so this branch checks the
        // explanatory text and the dash on the axis and then goes on to the next case.
        if (c.count == 0) {
            EXPECT_EQ(layout.emptyText(), QString::fromUtf8(c.empty)) << c.name;
            EXPECT_EQ(layout.axisTop(), QStringLiteral("—")) << c.name;
            continue;
        }
        EXPECT_EQ(shanghai().yearMonthDay(layout.days().front().date)->day, *c.firstDay) << c.name;
        EXPECT_EQ(shanghai().yearMonthDay(layout.days().back().date)->day, *c.lastDay) << c.name;
        EXPECT_EQ(layout.days().back().isMeasurementDay, c.lastHasDot) << c.name;
    }
}

// Five days are listed and three have entries: 2 May has bytes but no covered time, 3 May has 4000
// bytes in all, and 4 May was covered but moved nothing. 1 and 5 May have no entry, which must not
// shorten the list, so index i stays the day i + 1.
TEST(NetworkDailyBarsLayout, OnlyCoveredEntriesCountAndScaleTheChart)
{
    auto s = summary(day(2026, 5, 1), day(2026, 6, 1), day(2026, 5, 5, 12));
    // The uncovered day carries the largest byte count on purpose. If it took part in the scale,
    // the result would be 5000 and not 4000.
    s.dailyUsage = {usage(day(2026, 5, 2), 5000, 0, 0), usage(day(2026, 5, 3), 3000, 1000),
                    usage(day(2026, 5, 4), 0, 0)};
    const NetworkDailyBarsLayout layout(s);
    ASSERT_EQ(layout.days().size(), 5U);
    EXPECT_FALSE(layout.days()[1].recorded) << "bytes without covered time are not a record";
    EXPECT_EQ(layout.accessibilityLabel(layout.days()[1]), QStringLiteral("5月2日 · 未采集，不代表零流量"));
    ASSERT_TRUE(layout.days()[2].recorded);
    EXPECT_EQ(layout.days()[2].total(), 4000U);
    EXPECT_EQ(layout.scale(), 4000);
    EXPECT_EQ(layout.axisTop(), NetworkTrafficText::bytes(4000));
    EXPECT_EQ(layout.accessibilityLabel(layout.days()[2]),
              QStringLiteral("5月3日 · 下载 ") + NetworkTrafficText::bytes(3000) + QStringLiteral(" · 上传 ") +
                  NetworkTrafficText::bytes(1000) + QStringLiteral(" · 合计 ") + NetworkTrafficText::bytes(4000));
    // A covered day with zero bytes is a record of no traffic, which differs from a day that was
    // not measured. It must stay recorded even though its total is 0.
    ASSERT_TRUE(layout.days()[3].recorded);
    EXPECT_EQ(layout.days()[3].total(), 0U);

    auto onlyZero = summary(day(2026, 5, 1), day(2026, 6, 1), day(2026, 5, 2, 12));
    onlyZero.dailyUsage = {usage(day(2026, 5, 2), 0, 0)};
    const NetworkDailyBarsLayout zero(onlyZero);
    // The scale does not fall below 1 when the recorded days add up to nothing, so a bar's share
    // of it can be worked out without dividing by zero. The axis text still reads zero bytes, as
    // it follows the recorded total and not this floor.
    EXPECT_EQ(zero.scale(), 1);
    EXPECT_EQ(zero.axisTop(), NetworkTrafficText::bytes(0)) << "a recorded zero day is not \"—\"";
}

// The boundary between two columns lies in the middle of the gap between them. With 20 wide
// columns and 10 wide gaps the first gap runs from 20 to 30, so 24 still belongs to day 0 and 26
// to day 1. Positions outside the row are clamped to its first or last day.
TEST(NetworkDailyBarsLayout, HoverFindsTheColumnWithBoundariesInTheGaps)
{
    auto s = summary(day(2026, 6, 1), day(2026, 7, 1), day(2026, 6, 14, 9));
    const NetworkDailyBarsLayout layout(s);
    ASSERT_EQ(layout.days().size(), 14U);
    // Fourteen columns of 20 and thirteen gaps of 10 make 410. The layout is given only this
    // total, so the column width of 20 has to come out of its own division by the number of days.
    const double rowWidth = 14 * 20 + 13 * 10; // columns 20 wide
    struct Case
    {
        const char *name;
        double x;
        std::optional<std::size_t> index;
    };
    const Case cases[] = {{"left half of the first gap", 24, 0},
                          {"right half of the first gap", 26, 1},
                          {"left of the row", -40, 0},
                          {"beyond the row", rowWidth + 100, 13}};
    for (const Case &c : cases)
        EXPECT_EQ(layout.dayIndexAt(c.x, rowWidth), c.index) << c.name;
    EXPECT_EQ(layout.dayIndexAt(10, 0), std::nullopt) << "a row without width hovers nothing";
}

// Bar identifiers end in the Unix time of the day's local midnight and label identifiers in its
// month and day. Other tests look widgets up by these names, so a change of format breaks them as
// well.
TEST(NetworkDailyBarsLayout, IdentifiersUseTheLocalMidnightOfTheDay)
{
    auto s = summary(day(2026, 5, 7), day(2026, 5, 8), day(2026, 5, 7, 10));
    const NetworkDailyBarsLayout layout(s);
    ASSERT_EQ(layout.days().size(), 1U);
    // Midnight of 7 May in Shanghai is 16:00 UTC on 6 May.
    EXPECT_EQ(NetworkDailyBarsLayout::barIdentifier(layout.days()[0]), QStringLiteral("qz.network.day-bar.1778083200"));
    EXPECT_EQ(layout.labelIdentifier(layout.days()[0]), QStringLiteral("qz.network.day-label.5月7日"));
}

// The tooltip is centred on the anchor, then pushed inside the container's width, and its bottom
// stands 6 above the anchor's top. For the first case the anchor's middle is 210, so left is 210 -
// 54 = 156 and top is 40 - 6 - 82 = -48.
TEST(NetworkTrafficTooltipPlacement, CentresInsideTheContainerAndNeverShrinksItsHeight)
{
    struct Case
    {
        const char *name;
        QRectF anchor;
        QSizeF container;
        QSizeF tooltip;
        QRectF expected;
    };
    // On the right the anchor's middle is 410, which would put the left edge at 356, so it is held
    // at 420 - 108 = 312. A tooltip of 500 is cut to the container's 420. The vertical position is
    // not clamped: a negative top is expected, and the full height of 82 is kept.
    const Case cases[] = {
        {"centred", {200, 40, 20, 60}, {420, 124}, {108, 82}, {156, -48, 108, 82}},
        {"pushed in at the left", {10, 40, 20, 60}, {420, 124}, {108, 82}, {0, -48, 108, 82}},
        {"pushed in at the right", {400, 40, 20, 60}, {420, 124}, {108, 82}, {312, -48, 108, 82}},
        {"wider than the container", {200, 40, 20, 60}, {420, 124}, {500, 82}, {0, -48, 420, 82}},
        {"near the top stands above", {200, 30, 20, 60}, {420, 124}, {108, 82}, {156, -58, 108, 82}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NetworkTrafficTooltipPlacement::tooltipFrame(c.anchor, c.container, c.tooltip), c.expected) << c.name;
    // Sweeps the anchor's middle from one edge of the container to the other. Wherever the frame
    // is pushed, it has to stay within the width, above the anchor, and over the anchor's middle,
    // so the tooltip never drifts away from the column it describes.
    for (double mid = 0; mid <= 420; mid += 7) {
        const QRectF anchor(mid - 10, 50, 20, 50);
        const QRectF frame = NetworkTrafficTooltipPlacement::tooltipFrame(anchor, {420, 124}, {108, 82});
        EXPECT_GE(frame.left(), 0) << mid;
        EXPECT_LE(frame.right(), 420) << mid;
        EXPECT_LT(frame.bottom(), anchor.top()) << mid;
        EXPECT_LE(frame.left(), mid) << mid;
        EXPECT_GE(frame.right(), mid) << mid;
    }
    // A negative proposal stands for no usable size, and each side then falls back to 10.
    EXPECT_EQ(NetworkTrafficTooltipPlacement::sizeThatFits({-1, -1}), QSizeF(10, 10));
}

// The events are sent straight to the chart and handled before sendEvent returns, so the state can
// be read at once. The same press is sent three times: it selects 3 May, clears it, and selects it
// again so that Escape has a selection to clear.
TEST(NetworkDailyBars, ClickSelectsAndEscapeClears)
{
    auto s = summary(day(2026, 5, 1), day(2026, 6, 1), day(2026, 5, 5, 12));
    s.dailyUsage = {usage(day(2026, 5, 3), 3000, 1000)};
    NetworkDailyBars bars(s);
    bars.resize(420, 124);
    // The chart's left edge is added and taken away again, so x is the middle of the third bar in
    // the widget's own coordinates. This relies on barRect being measured from the widget and not
    // from the chart area.
    const QPointF inThird(bars.chartRect().left() + bars.barRect(2).center().x() - bars.chartRect().left(), 60);
    QMouseEvent press(QEvent::MouseButtonPress, inThird, bars.mapToGlobal(inThird), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&bars, &press);
    ASSERT_TRUE(bars.selectedDate());
    EXPECT_EQ(*bars.selectedDate(), day(2026, 5, 3));
    ASSERT_TRUE(bars.tooltipRect());
    // Both rectangles are in the chart widget's coordinates, so they can be compared directly. The
    // tooltip must end above the bar it belongs to.
    EXPECT_LT(bars.tooltipRect()->bottom(), bars.barRect(2).top());
    QApplication::sendEvent(&bars, &press);
    EXPECT_FALSE(bars.selectedDate()) << "a second click clears";
    QApplication::sendEvent(&bars, &press);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&bars, &escape);
    EXPECT_FALSE(bars.selectedDate());
    EXPECT_FALSE(bars.tooltipRect());
}

// The pointer points at a day only over the row of days (gaps included), never over the axis beside it; a click takes
// a day only on its bar button, the column above its label.
TEST(NetworkDailyBars, OnlyTheRowHoversAndOnlyABarTakesAClick)
{
    auto s = summary(day(2026, 5, 1), day(2026, 6, 1), day(2026, 5, 5, 12));
    s.dailyUsage = {usage(day(2026, 5, 1), 3000, 1000), usage(day(2026, 5, 2), 3000, 1000)};
    NetworkDailyBars bars(s);
    bars.resize(420, 124);
    // Shown, so the day labels stand where their numbers are painted.
    bars.show();
    QCoreApplication::processEvents();
    const QRectF chart = bars.chartRect();
    const double n = static_cast<double>(bars.layout().days().size());
    // The same arithmetic as the layout's: five days leave four gaps of 10, and the rest of the
    // chart's width is shared evenly. The points in the cases below are built from this width.
    const double w = (chart.width() - (n - 1) * 10) / n;
    auto *label = bars.findChild<QWidget *>(QStringLiteral("qz.network.day-label.5月1日"));
    ASSERT_NE(label, nullptr);
    // The bar area ends a little above the labels. A point at slot - 2 is therefore still on the
    // bar, while slot + 12 is 5 below the label's top and so inside the 16 high label.
    const double slot = label->geometry().top() - 7;
    struct Case
    {
        const char *where;
        QPointF point;
        std::optional<Date> hovered;
        std::optional<Date> clicked;
    };
    // Hover and click have different targets. The gap's halves and the label hover their nearest
    // day but select nothing, while a column takes clicks up to its top, so small values are as
    // easy to choose as large ones.
    const Case cases[] = {
        {"the axis's top text", {chart.left() - 20, 5}, std::nullopt, std::nullopt},
        {"between the axis and the row", {chart.left() - 4, 60}, std::nullopt, std::nullopt},
        {"the first bar", {chart.left() + w / 2, slot - 2}, day(2026, 5, 1), day(2026, 5, 1)},
        {"the first column's empty top", {chart.left() + w / 2, 2}, day(2026, 5, 1), day(2026, 5, 1)},
        {"the left half of the first gap", {chart.left() + w + 4, 60}, day(2026, 5, 1), std::nullopt},
        {"the right half of the first gap", {chart.left() + w + 6, 60}, day(2026, 5, 2), std::nullopt},
        {"the second day's label", {chart.left() + w + 10 + w / 2, slot + 12}, day(2026, 5, 2), std::nullopt},
    };
    // The hover is read before the press, so each expectation tests one kind of event. The last
    // step undoes a selection, since a second press on the same day would otherwise clear it and
    // the next case would start from the wrong state.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        QMouseEvent move(QEvent::MouseMove, c.point, bars.mapToGlobal(c.point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&bars, &move);
        EXPECT_EQ(bars.hoveredDate(), c.hovered);
        QMouseEvent press(QEvent::MouseButtonPress, c.point, bars.mapToGlobal(c.point), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&bars, &press);
        EXPECT_EQ(bars.selectedDate(), c.clicked);
        // The next case starts with no day chosen.
        if (bars.selectedDate())
            bars.toggleSelection(*bars.selectedDate() == day(2026, 5, 1) ? 0 : 1);
    }
}

// The largest day's bar reaches the chart's top, so its tooltip stands wholly above the chart: it is drawn there,
// over the window, and follows the chart when the page around it moves (a scroll).
TEST(NetworkDailyBars, ATooltipAboveTheChartIsDrawnWholeAndFollowsIt)
{
    auto s = summary(day(2026, 5, 1), day(2026, 6, 1), day(2026, 5, 5, 12));
    s.dailyUsage = {usage(day(2026, 5, 2), 1000, 1000), usage(day(2026, 5, 4), 300000, 100000)};
    QWidget window;
    window.resize(600, 420);
    // The chart sits inside a page so that the page can be moved later without touching the chart.
    // The chart's own position does not change then, and only its place in the window does.
    auto *page = new QWidget(&window);
    page->setGeometry(0, 0, 600, 420);
    auto *bars = new NetworkDailyBars(s, page);
    bars->setGeometry(60, 200, 420, 124);
    window.show();
    QCoreApplication::processEvents();
    // The window gave its first focus stop, a bar, the focus; the page starts with the focus elsewhere.
    if (QWidget *focused = window.focusWidget())
        focused->clearFocus();
    const auto &days = bars->layout().days();
    std::size_t largest = 0;
    // Finds 4 May, index 3, with 400000 bytes against 2000 on 2 May. Unrecorded days are passed
    // over, and on equal totals the earlier day stays.
    for (std::size_t i = 0; i < days.size(); ++i)
        if (days[i].recorded && days[i].total() > days[largest].total())
            largest = i;
    bars->toggleSelection(largest);
    ASSERT_TRUE(bars->tooltipRect());
    // The chart's top is 0 in its own coordinates, so a negative bottom means that the whole
    // tooltip lies outside the widget. The checks below prove nothing about drawing outside the
    // chart unless this holds.
    ASSERT_LT(bars->tooltipRect()->bottom(), 0.0) << "the fixture's tooltip stands above the chart";
    QWidget *layer = bars->tooltipLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->isVisible());
    // Moves the rectangle from chart to window coordinates by the chart's position of 60, 200,
    // which holds while the page stands at 0, 0. It is then rounded outwards to whole pixels, so
    // that containing it means covering the tooltip's fractional edges too.
    const QRect expected = bars->tooltipRect()->translated(60, 200).toAlignedRect();
    EXPECT_TRUE(layer->geometry().contains(expected)) << "the layer covers the whole tooltip";

    // Drawn: the tooltip's panel covers the rows above the chart, where nothing else is.
    const QImage drawn = KitRender::grab(&window, 1);
    int covered = 0;
    // Looks down the middle column of the tooltip and counts the rows with any paint, leaving out
    // two at each end, where the edge may be only partly covered. More than half of the height
    // must be painted, so a mere outline does not pass.
    for (int y = expected.top() + 2; y < expected.bottom() - 2; ++y)
        covered += drawn.pixelColor(expected.center().x(), y).alpha() > 0;
    EXPECT_GT(covered, expected.height() / 2) << "the tooltip above the chart is not drawn";

    const int before = layer->y();
    // Moving the page sends no move event to the chart itself, so the layer has to learn of a move
    // further up. The chart now starts at 200 - 50 = 150 in the window, which is the offset used
    // in the last containment check.
    page->move(0, -50);
    QCoreApplication::processEvents();
    EXPECT_EQ(layer->y(), before - 50) << "the layer did not follow the chart";
    EXPECT_TRUE(layer->geometry().contains(bars->tooltipRect()->translated(60, 150).toAlignedRect()));

    bars->toggleSelection(largest);
    EXPECT_FALSE(layer->isVisible()) << "the layer goes with the tooltip";
}

// The tooltip stands over whatever lies above the chart (the card's legend and its records button): its panel hides
// it in both looks, so its box reads the same over a bright block as over nothing at all.
TEST(NetworkDailyBars, TheTooltipPanelHidesWhatLiesBeneathIt)
{
    auto s = summary(day(2026, 5, 1), day(2026, 6, 1), day(2026, 5, 4, 12));
    s.dailyUsage = {usage(day(2026, 5, 4), 300000, 100000)};
    // Runs once for each look. The block beneath is black in the light look and white in the dark
    // one, the strongest contrast to the panel, so even slight transparency would change the
    // pixels.
    for (const bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        QWidget window;
        window.resize(600, 420);
        KitRender::applyEnvironment(
            &window, light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark, light);
        // Made before the chart, so it lies lower in the stacking order of the window's children.
        // If it were created afterwards it would cover the chart and the comparison would test
        // something else.
        auto *beneath = new QWidget(&window);
        beneath->setAutoFillBackground(true);
        QPalette bright = beneath->palette();
        bright.setColor(QPalette::Window, light ? Qt::black : Qt::white);
        beneath->setPalette(bright);
        auto *bars = new NetworkDailyBars(s, &window);
        bars->setGeometry(60, 200, 420, 124);
        window.show();
        QCoreApplication::processEvents();
        if (QWidget *focused = window.focusWidget())
            focused->clearFocus();
        // The only recorded day, 4 May, is also the measurement day and therefore the last one
        // listed. As the largest day, its bar is full height and pushes the tooltip above the
        // chart.
        bars->toggleSelection(bars->layout().days().size() - 1);
        ASSERT_TRUE(bars->tooltipRect());
        const QRectF box = bars->tooltipRect()->translated(60, 200);
        ASSERT_LT(box.bottom(), 200.0) << "the fixture's tooltip stands above the chart";
        // The block is placed only now, as the tooltip's box is not known before the selection. It
        // reaches 4 pixels past the box on each side, so it lies under all the pixels compared.
        beneath->setGeometry(box.toAlignedRect().adjusted(-4, -4, 4, 4));

        // Two pictures of the same window that differ only in whether the block is visible. Any
        // pixel that differs inside the panel comes from the block shining through.
        beneath->hide();
        const QImage overNothing = KitRender::grab(&window, 1);
        beneath->show();
        const QImage overBlock = KitRender::grab(&window, 1);
        int differing = 0;
        int inside = 0;
        // Every pixel of the box clear of its rounded corners.
        for (int y = int(box.top()) + 2; y < int(box.bottom()) - 2; ++y)
            for (int x = int(box.left()) + 2; x < int(box.right()) - 2; ++x) {
                // A pixel belongs to a corner only if it is within 11 of both a horizontal and a
                // vertical edge. The background may show beside the rounding there, so corners are
                // left out, while the straight edges between them are still compared.
                const bool corner =
                    (y < box.top() + 11 || y > box.bottom() - 11) && (x < box.left() + 11 || x > box.right() - 11);
                if (corner)
                    continue;
                ++inside;
                differing += overNothing.pixel(x, y) != overBlock.pixel(x, y);
            }
        // Guards the next check: with an empty or tiny box no pixel would be compared and zero
        // differences would mean nothing.
        EXPECT_GT(inside, 1000);
        EXPECT_EQ(differing, 0) << "what lies under the tooltip shows through its panel";
    }
}

TEST(NetworkDailyBars, EachListedDayHasALabelElementWhereItsNumberIsPainted)
{
    auto s = summary(day(2026, 5, 1), day(2026, 6, 1), day(2026, 5, 5, 12));
    NetworkDailyBars bars(s);
    bars.resize(420, 124);
    bars.show();
    QApplication::processEvents();
    // Searches the children anew on each call, because labels come and go with the summary.
    // Keeping one list would leave old pointers in it after setSummary.
    const auto labels = [&] {
        QList<QWidget *> found;
        for (QWidget *child : bars.findChildren<QWidget *>())
            if (child->objectName().startsWith(QStringLiteral("qz.network.day-label.")))
                found << child;
        return found;
    };
    ASSERT_EQ(labels().size(), 5);
    const auto &days = bars.layout().days();
    for (std::size_t i = 0; i < days.size(); ++i) {
        QWidget *label = bars.findChild<QWidget *>(bars.layout().labelIdentifier(days[i]));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->height(), 16);
        // QRect's bottom is the last row inside the rectangle, so a label that ends at the lower
        // edge of a 124 high chart has bottom 123.
        EXPECT_EQ(label->geometry().bottom(), 123) << "the number row is the chart's last";
        // Widget geometry is in whole pixels while the bars are placed at fractions, so the
        // centres may differ by up to 1.
        EXPECT_NEAR(QRectF(label->geometry()).center().x(), bars.barRect(i).center().x(), 1) << i;
        EXPECT_EQ(label->accessibleName(), QString::number(int(i) + 1)) << "the painted day number";
        EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The bar over the drawn column: a focus stop named with the day's figures.
        QWidget *bar = bars.findChild<QWidget *>(NetworkDailyBarsLayout::barIdentifier(days[i]));
        ASSERT_NE(bar, nullptr) << i;
        EXPECT_EQ(bar->accessibleName(), bars.layout().accessibilityLabel(days[i]));
        EXPECT_EQ(bar->geometry(), bars.barRect(i).toAlignedRect()) << i;
        EXPECT_EQ(bar->focusPolicy(), Qt::TabFocus);
        // The bars and labels let the mouse through to the chart, which decides by position which
        // day is meant. If a bar took the mouse itself, the chart would lose the hover and the
        // toggling by click.
        EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(bar);
        ASSERT_NE(interface, nullptr);
        EXPECT_EQ(interface->role(), QAccessible::Button);
        // The day's value follows its label: the bus carries no value text.
        const QString value = interface->text(QAccessible::Value);
        // Showing the chart can give its first bar the focus, which makes that day active and
        // gives it a value. The expected name is therefore built from the value read just before,
        // and is the plain label when that is empty.
        EXPECT_EQ(interface->text(QAccessible::Name), bars.layout().accessibilityLabel(days[i]) +
                                                          (value.isEmpty() ? QString() : QStringLiteral("，") + value));
    }
    EXPECT_EQ(bars.focusPolicy(), Qt::NoFocus) << "the bars are the stops, not the chart";
    const int firstWidth = labels().first()->width();
    bars.resize(840, 124);
    EXPECT_GT(labels().first()->width(), firstWidth) << "labels follow the chart's columns";
    bars.setSummary(summary(day(2026, 5, 1), day(2026, 6, 1), day(2026, 5, 2, 12)));
    // Measured on 2 May, the period has only two days so far. The labels of the other three must
    // be gone as soon as setSummary returns, since no events are run in between.
    EXPECT_EQ(labels().size(), 2);
}

// The chart inside a window, as the page holds it; the window starts with the focus nowhere.
struct ChartWindow
{
    explicit ChartWindow(const ZazovoruVoda::DeviceTrafficSummary &s)
    {
        window.resize(600, 420);
        bars = new NetworkDailyBars(s, &window);
        bars->setGeometry(60, 200, 420, 124);
        window.show();
        // A widget has the keyboard focus only while its window is the active one, so without this
        // the focus checks in the tests would fail. The focus given on showing is then taken away,
        // so no day starts out active.
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        if (QWidget *focused = window.focusWidget())
            focused->clearFocus();
    }

    // Looks the bar up by its day's identifier, so the index follows the current layout: after a
    // new summary the same index can give another widget. The result is null if no bar carries
    // that name, and the index must be within the listed days.
    QWidget *bar(std::size_t index) const
    {
        return bars->findChild<QWidget *>(NetworkDailyBarsLayout::barIdentifier(bars->layout().days()[index]));
    }

    /// The value each day's bar reads out through the accessibility interface, in day order.
    QStringList values() const
    {
        QStringList read;
        for (std::size_t index = 0; index < bars->layout().days().size(); ++index) {
            // A bar that cannot be found gives a marker text instead of a crash, so the list keeps
            // one entry for each day and the comparison fails at the right place.
            QAccessibleInterface *interface = bar(index) ? QAccessible::queryAccessibleInterface(bar(index)) : nullptr;
            read << (interface ? interface->text(QAccessible::Value) : QStringLiteral("<none>"));
        }
        return read;
    }

    /// The tooltip's element and the texts it reads, while it is shown.
    QWidget *tooltip() const { return window.findChild<QWidget *>(QStringLiteral("qz.network.day-tooltip")); }
    QStringList tooltipTexts() const
    {
        QStringList texts;
        if (QWidget *element = tooltip(); element != nullptr && element->isVisible())
            for (QWidget *text : element->findChildren<QWidget *>())
                if (text->isVisibleTo(element))
                    texts << text->accessibleName();
        return texts;
    }

    QWidget window;
    NetworkDailyBars *bars = nullptr;
};

// At most one day is active, and only its bar has a value. The test selects day 2, hovers day 0,
// which takes over without dropping the selection, leaves so that day 2 is active again, and then
// presses day 2 once more to clear it.
TEST(NetworkDailyBars, TheActiveDayTellsReadersItsDetailsAreShown)
{
    auto s = summary(day(2026, 5, 1), day(2026, 6, 1), day(2026, 5, 5, 12));
    s.dailyUsage = {usage(day(2026, 5, 3), 3000, 1000)};
    ChartWindow chart(s);
    NetworkDailyBars &bars = *chart.bars;
    const auto &days = bars.layout().days();
    const QString shown = QStringLiteral("正在显示明细");
    ASSERT_EQ(days.size(), 5u);
    EXPECT_EQ(chart.values(), (QStringList{"", "", "", "", ""})) << "no day is active";
    EXPECT_EQ(chart.tooltipTexts(), QStringList{}) << "no tooltip, no element";

    const auto at = [&](std::size_t index) { return QPointF(bars.barRect(index).center().x(), 60); };
    QMouseEvent press(QEvent::MouseButtonPress, at(2), bars.mapToGlobal(at(2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&bars, &press);
    EXPECT_EQ(chart.values(), (QStringList{"", "", shown, "", ""})) << "the selected day";
    ASSERT_NE(chart.tooltip(), nullptr);
    ASSERT_TRUE(bars.tooltipRect());
    // The tooltip element is nested in its layer, so its position is mapped to the window before
    // it is compared with the drawn box, which is moved by the chart's offset and rounded outwards
    // in the same way.
    EXPECT_EQ(QRect(chart.tooltip()->mapTo(&chart.window, QPoint(0, 0)), chart.tooltip()->size()),
              bars.tooltipRect()->translated(60, 200).toAlignedRect())
        << "the element stands over the drawn box";
    EXPECT_EQ(chart.tooltipTexts(),
              (QStringList{bars.layout().monthDay(days[2]), QStringLiteral("下载 ") + NetworkTrafficText::bytes(3000),
                           QStringLiteral("上传 ") + NetworkTrafficText::bytes(1000),
                           QStringLiteral("合计 ") + NetworkTrafficText::bytes(4000)}));
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(chart.tooltip());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);

    QMouseEvent move(QEvent::MouseMove, at(0), bars.mapToGlobal(at(0)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bars, &move);
    EXPECT_EQ(chart.values(), (QStringList{shown, "", "", "", ""})) << "hovering wins over the selection";
    // 1 May has no usage entry, so the tooltip gives the date and says it was not recorded,
    // without any byte figures.
    EXPECT_EQ(chart.tooltipTexts(), (QStringList{bars.layout().monthDay(days[0]), "未采集"}));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bars, &leave);
    EXPECT_EQ(chart.values(), (QStringList{"", "", shown, "", ""})) << "back to the selection";
    QApplication::sendEvent(&bars, &press);
    EXPECT_EQ(chart.tooltipTexts(), QStringList{}) << "the element goes with the tooltip";
}

TEST(NetworkDailyBars, TheBarsAreFocusStopsInDayOrderAndEscapeLeavesThem)
{
    auto s = summary(day(2026, 5, 1), day(2026, 6, 1), day(2026, 5, 5, 12));
    s.dailyUsage = {usage(day(2026, 5, 3), 3000, 1000)};
    ChartWindow chart(s);
    NetworkDailyBars &bars = *chart.bars;
    const auto &days = bars.layout().days();
    const QString shown = QStringLiteral("正在显示明细");
    // Selects a day that differs from the ones focused below, so a later check can tell whether
    // the focus or the selection decides the active day.
    bars.toggleSelection(2);

    // Tab traversal reaches the bars in day order; the focused bar is the focused day and shows its tooltip.
    chart.bar(0)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(chart.bar(0)->hasFocus());
    EXPECT_EQ(bars.focusedDate(), days[0].date);
    for (std::size_t i = 1; i < days.size(); ++i) {
        // The key goes to whichever widget has the focus and not to a named bar, so each step
        // starts from where the last one really ended and a break in the chain shows at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(chart.bar(i)->hasFocus()) << i;
        EXPECT_EQ(bars.focusedDate(), days[i].date) << i;
    }
    // Four steps back from the last bar by way of 3 and 2 end on day 1, next to the selected day
    // 2. Both states are then set on different days, and the focused one must win.
    QTest::keyClick(chart.bar(4), Qt::Key_Backtab);
    QTest::keyClick(chart.bar(3), Qt::Key_Backtab);
    ASSERT_TRUE(chart.bar(2)->hasFocus());
    QTest::keyClick(chart.bar(2), Qt::Key_Backtab);
    ASSERT_TRUE(chart.bar(1)->hasFocus());
    EXPECT_EQ(chart.values(), (QStringList{"", shown, "", "", ""})) << "the focused day wins over the selection";
    // Lets pending events run before the tooltip is read, so that an update put off until the
    // event loop has taken place.
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.tooltipTexts(), (QStringList{bars.layout().monthDay(days[1]), "未采集"}));

    // The arrows move between the bars as they move between any of the platform's buttons.
    QTest::keyClick(chart.bar(1), Qt::Key_Right);
    ASSERT_TRUE(chart.bar(2)->hasFocus());
    QTest::keyClick(chart.bar(2), Qt::Key_Left);
    ASSERT_TRUE(chart.bar(1)->hasFocus());
    EXPECT_EQ(bars.focusedDate(), days[1].date);

    // The activation key on a focused bar toggles its day as a click does.
    QTest::keyClick(chart.bar(1), Qt::Key_Space);
    EXPECT_EQ(bars.selectedDate(), days[1].date);
    QTest::keyClick(chart.bar(1), Qt::Key_Space);
    EXPECT_FALSE(bars.selectedDate());
    QTest::keyClick(chart.bar(1), Qt::Key_Space);

    // Escape clears the selection and the focus; the hovered day stays.
    const QPointF over(bars.barRect(4).center().x(), 60);
    QMouseEvent move(QEvent::MouseMove, over, bars.mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bars, &move);
    // Escape is sent while three states are set: day 1 is both selected and focused, and day 4 is
    // hovered. Only the pointer's leaving may end the hover, which the Leave event below does.
    QTest::keyClick(chart.bar(1), Qt::Key_Escape);
    EXPECT_FALSE(bars.selectedDate());
    EXPECT_FALSE(bars.focusedDate());
    EXPECT_FALSE(chart.bar(1)->hasFocus());
    EXPECT_EQ(bars.hoveredDate(), days[4].date);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bars, &leave);
    EXPECT_EQ(chart.values(), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(chart.tooltipTexts(), QStringList{});
}

// A day keeps its bar when a new sample moves the listed days on, so the focus stays on the day the user chose.
TEST(NetworkDailyBars, ANewSummaryKeepsTheFocusOnItsDay)
{
    ChartWindow chart(summary(day(2026, 6, 1), day(2026, 7, 1), day(2026, 6, 20, 9)));
    NetworkDailyBars &bars = *chart.bars;
    ASSERT_EQ(bars.layout().days().size(), 14u);
    QWidget *tenth = chart.bar(3);
    tenth->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(bars.focusedDate(), day(2026, 6, 10));

    bars.setSummary(summary(day(2026, 6, 1), day(2026, 7, 1), day(2026, 6, 21, 9)));
    ASSERT_EQ(bars.layout().days().size(), 14u);
    // Compares pointers: the bar now found for index 2 must be the widget that was focused before,
    // not a new one with the same name.
    EXPECT_EQ(chart.bar(2), tenth) << "the tenth keeps its bar, now the third";
    EXPECT_TRUE(tenth->hasFocus());
    EXPECT_EQ(bars.focusedDate(), day(2026, 6, 10));
    EXPECT_EQ(tenth->geometry(), bars.barRect(2).toAlignedRect());
    // The new bar for 21 June must be placed in the focus order by its day. From 10 June, Tab has
    // to reach 11 June, now at index 3.
    QTest::keyClick(tenth, Qt::Key_Tab);
    EXPECT_TRUE(chart.bar(3)->hasFocus()) << "traversal still follows the days";
    // One day left the list and one joined it, so the count stays at fourteen. A fifteenth button
    // would mean that the bar of 7 June was kept.
    EXPECT_EQ(bars.findChildren<QAbstractButton *>().size(), 14);
}

// Qt takes the focus from a bar while it closes or moves a window, and adding a widget to a window then corrupts
// its focus chain: closing with a focused bar and its tooltip shown, and moving the chart to another window, leave
// the chart whole and its tooltip on the window it now lies in.
TEST(NetworkDailyBars, AFocusedBarSurvivesItsWindowClosingOrTheChartMoving)
{
    auto s = summary(day(2026, 5, 1), day(2026, 6, 1), day(2026, 5, 5, 12));
    s.dailyUsage = {usage(day(2026, 5, 4), 300000, 100000)};
    {
        // The window is destroyed at the end of this block while bar 3 has the focus and the
        // tooltip is visible. Reaching the next block without a crash is the actual check.
        ChartWindow chart(s);
        chart.bar(3)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_NE(chart.bars->tooltipLayer(), nullptr);
        EXPECT_TRUE(chart.bars->tooltipLayer()->isVisible());
    }
    {
        // Chosen before the window shows, the day has no layer yet when the window closes on its focused bar.
        QWidget window;
        window.resize(600, 420);
        auto *bars = new NetworkDailyBars(s, &window);
        bars->setGeometry(60, 200, 420, 124);
        // Day 3 is selected and bar 1 focused, and no events are run before the block ends, so the
        // close arrives before any work that was put off.
        bars->toggleSelection(3);
        window.show();
        QApplication::setActiveWindow(&window);
        bars->findChild<QWidget *>(NetworkDailyBarsLayout::barIdentifier(bars->layout().days()[1]))
            ->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(bars->focusedDate(), bars->layout().days()[1].date);
    }
    // Held on the heap because its window has to be destroyed halfway through the test, while the
    // chart lives on in the other window.
    auto *moving = new ChartWindow(s);
    QWidget other;
    other.resize(600, 420);
    other.show();
    moving->bars->toggleSelection(3);
    moving->bar(3)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // The pointer is copied out before the holder is deleted. Giving the chart its new parent must
    // also come first: as long as the old window owns it, deleting that window would delete the
    // chart too.
    NetworkDailyBars *bars = moving->bars;
    bars->setParent(&other);
    bars->setGeometry(60, 200, 420, 124);
    // Qt hides a widget when its parent changes, so the chart has to be shown again before its
    // tooltip can be visible.
    bars->show();
    delete moving;
    QCoreApplication::processEvents();
    ASSERT_NE(bars->tooltipLayer(), nullptr);
    // The layer belongs to a window and not to the chart, so it does not move by itself with the
    // change of parent. The old window is already gone here, and a layer left on it would be a
    // dangling pointer.
    EXPECT_EQ(bars->tooltipLayer()->window(), &other) << "the tooltip moved with the chart";
    EXPECT_TRUE(bars->tooltipLayer()->isVisible()) << "the selected day still shows";
    // The other window has to be active before one of its bars can take the focus. Tab from day 0
    // then has to reach day 1, which shows that the bars are linked in order in the new window.
    QApplication::setActiveWindow(&other);
    bars->findChild<QWidget *>(NetworkDailyBarsLayout::barIdentifier(bars->layout().days()[0]))
        ->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(bars->focusedDate(), bars->layout().days()[1].date) << "the focus chain moved whole";
}

} // namespace NetworkDailyBarsTestCases
