// The trend chart view: its axes, footers, messages and readout, a painted gap that holds no series colour, and
// renders of each kind in light and dark at 2x.
#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"

#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace WBHistoryChartTestCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::Date;
using ZazovoruVoda::DeviceChartKind;
using ZazovoruVoda::DeviceHistoryChartData;
using ZazovoruVoda::DeviceHistoryPoint;

namespace {

// Stands in for the present in every test here. Sample ages count back from it, the chart's clock
// is fixed to it and the chart data is built with it, so no result depends on when the tests run.
// All three have to use the same moment, or samples would slide along the time axis.
const Date kEnd{800'000'000};

// Gives a point taken `age` seconds before kEnd with no reading set. Callers fill in just the
// readings or the status they want, so everything else counts as missing.
DeviceHistoryPoint sample(double age, const ZazovoruVoda::Uuid &segment)
{
    DeviceHistoryPoint point;
    point.date = kEnd.addingSeconds(-age);
    point.segment = segment;
    return point;
}

/// Five minutes every 2 seconds with a wave in every reading. No sample was taken at the `gap` ages (from, to), so
/// sampling resumes after it in a new segment, as the device model records a pause.
std::vector<DeviceHistoryPoint> wave(std::pair<double, double> gap = {-1, -1})
{
    // The default gap of (-1, -1) matches no age from 300 to 0, which leaves 151 samples in one
    // segment. The first number of a gap is the older age: {198, 102} drops 49 samples, both ends
    // included, and a new segment begins at age 100.
    ZazovoruVoda::Uuid segment = ZazovoruVoda::Uuid::random();
    std::vector<DeviceHistoryPoint> points;
    bool resumed = false;
    // Counts down in age, so the points are appended from oldest to newest.
    for (int age = 300; age >= 0; age -= 2) {
        if (age <= gap.first && age >= gap.second)
            continue;
        // The flag lets the segment change just once. Without it every sample after the gap would
        // get an identifier of its own and stand as a segment of one.
        if (age < gap.second && !resumed) {
            segment = ZazovoruVoda::Uuid::random();
            resumed = true;
        }
        DeviceHistoryPoint point = sample(age, segment);
        // A full turn takes about 126 seconds, so five minutes hold a little over two waves. The
        // readings stay in plausible ranges: CPU use runs from 15 to 75 percent and CPU
        // temperature from 50 to 74 degrees, while the cosine series run a quarter turn apart from
        // the sine ones.
        const double phase = age / 20.0;
        point.cpuPercent = 45 + 30 * std::sin(phase);
        point.memoryPercent = 62 + 3 * std::sin(phase / 3);
        point.downloadBytesPerSecond = 1'500'000 + 1'000'000 * std::sin(phase);
        point.uploadBytesPerSecond = 300'000 + 200'000 * std::cos(phase);
        point.cpuTemperature = 62 + 12 * std::sin(phase);
        point.gpuTemperature = 51 + 6 * std::cos(phase);
        points.push_back(point);
    }
    return points;
}

// The host becomes the chart's parent and deletes it, so callers must not. The minutes come last
// here to allow a default, but the chart's constructor takes them right after the kind.
WBHistoryChart *makeChart(QWidget *host, std::vector<DeviceHistoryPoint> points, DeviceChartKind kind, bool compact,
                          bool networkScale = false, bool legend = false, int minutes = 5)
{
    auto *chart = new WBHistoryChart(std::move(points), kind, minutes, compact, networkScale, legend, host);
    // Static, so the address handed to setClock stays valid however long a chart lives; one clock
    // serves every chart.
    static const ZazovoruVoda::FakeWallClock atTheEnd{kEnd};
    chart->setClock(&atTheEnd);
    return chart;
}

// Takes its arguments in the order makeChart uses after the points, so a test can describe the
// same chart to the static functions. The braces below follow the order of the struct's fields,
// with the minutes second.
WBHistoryChartOptions options(DeviceChartKind kind, bool compact, bool networkScale = false, bool legend = false,
                              int minutes = 5)
{
    return {kind, minutes, compact, networkScale, legend};
}

TEST(DeviceHistoryChartTest, AxesAndFootersFollowKindAndFlags)
{
    std::vector<DeviceHistoryPoint> thermal;
    DeviceHistoryPoint hot = sample(10, ZazovoruVoda::Uuid::random());
    // The pair 46 and 79 leads to an axis from 40 to 90 degrees, whose middle label is (40 + 90) /
    // 2 = 65. The compact footers show the same range as text.
    hot.cpuTemperature = 46;
    hot.gpuTemperature = 79;
    thermal.push_back(hot);
    const DeviceHistoryChartData thermalData(thermal, DeviceChartKind::thermal, 5, false, kEnd);
    // Built for CPU but also used by the memory and network rows: what is checked for those comes
    // from the options, and only the thermal range needs real readings.
    const DeviceHistoryChartData empty({}, DeviceChartKind::cpu, 5, false, kEnd);

    // Axis labels are listed from top to bottom and footer texts from left to right, and both
    // orders are part of the check. Sixty minutes must read as one hour, not as 60 minutes, in the
    // left footer text as well as in the thermal summary.
    const struct
    {
        const char *name;
        WBHistoryChartOptions options;
        // Refers to one of the two objects above, which both outlive the table.
        const DeviceHistoryChartData &data;
        QStringList labels;
        QStringList footer;
    } cases[] = {
        {"compact cpu", options(DeviceChartKind::cpu, true), empty, {}, {"5 分钟前", "使用率 · 0–100%", "现在"}},
        {"compact memory", options(DeviceChartKind::memory, true), empty, {}, {"5 分钟前", "内存 · 0–100%", "现在"}},
        {"full cpu", options(DeviceChartKind::cpu, false), empty, {"100%", "50%", "0%"}, {"5 分钟前", "现在"}},
        {"full thermal",
         options(DeviceChartKind::thermal, false),
         thermalData,
         {"90°C", "65°C", "40°C"},
         {"5 分钟前", "现在"}},
        {"compact thermal",
         options(DeviceChartKind::thermal, true),
         thermalData,
         {},
         {"CPU", "GPU", "40–90°C · 5 分钟"}},
        {"compact thermal, an hour",
         options(DeviceChartKind::thermal, true, false, false, 60),
         thermalData,
         {},
         {"CPU", "GPU", "40–90°C · 1 小时"}},
        {"compact network with legend",
         options(DeviceChartKind::network, true, false, true),
         empty,
         {},
         {"5 分钟前", "↓ 下载", "↑ 上传", "现在"}},
        {"compact network without legend", options(DeviceChartKind::network, true), empty, {}, {"5 分钟前", "现在"}},
        {"network scale, an hour",
         options(DeviceChartKind::network, false, true, false, 60),
         empty,
         {},
         {"1 小时前", "现在"}},
        {"full network has no value axis", options(DeviceChartKind::network, false), empty, {}, {"5 分钟前", "现在"}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Both functions are static and take everything from the options and the data, so no
        // widget has to be built or shown for these rows.
        EXPECT_EQ(WBHistoryChart::valueAxisLabels(row.options, row.data), row.labels);
        EXPECT_EQ(WBHistoryChart::footerTexts(row.options, row.data), row.footer);
    }
    EXPECT_GE(WBChartAxisMetrics::labelWidth({"100%", "50%", "0%"}, 28), 28);
    // The second argument is the least width to return. An empty list measures 2, so the floor of
    // 21 wins.
    EXPECT_EQ(WBChartAxisMetrics::labelWidth({}, 21), 21) << "an empty list measures as 2";
}

TEST(DeviceHistoryChartTest, TheDrawnAxesAreReadWithTheChart)
{
    // Every label drawn beside and under the plot is in what a screen reader hears of the chart.
    const struct
    {
        const char *name;
        DeviceChartKind kind;
        bool compact;
        bool networkScale;
        // Null where the wording depends on the data: the network labels follow from the highest
        // rate, so they are worked out below and looked for one by one.
        const char *description;
    } cases[] = {
        {"full cpu", DeviceChartKind::cpu, false, false, "纵轴 100%、50%、0%；横轴 5 分钟前、现在"},
        {"compact memory", DeviceChartKind::memory, true, false, "横轴 5 分钟前、内存 · 0–100%、现在"},
        {"network scale", DeviceChartKind::network, false, true, nullptr},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QWidget host;
        WBHistoryChart *chart = makeChart(&host, wave(), row.kind, row.compact, row.networkScale);
        chart->resize(480, 200);
        host.show();
        QCoreApplication::processEvents();
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(chart);
        ASSERT_NE(element, nullptr);
        const QString description = element->text(QAccessible::Description);
        if (row.description) {
            EXPECT_EQ(description, QString::fromUtf8(row.description));
        } else {
            // A second call to wave() gives new random segment identifiers but the same dates and
            // rates. The maximum, and with it the axis, therefore matches what the chart itself
            // was given.
            const DeviceHistoryChartData data(wave(), row.kind, 5, row.networkScale, kEnd);
            const WBChartNetworkAxis axis = WBHistoryChart::networkAxis(data.maxValue);
            for (const QString &label : {axis.unit, axis.top, axis.middle, axis.bottom})
                EXPECT_TRUE(description.contains(label))
                    << description.toStdString() << " lacks " << label.toStdString();
        }
        // Only the beginning is compared; the rest of the name, such as the number of samples, is
        // checked in the messages test.
        EXPECT_TRUE(element->text(QAccessible::Name).startsWith(QStringLiteral("最近 5 分钟的实际采样趋势")));
    }
}

TEST(DeviceHistoryChartTest, TheTopValueLabelStandsWhollyInsideTheChart)
{
    const double halfLine = QFontMetricsF(WorkbenchFonts::pixelFont(11)).height() / 2;
    struct Row
    {
        const char *name;
        DeviceChartKind kind;
        bool compact;
        bool labelled;
    };
    for (const Row &row :
         {Row{"cpu", DeviceChartKind::cpu, false, true}, Row{"thermal", DeviceChartKind::thermal, false, true},
          Row{"memory", DeviceChartKind::memory, false, true}, Row{"compact cpu", DeviceChartKind::cpu, true, false}}) {
        SCOPED_TRACE(row.name);
        QWidget host;
        host.resize(400, 190);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        WBHistoryChart *chart = makeChart(&host, wave(), row.kind, row.compact);
        layout->addWidget(chart);
        host.show();
        // The plot rectangle depends on the chart's size, so the pending show and layout events
        // have to be handled before it is read.
        QCoreApplication::processEvents();
        // A label centres on the plot's top line; the chart paints only inside itself.
        if (row.labelled)
            EXPECT_GE(chart->plotRect().top() - halfLine, 0.0);
        else
            EXPECT_EQ(chart->plotRect().top(), 0.0) << "a chart without labels keeps its plot at the top";
    }
}

TEST(DeviceHistoryChartTest, NetworkAxisUsesKilobytesOrMegabytesWithoutATrailingPointZero)
{
    const struct
    {
        // In bytes per second, with decimal steps of a thousand. 5,000,000 gives 5 MB/s with 2.5
        // in the middle, while 200,000 stays in kilobytes as 200 and 100. Whole numbers are
        // written without a decimal part, and halves keep one digit.
        double ceiling;
        WBChartNetworkAxis axis;
    } cases[] = {
        {5'000'000, {"MB/s", "5", "2.5", "0"}},
        {1000, {"KB/s", "1", "0.5", "0"}},
        {200'000, {"KB/s", "200", "100", "0"}},
        {5000, {"KB/s", "5", "2.5", "0"}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.ceiling);
        EXPECT_EQ(WBHistoryChart::networkAxis(row.ceiling), row.axis);
    }
}

TEST(DeviceHistoryChartTest, MessagesAndReadoutNameWhatIsUnderThePointer)
{
    const ZazovoruVoda::Uuid segment = ZazovoruVoda::Uuid::random();
    DeviceHistoryPoint failed = sample(1, segment);
    // The point has a status but no CPU value. That reason then takes the place of the general
    // waiting text, both in the empty message and in the readout.
    failed.cpuStatus = "CPU 读数不可用";
    const DeviceHistoryChartData withStatus({failed}, DeviceChartKind::cpu, 5, false, kEnd);
    EXPECT_EQ(WBHistoryChart::emptyMessage(options(DeviceChartKind::cpu, true), withStatus), "CPU 读数不可用");
    const DeviceHistoryChartData nothing({}, DeviceChartKind::thermal, 5, false, kEnd);
    EXPECT_EQ(WBHistoryChart::emptyMessage(options(DeviceChartKind::thermal, true), nothing), "暂无温度读数");
    // The data was made for the thermal kind, but the options say memory, and the message follows
    // the options. Only the thermal kind has its own wording for missing readings here.
    EXPECT_EQ(WBHistoryChart::emptyMessage(options(DeviceChartKind::memory, true), nothing), "等待连续有效样本");
    // The count is of samples, not of valid readings: the failed point still makes one. Zero
    // minutes are printed as given.
    EXPECT_EQ(WBHistoryChart::accessibleLabel(options(DeviceChartKind::cpu, true, false, false, 0), withStatus),
              "最近 0 分钟的实际采样趋势，共 1 个样本，缺口不补线");

    // The download comes first in the readout and each rate picks its own unit: 1,200,000 becomes
    // 1.2 MB/s beside 56 KB/s for 56,000.
    DeviceHistoryPoint rates = sample(1, segment);
    rates.downloadBytesPerSecond = 1'200'000;
    rates.uploadBytesPerSecond = 56'000;
    const DeviceHistoryChartData network({rates}, DeviceChartKind::network, 5, false, kEnd);
    // An ideographic space, which parts the time from the value in every readout.
    const QString gap = QStringLiteral("　");
    // The right edge of a 300-point plot over five minutes: tolerance 2 seconds, so the 1-second-old sample shows.
    EXPECT_EQ(WBHistoryChart::readout(options(DeviceChartKind::network, true), network, 300, 300),
              WBHistoryChart::timeText(rates.date) + gap + "1.2 MB/s / 56 KB/s");
    // Half-way across, the pointer stands at 150 seconds ago, and the only sample is 149 seconds
    // from there, far beyond the tolerance. With no sample to name, the readout gives the
    // pointer's own time; where one is found, it gives the sample's time.
    EXPECT_EQ(WBHistoryChart::readout(options(DeviceChartKind::network, true), network, 150, 300),
              WBHistoryChart::timeText(kEnd.addingSeconds(-150)) + gap + "未采样");
    EXPECT_EQ(WBHistoryChart::readout(options(DeviceChartKind::cpu, true), withStatus, 300, 300),
              WBHistoryChart::timeText(failed.date) + gap + "CPU 读数不可用");
}

TEST(DeviceHistoryChartTest, APaintedGapHoldsNoSeriesColour)
{
    // Samples from 300 to 200 seconds old, none from 198 to 102, samples again from 100 on. The chart with the
    // gap must paint exactly what a chart of the left run alone paints over the gap's columns.
    for (const DeviceChartKind kind : {DeviceChartKind::cpu, DeviceChartKind::network, DeviceChartKind::thermal}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::vector<DeviceHistoryPoint> withGap = wave({198, 102});
        std::vector<DeviceHistoryPoint> leftRun;
        for (const DeviceHistoryPoint &point : withGap) {
            // Keeps the ages from 300 to 200, the part before the gap. The test ahead of the gap
            // is by date, so a greater age means an earlier date.
            if (point.date <= kEnd.addingSeconds(-200))
                leftRun.push_back(point);
        }
        QWidget host;
        host.resize(400, 200);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        WBHistoryChart *chart = makeChart(&host, withGap, kind, false, kind == DeviceChartKind::network);
        layout->addWidget(chart);
        const QImage gapped =
            KitRender::renderAndSave(&host, QStringLiteral("device-chart-gap"), DarireriAppearance::dark, false);
        // The same chart is given the shorter run, so size, plot and appearance stay the same and
        // only the points differ between the two images.
        chart->setPoints(leftRun);
        // Has to use the scale of the first image, 2x, because the loop below compares pixels at
        // equal indexes.
        const QImage reference = KitRender::grab(&host, 2.0);

        // In the chart's own coordinates. They equal those of the host image only because the
        // layout has no margins and the chart sits at (0, 0).
        const QRectF plot = chart->plotRect();
        const double window = 300;
        // A sample's age maps to left + (1 - age / 300) * width. On a plot 300 wide starting at 0,
        // ages 196 and 104 fall at 104 and 196, and the inset of 3 leaves the columns from 107 to
        // 193. This keeps the ends of both runs, with the thickness of their strokes, out of the
        // comparison.
        const double from = plot.left() + (1 - 196 / window) * plot.width() + 3;
        const double to = plot.left() + (1 - 104 / window) * plot.width() - 3;
        ASSERT_LT(from, to);
        int differing = 0;
        // Doubled because the image has two pixels to a point. Rounding the start up and the end
        // down keeps the loop within the range worked out above.
        for (int x = static_cast<int>(std::ceil(from * 2)); x < static_cast<int>(to * 2); ++x) {
            for (int y = static_cast<int>(plot.top() * 2); y < static_cast<int>(plot.bottom() * 2); ++y) {
                if (gapped.pixel(x, y) != reference.pixel(x, y))
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
        // The left run itself is drawn: the chart is not simply empty.
        const QImage blank = [&] {
            chart->setPoints({});
            return KitRender::grab(&host, 2.0);
        }();
        EXPECT_NE(reference, blank);
    }
}

TEST(DeviceHistoryChartTest, TheEmptyMessageReadsOnAClearGroundBetweenTheGridLinesEnds)
{
    const struct
    {
        const char *name;
        DeviceChartKind kind;
        bool compact;
        bool networkScale;
    } cases[] = {
        {"device-chart-empty-cpu", DeviceChartKind::cpu, false, false},
        {"device-chart-empty-cpu-compact", DeviceChartKind::cpu, true, false},
        {"device-chart-empty-network-scale", DeviceChartKind::network, false, true},
        {"device-chart-empty-thermal", DeviceChartKind::thermal, true, false},
    };
    for (const auto &row : cases) {
        for (const auto &appearance : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                                       KitRender::AppearanceCase{DarireriAppearance::dark, false}}) {
            SCOPED_TRACE(std::string(row.name) + (appearance.systemLight ? " light" : " dark"));
            QWidget host;
            host.resize(420, 200);
            auto *layout = new QVBoxLayout(&host);
            layout->setContentsMargins(8, 8, 8, 8);
            WBHistoryChart *chart = makeChart(&host, {}, row.kind, row.compact, row.networkScale);
            layout->addWidget(chart);
            const QImage image = KitRender::renderAndSave(&host, QString::fromUtf8(row.name), appearance.appearance,
                                                          appearance.systemLight);
            // plotRect() is relative to the chart, while the image shows the whole host, where the
            // layout margin moves the chart by 8 in each direction.
            const QRectF plot = chart->plotRect().translated(chart->pos());
            const DeviceHistoryChartData nothing({}, row.kind, 5, row.networkScale, kEnd);
            const QRectF frame = WBHistoryChart::emptyMessageFrame(
                plot, WBHistoryChart::emptyMessage(options(row.kind, row.compact, row.networkScale), nothing));
            // Fatal, because the samples near the plot's ends and at the frame's edges mean
            // nothing if the message reaches past the plot.
            ASSERT_TRUE(plot.contains(frame)) << "the message fits the plot";

            // In device pixels: the middle grid line's rows, and a row of plain ground above it.
            const int lineRow = static_cast<int>(std::floor((plot.top() + plot.height() * 0.5) * 2));
            // Eight device rows are four points up. With the plot's top at 8 and a height of 160,
            // the middle line is at row 176 and the ground is read at row 168.
            const int groundRow = lineRow - 8;
            // Looks at two rows because a stroke centred on the line's position spreads to both
            // sides of it at 2x. Each is compared with the ground in the same column, so no colour
            // has to be known in advance.
            const auto differs = [&](double x) {
                const int column = static_cast<int>(std::floor(x * 2));
                return image.pixel(column, lineRow) != image.pixel(column, groundRow) ||
                       image.pixel(column, lineRow - 1) != image.pixel(column, groundRow);
            };
            EXPECT_TRUE(differs(plot.left() + 4)) << "the line is drawn away from the message";
            EXPECT_TRUE(differs(plot.right() - 4)) << "the line is drawn away from the message";
            // Between the line's ends and the text: nothing but the ground.
            EXPECT_FALSE(differs(frame.left() + 2)) << "the line runs into the message";
            EXPECT_FALSE(differs(frame.right() - 2)) << "the line runs into the message";
        }
    }
}

TEST(DeviceHistoryChartTest, PointerOverThePlotShowsTheReadoutAndLeavingClearsIt)
{
    QWidget host;
    host.resize(400, 200);
    KitRender::applyEnvironment(&host, DarireriAppearance::light, true);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    WBHistoryChart *chart = makeChart(&host, wave(), DeviceChartKind::cpu, false);
    layout->addWidget(chart);
    // The host is never shown in this test before the event is sent, so the layout is run by hand;
    // otherwise the chart would not have its final size when the plot is read.
    layout->activate();
    const QRectF plot = chart->plotRect();
    // One point short of the right edge is about a second before the end on a plot this wide. The
    // wave has samples at ages 0 and 2, so one is within reach and the readout ends in a
    // percentage, not in the text for no sample.
    const QPointF inside = plot.topLeft() + QPointF(plot.width() - 1, 20);
    // A plain move with no button held, sent straight to the chart, so the result does not depend
    // on where the real cursor is.
    QMouseEvent move(QEvent::MouseMove, inside, chart->mapToGlobal(inside), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &move);
    ASSERT_TRUE(chart->hover());
    EXPECT_TRUE(chart->readoutText().endsWith(QStringLiteral("%"))) << chart->readoutText().toStdString();
    KitRender::renderAndSave(&host, QStringLiteral("device-chart-hover"), DarireriAppearance::light, true);
    // Leaving has to clear both the hover state and the text; a readout left behind would name a
    // time that nobody points at.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(chart, &leave);
    EXPECT_FALSE(chart->hover());
    EXPECT_TRUE(chart->readoutText().isEmpty());
}

TEST(DeviceHistoryChartTest, EachKindRendersInBothAppearances)
{
    const struct
    {
        const char *name;
        DeviceChartKind kind;
        bool compact;
        bool networkScale;
        bool legend;
    } cases[] = {
        {"device-chart-cpu", DeviceChartKind::cpu, false, false, false},
        {"device-chart-cpu-compact", DeviceChartKind::cpu, true, false, false},
        {"device-chart-network-scale", DeviceChartKind::network, false, true, false},
        {"device-chart-network-compact", DeviceChartKind::network, true, false, true},
        {"device-chart-thermal", DeviceChartKind::thermal, false, false, false},
        {"device-chart-thermal-compact", DeviceChartKind::thermal, true, false, false},
        {"device-chart-memory", DeviceChartKind::memory, false, false, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        for (const auto &appearance : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                                       KitRender::AppearanceCase{DarireriAppearance::dark, false}}) {
            QWidget host;
            host.resize(480, 220);
            auto *layout = new QVBoxLayout(&host);
            layout->setContentsMargins(8, 8, 8, 8);
            // The gap from 150 to 120 leaves out 16 samples, so every picture also shows how its
            // kind looks where sampling paused.
            layout->addWidget(makeChart(&host, wave({150, 120}), row.kind, row.compact, row.networkScale, row.legend));
            const QImage image = KitRender::renderAndSave(&host, QString::fromUtf8(row.name), appearance.appearance,
                                                          appearance.systemLight);
            // The 480 by 220 host doubled, which confirms that the pictures are made at 2x.
            EXPECT_EQ(image.size(), QSize(960, 440));
        }
    }
}

} // namespace

} // namespace WBHistoryChartTestCases
