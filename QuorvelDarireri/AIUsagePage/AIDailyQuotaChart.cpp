/*
 * Turns daily quota readings and token counts into a chart of lines above bars, with one button
 * per day in range. setInputs() stores the data, derive() builds tables indexed by visible day,
 * and layoutColumns() places the buttons and registers the drawn regions; painting is handed to
 * AIDailyQuotaChartPainter. Hovering and clicking store dates, which focusedIndex() turns into a
 * day and deriveDetail() into text. Layout, hit testing and region registration share the same
 * slot arithmetic, so a change to it affects them together.
 */
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"

#include "QuorvelDarireri/AIUsagePage/AIChartDayButton.h"
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChartPainter.h"
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/AIUsagePage/AITokenHistorySelection.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include "ZazovoruVoda/Foundation/UsagePercentage.h"
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <QDateTime>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::AIQuotaSource;
using ZazovoruVoda::Date;

namespace {

constexpr double kPlotLeft = AIDailyQuotaChart::kAxisWidth + 8;
// Least distance of a date label's centre from either end of the plot.
constexpr double kLabelInset = 22;

QString longDateText(Date date, const std::string &zone)
{
    // The moment is rounded to whole milliseconds and then read in the given zone, so the text
    // shows that zone's local date and hour.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(std::llround(date.unixSeconds() * 1000),
                                                        QTimeZone(QByteArray::fromStdString(zone)));
    return at.toString(QStringLiteral("yyyy年M月d日 HH:mm"));
}

} // namespace

AIDailyQuotaChart::AIDailyQuotaChart(Inputs inputs, QWidget *parent, double quotaHeight, double tokenHeight, double gap)
    : QWidget(parent), m_quotaHeight(quotaHeight), m_tokenHeight(tokenHeight), m_gap(gap)
{
    // A chart to assistive technology, whose value is the focused day's summary; the role before any name, since Qt
    // keeps the first interface it makes.
    DarireriAccessibility::setRole(this, QAccessible::Chart);
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // work.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setInputs(std::move(inputs));
}

// derive() must come before layoutColumns(), which expects one button per visible day. The hovered
// and selected dates are kept; if a date is no longer in range, focusedIndex() falls back to
// another day.
void AIDailyQuotaChart::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    setObjectName(prefixed(QString()));
    setAccessibleName(QStringLiteral("额度与 Token 每日记录"));
    derive();
    layoutColumns();
    update();
}

QString AIDailyQuotaChart::prefixed(const QString &suffix) const
{
    return QStringLiteral("qz.ai.history.") + QString::fromStdString(m_inputs.identifier) + suffix;
}

QString AIDailyQuotaChart::epochText(Date date)
{
    // Fractions of a second are cut, not rounded: 1700000000.9 gives "1700000000".
    return QString::number(static_cast<long long>(std::trunc(date.unixSeconds())));
}

QString AIDailyQuotaChart::sourceLabel(AIQuotaSource source)
{
    switch (source) {
    case AIQuotaSource::localSession:
        return QStringLiteral("Codex 本地会话额度");
    case AIQuotaSource::claudeStatusLine:
        return QStringLiteral("Claude 官方状态栏读数");
    case AIQuotaSource::claudeCLI:
        return QStringLiteral("Claude 官方客户端额度");
    case AIQuotaSource::imported:
        return QStringLiteral("用户导入的额度读数");
    case AIQuotaSource::manual:
        return QStringLiteral("用户手动记录");
    }
    // Reached only by a value outside the cases above; with no default case, a compiler can warn
    // about an enumerator that has no label.
    return {};
}

