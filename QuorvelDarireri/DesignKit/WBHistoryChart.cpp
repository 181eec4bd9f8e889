/*
 * Draws a sliding history chart of device readings (percentages, temperatures or network rates)
 * with axes, footer and a hover readout, and describes it in words to assistive technology. Each
 * paint projects the stored points, options and clock into one DeviceHistoryChartData, and the
 * static helpers derive layout, labels and texts from that projection alone. The layout depends on
 * the data, because the axis label widths decide where the plot starts. Mouse moves store a
 * position relative to the plot, which the next paint turns into a marker line and a readout. A
 * timer keeps repainting so that the time window follows the clock even when no new points arrive.
 */
#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReadingText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSeriesColours.h"

#include "ZazovoruVoda/Device/DeviceTrendCurve.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceChartKind;
using ZazovoruVoda::DeviceHistoryChartData;

namespace {

constexpr double kRowHeight = 14;
constexpr double kRedrawMilliseconds = 2000;
/// The space the grid leaves free on either side of the empty-state message.
constexpr double kEmptyMessageClearance = 8;

/// Where each part of a chart goes within its rectangle.
struct ChartLayout
{
    QRectF unitRow;
    // The two axis columns are never both set, because valueAxisLabels returns nothing under
    // networkScale. A part the chart does not have keeps its null rectangle, and paint relies on
    // that to leave out the legend row.
    QRectF valueAxis;
    QRectF networkAxis;
    QRectF plot;
    QRectF footer;
    QRectF legend;
};

// Takes rows off the top and the bottom first and columns off the left next; the plot gets what
// remains. Example: a thermal chart with value labels loses 14 + 8 for the legend and 14 + 8 for
// the footer, so its plot ends 44 above the bottom edge. The same options and data must be used
// for drawing and for hit testing, or the pointer and the curve disagree.
ChartLayout chartLayout(const QRectF &rect, const WBHistoryChartOptions &options, const DeviceHistoryChartData &data)
{
    ChartLayout layout;
    double top = rect.top();
    if (options.networkScale) {
        top += 4;
        layout.unitRow = QRectF(rect.left(), top, rect.width(), kRowHeight);
        top += kRowHeight + 8;
    }
    const QStringList labels = WBHistoryChart::valueAxisLabels(options, data);
    // The top label centres on the plot's top line: its upper half needs room inside the chart, or it is cut off.
    // The bottom one has the spacing above the footer.
    if (!labels.isEmpty())
        top += std::ceil(QFontMetricsF(WorkbenchFonts::pixelFont(11)).height() / 2);
    const bool thermalLegend = options.kind == DeviceChartKind::thermal && !labels.isEmpty();
    double bottom = rect.bottom();
    if (thermalLegend) {
        layout.legend = QRectF(rect.left(), bottom - kRowHeight, rect.width(), kRowHeight);
        bottom -= kRowHeight + 8;
    }
    layout.footer = QRectF(rect.left(), bottom - kRowHeight, rect.width(), kRowHeight);
    bottom -= kRowHeight + 8;

    double left = rect.left();
    // In a rectangle too short for its rows the height stops at zero instead of turning negative;
    // paint then skips the curves.
    const double plotHeight = std::max(0.0, bottom - top);
    double footerIndent = 0;
    if (!labels.isEmpty()) {
        const double width = WBChartAxisMetrics::labelWidth(labels, 28);
        layout.valueAxis = QRectF(left, top, width, plotHeight);
        left += width + 6;
        footerIndent = width + 6;
    }
    if (options.networkScale) {
        const WBChartNetworkAxis axis = WBHistoryChart::networkAxis(data.maxValue);
        const double width = WBChartAxisMetrics::labelWidth({axis.top, axis.middle, axis.bottom}, 21);
        // The unit is not measured here because it has a row of its own above the plot.
        layout.networkAxis = QRectF(left, top, width, plotHeight);
        left += width + 6;
        footerIndent = width + 6;
    }
    layout.plot = QRectF(left, top, std::max(0.0, rect.right() - left), plotHeight);
    // The indent is known only after the axis columns are measured. It starts the footer's left
    // text under the plot's left edge, not under the axis labels.
    layout.footer.setLeft(layout.footer.left() + footerIndent);
    return layout;
}

// Keeps one decimal unless it is zero: 1.5 stays "1.5", 2 becomes "2", and 0.04 rounds to "0.0"
// and so becomes "0".
QString trimmedAxisNumber(double value)
{
    QString text = QString::number(value, 'f', 1);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text;
}

// Legends in paint pick their colours separately, so a change here has to be repeated there or the
// sample lines stop matching the curves.
QColor seriesColor(DeviceChartKind kind, std::size_t series, const ThemePalette &palette)
{
    if (series == 0)
        return palette.accent();
    return kind == DeviceChartKind::thermal ? palette.info() : WorkbenchSeriesColours::second(palette);
}

QString readingText(DeviceChartKind kind, std::optional<double> value)
{
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added kind; CPU and memory share the percent text below.
    switch (kind) {
    case DeviceChartKind::thermal:
        return WorkbenchReadingText::temperature(value);
    case DeviceChartKind::network:
        return WorkbenchReadingText::rate(value);
    case DeviceChartKind::cpu:
    case DeviceChartKind::memory:
        break;
    }
    return WorkbenchReadingText::percent(value);
}

QFont chartFont()
{
    return WorkbenchFonts::pixelFont(11);
}

/// A legend item: a 14 × 2 sample line and the title 5 after it. Returns the item's width.
double paintLegendItem(QPainter &painter, double x, double centreY, const QString &title, const QColor &color,
                       bool dashed, const ThemePalette &palette)
{
    QPen pen(color, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths: at width 2 this is 4 on and 3 off, the same rhythm as the
    // dashed GPU curve.
    if (dashed)
        pen.setDashPattern({2, 1.5});
    painter.setPen(pen);
    painter.drawLine(QPointF(x, centreY), QPointF(x + 14, centreY));
    painter.setFont(chartFont());
    painter.setPen(palette.secondaryText());
    const double width = QFontMetricsF(chartFont()).horizontalAdvance(title);
    painter.drawText(QRectF(x + 19, centreY - kRowHeight / 2, width + 1, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     title);
    // 19 is the 14 of the sample line plus the gap of 5. Callers add their own spacing to place
    // the next item, and paint repeats the 19 when it centres two items.
    return 19 + width;
}

/// A run thinned to what one pixel column can show: where several samples share a column, only the lowest and the
/// highest of them (in their order) and the run's ends stay, so the drawn envelope is unchanged while an hour of
/// one-second samples costs no more to draw than the plot has columns. Never joins across runs.
std::vector<ZazovoruVoda::DevicePoint> chartColumnEnvelope(const std::vector<ZazovoruVoda::DevicePoint> &run,
                                                           double column)
{
    // Two samples or fewer have nothing to thin, and a column width of zero would divide by zero
    // below. The rest expects the run to be ordered by rising x.
    if (run.size() <= 2 || column <= 0)
        return run;
    std::vector<ZazovoruVoda::DevicePoint> kept;
    kept.reserve(std::min(run.size(), static_cast<std::size_t>(4 * (run.back().x - run.front().x) / column + 8)));
    std::size_t start = 0;
    while (start < run.size()) {
        // Samples whose x falls in the same column form one bucket. With a column of 1, samples at
        // x 3.1, 3.4 and 3.8 with y 5, 2 and 9 all land in bucket 3; the ones at 3.4 and 3.8 stay,
        // and the first goes unless it starts the run.
        const double bucket = std::floor(run[start].x / column);
        std::size_t end = start;
        std::size_t low = start;
        std::size_t high = start;
        while (end < run.size() && std::floor(run[end].x / column) == bucket) {
            // Strict comparisons keep the earliest sample among equals, so a flat bucket ends with
            // low and high on the same index.
            if (run[end].y < run[low].y)
                low = end;
            if (run[end].y > run[high].y)
                high = end;
            ++end;
        }
        const std::size_t first = std::min(low, high);
        const std::size_t second = std::max(low, high);
        if (start == 0)
            kept.push_back(run[0]);
        for (const std::size_t index : {first, second}) {
            // The run's ends are left to the code around this loop. Requiring a larger x than the
            // last kept point drops the second copy when low and high are the same sample, and
            // keeps x strictly rising in the result.
            if (index != 0 && index != run.size() - 1 && (kept.empty() || kept.back().x < run[index].x))
                kept.push_back(run[index]);
        }
        start = end;
    }
    if (kept.back().x < run.back().x)
        kept.push_back(run.back());
    return kept;
}

// Points from data.runs are relative to the plot, so each coordinate gets the plot's left or top
// added. Every run becomes a path of its own, which is what leaves gaps in the samples undrawn.
void paintRuns(QPainter &painter, const QRectF &plot, const WBHistoryChartOptions &options,
               const DeviceHistoryChartData &data, const ThemePalette &palette)
{
    const std::size_t count = DeviceHistoryChartData::seriesCount(options.kind);
    for (std::size_t s = 0; s < count; ++s) {
        const QColor color = seriesColor(options.kind, s, palette);
        QColor fill = color;
        fill.setAlphaF(fill.alphaF() * 0.07);
        QPen stroke(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        stroke.setMiterLimit(10);
        // Dividing by the pen width of 1.5 turns the pattern into 4 on and 3 off in pixels, since
        // Qt measures dashes in pen widths.
        if (options.kind == DeviceChartKind::thermal && s == 1)
            stroke.setDashPattern({4 / 1.5, 3 / 1.5});
        // Only the first series of a non-thermal chart is filled down to the plot's bottom.
        const bool area = s == 0 && options.kind != DeviceChartKind::thermal;
        for (const std::vector<ZazovoruVoda::DevicePoint> &measured : data.runs(s, plot.width(), plot.height())) {
            if (measured.empty())
                continue;
            const std::vector<ZazovoruVoda::DevicePoint> run = chartColumnEnvelope(measured, 1);
            // Where the samples are denser than the pixels, the smoothing cannot be seen: straight segments
            // through the column envelope draw the same line at a fraction of the cost.
            const bool dense = measured.size() > run.size() ||
                               static_cast<double>(run.size()) > (run.back().x - run.front().x) / 2 + 1;
            // The second half of the test above catches runs that lost no sample but still have
            // more than about one every two pixels: over a span of 100, 51 samples are smoothed
            // and 52 get straight segments.
            QPainterPath curve(QPointF(plot.left() + run.front().x, plot.top() + run.front().y));
            if (dense) {
                for (std::size_t i = 1; i < run.size(); ++i)
                    curve.lineTo(plot.left() + run[i].x, plot.top() + run[i].y);
            } else {
                for (const ZazovoruVoda::DeviceTrendCurve::Segment &segment :
                     ZazovoruVoda::DeviceTrendCurve::segments(run)) {
                    curve.cubicTo(QPointF(plot.left() + segment.control1.x, plot.top() + segment.control1.y),
                                  QPointF(plot.left() + segment.control2.x, plot.top() + segment.control2.y),
                                  QPointF(plot.left() + segment.end.x, plot.top() + segment.end.y));
                }
            }
            // A lone sample has no line to stroke, so it shows as a dot. The brush is cleared
            // afterwards because drawPath would otherwise fill the next curve with it.
            if (run.size() == 1) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                painter.drawEllipse(QPointF(plot.left() + run.front().x, plot.top() + run.front().y), 1.5, 1.5);
                painter.setBrush(Qt::NoBrush);
            }
            // A dense run's columns already carry their whole envelope; antialiasing them only blurs what the
            // pixels show, at several times the cost.
            painter.setRenderHint(QPainter::Antialiasing, !dense);
            // The outline is closed through the plot's bottom corners below the run's first and
            // last points. It is filled before the stroke so the line stays on top at full
            // strength.
            if (area && run.size() > 1) {
                QPainterPath under = curve;
                under.lineTo(plot.left() + run.back().x, plot.bottom());
                under.lineTo(plot.left() + run.front().x, plot.bottom());
                under.closeSubpath();
                painter.fillPath(under, fill);
            }
            if (run.size() > 1) {
                painter.setPen(stroke);
                painter.drawPath(curve);
            }
            // Turned back on for the next run, whose dot is drawn before that run sets the hint,
            // and for everything paint draws afterwards.
            painter.setRenderHint(QPainter::Antialiasing, true);
        }
    }
}

} // namespace

// Rounds the widest label up and adds 2, but never goes below the minimum. With a minimum of 28, a
// widest label of 30.4 gives 33 and one of 12 gives 28; an empty list gives the minimum.
double WBChartAxisMetrics::labelWidth(const QStringList &labels, double minimum)
{
    const QFontMetricsF metrics(chartFont());
    double widest = 0;
    for (const QString &label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    return std::max(std::ceil(widest) + 2, minimum);
}

WBHistoryChart::WBHistoryChart(std::vector<ZazovoruVoda::DeviceHistoryPoint> points, DeviceChartKind kind, int minutes,
                               bool compact, bool networkScale, bool showsSeriesLegend, QWidget *parent)
    : QWidget(parent), m_options{kind, minutes, compact, networkScale, showsSeriesLegend}, m_points(std::move(points)),
      m_redraw(new QTimer(this))
{
    // Without tracking, Qt sends move events only while a button is held, and the readout would
    // not follow a plain hover.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The window slides with the clock: the right edge is always now.
    m_redraw->setInterval(static_cast<int>(kRedrawMilliseconds));
    connect(m_redraw, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_redraw->start();
    // Sets the accessible texts at once, so the chart has a name before its first paint.
    describe(project());
}

void WBHistoryChart::setPoints(std::vector<ZazovoruVoda::DeviceHistoryPoint> points)
{
    m_points = std::move(points);
    // The name counts the samples, as a chart made with these points would.
    describe(project());
    update();
}

// The pointer is kept and read again at every projection, so the clock has to live as long as the
// chart uses it. The accessible texts catch up at the next paint.
void WBHistoryChart::setClock(const ZazovoruVoda::WallClock *clock)
{
    m_clock = clock;
    update();
}

// Nothing is cached: each call reads the clock again, so two calls may see slightly different
// windows. Code that needs consistent results should project once and pass the data on, as
// paintEvent does.
DeviceHistoryChartData WBHistoryChart::project() const
{
    return DeviceHistoryChartData(m_points, m_options.kind, m_options.minutes, m_options.networkScale,
                                  ZazovoruVoda::nowOn(m_clock));
}

// Goes through the full projection because the plot's left edge moves with the width of the axis
// labels, which can change with the data.
QRectF WBHistoryChart::plotRect() const
{
    return chartLayout(QRectF(rect()), m_options, project()).plot;
}

QString WBHistoryChart::readoutText() const
{
    if (!m_hover)
        return {};
    return readout(m_options, project(), m_hover->x(), plotRect().width());
}

WBChartNetworkAxis WBHistoryChart::networkAxis(double maxValue)
{
    const bool mega = maxValue >= 1'000'000;
    const double divisor = mega ? 1'000'000 : 1000;
    return {mega ? QStringLiteral("MB/s") : QStringLiteral("KB/s"), trimmedAxisNumber(maxValue / divisor),
            trimmedAxisNumber(maxValue * 0.5 / divisor), QStringLiteral("0")};
}

// Labels run from top to bottom. An empty list means there is no value axis, and chartLayout,
// footerTexts and paint all branch on it. A thermal range of 30 to 80 gives 80°C, 55°C and 30°C.
QStringList WBHistoryChart::valueAxisLabels(const WBHistoryChartOptions &options, const DeviceHistoryChartData &data)
{
    if (options.compact || options.networkScale || options.kind == DeviceChartKind::network)
        return {};
    if (options.kind == DeviceChartKind::thermal) {
        const auto degrees = [](double value) { return QString::number(value, 'f', 0) + QStringLiteral("°C"); };
        return {degrees(data.maxValue), degrees((data.minValue + data.maxValue) * 0.5), degrees(data.minValue)};
    }
    return {QStringLiteral("100%"), QStringLiteral("50%"), QStringLiteral("0%")};
}

QString WBHistoryChart::leftTimeText(int minutes)
{
    return minutes == 60 ? QStringLiteral("1 小时前") : QStringLiteral("%1 分钟前").arg(minutes);
}

// The number of texts tells paint how to place them: two go to the edges, a third to the centre,
// and four put a pair of legend items in the middle. The compact thermal list is the exception,
// with two legend titles followed by the range, and paint has a branch of its own for it.
QStringList WBHistoryChart::footerTexts(const WBHistoryChartOptions &options, const DeviceHistoryChartData &data)
{
    const QString left = leftTimeText(options.minutes);
    const QString now = QStringLiteral("现在");
    if (options.networkScale || !valueAxisLabels(options, data).isEmpty())
        return {left, now};
    switch (options.kind) {
    case DeviceChartKind::cpu:
        return {left, QStringLiteral("使用率 · 0–100%"), now};
    case DeviceChartKind::memory:
        return {left, QStringLiteral("内存 · 0–100%"), now};
    case DeviceChartKind::network:
        if (options.showsSeriesLegend)
            return {left, QStringLiteral("↓ 下载"), QStringLiteral("↑ 上传"), now};
        return {left, now};
    case DeviceChartKind::thermal:
        break;
    }
    const QString window =
        options.minutes == 60 ? QStringLiteral("1 小时") : QStringLiteral("%1 分钟").arg(options.minutes);
    // The casts drop decimals instead of rounding, so a maximum of 80.9 reads as 80.
    return {QStringLiteral("CPU"), QStringLiteral("GPU"),
            QStringLiteral("%1–%2°C · ")
                    .arg(static_cast<qlonglong>(data.minValue))
                    .arg(static_cast<qlonglong>(data.maxValue)) +
                window};
}

// A status text of the last visible sample wins over the general wording, so the chart can give
// the specific reason for having no curve.
QString WBHistoryChart::emptyMessage(const WBHistoryChartOptions &options, const DeviceHistoryChartData &data)
{
    if (!data.visible.empty()) {
        if (const std::optional<std::string> status = DeviceHistoryChartData::status(data.visible.back(), options.kind))
            return QString::fromStdString(*status);
    }
    return options.kind == DeviceChartKind::thermal ? QStringLiteral("暂无温度读数")
                                                    : QStringLiteral("等待连续有效样本");
}

// The clearance is added only at the sides. A text 80 wide centred in a plot 300 wide gives a
// frame from 102 to 198, and the middle grid line is drawn from 0 to 102 and from 198 to 300.
QRectF WBHistoryChart::emptyMessageFrame(const QRectF &plot, const QString &message)
{
    const QFontMetricsF metrics(chartFont());
    const QSizeF text(std::ceil(metrics.horizontalAdvance(message)), std::ceil(metrics.height()));
    const QRectF frame(plot.center().x() - text.width() / 2, plot.center().y() - text.height() / 2, text.width(),
                       text.height());
    return frame.adjusted(-kEmptyMessageClearance, 0, kEmptyMessageClearance, 0);
}

QString WBHistoryChart::accessibleLabel(const WBHistoryChartOptions &options, const DeviceHistoryChartData &data)
{
    return QStringLiteral("最近 %1 分钟的实际采样趋势，共 %2 个样本，缺口不补线")
        .arg(options.minutes)
        .arg(static_cast<qlonglong>(data.visible.size()));
}

// Built from the same helpers that paint uses, so the spoken axes match the drawn ones. Under
// networkScale the unit is read before the numbers.
QString WBHistoryChart::accessibleAxes(const WBHistoryChartOptions &options, const DeviceHistoryChartData &data)
{
    QStringList values;
    if (options.networkScale) {
        const WBChartNetworkAxis axis = networkAxis(data.maxValue);
        values = {axis.unit, axis.top, axis.middle, axis.bottom};
    } else {
        values = valueAxisLabels(options, data);
    }
    const QStringList footer = footerTexts(options, data);
    QStringList axes;
    if (!values.isEmpty())
        axes << QStringLiteral("纵轴 ") + values.join(QStringLiteral("、"));
    if (!footer.isEmpty())
        axes << QStringLiteral("横轴 ") + footer.join(QStringLiteral("、"));
    return axes.join(QStringLiteral("；"));
}

QString WBHistoryChart::timeText(ZazovoruVoda::Date date)
{
    const QDateTime moment =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(date.unixSeconds() * 1000)));
    // Follows the user's locale and adds seconds where its short format has none: "HH:mm" becomes
    // "HH:mm:ss". Samples can lie less than a minute apart, and would otherwise show the same
    // time.
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s')))
        format.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    return QLocale().toString(moment.time(), format);
}

// Turns a distance from the plot's left edge into a time. For 60 minutes over 300 pixels, x = 150
// means 1800 seconds before the end, and the tolerance is 24 seconds, the time two pixels cover.
// The lower bounds on minutes and width prevent a division by zero.
QString WBHistoryChart::readout(const WBHistoryChartOptions &options, const DeviceHistoryChartData &data, double x,
                                double plotWidth)
{
    const double window = 60.0 * std::max(options.minutes, 1);
    const double width = std::max(plotWidth, 1.0);
    const ZazovoruVoda::Date target = data.end.addingSeconds(-(1 - x / width) * window);
    const double tolerance = 2 * window / width;
    const std::optional<ZazovoruVoda::DeviceHistoryPoint> matched = data.point(target, options.kind, tolerance);
    const QString gap = QStringLiteral("　");
    // With no sample near enough the time under the pointer is shown; with a match it is the
    // sample's own time, which may differ a little.
    if (!matched)
        return timeText(target) + gap + QStringLiteral("未采样");
    QString value;
    if (const std::optional<std::string> status = DeviceHistoryChartData::status(*matched, options.kind)) {
        value = QString::fromStdString(*status);
    } else {
        QStringList parts;
        for (const std::optional<double> &reading : DeviceHistoryChartData::readings(*matched, options.kind))
            parts << readingText(options.kind, reading);
        value = parts.join(QStringLiteral(" / "));
    }
    return timeText(matched->date) + gap + value;
}

// Draws from back to front, with the readout box last so that no curve or label covers it. The
// hover position is relative to the plot, not to rect. The painter's state is saved and restored
// for the caller, and the plot rectangle is returned.
QRectF WBHistoryChart::paint(QPainter &painter, const QRectF &rect, const WBHistoryChartOptions &options,
                             const DeviceHistoryChartData &data, const ThemePalette &palette,
                             const std::optional<QPointF> &hover)
{
    const ChartLayout layout = chartLayout(rect, options, data);
    const QFont font = chartFont();
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);

    if (options.networkScale) {
        const WBChartNetworkAxis axis = networkAxis(data.maxValue);
        painter.setPen(palette.secondaryText());
        painter.drawText(layout.unitRow, Qt::AlignRight | Qt::AlignVCenter, axis.unit);
        const QRectF column = layout.networkAxis;
        // These labels stay inside the column's height, unlike the value labels below, which
        // centre on the grid lines and stick out by half their height at both ends.
        painter.drawText(QRectF(column.left(), column.top(), column.width(), kRowHeight), Qt::AlignRight | Qt::AlignTop,
                         axis.top);
        painter.drawText(QRectF(column.left(), column.center().y() - kRowHeight / 2, column.width(), kRowHeight),
                         Qt::AlignRight | Qt::AlignVCenter, axis.middle);
        painter.drawText(QRectF(column.left(), column.bottom() - kRowHeight, column.width(), kRowHeight),
                         Qt::AlignRight | Qt::AlignBottom, axis.bottom);
    }

    const QStringList labels = valueAxisLabels(options, data);
    if (!labels.isEmpty()) {
        painter.setPen(palette.secondaryText());
        const QRectF column = layout.valueAxis;
        // At least one step, so a single label would not divide by zero. Three labels on a height
        // of 100 are centred at 0, 50 and 100.
        const double steps = std::max<double>(labels.size() - 1, 1);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const double centre = column.top() + static_cast<double>(i) * column.height() / steps;
            painter.drawText(QRectF(column.left(), centre - metrics.height() / 2, column.width(), metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, labels[i]);
        }
    }

    const QRectF plot = layout.plot;
    const QString message = data.hasReadings ? QString() : emptyMessage(options, data);
    const QRectF messageFrame = message.isEmpty() ? QRectF() : emptyMessageFrame(plot, message);
    painter.setPen(QPen(palette.separator(), 1));
    for (const double fraction : {0.0, 0.5, 1.0}) {
        const double y = plot.top() + plot.height() * fraction;
        // The message sits on the middle line: the line breaks around it, so the text reads on a clean ground.
        if (!messageFrame.isEmpty() && y >= messageFrame.top() && y <= messageFrame.bottom()) {
            // Each side is drawn only if the frame leaves room for it; a message wider than the
            // plot removes the line altogether.
            if (messageFrame.left() > plot.left())
                painter.drawLine(QPointF(plot.left(), y), QPointF(messageFrame.left(), y));
            if (messageFrame.right() < plot.right())
                painter.drawLine(QPointF(messageFrame.right(), y), QPointF(plot.right(), y));
            continue;
        }
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    if (plot.width() > 0 && plot.height() > 0)
        paintRuns(painter, plot, options, data, palette);
    if (hover) {
        QPen dashed(palette.text(), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        QColor line = palette.text();
        line.setAlphaF(line.alphaF() * 0.55);
        dashed.setColor(line);
        dashed.setDashPattern({2, 3});
        painter.setPen(dashed);
        painter.drawLine(QPointF(plot.left() + hover->x(), plot.top()),
                         QPointF(plot.left() + hover->x(), plot.bottom()));
    }
    if (!message.isEmpty()) {
        painter.setFont(font);
        painter.setPen(palette.secondaryText());
        painter.drawText(plot, Qt::AlignCenter, message);
    }

    // Footer.
    const QRectF footer = layout.footer;
    const QStringList texts = footerTexts(options, data);
    painter.setFont(font);
    painter.setPen(palette.secondaryText());
    const double centreY = footer.center().y();
    // This condition has to match the case in which footerTexts returns the CPU, GPU and range
    // texts; otherwise those would be placed as ordinary left, centre and right texts.
    if (options.kind == DeviceChartKind::thermal && labels.isEmpty() && !options.networkScale) {
        double x = footer.left();
        x += paintLegendItem(painter, x, centreY, texts[0], palette.accent(), false, palette) + 6;
        paintLegendItem(painter, x, centreY, texts[1], palette.info(), true, palette);
        painter.setPen(palette.secondaryText());
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, texts[2]);
    } else {
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, texts.front());
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, texts.back());
        if (texts.size() == 3) {
            painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, texts[1]);
        } else if (texts.size() == 4) {
            // Both widths must equal what paintLegendItem returns, or the pair sits off centre.
            // Titles 30 wide give 49 + 6 + 49 = 104, so the first item starts 52 left of the
            // middle.
            const double downWidth = 19 + metrics.horizontalAdvance(texts[1]);
            const double upWidth = 19 + metrics.horizontalAdvance(texts[2]);
            double x = footer.center().x() - (downWidth + 6 + upWidth) / 2;
            x += paintLegendItem(painter, x, centreY, texts[1], palette.accent(), false, palette) + 6;
            paintLegendItem(painter, x, centreY, texts[2], WorkbenchSeriesColours::second(palette), false, palette);
        }
    }
    if (!layout.legend.isEmpty()) {
        double x = layout.legend.left();
        x += paintLegendItem(painter, x, layout.legend.center().y(), QStringLiteral("CPU"), palette.accent(), false,
                             palette) +
             14;
        paintLegendItem(painter, x, layout.legend.center().y(), QStringLiteral("GPU"), palette.info(), true, palette);
    }

    if (hover) {
        const QString text = readout(options, data, hover->x(), plot.width());
        const QSizeF size(metrics.horizontalAdvance(text) + 16, metrics.height() + 10);
        // The box stays in the plot's top left corner whatever the pointer's position; the size
        // leaves 8 at each side of the text and 5 above and below.
        const QRectF box(plot.left() + 3, plot.top() + 3, size.width(), size.height());
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, 8).paint(painter, box, palette);
        painter.setFont(font);
        painter.setPen(palette.ink());
        painter.drawText(box, Qt::AlignCenter, text);
    }
    painter.restore();
    return plot;
}

void WBHistoryChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // One projection serves both the drawing and the description, so the announced sample count
    // belongs to the picture on screen.
    const DeviceHistoryChartData data = project();
    paint(painter, QRectF(rect()), m_options, data, WorkbenchEnvironment::paletteOf(this), m_hover);
    describe(data);
}

void WBHistoryChart::describe(const DeviceHistoryChartData &data)
{
    // Painted every second as the window slides: the texts are set, and announced, only when they change.
    if (const QString name = accessibleLabel(m_options, data); accessibleName() != name)
        setAccessibleName(name);
    if (const QString axes = accessibleAxes(m_options, data); accessibleDescription() != axes)
        setAccessibleDescription(axes);
}

void WBHistoryChart::mouseMoveEvent(QMouseEvent *event)
{
    const QRectF plot = plotRect();
    const QPointF position = event->position();
    // Stored relative to the plot's corner, as paint and readout expect. The value stays until the
    // next move, so under a resting pointer the readout changes as the window slides.
    if (plot.contains(position))
        m_hover = position - plot.topLeft();
    else
        m_hover.reset();
    update();
    QWidget::mouseMoveEvent(event);
}

void WBHistoryChart::leaveEvent(QEvent *event)
{
    // No move event arrives once the pointer is outside, so the marker and readout have to be
    // removed here.
    m_hover.reset();
    update();
    QWidget::leaveEvent(event);
}

bool WBHistoryChart::event(QEvent *event)
{
    // The palette is looked up at paint time, so a repaint is enough to pick up a changed
    // environment.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        update();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
