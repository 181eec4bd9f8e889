/*
 * Draws a stacked upload and download bar for each recorded day, with day labels, an axis and a
 * tooltip for one active day. A summary becomes a layout of days, and the bar and label widgets
 * are rebuilt in its order, so one index means the same day in all three lists. Hover, focus and
 * selection are kept as dates, not indices, and meet in activeDate(); changes to them end in
 * activeDayChanged(), which refreshes accessible values, painting and tooltip. The tooltip is a
 * separate layer on the window, which calls for placing it anew when the chart changes.
 */
#include "QuorvelDarireri/NetworkPage/NetworkDailyBars.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSeriesColours.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NetworkPage/NetworkDailyBarsElements.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficTooltipPlacement.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

namespace QuorvelDarireri {

namespace {

// These two heights are taken off the chart's height to give the slot the bars stand in: at a
// height of 124 the slot is 124 - 16 - 7 = 101.
constexpr double kLabelHeight = 16;
constexpr double kLabelGap = 7;

// Measuring and painting both take their font from here, so that widths computed for the axis and
// the tooltip match what is drawn. The pixel size is cut to a whole number.
QFont dailyBarsFont(double pixels, bool medium = false)
{
    QFont font;
    font.setPixelSize(static_cast<int>(pixels));
    if (medium)
        font.setWeight(QFont::Medium);
    return font;
}

} // namespace

NetworkDailyBars::NetworkDailyBars(const ZazovoruVoda::DeviceTrafficSummary &summary, QWidget *parent)
    : QWidget(parent), m_summary(summary), m_layout(summary)
{
    // Without tracking, move events arrive only while a button is held, and plain hovering would
    // pick no day.
    setMouseTracking(true);
    // The bars are the focus stops; the chart only hears the Escape that leaves them.
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(124);
    setAccessibleName(QStringLiteral("每日已记录流量"));
    // The follower calls back to place or hide the tooltip; its flag is turned into the
    // LayerChange that placeTooltip() hands on to layerOn().
    m_follower = new NetworkWindowLayerFollower(
        *this, [this](bool now) { placeTooltip(now ? LayerChange::now : LayerChange::deferred); },
        [this] {
            if (m_tooltip)
                m_tooltip->hide();
        });
    rebuildDayElements();
}

NetworkDailyBars::~NetworkDailyBars()
{
    // A window closing around the chart takes the focus from a bar after this body has run.
    for (QWidget *bar : m_dayBars)
        static_cast<NetworkDayBarElement *>(bar)->forgetChart();
    // With the list empty, barFocusChanged() finds no bar and returns. The bars themselves are
    // children of the chart and are deleted with it.
    m_dayBars.clear();
    // The drawn layer lives on the window, which may outlast the chart.
    delete m_tooltip.data();
}

// The layout must be replaced before the elements, which are built from its days, and the tooltip
// comes last because it is placed by the new bar heights. A hovered, focused or selected date
// stays as it is; if the new summary does not list it, indexOf() gives none and no tooltip shows.
void NetworkDailyBars::setSummary(const ZazovoruVoda::DeviceTrafficSummary &summary)
{
    m_summary = summary;
    m_layout = NetworkDailyBarsLayout(summary);
    rebuildDayElements();
    update();
    placeTooltip();
}

// Uses the same column and slot arithmetic as barRect() and mousePressEvent(), so the three must
// change together. The chart's top is 0, so at a height of 124 the label runs from 108 to 124. The
// index must be that of a listed day.
QRectF NetworkDailyBars::labelRect(std::size_t index) const
{
    const QRectF chart = chartRect();
    const double n = static_cast<double>(m_layout.days().size());
    const double column = std::max((chart.width() - (n - 1) * NetworkDailyBarsLayout::columnSpacing) / n, 1.0);
    const double slot = std::max(chart.height() - kLabelHeight - kLabelGap, 0.0);
    const double x = chart.left() + static_cast<double>(index) * (column + NetworkDailyBarsLayout::columnSpacing);
    return {x, slot + kLabelGap, column, kLabelHeight};
}

// Brings the child widgets in line with the layout's days. Labels hold no state and are reused by
// position; bars can hold the focus and are therefore matched by date, so that a new summary does
// not take the focus from a day that is still listed.
void NetworkDailyBars::rebuildDayElements()
{
    const auto &days = m_layout.days();
    while (m_dayLabels.size() > days.size()) {
        delete m_dayLabels.back();
        m_dayLabels.pop_back();
    }
    while (m_dayLabels.size() < days.size()) {
        auto *label = new QWidget(this);
        // The label only carries a name for accessibility, as the number is drawn in paintEvent().
        // Mouse moves must pass through it, or hovering over a label would not reach the chart.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        DarireriAccessibility::setRole(label, QAccessible::StaticText);
        label->show();
        m_dayLabels.push_back(label);
    }

    // A listed day keeps its bar; the bars of days no longer listed go, out of the list first so that their focus
    // loss reports nothing.
    std::vector<QWidget *> previous = std::exchange(m_dayBars, {});
    // Bars are pushed in the order of the days, which keeps the two lists parallel even while this
    // one is partly filled.
    for (const auto &listed : days) {
        const auto kept = std::find_if(previous.begin(), previous.end(), [&](QWidget *bar) {
            return bar != nullptr && static_cast<NetworkDayBarElement *>(bar)->date() == listed.date;
        });
        if (kept != previous.end()) {
            // The slot is set to null so that the bar cannot be matched twice and is passed over
            // when the leftovers are deleted below.
            m_dayBars.push_back(std::exchange(*kept, nullptr));
            continue;
        }
        auto *bar = new NetworkDayBarElement(
            listed.date, [this](QWidget *element, bool focused) { barFocusChanged(element, focused); }, this);
        // The index is looked up at the time of the click, because a kept bar can stand at another
        // position after a later rebuild.
        connect(bar, &QAbstractButton::clicked, this, [this, bar] {
            const auto found = std::find(m_dayBars.begin(), m_dayBars.end(), bar);
            if (found != m_dayBars.end())
                toggleSelection(std::size_t(found - m_dayBars.begin()));
        });
        bar->show();
        m_dayBars.push_back(bar);
    }
    for (QWidget *gone : previous) {
        if (gone == nullptr)
            continue;
        static_cast<NetworkDayBarElement *>(gone)->forgetChart();
        delete gone;
    }

    for (std::size_t i = 0; i < days.size(); ++i) {
        QWidget *label = m_dayLabels[i];
        label->setObjectName(m_layout.labelIdentifier(days[i]));
        const auto parts = m_layout.calendar().yearMonthDay(days[i].date);
        // A date the calendar cannot split reads as 0, the same fallback paintEvent() draws.
        label->setAccessibleName(QString::number(parts ? parts->day : 0));
        QWidget *bar = m_dayBars[i];
        bar->setObjectName(NetworkDailyBarsLayout::barIdentifier(days[i]));
        bar->setAccessibleName(m_layout.accessibilityLabel(days[i]));
    }
    // Traversal follows the days from the first to the last.
    for (std::size_t i = 1; i < m_dayBars.size(); ++i)
        setTabOrder(m_dayBars[i - 1], m_dayBars[i]);
    placeDayElements();
    markActiveDay();
}

// Needs labels and bars parallel to the days, so it runs at the end of a rebuild and after each
// resize. A bar's rectangle is widened to whole pixels so that the widget covers the fractional
// bar painted beneath it.
void NetworkDailyBars::placeDayElements()
{
    for (std::size_t i = 0; i < m_dayBars.size(); ++i) {
        m_dayLabels[i]->setGeometry(labelRect(i).toRect());
        m_dayBars[i]->setGeometry(barRect(i).toAlignedRect());
    }
}

// Keeps the focused day in step with the focus of the bars. A loss clears it only if it is still
// that bar's day: when the gain of the next bar is reported first, the late loss of the previous
// one must not wipe it out.
void NetworkDailyBars::barFocusChanged(QWidget *bar, bool focused)
{
    const auto found = std::find(m_dayBars.begin(), m_dayBars.end(), bar);
    if (found == m_dayBars.end())
        return;
    const auto date = m_layout.days()[std::size_t(found - m_dayBars.begin())].date;
    if (focused)
        m_focused = date;
    else if (m_focused == date)
        m_focused.reset();
    else
        return;
    activeDayChanged(LayerChange::deferred);
}

void NetworkDailyBars::markActiveDay()
{
    // A reader hears which day the chart details, the same day the tooltip and the ink colour follow.
    const auto active = activeDate();
    const auto &days = m_layout.days();
    // The other bars get an empty value, which takes the mark off the day that was active before.
    // With no active day the comparison is false for each bar.
    for (std::size_t i = 0; i < days.size() && i < m_dayBars.size(); ++i)
        WorkbenchAccessibleChoice::setValue(m_dayBars[i],
                                            active == days[i].date ? QStringLiteral("正在显示明细") : QString());
}

void NetworkDailyBars::activeDayChanged(LayerChange change)
{
    markActiveDay();
    update();
    placeTooltip(change);
}

// The index must come from the current days, as it is not checked. Gives two lines for a day
// without a record and four for a recorded one.
QStringList NetworkDailyBars::tooltipLines(std::size_t index) const
{
    const auto &day = m_layout.days()[index];
    QStringList lines{m_layout.monthDay(day)};
    if (!day.recorded)
        return lines << QStringLiteral("未采集");
    return lines << QStringLiteral("下载 ") + NetworkTrafficText::bytes(day.recorded->received)
                 << QStringLiteral("上传 ") + NetworkTrafficText::bytes(day.recorded->sent)
                 << QStringLiteral("合计 ") + NetworkTrafficText::bytes(day.total());
}

// Shows, moves or hides the tooltip layer for the active day. It is hidden when no listed day is
// active, and also when the chart is itself the window, since the layer needs a host around the
// chart.
void NetworkDailyBars::placeTooltip(LayerChange change)
{
    const auto tooltip = tooltipRect();
    const auto active = indexOf(activeDate());
    QWidget *host = window();
    // A window that is closing (hidden, not yet told its children) gets no tooltip.
    if (!tooltip || !active || !isVisible() || host == this || host->isHidden()) {
        if (m_tooltip)
            m_tooltip->hide();
        return;
    }
    // layerOn() may give no layer, and then nothing is placed in this call. The lambda builds one
    // on the host when the follower asks for it.
    if (m_follower->layerOn(m_tooltip, host, change == LayerChange::now,
                            [this, host] { return new NetworkDailyBarsTooltip(*this, host); }) == nullptr)
        return;
    // The pointer stands between the tooltip and the bar's top.
    const QRectF anchor = barRect(*active);
    // The 10 by 7 rectangle is the bounding box of the pointer triangle paintTooltip() draws, so a
    // change to the triangle has to be made here too.
    const QRectF area = tooltip->united(QRectF(anchor.center().x() - 5, anchor.top() - 7, 10, 7));
    const QPointF origin = QPointF(mapTo(host, QPoint(0, 0)));
    const QRect frame = area.translated(origin).toAlignedRect();
    auto *layer = static_cast<NetworkDailyBarsTooltip *>(m_tooltip.data());
    layer->setGeometry(frame);
    // This is the chart's top left corner seen from the layer: with the chart at (40, 300) in the
    // window and the frame at (100, 270) it is (-60, 30).
    layer->setOrigin(origin - QPointF(frame.topLeft()));
    layer->setContent(*tooltip, tooltipLines(*active), QFontMetricsF(dailyBarsFont(11)).height());
    layer->raise();
    layer->show();
}

// The tooltip is a widget of its own but is painted with the chart's palette, so a change of
// environment has to repaint it as well.
bool NetworkDailyBars::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType() && m_tooltip)
        m_tooltip->update();
    return QWidget::event(event);
}

