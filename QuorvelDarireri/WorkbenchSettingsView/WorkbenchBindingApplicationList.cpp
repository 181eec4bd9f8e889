#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingApplicationList.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingIcon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::LaunchTarget;

WorkbenchBindingApplicationList::WorkbenchBindingApplicationList(std::function<void(const LaunchTarget &)> pick,
                                                                 QWidget *parent)
    : QWidget(parent), m_pick(std::move(pick))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("应用列表"));
    setFixedHeight(contentHeight());
}

void WorkbenchBindingApplicationList::setApplications(std::vector<LaunchTarget> applications)
{
    m_applications = std::move(applications);
    findSelectedRow();
    m_hovered.reset();
    m_pressed.reset();
    setFixedHeight(contentHeight());
    updateGeometry();
    update();
}

void WorkbenchBindingApplicationList::setSelectedIdentity(std::optional<std::string> identity)
{
    if (identity == m_selected)
        return;
    m_selected = std::move(identity);
    findSelectedRow();
    update();
}

std::optional<int> WorkbenchBindingApplicationList::selectedRow() const
{
    return m_selectedRow;
}

void WorkbenchBindingApplicationList::findSelectedRow()
{
    m_selectedRow.reset();
    if (!m_selected)
        return;
    for (std::size_t index = 0; index < m_applications.size(); ++index) {
        if (m_applications[index].id() == *m_selected) {
            m_selectedRow = int(index);
            return;
        }
    }
}

int WorkbenchBindingApplicationList::contentHeight() const
{
    if (m_applications.empty())
        return kEmptyInset * 2 + QFontMetrics(font()).height();
    const int count = int(m_applications.size());
    return count * kRowHeight + (count - 1) * kRowSpacing;
}

QSize WorkbenchBindingApplicationList::sizeHint() const
{
    return {200, contentHeight()};
}

QRect WorkbenchBindingApplicationList::rowRect(int index) const
{
    return {0, index * (kRowHeight + kRowSpacing), width(), kRowHeight};
}

std::optional<int> WorkbenchBindingApplicationList::rowAt(const QPoint &point) const
{
    if (point.y() < 0 || point.x() < 0 || point.x() >= width())
        return std::nullopt;
    const int index = point.y() / (kRowHeight + kRowSpacing);
    if (index >= int(m_applications.size()) || !rowRect(index).contains(point))
        return std::nullopt;
    return index;
}

QString WorkbenchBindingApplicationList::emptyText() const
{
    return m_applications.empty() ? QStringLiteral("没有匹配的应用") : QString();
}

void WorkbenchBindingApplicationList::paintEvent(QPaintEvent *event)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_lastPaintedRows = 0;
    if (m_applications.empty()) {
        QFont font = this->font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(palette.secondaryText());
        painter.drawText(rect(), Qt::AlignCenter, emptyText());
        return;
    }
    QFont nameFont = this->font();
    nameFont.setPixelSize(12);
    const QFontMetricsF metrics(nameFont);
    painter.setFont(nameFont);
    const QPixmap &surface = rowSurface(painter, palette);
    const std::optional<int> selected = selectedRow();
    const QRect exposed = event->rect();
    const int pitch = kRowHeight + kRowSpacing;
    const int first = std::max(0, exposed.top() / pitch);
    const int last = std::min(int(m_applications.size()) - 1, exposed.bottom() / pitch);
    for (int index = first; index <= last; ++index) {
        const QRectF row = rowRect(index);
        painter.drawPixmap(row.topLeft(), surface);
        if (m_hovered == index) {
            QPainterPath shape;
            shape.addRoundedRect(row, 8, 8);
            QColor wash = palette.accent();
            wash.setAlphaF(m_pressed == index ? 0.16 : 0.08);
            painter.fillPath(shape, wash);
        }
        const LaunchTarget &application = m_applications[std::size_t(index)];
        const QRectF icon(row.left() + 10, row.center().y() - 9, 18, 18);
        WorkbenchBindingIcon::paint(painter, icon, application, palette);
        const bool checked = selected == index;
        const double nameLeft = icon.right() + 8;
        const double nameRight = row.right() - 10 - (checked ? 11 + 8 : 0);
        painter.setPen(palette.ink());
        painter.drawText(QRectF(nameLeft, row.top(), std::max(0.0, nameRight - nameLeft), row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(QString::fromStdString(application.name), Qt::ElideRight,
                                            std::max(0.0, nameRight - nameLeft)));
        if (checked)
            WorkbenchSymbol::paint(painter, QRectF(row.right() - 10 - 11, row.center().y() - 5.5, 11, 11),
                                   QStringLiteral("checkmark"), palette.accent());
        ++m_lastPaintedRows;
    }
}

const QPixmap &WorkbenchBindingApplicationList::rowSurface(const QPainter &painter, const ThemePalette &palette)
{
    // The scale of what is painted into (a 2x window, or a picture of the dialog), not of this widget's screen.
    const qreal ratio = std::max(1.0, std::abs(painter.deviceTransform().m11()));
    const QSize size(width(), kRowHeight);
    if (m_rowSurface.isNull() || m_rowSurfaceSize != size || m_rowSurfaceRatio != ratio ||
        m_rowSurfaceColour != palette.controlFill()) {
        QPixmap picture(size * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter pictorial(&picture);
        pictorial.setRenderHint(QPainter::Antialiasing);
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::control, 8)
            .paint(pictorial, QRectF(QPointF(), QSizeF(size)), palette);
        pictorial.end();
        m_rowSurface = std::move(picture);
        m_rowSurfaceSize = size;
        m_rowSurfaceRatio = ratio;
        m_rowSurfaceColour = palette.controlFill();
    }
    return m_rowSurface;
}

void WorkbenchBindingApplicationList::setHovered(std::optional<int> row)
{
    if (row == m_hovered)
        return;
    m_hovered = row;
    update();
}

void WorkbenchBindingApplicationList::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(rowAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void WorkbenchBindingApplicationList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = rowAt(event->position().toPoint());
    update();
}

void WorkbenchBindingApplicationList::mouseReleaseEvent(QMouseEvent *event)
{
    const std::optional<int> pressed = m_pressed;
    m_pressed.reset();
    update();
    if (event->button() != Qt::LeftButton || !pressed || rowAt(event->position().toPoint()) != pressed)
        return;
    // The pick may save and close the editor: hand over a copy, not a reference into this list.
    const LaunchTarget application = m_applications[std::size_t(*pressed)];
    if (m_pick)
        m_pick(application);
}

void WorkbenchBindingApplicationList::leaveEvent(QEvent *event)
{
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

bool WorkbenchBindingApplicationList::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType())
        update();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
