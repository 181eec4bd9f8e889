// The token card's chart over fixed buckets: where the bars go, which bucket the pointer picks, which bar stands
// out, and the footnote for a pick (the nearest bucket, the earlier one on a tie), plus the large token figure.
#include "QuorvelDarireri/AIUsagePage/AITokenChart.h"

#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Support/PaintLayerTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace AITokenChartTestCases {

namespace {

// 2026-12-01 00:00 UTC.
constexpr double kFirstDay = 1796083200;

// The index may be fractional: 0.5 is noon of the first day. Half days are whole seconds (43200),
// so a date halfway between two buckets is an exact tie, not one blurred by rounding.
Date day(double index)
{
    return Date::fromUnixSeconds(kFirstDay + 86400.0 * index);
}

/// Seven daily buckets with the given totals (all as input tokens).
std::vector<AITokenBucket> week(const std::vector<std::int64_t> &totals)
{
    std::vector<AITokenBucket> made;
    for (std::size_t i = 0; i < totals.size(); ++i)
        made.push_back({day(double(i)), AITokenCounts{totals[i], 0, 0, 0}});
    return made;
}

// With the default width, seven buckets get slots of 100 points each, which is where the pointer
// positions in the tests come from. The period stays a week even when fewer buckets are passed.
std::unique_ptr<AITokenChart> chart(std::vector<AITokenBucket> buckets, std::optional<Date> selection = std::nullopt,
                                    int width = 700)
{
    AITokenChart::Inputs inputs;
    inputs.buckets = std::move(buckets);
    inputs.period = AIUsagePeriod::week;
    inputs.timeZone = "UTC";
    auto made = std::make_unique<AITokenChart>(std::move(inputs), selection, 110);
    made->resize(width, 110);
    // Shown, so that the resize reaches the chart as it does on a page.
    made->show();
    return made;
}

// The point is in the widget's own coordinates. sendEvent delivers at once, so the chart has
// handled the move by the time this returns and the caller can check the result without running an
// event loop.
void moveTo(QWidget *widget, QPointF point)
{
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

TEST(AITokenChartTest, BarsRiseToTheTallestTotalAndEmptyBucketsDrawNothing)
{
    // The tallest total, 100, sets the scale and appears twice, so both bars must fill the plot;
    // 50 and 25 must reach a half and a quarter of it.
    const auto made = chart(week({0, 50, 100, 0, -20, 25, 100}));
    const QRectF plot = made->plot();
    EXPECT_DOUBLE_EQ(plot.height(), 110 - AITokenChart::kAxisHeight);
    const double slot = 700.0 / 7;
    struct Case
    {
        std::size_t index;
        double height;
    };
    for (const Case &c : {Case{0, 0}, Case{1, plot.height() / 2}, Case{2, plot.height()}, Case{3, 0}, Case{4, 0},
                          Case{5, plot.height() / 4}, Case{6, plot.height()}}) {
        SCOPED_TRACE(c.index);
        const QRectF bar = made->barRect(c.index);
        EXPECT_NEAR(bar.height(), c.height, 1e-9) << "a negative total counts as none";
        // Position and width are checked only for bars with a height; the zero and negative
        // buckets need only have height 0.
        if (c.height > 0) {
            EXPECT_DOUBLE_EQ(bar.bottom(), plot.bottom());
            EXPECT_NEAR(bar.center().x(), slot * (double(c.index) + 0.5), 1e-9);
            EXPECT_LT(bar.width(), slot) << "bars keep a gap";
        }
    }
    // About four labels: every second of seven days, from the first.
    ASSERT_EQ(made->axisLabels().size(), 4u);
    // The labels sit under buckets 0, 2, 4 and 6, so the second is centred in the third slot, at
    // 250.
    EXPECT_NEAR(made->axisLabels()[1].centre, slot * 2.5, 1e-9);

    // All zero: no bar at all, never a division by zero.
    const auto empty = chart(week({0, 0, 0}));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(empty->barRect(i).isEmpty());
}

TEST(AITokenChartTest, ThePointerPicksTheBucketUnderItAndLeavingClearsThePick)
{
    const auto made = chart(week({10, 20, 30, 40, 50, 60, 70}));
    std::vector<std::optional<Date>> told;
    // Records each notification in order, a cleared pick included as nullopt, so the checks below
    // can count calls as well as read the last value.
    made->setOnSelection([&](std::optional<Date> picked) { told.push_back(picked); });
    struct Case
    {
        double x;
        std::optional<std::size_t> bucket;
    };
    // Slots include their left edge and not their right: 99.9 is still bucket 0 while 100 is
    // bucket 1. The plot's right edge, 700, therefore belongs to no bucket, like anything left of
    // 0.
    for (const Case &c :
         {Case{0, 0}, Case{99.9, 0}, Case{100, 1}, Case{699.9, 6}, Case{-1, std::nullopt}, Case{700, std::nullopt}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(made->bucketAt(c.x), c.bucket);
    }
    // 350 falls in the slot from 300 to 400, so the pick is the start of bucket 3, not the moment
    // halfway through it.
    moveTo(made.get(), {350, 40});
    ASSERT_EQ(made->selection(), day(3));
    EXPECT_EQ(made->barOpacity(3), AITokenChart::kSelectedOpacity);
    EXPECT_EQ(made->barOpacity(2), AITokenChart::kRestingOpacity);
    moveTo(made.get(), {360, 60});
    EXPECT_EQ(told.size(), 1u) << "moving within one bar tells nothing new";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(made.get(), &leave);
    EXPECT_EQ(made->selection(), std::nullopt);
    // Stops the test here if the count is wrong, since back() on an empty vector is undefined.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told.back(), std::nullopt);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(made->barOpacity(i), AITokenChart::kRestingOpacity) << "no pick, every bar at rest";

    // A pick between two bucket starts (the page's state after a filter change) lights no bar.
    made->setSelection(day(2.4));
    // Highlighting needs the pick to equal a bucket's start, whereas the footnote takes the
    // nearest bucket: 2.4 would be read as bucket 2 there.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(made->barOpacity(i), AITokenChart::kRestingOpacity);
}

TEST(AITokenChartTest, TheFootnoteNamesTheNearestBucketOrSaysWhatTheChartIsFor)
{
    // Three different totals, so the figure ending the footnote shows which bucket was chosen.
    const auto buckets = week({1000, 2'500'000, 0});
    struct Case
    {
        const char *name;
        std::vector<AITokenBucket> buckets;
        bool hasRecords;
        std::optional<Date> selection;
        QString expected;
    };
    // Missing records win over the buckets passed along with them. For 0.6 the distances are 0.6
    // to the first day and 0.4 to the second, so the second is named; day 9 falls back to the last
    // bucket, whose total is 0.
    const Case cases[] = {
        {"no pick", buckets, true, std::nullopt, QStringLiteral("选择时段查看计量明细 · 输入不含缓存")},
        {"no records", buckets, false, std::nullopt, QStringLiteral("此范围内尚无可识别记录")},
        {"a pick without buckets", {}, true, day(1), QStringLiteral("选择时段查看计量明细 · 输入不含缓存")},
        {"exact", buckets, true, day(1), QStringLiteral(" · 2.5M Token")},
        {"nearer the later", buckets, true, day(0.6), QStringLiteral(" · 2.5M Token")},
        {"a tie goes to the earlier", buckets, true, day(0.5), QStringLiteral(" · 1K Token")},
        {"past the last", buckets, true, day(9), QStringLiteral(" · 0 Token")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = AITokenChart::footnote(c.buckets, c.hasRecords, c.selection, AIUsagePeriod::week, "UTC");
        // A leading separator marks an expectation that covers only the end of the text. The fixed
        // messages have theirs in the middle or not at all, so they are compared whole.
        if (c.expected.startsWith(QStringLiteral(" · "))) {
            EXPECT_TRUE(text.endsWith(c.expected)) << text.toStdString();
            EXPECT_GT(text.size(), c.expected.size()) << "the bucket's date comes first";
        } else {
            EXPECT_EQ(text, c.expected);
        }
    }
    EXPECT_EQ(AITokenChart::nearestBucket(buckets, day(1.5)), 1u) << "1.5 is as near 1 as 2: the earlier";
}

TEST(AITokenChartTest, TheLargeFigureChangesUnitAtAThousandAndAMillion)
{
    // A fixed locale keeps the digit grouping and decimal point the same on every machine.
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    struct Case
    {
        std::int64_t total;
        const char *number;
        const char *unit;
    };
    // The unit follows the total before rounding: 999,999 is still in thousands, and 999.999
    // rounded to two decimals reads 1,000. Trailing zeros are dropped, and a negative total shows
    // as 0.
    for (const Case &k : {Case{-5, "0", "Token"}, Case{999, "999", "Token"}, Case{1000, "1", "K Token"},
                          Case{1234, "1.23", "K Token"}, Case{999'999, "1,000", "K Token"},
                          Case{1'234'567, "1.23", "M Token"}, Case{INT64_MAX, "9,223,372,036,854.78", "M Token"}}) {
        SCOPED_TRACE(k.total);
        const TokenFigure figure = tokenFigureParts(k.total, c);
        EXPECT_EQ(figure.number, QString::fromLatin1(k.number));
        EXPECT_EQ(figure.unit, QString::fromLatin1(k.unit));
    }
}

TEST(AITokenChartTest, BarsPaintQtsOwnPixelsOfTheirRoundedShapesWithAndWithoutLayers)
{
    // A month of bars of every height, off whole points, one of them picked (drawn opaque), in the tall layout.
    std::vector<AITokenBucket> buckets;
    // Only the first total is 0, which covers the skipped empty bar; the picked day 12 gets 444 %
    // 101 = 40, so it has a bar to draw.
    for (int i = 0; i < 30; ++i)
        buckets.push_back({day(i), AITokenCounts{(i * 37) % 101 + (i % 4 == 0 ? 0 : 1), 0, 0, 0}});
    AITokenChart::Inputs inputs;
    inputs.buckets = std::move(buckets);
    inputs.period = AIUsagePeriod::month;
    AITokenChart made(std::move(inputs), day(12), 170);
    // 703 points over 30 buckets is about 23.43 a slot, so bar edges fall between pixels and their
    // antialiasing is compared too.
    made.resize(703, 170);
    made.show();
    const QColor accent = WorkbenchEnvironment::paletteOf(&made).accent();
    const QImage ground = QuorvelDarireriTests::paintLayerGround(made.size() * 2);
    // Takes the image by value, so setting the ratio leaves the shared ground unchanged. At ratio
    // 2 painters work in points on an image twice the size.
    const auto withRatio = [](QImage image) {
        image.setDevicePixelRatio(2);
        return image;
    };
    // Qt's own draw of every bar; the axis labels under the plot are left out of the comparison.
    QImage direct = withRatio(ground);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&direct);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (std::size_t i = 0; i < made.inputs().buckets.size(); ++i) {
            const QRectF bar = made.barRect(i);
            if (bar.isEmpty())
                continue;
            QColor fill = accent;
            fill.setAlphaF(float(accent.alphaF() * made.barOpacity(i)));
            painter.setBrush(fill);
            // The radius is 3 unless half the bar's width or height is less: a bar 4 high gets 2,
            // which keeps the corners circular.
            const double radius = std::min({3.0, bar.width() / 2, bar.height() / 2});
            painter.drawRoundedRect(bar, radius, radius);
        }
    }
    ASSERT_EQ(made.barOpacity(12) * accent.alphaF(), 1.0) << "the picked bar is opaque";
    // Turns points into image rows at ratio 2, for cropping both images above the axis.
    const int plotRows = int(made.plot().bottom() * 2);
    for (const bool layers : {true, false}) {
        SCOPED_TRACE(layers ? "through layers" : "without layers");
        const QuorvelDarireriTests::ScopedPaintLayers scope(layers);
        // The first paint makes the layers, the second draws from them.
        for (int paint = 0; paint < 2; ++paint) {
            // Each paint starts from a fresh ground; otherwise the translucent bars of the second
            // would blend over those of the first.
            QImage image = withRatio(ground);
            QPainter painter(&image);
            // DrawChildren without DrawWindowBackground keeps the widget's background from being
            // painted over the ground, which the direct drawing also has beneath its bars.
            made.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            EXPECT_EQ(QuorvelDarireriTests::firstPixelDifference(image.copy(0, 0, image.width(), plotRows),
                                                                 direct.copy(0, 0, direct.width(), plotRows)),
                      "");
        }
    }
}

} // namespace AITokenChartTestCases