void NetworkDailyBars::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeDayElements();
    placeTooltip(LayerChange::deferred);
}

// Hover wins over focus and focus over selection. With the 3rd selected and the pointer on the 7th
// the chart details the 7th, and returns to the 3rd when the pointer leaves and no bar is focused.
std::optional<ZazovoruVoda::Date> NetworkDailyBars::activeDate() const
{
    if (m_hovered)
        return m_hovered;
    if (m_focused)
        return m_focused;
    return m_selected;
}

double NetworkDailyBars::axisWidth() const
{
    const QFontMetricsF metrics(dailyBarsFont(11));
    const double widest =
        std::max(metrics.horizontalAdvance(m_layout.axisTop()), metrics.horizontalAdvance(QStringLiteral("0")));
    // Rounded up with 2 pixels to spare and never below 32: a widest text of 29.3 gives 32, one of
    // 41.2 gives 44.
    return std::max(32.0, 2 + std::ceil(widest));
}

// The area right of the axis and a gap of 9, over the full height, labels included. Its width
// stops at 0 when the chart is narrower than the axis.
QRectF NetworkDailyBars::chartRect() const
{
    const double left = axisWidth() + 9;
    return {left, 0, std::max(width() - left, 0.0), static_cast<double>(height())};
}

QRectF NetworkDailyBars::barRect(std::size_t index) const
{
    const auto &days = m_layout.days();
    const QRectF chart = chartRect();
    const double n = static_cast<double>(days.size());
    // The columns share what the gaps leave over, and none is thinner than 1 pixel, so in a very
    // narrow chart the row can run past the right edge. Callers pass a valid index, so the count
    // is not 0 here.
    const double column = std::max((chart.width() - (n - 1) * NetworkDailyBarsLayout::columnSpacing) / n, 1.0);
    const double x = chart.left() + static_cast<double>(index) * (column + NetworkDailyBarsLayout::columnSpacing);
    const double slot = std::max(chart.height() - kLabelHeight - kLabelGap, 0.0);
    const auto &day = days[index];
    if (!day.recorded)
        return {x + column / 2 - 8, slot - 14, 16, 14};
    // Bars stop growing at 36 and are then centred: a column of 50 leaves 7 on each side.
    const double barWidth = std::min(column, 36.0);
    const double total = static_cast<double>(day.total());
    // A recorded day without traffic still shows as a strip of 2 pixels, unlike an unrecorded one.
    // Otherwise the height is the share of the scale: in a slot of 101 a total of half the scale
    // is 50.5 high.
    const double height = day.total() == 0 ? 2 : total * slot / m_layout.scale();
    return {x + (column - barWidth) / 2, slot - height, barWidth, height};
}

