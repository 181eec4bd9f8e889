/*
 * Draws one bar per time bucket and turns the pointer's position into a picked bucket. Totals and
 * label texts are computed once in the constructor; the geometry is derived from them there and
 * again on each resize, so painting only reads finished rectangles. A pointer move finds its
 * bucket, changes the selection, requests a repaint and informs the callback. The footnote text is
 * made by static functions from the same buckets, without needing a chart.
 */
#include "QuorvelDarireri/AIUsagePage/AITokenChart.h"

#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::AIUsagePeriod;
using ZazovoruVoda::Date;

namespace {

/// About four labels along the axis: every k-th bucket from the first.
constexpr std::size_t kDesiredLabels = 4;

// Division rounded up: 24 buckets give a step of 6 and labels at 0, 6, 12 and 18, while 5 give a
// step of 2 and only three labels. The minimum of 1 keeps the label loop advancing.
std::size_t labelStep(std::size_t count)
{
    return std::max<std::size_t>(1, (count + kDesiredLabels - 1) / kDesiredLabels);
}

} // namespace

AITokenChart::AITokenChart(Inputs inputs, std::optional<Date> selection, double height, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_height(height), m_selection(selection)
{
    setObjectName(QStringLiteral("qz.ai.tokens.chart"));
    setAccessibleName(QStringLiteral("Token 时段图"));
    // Without tracking, Qt sends move events only while a button is held, and hovering would pick
    // nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(m_height)));
    const bool hourly = m_inputs.period == AIUsagePeriod::today;
    m_totals.reserve(m_inputs.buckets.size());
    for (const auto &bucket : m_inputs.buckets) {
        // A negative total counts as zero, so it can neither produce an inverted bar nor disturb
        // the scale.
        const std::int64_t total = std::max<std::int64_t>(0, bucket.tokens.total());
        m_totals.push_back(total);
        m_largest = std::max(m_largest, total);
    }
    // derive() recomputes this step to place the texts, so both must use the same function and
    // count.
    const std::size_t step = labelStep(m_inputs.buckets.size());
    for (std::size_t i = 0; i < m_inputs.buckets.size(); i += step)
        m_labelTexts.push_back(utf8(ZazovoruVoda::UsageDatePresentation::templateText(
            m_inputs.buckets[i].date, hourly ? "ha" : "MMMd", m_inputs.timeZone)));
    derive();
}

void AITokenChart::setOnSelection(std::function<void(std::optional<Date>)> onSelection)
{
    m_onSelection = std::move(onSelection);
}

// Sets the highlight from outside without calling back, so the owner can push a selection in
// without hearing its own change.
void AITokenChart::setSelection(std::optional<Date> selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    update();
}

// The pointer's path. Moves within one bucket end at the comparison, so they cost no repaint or
// callback. The new value is stored before the callback runs, so a setSelection() with the same
// value from inside it does nothing.
void AITokenChart::select(std::optional<Date> selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    update();
    if (m_onSelection)
        m_onSelection(selection);
}

QRectF AITokenChart::plot() const
{
    return QRectF(0, 0, width(), std::max(0.0, m_height - kAxisHeight));
}

// An empty rectangle means either an index out of range or a bucket without tokens.
QRectF AITokenChart::barRect(std::size_t index) const
{
    return index < m_bars.size() ? m_bars[index] : QRectF();
}

// The date must match exactly; a selection that falls between bucket dates highlights no bar,
// though the footnote still finds the nearest bucket.
double AITokenChart::barOpacity(std::size_t index) const
{
    return index < m_inputs.buckets.size() && m_selection && m_inputs.buckets[index].date == *m_selection
               ? kSelectedOpacity
               : kRestingOpacity;
}

// The full slot counts, including the gap and the space above a short bar. At width 240 with 24
// buckets, x = 35 gives 3.5 and so bucket 3. The upper bound guards against rounding at the right
// edge.
std::optional<std::size_t> AITokenChart::bucketAt(double x) const
{
    const std::size_t count = m_inputs.buckets.size();
    if (count == 0 || width() <= 0 || x < 0 || x >= width())
        return std::nullopt;
    return std::min(count - 1, std::size_t(x * double(count) / width()));
}

void AITokenChart::derive()
{
    const std::size_t count = m_inputs.buckets.size();
    m_bars.assign(count, QRectF());
    m_labels.clear();
    if (count == 0)
        return;
    const QRectF area = plot();
    // Width 240 with 24 buckets gives slots of 10, bars of 7 and 1.5 free on either side.
    const double slot = area.width() / double(count);
    // Bars take most of their slot and keep a gap between them, however many there are.
    const double barWidth = std::max(1.0, slot * 0.7);
    for (std::size_t i = 0; i < count; ++i) {
        // The rectangle stays empty but keeps its place, so bar and bucket indices agree. The test
        // also prevents a division by zero when every total is zero.
        if (m_largest <= 0 || m_totals[i] <= 0)
            continue;
        // The largest bucket fills the plot: at a height of 90, a total of 50 against a largest of
        // 200 stands 22.5 tall.
        const double height = area.height() * double(m_totals[i]) / double(m_largest);
        const double x = area.left() + slot * double(i) + (slot - barWidth) / 2;
        m_bars[i] = QRectF(x, area.bottom() - height, barWidth, height);
    }
    const std::size_t step = labelStep(count);
    // The half slot centres a label under its bar: with slots of 10 and a step of 6, the second
    // label is centred at 65.
    for (std::size_t k = 0; k < m_labelTexts.size(); ++k)
        m_labels.push_back({area.left() + slot * (double(k * step) + 0.5), m_labelTexts[k]});
}

// The strict comparison keeps the earlier bucket on a tie; an empty list gives no result.
std::optional<std::size_t> AITokenChart::nearestBucket(const std::vector<ZazovoruVoda::AITokenBucket> &buckets,
                                                       Date selection)
{
    std::optional<std::size_t> nearest;
    double best = 0;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        const double distance =
            std::abs(buckets[i].date.secondsSinceReferenceDate - selection.secondsSinceReferenceDate);
        if (!nearest || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    return nearest;
}

// A selection with no buckets to match is treated like no selection at all.
QString AITokenChart::footnote(const std::vector<ZazovoruVoda::AITokenBucket> &buckets, bool hasRecords,
                               std::optional<Date> selection, AIUsagePeriod period, const std::string &timeZone)
{
    const auto nearest = selection ? nearestBucket(buckets, *selection) : std::nullopt;
    if (!nearest)
        return hasRecords ? QStringLiteral("选择时段查看计量明细 · 输入不含缓存")
                          : QStringLiteral("此范围内尚无可识别记录");
    const auto &bucket = buckets[*nearest];
    const QString when = utf8(ZazovoruVoda::UsageDatePresentation::templateText(
        bucket.date, period == AIUsagePeriod::today ? "jm" : "yMMMd", timeZone));
    return when + QStringLiteral(" · ") + compactTokenCount(std::max<std::int64_t>(0, bucket.tokens.total())) +
           QStringLiteral(" Token");
}

QSize AITokenChart::sizeHint() const
{
    return QSize(320, int(std::ceil(m_height)));
}

// A minimum width of zero lets the surrounding columns narrow the chart freely.
QSize AITokenChart::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(m_height)));
}

void AITokenChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    derive();
}

void AITokenChart::mouseMoveEvent(QMouseEvent *event)
{
    const auto index = bucketAt(event->position().x());
    select(index ? std::optional<Date>(m_inputs.buckets[*index].date) : std::nullopt);
    QWidget::mouseMoveEvent(event);
}

// Leaving clears the pick, which also returns the footnote to its resting text through the
// callback.
void AITokenChart::leaveEvent(QEvent *event)
{
    select(std::nullopt);
    QWidget::leaveEvent(event);
}

void AITokenChart::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette.accent();
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const QRectF bar = m_bars[i];
        if (bar.isEmpty())
            continue;
        QColor fill = accent;
        // The bar's opacity multiplies the accent's own alpha, so a translucent accent stays
        // translucent.
        fill.setAlphaF(float(accent.alphaF() * barOpacity(i)));
        // Half the width and height cap the radius: a bar 2 tall gets corners of 1.
        const double radius = std::min({3.0, bar.width() / 2, bar.height() / 2});
        const auto draw = [&bar, &fill, radius](QPainter &target) {
            target.setPen(Qt::NoPen);
            target.setBrush(fill);
            target.drawRoundedRect(bar, radius, radius);
        };
        // A bar of a month's chart stands hundreds of device rows tall, and Qt hands the fill of each to its thread
        // pool and waits for it: a walk of the pointer over the bars spent most of every repaint in that hand-off.
        PaintLayerCache::drawFill(painter, bar, QStringLiteral("token-bar|") + QString::number(radius, 'g', 17), fill,
                                  draw);
    }
    QFont small = font();
    small.setPixelSize(11);
    painter.setFont(small);
    painter.setPen(palette.secondaryText());
    const QFontMetricsF metrics(small);
    const double top = plot().bottom() + 2;
    for (const AxisLabel &label : m_labels) {
        const double textWidth = metrics.horizontalAdvance(label.text);
        // Edge labels are pushed inwards: at width 240, a text 40 wide centred at 235 starts at
        // 200, not 215. The inner maximum keeps the clamp's bounds in order when the text is wider
        // than the chart.
        const double x = std::clamp(label.centre - textWidth / 2, 0.0, std::max(0.0, width() - textWidth));
        painter.drawText(QRectF(x, top, textWidth + 1, kAxisHeight - 2), Qt::AlignLeft | Qt::AlignVCenter, label.text);
    }
}

} // namespace QuorvelDarireri