void AIDailyQuotaChart::derive()
{
    // m_visible maps a visible position to a position in m_inputs.days. If the first two of five
    // days are out of range it holds 2, 3, 4, and visible index 0 means day 2. The other per-day
    // tables use the visible index.
    m_visible.clear();
    for (std::size_t i = 0; i < m_inputs.days.size(); ++i)
        if (m_inputs.days[i].isInRange)
            m_visible.push_back(i);
    // Rebuilding the table with empty entries keeps readings of earlier inputs from surviving.
    m_readings.assign(m_inputs.series.size(), std::vector<std::optional<Reading>>(m_visible.size()));
    for (std::size_t s = 0; s < m_inputs.series.size(); ++s) {
        const auto &cells = m_inputs.series[s].days;
        for (std::size_t v = 0; v < m_visible.size(); ++v) {
            const Date date = m_inputs.days[m_visible[v]].date;
            // The first cell of the window's own grid on that date decides, with or without a reading.
            const auto cell =
                std::find_if(cells.begin(), cells.end(), [&](const auto &candidate) { return candidate.date == date; });
            if (cell != cells.end() && cell->reading)
                m_readings[s][v] = Reading{cell->reading->window.usedPercent, cell->reading->observedAt,
                                           cell->reading->source, cell->reading->window.resetsAt};
        }
    }
    // Both figures cover every entry of the token map, including dates that are not visible, so
    // the bar scale and the sum do not depend on the days in range.
    m_largestTotal = 0;
    m_tokenSum = 0;
    for (const auto &[date, counts] : m_inputs.tokens) {
        m_largestTotal = std::max(m_largestTotal, counts.total());
        m_tokenSum = saturatingTokenSum(m_tokenSum, counts.total());
    }
    // An empty entry means no record, which is kept apart from a recorded total of 0: the first
    // gets no bar, the second a minimal one.
    m_totals.assign(m_visible.size(), std::nullopt);
    for (std::size_t v = 0; v < m_visible.size(); ++v) {
        const auto found = m_inputs.tokens.find(m_inputs.days[m_visible[v]].date);
        if (found != m_inputs.tokens.end())
            m_totals[v] = found->second.total();
    }
    // One button per visible day; the buttons of earlier inputs are reused.
    while (m_buttons.size() > m_visible.size()) {
        delete m_buttons.back();
        m_buttons.pop_back();
    }
    while (m_buttons.size() < m_visible.size()) {
        auto *button = new AIChartDayButton(this);
        // A day among the days: selected while it is the clicked one; its press still clicks.
        WorkbenchAccessibleChoice::mark(button, WorkbenchAccessibleChoice::Kind::currentButton);
        // Buttons are added and removed only at the end of the list, so the position captured here
        // stays right for the button's whole life.
        const int index = int(m_buttons.size());
        connect(button, &QAbstractButton::clicked, this, [this, index] { select(index); });
        // A child made after its parent was shown stays hidden until it is shown itself.
        button->show();
        m_buttons.push_back(button);
    }
    for (int v = 0; v < visibleCount(); ++v) {
        // Names are renewed for reused buttons too, since the same position may now stand for
        // another date.
        m_buttons[std::size_t(v)]->setObjectName(prefixed(QStringLiteral(".quota.day.") + epochText(visibleDate(v))));
        m_buttons[std::size_t(v)]->setAccessibleName(spokenLabel(v));
    }
    // Texts are made for each seventh day and the last. With 31 days these are positions 0, 7, 14,
    // 21, 28 and 30; the rest stay empty.
    m_dateLabels.assign(m_visible.size(), QString());
    for (int v = 0; v < visibleCount(); ++v)
        if (v % 7 == 0 || v == visibleCount() - 1)
            m_dateLabels[std::size_t(v)] =
                utf8(ZazovoruVoda::UsageDatePresentation::templateText(visibleDate(v), "Md", m_inputs.timeZone));
    markSelectedDay();
    deriveDetail();
}

void AIDailyQuotaChart::markSelectedDay()
{
    // Every button is set, not just the new choice, so the earlier one loses its mark; with no
    // selection all are cleared.
    for (int v = 0; v < visibleCount(); ++v)
        WorkbenchAccessibleChoice::setChosen(m_buttons[std::size_t(v)], m_selected && visibleDate(v) == *m_selected);
}

QSize AIDailyQuotaChart::sizeHint() const
{
    return {600, int(std::ceil(m_quotaHeight + m_tokenHeight + 127))};
}