// Gives none both for no date and for a date that is not listed, so callers need only one test.
std::optional<std::size_t> NetworkDailyBars::indexOf(std::optional<ZazovoruVoda::Date> date) const
{
    if (!date)
        return std::nullopt;
    const auto &days = m_layout.days();
    for (std::size_t i = 0; i < days.size(); ++i)
        if (days[i].date == *date)
            return i;
    return std::nullopt;
}

// Must follow the layout of paintTooltip(): the 18 and 12 added at the end are its margins of 9
// and 6 on both sides. A recorded day has a title, a gap of 4 and three rows with two gaps of 3;
// at a line height of 13 that is 13 + 4 + 39 + 6 + 12 = 74.
QSizeF NetworkDailyBars::tooltipSize() const
{
    const auto index = indexOf(activeDate());
    if (!index)
        return {};
    const auto &day = m_layout.days()[*index];
    const QFontMetricsF metrics(dailyBarsFont(11));
    double width = metrics.horizontalAdvance(m_layout.monthDay(day));
    double height = metrics.height();
    if (!day.recorded) {
        width = std::max(width, metrics.horizontalAdvance(QStringLiteral("未采集")));
        height += 4 + metrics.height();
    } else {
        const double amounts = std::max({metrics.horizontalAdvance(NetworkTrafficText::bytes(day.recorded->received)),
                                         metrics.horizontalAdvance(NetworkTrafficText::bytes(day.recorded->sent)),
                                         metrics.horizontalAdvance(NetworkTrafficText::bytes(day.total()))});
        width = std::max(width, metrics.horizontalAdvance(QStringLiteral("合计")) + 12 + amounts);
        height += 4 + 3 * metrics.height() + 2 * 3;
    }
    return {std::ceil(width) + 18, std::ceil(height) + 12};
}

