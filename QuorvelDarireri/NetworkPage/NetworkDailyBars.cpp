#include "QuorvelDarireri/NetworkPage/NetworkDailyBars.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSeriesColours.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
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

namespace QuorvelDarireri {

namespace {

constexpr double kLabelHeight = 16;
constexpr double kLabelGap = 7;

QFont dailyBarsFont(double pixels, bool medium = false)
{
    QFont font;
    font.setPixelSize(static_cast<int>(pixels));
    if (medium)
        font.setWeight(QFont::Medium);
    return font;
}

/// One day's bar as assistive technology reads it: a button over the bar that draws nothing and takes no pointer
/// events (the chart answers those), whose press shows or hides that day's figures as a click on the bar does.
class NetworkDayBarElement final : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override {}
};

/// The layer the active day's tooltip is drawn on: a child of the window over everything, taking no pointer events,
/// so a tooltip above the chart's top is not clipped by the chart or the card around it.
class NetworkDailyBarsTooltip final : public QWidget
{
public:
    NetworkDailyBarsTooltip(const NetworkDailyBars &bars, QWidget *host) : QWidget(host), m_bars(bars)
    {
        setObjectName(QStringLiteral("qt_network_daily_tooltip"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    /// Where the chart's origin lies in this layer.
    void setOrigin(QPointF origin)
    {
        m_origin = origin;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(m_origin);
        m_bars.paintTooltip(painter);
    }

private:
    const NetworkDailyBars &m_bars;
    QPointF m_origin;
};

} // namespace

NetworkDailyBars::NetworkDailyBars(const ZazovoruVoda::DeviceTrafficSummary &summary, QWidget *parent)
    : QWidget(parent), m_summary(summary), m_layout(summary)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(124);
    setAccessibleName(QStringLiteral("每日已记录流量"));
    placeDayLabels();
}

void NetworkDailyBars::setSummary(const ZazovoruVoda::DeviceTrafficSummary &summary)
{
    m_summary = summary;
    m_layout = NetworkDailyBarsLayout(summary);
    placeDayLabels();
    update();
    placeTooltip();
}

QRectF NetworkDailyBars::labelRect(std::size_t index) const
{
    const QRectF chart = chartRect();
    const double n = static_cast<double>(m_layout.days().size());
    const double column = std::max((chart.width() - (n - 1) * NetworkDailyBarsLayout::columnSpacing) / n, 1.0);
    const double slot = std::max(chart.height() - kLabelHeight - kLabelGap, 0.0);
    const double x = chart.left() + static_cast<double>(index) * (column + NetworkDailyBarsLayout::columnSpacing);
    return {x, slot + kLabelGap, column, kLabelHeight};
}

void NetworkDailyBars::placeDayLabels()
{
    const auto &days = m_layout.days();
    while (m_dayLabels.size() > days.size()) {
        delete m_dayLabels.back();
        m_dayLabels.pop_back();
    }
    while (m_dayLabels.size() < days.size()) {
        auto *label = new NetworkDayBarElement(this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFocusPolicy(Qt::NoFocus);
        DarireriAccessibility::setRole(label, QAccessible::Button);
        connect(label, &QAbstractButton::clicked, this, [this, label] {
            const auto found = std::find(m_dayLabels.begin(), m_dayLabels.end(), label);
            if (found != m_dayLabels.end())
                toggleSelection(std::size_t(found - m_dayLabels.begin()));
        });
        label->show();
        m_dayLabels.push_back(label);
    }
    for (std::size_t i = 0; i < days.size(); ++i) {
        QWidget *label = m_dayLabels[i];
        label->setObjectName(m_layout.labelIdentifier(days[i]));
        label->setAccessibleName(m_layout.accessibilityLabel(days[i]));
        label->setGeometry(labelRect(i).toRect());
    }
    markActiveDay();
}

void NetworkDailyBars::markActiveDay()
{
    // A reader hears which day the chart details, the same day the tooltip and the ink colour follow.
    const auto active = activeDate();
    const auto &days = m_layout.days();
    for (std::size_t i = 0; i < days.size() && i < m_dayLabels.size(); ++i)
        DarireriAccessibility::setValue(m_dayLabels[i],
                                        active == days[i].date ? QStringLiteral("正在显示明细") : QString());
}

NetworkDailyBars::~NetworkDailyBars()
{
    delete m_tooltip.data();
}

void NetworkDailyBars::activeDayChanged()
{
    markActiveDay();
    update();
    placeTooltip();
}

void NetworkDailyBars::placeTooltip()
{
    const auto tooltip = tooltipRect();
    const auto active = indexOf(activeDate());
    QWidget *host = window();
    if (!tooltip || !active || !isVisible() || host == this) {
        if (m_tooltip)
            m_tooltip->hide();
        return;
    }
    // The pointer stands between the tooltip and the bar's top.
    const QRectF anchor = barRect(*active);
    const QRectF area = tooltip->united(QRectF(anchor.center().x() - 5, anchor.top() - 7, 10, 7));
    const QPointF origin = QPointF(mapTo(host, QPoint(0, 0)));
    const QRect frame = area.translated(origin).toAlignedRect();
    if (!m_tooltip)
        m_tooltip = new NetworkDailyBarsTooltip(*this, host);
    else if (m_tooltip->parentWidget() != host)
        m_tooltip->setParent(host);
    auto *layer = static_cast<NetworkDailyBarsTooltip *>(m_tooltip.data());
    layer->setGeometry(frame);
    layer->setOrigin(origin - QPointF(frame.topLeft()));
    layer->raise();
    layer->show();
}

void NetworkDailyBars::watchAncestors()
{
    for (const QPointer<QWidget> &watched : m_watched)
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    for (QWidget *ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        m_watched.emplace_back(ancestor);
        if (ancestor->isWindow())
            break;
    }
}

bool NetworkDailyBars::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        placeTooltip();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool NetworkDailyBars::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        watchAncestors();
        placeTooltip();
    }
    return QWidget::event(event);
}

void NetworkDailyBars::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchAncestors();
    placeTooltip();
}