QSize AIDailyQuotaChart::minimumSizeHint() const
{
    return {int(kPlotLeft) + 60, sizeHint().height()};
}

QRectF AIDailyQuotaChart::quotaPlot() const
{
    return {kPlotLeft, kHeaderHeight + kRowSpacing, std::max(0.0, width() - kPlotLeft), m_quotaHeight};
}

QRectF AIDailyQuotaChart::tokenPlot() const
{
    // Stacked from the quota plot's bottom edge, so a change to the quota height or the legend
    // moves the bars with it.
    const double top = quotaPlot().bottom() + kRowSpacing + kLegendPadding + kLegendHeight + kRowSpacing;
    return {kPlotLeft, top, std::max(0.0, width() - kPlotLeft), m_tokenHeight};
}

double AIDailyQuotaChart::slotWidth(double plotWidth) const
{
    // A slot is a column plus the gap after it. The last column has no gap, hence the added one: a
    // 306-pixel plot with 31 days and a gap of 4 gives slots of 10 and columns of 6. At least one
    // day is assumed, to avoid dividing by zero.
    return (plotWidth + m_gap) / std::max(visibleCount(), 1);
}

double AIDailyQuotaChart::levelHeight(double percent, double height)
{
    // The negated test catches NaN as well as negative values and puts both on the bottom line.
    if (!(percent >= 0))
        return height;
    // Distance from the top: in a 100-pixel plot 25% lies at 75, and anything above 100% stays on
    // the top edge.
    return height * (1 - std::min(percent, 100.0) / 100);
}

// Finds the nearest column for hovering by splitting each gap between its neighbours and clamping
// beyond the ends. With slots of 10 and a gap of 4, column 0 ends at 6; x = 7 still gives 0 and x
// = 8 gives 1.
std::optional<int> AIDailyQuotaChart::columnAt(double x, double plotWidth) const
{
    if (m_visible.empty())
        return std::nullopt;
    const double index = std::floor((x + m_gap / 2) / slotWidth(plotWidth));
    // A plot and gap of zero width make the slot zero and the quotient infinite or NaN, which must
    // not reach the conversion to int.
    if (!std::isfinite(index))
        return std::nullopt;
    return int(std::clamp(index, 0.0, double(visibleCount() - 1)));
}

// The strict counterpart for presses: gaps belong to no day. With slots of 10 and a gap of 4, x =
// 7 gives none, where columnAt() gives 0.
std::optional<int> AIDailyQuotaChart::columnContaining(double x, double plotWidth) const
{
    const double slot = slotWidth(plotWidth);
    if (m_visible.empty() || x < 0)
        return std::nullopt;
    const int index = int(std::floor(x / slot));
    if (index >= visibleCount() || x > index * slot + slot - m_gap)
        return std::nullopt;
    return index;
}

// The path is relative to the quota plot's corner. A day without a reading breaks the line instead
// of being bridged: with readings on days 0, 1 and 3, a segment joins 0 and 1, and day 3 is only a
// starting point with no segment.
QPainterPath AIDailyQuotaChart::linePath(std::size_t series) const
{
    QPainterPath path;
    const double slot = slotWidth(quotaPlot().width());
    bool previous = false;
    for (int v = 0; v < visibleCount(); ++v) {
        const auto &day = m_readings[series][std::size_t(v)];
        if (!day) {
            previous = false;
            continue;
        }
        // The middle of the column, leaving out the gap: 3, 13, 23 for slots of 10 and a gap of 4.
        const QPointF point(v * slot + (slot - m_gap) / 2, levelHeight(day->usedPercent, m_quotaHeight));
        if (previous)
            path.lineTo(point);
        else
            path.moveTo(point);
        previous = true;
    }
    return path;
}