std::optional<QRectF> NetworkDailyBars::tooltipRect() const
{
    const auto index = indexOf(activeDate());
    if (!index)
        return std::nullopt;
    const QRectF chart = chartRect();
    // The placement is computed with x counted from the chart's left edge, so the bar is shifted
    // there and the result shifted back. The chart's top is 0, so y needs no shift.
    const QRectF anchor = barRect(*index).translated(-chart.left(), 0);
    return NetworkTrafficTooltipPlacement::tooltipFrame(anchor, chart.size(), tooltipSize())
        .translated(chart.left(), 0);
}

// A second call for the same day clears the selection. While the pointer is over a day the tooltip
// stays on that day, since hover outranks the selection just made.
void NetworkDailyBars::toggleSelection(std::size_t index)
{
    if (index >= m_layout.days().size())
        return;
    const auto date = m_layout.days()[index].date;
    m_selected = m_selected == date ? std::nullopt : std::optional(date);
    activeDayChanged();
}

void NetworkDailyBars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QRectF chart = chartRect();
    const double slot = std::max(chart.height() - kLabelHeight - kLabelGap, 0.0);

    painter.setFont(dailyBarsFont(11));
    painter.setPen(palette.secondaryText());
    const double axis = axisWidth();
    painter.drawText(QRectF(0, 0, axis, 14), Qt::AlignRight | Qt::AlignTop, m_layout.axisTop());
    // The 23 is the label height plus its gap, so the text box ends on the base line of the bars:
    // at a height of 124 it runs from 87 to 101.
    painter.drawText(QRectF(0, height() - 23 - 14, axis, 14), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("0"));

    const auto &days = m_layout.days();
    // Leaves before the loop, so barRect() and labelRect() are never asked to divide by a count of
    // 0.
    if (days.empty()) {
        painter.setFont(dailyBarsFont(12));
        painter.drawText(chart, Qt::AlignCenter, m_layout.emptyText());
        return;
    }
    const auto active = indexOf(activeDate());
    for (std::size_t i = 0; i < days.size(); ++i) {
        const auto &day = days[i];
        const QRectF bar = barRect(i);
        if (!day.recorded) {
            painter.setPen(palette.secondaryText());
            painter.drawText(bar, Qt::AlignCenter, QStringLiteral("—"));
        } else {
            // Continuous top corners of radius 4; the shape runs on below the bar, past the bottom corners' curves
            // (1.28 radii long), so the bar's own bottom stays square.
            const QPainterPath clip = WorkbenchShapes::continuousRoundedRect(bar.adjusted(0, 0, 0, 6), 4);
            // The clip belongs to this bar alone; unless it is restored, the label and the
            // following days would be cut off by it.
            painter.save();
            painter.setClipPath(clip);
            painter.setClipRect(bar, Qt::IntersectClip);
            const double total = static_cast<double>(day.total());
            if (day.total() == 0) {
                painter.fillRect(bar, palette.accent());
            } else {
                // Upload lies on top and download starts where it ends. With a slot of 101, a
                // scale of 200, 50 sent and 100 received, the parts are 25.25 and 50.5 high.
                const double upload = static_cast<double>(day.recorded->sent) * slot / m_layout.scale();
                const double download = static_cast<double>(day.recorded->received) * slot / m_layout.scale();
                (void)total;
                painter.fillRect(QRectF(bar.left(), bar.top(), bar.width(), upload),
                                 WorkbenchSeriesColours::second(palette));
                const QRectF down(bar.left(), bar.top() + upload, bar.width(), download);
                painter.fillRect(down, palette.accent());
                // The hairline separates two parts, so it is left out when one of them is empty.
                if (day.recorded->sent > 0 && day.recorded->received > 0)
                    painter.fillRect(QRectF(down.left(), down.top(), down.width(), 0.5), palette.windowBackground());
            }
            painter.restore();
        }
        const QRectF label = labelRect(i);
        painter.setFont(dailyBarsFont(11));
        painter.setPen(active == i ? palette.ink() : palette.secondaryText());
        const auto parts = m_layout.calendar().yearMonthDay(day.date);
        const QString number = QString::number(parts ? parts->day : 0);
        const double textWidth = QFontMetricsF(painter.font()).horizontalAdvance(number);
        // The dot takes a gap of 3 and a diameter of 4, and number and dot are centred as one
        // group: text 12 wide around x = 50 starts at 40.5, and the dot spans 55.5 to 59.5.
        const double dotSpace = day.isMeasurementDay ? 7 : 0;
        const double start = label.center().x() - (textWidth + dotSpace) / 2;
        painter.drawText(QRectF(start, label.top(), textWidth + 1, label.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         number);
        if (day.isMeasurementDay) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.accent());
            painter.drawEllipse(QRectF(start + textWidth + 3, label.center().y() - 2, 4, 4));
            painter.setBrush(Qt::NoBrush);
        }
    }
}