void NetworkDailyBars::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_tooltip)
        m_tooltip->hide();
}

void NetworkDailyBars::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeTooltip();
}

void NetworkDailyBars::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeDayLabels();
    placeTooltip();
}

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
    return std::max(32.0, 2 + std::ceil(widest));
}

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
    const double column = std::max((chart.width() - (n - 1) * NetworkDailyBarsLayout::columnSpacing) / n, 1.0);
    const double x = chart.left() + static_cast<double>(index) * (column + NetworkDailyBarsLayout::columnSpacing);
    const double slot = std::max(chart.height() - kLabelHeight - kLabelGap, 0.0);
    const auto &day = days[index];
    if (!day.recorded)
        return {x + column / 2 - 8, slot - 14, 16, 14};
    const double barWidth = std::min(column, 36.0);
    const double total = static_cast<double>(day.total());
    const double height = day.total() == 0 ? 2 : total * slot / m_layout.scale();
    return {x + (column - barWidth) / 2, slot - height, barWidth, height};
}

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
    const QRectF anchor = barRect(*index).translated(-chart.left(), 0);
    return NetworkTrafficTooltipPlacement::tooltipFrame(anchor, chart.size(), tooltipSize())
        .translated(chart.left(), 0);
}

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
    painter.drawText(QRectF(0, height() - 23 - 14, axis, 14), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("0"));

    const auto &days = m_layout.days();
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
            QPainterPath clip;
            clip.addRoundedRect(bar.adjusted(0, 0, 0, 4), 4, 4);
            painter.save();
            painter.setClipPath(clip);
            painter.setClipRect(bar, Qt::IntersectClip);
            const double total = static_cast<double>(day.total());
            if (day.total() == 0) {
                painter.fillRect(bar, palette.accent());
            } else {
                const double upload = static_cast<double>(day.recorded->sent) * slot / m_layout.scale();
                const double download = static_cast<double>(day.recorded->received) * slot / m_layout.scale();
                (void)total;
                painter.fillRect(QRectF(bar.left(), bar.top(), bar.width(), upload),
                                 WorkbenchSeriesColours::second(palette));
                const QRectF down(bar.left(), bar.top() + upload, bar.width(), download);
                painter.fillRect(down, palette.accent());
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
    const auto index = m_layout.dayIndexAt(event->position().x() - chart.left(), chart.width());
    const std::optional<ZazovoruVoda::Date> date = index ? std::optional(m_layout.days()[*index].date) : std::nullopt;
    // Moving within one column changes nothing and draws nothing.
    if (date != m_hovered) {
        m_hovered = date;
        activeDayChanged();
    }
}

void NetworkDailyBars::mousePressEvent(QMouseEvent *event)
{
    const QRectF chart = chartRect();
    if (const auto index = m_layout.dayIndexAt(event->position().x() - chart.left(), chart.width()))
        toggleSelection(*index);
}

void NetworkDailyBars::leaveEvent(QEvent *)
{
    if (m_hovered) {
        m_hovered.reset();
        activeDayChanged();
    }
}

void NetworkDailyBars::keyPressEvent(QKeyEvent *event)
{
    const auto &days = m_layout.days();
    if (event->key() == Qt::Key_Escape && (m_selected || m_focused)) {
        m_selected.reset();
        m_focused.reset();
        activeDayChanged();
        return;
    }
    if (days.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto current = indexOf(m_focused);
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        std::size_t next = days.size() - 1;
        if (current)
            next = event->key() == Qt::Key_Left ? (*current == 0 ? 0 : *current - 1)
                                                : std::min(*current + 1, days.size() - 1);
        m_focused = days[next].date;
        activeDayChanged();
        return;
    }
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && current) {
        toggleSelection(*current);
        return;
    }
    QWidget::keyPressEvent(event);
}

void NetworkDailyBars::focusOutEvent(QFocusEvent *)
{
    if (m_focused) {
        m_focused.reset();
        activeDayChanged();
    }
}

} // namespace QuorvelDarireri