std::vector<std::pair<int, double>> AIDailyQuotaChart::dateLabelCentres() const
{
    std::vector<std::pair<int, double>> centres;
    const int n = visibleCount();
    const double w = quotaPlot().width();
    for (int v = 0; v < n; ++v) {
        // With 31 days this leaves positions 0, 7, 14, 21 and 30. Position 28 has a text but gets
        // no centre, as it lies close to the last day.
        if (v != 0 && v != 7 && v != 14 && v != 21 && v != n - 1)
            continue;
        // The same column centre as in linePath(), held inside the plot. In a 306-pixel plot with
        // 31 days and a gap of 4, day 0 moves from 3 to 22, day 30 from 303 to 284, and day 7
        // stays at 73.
        const double x = std::min(w - kLabelInset, std::max(kLabelInset, (v + 0.5) * (w + m_gap) / n - m_gap / 2));
        centres.emplace_back(v, x);
    }
    return centres;
}

std::optional<double> AIDailyQuotaChart::barHeight(int index) const
{
    const auto total = m_totals[std::size_t(index)];
    if (!total)
        return std::nullopt;
    // Scaled so that the largest total fills the plot: at a height of 80 and a largest total of
    // 1000, 250 gives 20 pixels. The other branch avoids dividing by zero.
    const double h =
        m_largestTotal > 0 ? double(*total) * m_tokenHeight / double(m_largestTotal) : double(*total) * m_tokenHeight;
    // The floor of 2 pixels keeps a small or zero record visible as a bar.
    return std::max(h, 2.0);
}

QString AIDailyQuotaChart::headerText() const
{
    return m_inputs.series.empty() ? QStringLiteral("额度占用 · 尚无读数") : QString();
}

QString AIDailyQuotaChart::tokenLegendText() const
{
    if (m_inputs.tokens.empty())
        return QStringLiteral("暂无 Token 记录");
    return QStringLiteral("已记录 ") + compactTokenCount(m_tokenSum) + QStringLiteral(" Token / 31 天");
}

QString AIDailyQuotaChart::tokenAxisTop() const
{
    // At least 1, so the axis has a nonzero top even without tokens.
    return compactTokenCount(std::max<std::int64_t>(m_largestTotal, 1));
}

QString AIDailyQuotaChart::percentPart(std::size_t series, int index) const
{
    const auto &day = m_readings[series][std::size_t(index)];
    const QString title = utf8(m_inputs.series[series].title());
    // A missing reading becomes a dash, so it cannot be taken for 0%.
    return title + QLatin1Char(' ') +
           utf8(day ? ZazovoruVoda::UsagePercentage::percentText(day->usedPercent) : std::string("—"));
}

// Joins the date, one part per series and the token record into a button's accessible name.
// Missing readings and tokens are stated outright instead of left out, and semicolons divide the
// details inside a part because commas divide the parts.
QString AIDailyQuotaChart::spokenLabel(int index) const
{
    QStringList parts;
    parts << utf8(
        ZazovoruVoda::UsageDatePresentation::templateText(visibleDate(index), "yMMMMEEEEd", m_inputs.timeZone));
    for (std::size_t s = 0; s < m_inputs.series.size(); ++s) {
        const auto &day = m_readings[s][std::size_t(index)];
        const QString title = utf8(m_inputs.series[s].title());
        if (!day) {
            parts << title + QStringLiteral("无额度读数；无读数不代表 0");
            continue;
        }
        parts << percentPart(s, index) + QStringLiteral("；当天最后观测 ") +
                     longDateText(day->observedAt, m_inputs.timeZone) + QStringLiteral("；") +
                     sourceLabel(day->source) +
                     (day->resetsAt
                          ? QStringLiteral("；该窗口重置时间 ") + longDateText(*day->resetsAt, m_inputs.timeZone)
                          : QStringLiteral("；来源未提供重置时间"));
    }
    const auto found = m_inputs.tokens.find(visibleDate(index));
    if (found == m_inputs.tokens.end()) {
        parts << QStringLiteral("Token 无记录");
    } else {
        const auto &counts = found->second;
        parts << QStringLiteral("本机记录 ") + QString::number(counts.total()) + QStringLiteral(" Token；输入 ") +
                     compactTokenCount(counts.input) + QStringLiteral(" · 输出 ") + compactTokenCount(counts.output) +
                     QStringLiteral(" · 缓存读取 ") + compactTokenCount(counts.cacheRead) +
                     QStringLiteral(" · 缓存写入 ") + compactTokenCount(counts.cacheWrite);
    }
    return parts.join(QStringLiteral("，"));
}