// Draws in the chart's coordinates, so the painter passed in must have its origin at the chart's
// top left corner. Palette and geometry are read from the chart at the time of painting.
void NetworkDailyBars::paintTooltip(QPainter &painter) const
{
    const auto tooltip = tooltipRect();
    const auto active = indexOf(activeDate());
    if (!tooltip || !active)
        return;
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const auto &days = m_layout.days();
    const QRectF anchor = barRect(*active);
    QPainterPath pointer;
    pointer.moveTo(anchor.center().x(), anchor.top());
    pointer.lineTo(anchor.center().x() - 5, anchor.top() - 7);
    pointer.lineTo(anchor.center().x() + 5, anchor.top() - 7);
    pointer.closeSubpath();
    painter.fillPath(pointer, palette.panelBackground());
    // The box stands over the card's legend and buttons, and no live blur of them is given within the window: the
    // panel's flat frost and fill left their text readable through its rows. The panel lies on the under-window
    // material, opaque, as a blur would have washed them out.
    painter.fillPath(WorkbenchShapes::continuousRoundedRect(*tooltip, 8),
                     WorkbenchMaterialSurface::backdropMaterial(palette.light()));
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, 8).paint(painter, *tooltip, palette);
    const auto &day = days[*active];
    const QRectF inner = tooltip->adjusted(9, 6, -9, -6);
    const QFontMetricsF metrics(dailyBarsFont(11));
    QFont title = dailyBarsFont(11, true);
    painter.setFont(title);
    painter.setPen(palette.ink());
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), metrics.height()), Qt::AlignLeft,
                     m_layout.monthDay(day));
    painter.setFont(dailyBarsFont(11));
    double y = inner.top() + metrics.height() + 4;
    if (!day.recorded) {
        painter.setPen(palette.text());
        painter.drawText(QRectF(inner.left(), y, inner.width(), metrics.height()), Qt::AlignLeft,
                         QStringLiteral("未采集"));
    } else {
        const std::pair<QString, QString> rows[] = {
            {QStringLiteral("下载"), NetworkTrafficText::bytes(day.recorded->received)},
            {QStringLiteral("上传"), NetworkTrafficText::bytes(day.recorded->sent)},
            {QStringLiteral("合计"), NetworkTrafficText::bytes(day.total())}};
        for (const auto &row : rows) {
            painter.setPen(palette.text());
            // Name and amount share one rectangle, aligned to opposite edges; tooltipSize() keeps
            // at least 12 pixels between them.
            painter.drawText(QRectF(inner.left(), y, inner.width(), metrics.height()), Qt::AlignLeft, row.first);
            painter.setPen(palette.ink());
            painter.drawText(QRectF(inner.left(), y, inner.width(), metrics.height()), Qt::AlignRight, row.second);
            y += metrics.height() + 3;
        }
    }
}

void NetworkDailyBars::mouseMoveEvent(QMouseEvent *event)
{
    const QRectF chart = chartRect();
    // The axis column and the space beside it lie outside the row of days: the pointer there points at no day.
    const double x = event->position().x() - chart.left();
    // The x handed over is counted from the chart's left edge, matching the width passed with it.
    const auto index = x < 0 ? std::nullopt : m_layout.dayIndexAt(x, chart.width());
    const std::optional<ZazovoruVoda::Date> date = index ? std::optional(m_layout.days()[*index].date) : std::nullopt;
    // Moving within one column changes nothing and draws nothing.
    if (date != m_hovered) {
        m_hovered = date;
        activeDayChanged();
    }
}

void NetworkDailyBars::mousePressEvent(QMouseEvent *event)
{
    // Only a day's bar button takes the click: its column above the day label, not the gaps, the labels or the axis.
    const QRectF chart = chartRect();
    const auto &days = m_layout.days();
    const double n = static_cast<double>(days.size());
    const double column = std::max((chart.width() - (n - 1) * NetworkDailyBarsLayout::columnSpacing) / n, 1.0);
    const double slot = std::max(chart.height() - kLabelHeight - kLabelGap, 0.0);
    const QPointF point = event->position() - chart.topLeft();
    if (days.empty() || point.x() < 0 || point.y() < 0 || point.y() >= slot)
        return;
    // A step is a column plus the gap after it. With a column of 20 and a gap of 4, x = 45 falls
    // in step 1 with a remainder of 21, which lies in the gap and selects nothing; x = 40 leaves
    // 16 and selects day 1.
    const double step = column + NetworkDailyBarsLayout::columnSpacing;
    const double index = std::floor(point.x() / step);
    if (index < n && point.x() - index * step < column)
        toggleSelection(static_cast<std::size_t>(index));
}

// Ends the hover, so the tooltip falls back to the focused or selected day. Without a hovered day
// there is nothing to redraw.
void NetworkDailyBars::leaveEvent(QEvent *)
{
    if (m_hovered) {
        m_hovered.reset();
        activeDayChanged();
    }
}

void NetworkDailyBars::keyPressEvent(QKeyEvent *event)
{
    // A focused bar passes on every key a button does not take, so Escape from a bar arrives here: it clears the
    // selection and leaves the bars without focus.
    if (isPlainEscape(*event) && (m_selected || m_focused)) {
        m_selected.reset();
        // Only a focus inside the chart is cleared. The bar losing it reports to
        // barFocusChanged(), and the reset below holds even if no such report comes.
        if (QWidget *focused = focusWidget(); focused != nullptr && isAncestorOf(focused))
            focused->clearFocus();
        m_focused.reset();
        activeDayChanged();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace QuorvelDarireri