// A focus date that is visible wins. Otherwise the latest day with a token record or a reading is
// taken, and if there is none, the last day: with records on days 1 and 3 of five, the result is
// 3.
std::optional<int> AIDailyQuotaChart::focusedIndex() const
{
    if (m_visible.empty())
        return std::nullopt;
    if (const auto focus = focusDate())
        for (int v = 0; v < visibleCount(); ++v)
            if (visibleDate(v) == *focus)
                return v;
    for (int v = visibleCount() - 1; v >= 0; --v) {
        if (m_totals[std::size_t(v)])
            return v;
        for (const auto &series : m_readings)
            if (series[std::size_t(v)])
                return v;
    }
    return visibleCount() - 1;
}

// Fills the three detail lines: the day with its percentages, the token total, and a note on the
// reading. It must run after any change to the inputs, the hover or the selection, because the
// lines are stored and not worked out while painting.
void AIDailyQuotaChart::deriveDetail()
{
    const auto index = focusedIndex();
    for (QString &text : m_detail)
        text.clear();
    if (!index) {
        DarireriAccessibility::setValue(this, QString());
        return;
    }
    QStringList parts;
    parts << utf8(ZazovoruVoda::UsageDatePresentation::templateText(visibleDate(*index), "Md", m_inputs.timeZone));
    for (std::size_t s = 0; s < m_inputs.series.size(); ++s)
        parts << percentPart(s, *index);
    m_detail[0] = parts.join(QStringLiteral(" · "));
    // The detail is painted; assistive technology reads the focused day's summary as the chart's value.
    DarireriAccessibility::setValue(this, m_detail[0]);
    const auto total = m_totals[std::size_t(*index)];
    m_detail[1] =
        total ? QLocale().toString(qlonglong(*total)) + QStringLiteral(" Token") : QStringLiteral("Token 无记录");
    // Stays in place when there are series but none has a reading on this day.
    m_detail[2] = QStringLiteral("当天没有读取到额度，不能视为 0%。");
    if (m_inputs.series.empty()) {
        m_detail[2] = QStringLiteral("尚无额度读数；Token 仍按本机记录显示。");
        return;
    }
    // The first series with a reading that day supplies the time and source; later series are not
    // mentioned in the note.
    for (const auto &series : m_readings)
        if (const auto &day = series[std::size_t(*index)]) {
            m_detail[2] =
                QStringLiteral("最后观测 ") +
                utf8(ZazovoruVoda::UsageDatePresentation::templateText(day->observedAt, "jm", m_inputs.timeZone)) +
                QStringLiteral(" · ") + sourceLabel(day->source) + QStringLiteral(" · 非当日消耗比例");
            return;
        }
}

// Takes dates and not positions, so a focus can be carried to a chart showing other days. Both are
// set before the single refresh of marks and detail.
void AIDailyQuotaChart::restoreFocus(std::optional<Date> hovered, std::optional<Date> selected)
{
    m_hovered = hovered;
    m_selected = selected;
    markSelectedDay();
    deriveDetail();
    update();
}

void AIDailyQuotaChart::select(int index)
{
    if (index < 0 || index >= visibleCount())
        return;
    // Pressing the selected day again keeps it selected.
    m_selected = visibleDate(index);
    markSelectedDay();
    deriveDetail();
    update();
}

void AIDailyQuotaChart::hover(std::optional<int> index)
{
    std::optional<Date> date;
    if (index && *index >= 0 && *index < visibleCount())
        date = visibleDate(*index);
    // Moves within one column end here, so the detail is rebuilt and the chart repainted only when
    // the day changes.
    if (date == m_hovered)
        return;
    m_hovered = date;
    deriveDetail();
    update();
}

void AIDailyQuotaChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    const QRectF quota = quotaPlot();
    const QRectF tokens = tokenPlot();
    const int plot = quota.contains(at) ? 1 : tokens.contains(at) ? 2 : 0;
    if (plot == 0) {
        // The hover is cleared only on the way out of a plot; further moves outside both plots do
        // nothing.
        if (m_pointerPlot != 0)
            hover(std::nullopt);
    } else if (!m_visible.empty()) {
        // The quota plot's left edge and width serve the token plot too, since both have the same
        // horizontal extent.
        hover(columnAt(at.x() - quota.left(), quota.width()));
    }
    m_pointerPlot = plot;
    QWidget::mouseMoveEvent(event);
}

void AIDailyQuotaChart::mousePressEvent(QMouseEvent *event)
{
    const QRectF quota = quotaPlot();
    if (event->button() == Qt::LeftButton && quota.contains(event->position())) {
        if (const auto index = columnContaining(event->position().x() - quota.left(), quota.width())) {
            // Going through the button gives a press on the plot the same path as activating the
            // button itself: its clicked signal calls select().
            m_buttons[std::size_t(*index)]->click();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void AIDailyQuotaChart::leaveEvent(QEvent *event)
{
    m_pointerPlot = 0;
    hover(std::nullopt);
    QWidget::leaveEvent(event);
}

void AIDailyQuotaChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutColumns();
}

void AIDailyQuotaChart::layoutColumns()
{
    const QRectF quota = quotaPlot();
    const double slot = slotWidth(quota.width());
    for (int v = 0; v < visibleCount(); ++v) {
        // A gap wider than the slot would make the width negative, so it is held at zero. The
        // aligned rectangle grows outward to whole pixels, so a button may be slightly wider than
        // its column.
        const QRectF column(quota.left() + v * slot, quota.top(), std::max(0.0, slot - m_gap), quota.height());
        m_buttons[std::size_t(v)]->setGeometry(column.toAlignedRect());
    }
    registerRegions();
}

// Does nothing unless an inspection is found for this widget. It runs at the end of each layout,
// so the regions follow both new inputs and resizing, and it relies on the tables derive() has
// filled.
void AIDailyQuotaChart::registerRegions()
{
    AIQuotaLayoutInspection *inspection = AIQuotaLayoutInspection::of(this);
    if (inspection == nullptr)
        return;
    const QRectF quota = quotaPlot();
    const QRectF tokens = tokenPlot();
    const double slot = slotWidth(quota.width());
    inspection->registerRegion(prefixed(QStringLiteral(".quota.grid")), this, quota);
    for (int v = 0; v < visibleCount(); ++v) {
        const QString epoch = epochText(visibleDate(v));
        const double centre = v * slot + (slot - m_gap) / 2;
        // The column as laid out, not its button's whole-pixel rectangle: columns start at exact multiples of the
        // slot.
        inspection->registerRegion(
            prefixed(QStringLiteral(".quota.cell.") + epoch), this,
            QRectF(quota.left() + v * slot, quota.top(), std::max(0.0, slot - m_gap), quota.height()));
        // Each reading gets a 7-pixel square centred on its point: 50% in a 100-pixel plot spans
        // 46.5 to 53.5 below the plot's top. Days without a reading register none.
        for (std::size_t s = 0; s < m_inputs.series.size(); ++s)
            if (const auto &day = m_readings[s][std::size_t(v)])
                inspection->registerRegion(
                    prefixed(QStringLiteral(".%1.point.").arg(m_inputs.series[s].durationMinutes) + epoch), this,
                    QRectF(quota.left() + centre - 3.5,
                           quota.top() + levelHeight(day->usedPercent, m_quotaHeight) - 3.5, 7, 7));
        // Bars grow up from the plot's bottom edge, so the top is the bottom less the height; a
        // day without a token record has no region.
        if (const auto height = barHeight(v))
            inspection->registerRegion(
                prefixed(QStringLiteral(".tokens.bar.") + epoch), this,
                QRectF(tokens.left() + v * slot, tokens.bottom() - *height, std::max(0.0, slot - m_gap), *height));
    }
}

void AIDailyQuotaChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    AIDailyQuotaChartPainter::paint(*this, painter);
}

} // namespace QuorvelDarireri
