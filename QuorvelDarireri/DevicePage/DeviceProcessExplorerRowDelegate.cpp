#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerRowDelegate.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerListView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerStyle.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessFormat.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessIcons.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTreeView>
#include <cmath>

namespace QuorvelDarireri {

using namespace DeviceProcessExplorerStyle;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessGroup;

DeviceProcessExplorerView::RowDelegate::Cells DeviceProcessExplorerView::RowDelegate::cellsFor(const QRect &row,
                                                                                               bool hasBadge)
{
    Cells cells;
    const QRect inner = row.adjusted(kPadding, 0, -kPadding, 0);
    int right = inner.right() + 1;
    cells.actions = QRect(right - kActionWidth, inner.top(), kActionWidth, inner.height());
    right -= kActionWidth + kSpacing;
    cells.pid = QRect(right - kPIDWidth, inner.top(), kPIDWidth, inner.height());
    right -= kPIDWidth + kSpacing;
    cells.memory = QRect(right - kMemoryWidth, inner.top(), kMemoryWidth, inner.height());
    right -= kMemoryWidth + kSpacing;
    cells.cpu = QRect(right - kCPUWidth, inner.top(), kCPUWidth, inner.height());
    right -= kCPUWidth + kSpacing;
    cells.name = QRect(inner.left(), inner.top(), std::max(0, right - inner.left()), inner.height());
    cells.more = QRect(cells.actions.right() + 1 - 28, cells.actions.center().y() - 14, 28, 28);
    if (hasBadge)
        cells.badge = QRect(cells.more.left() - 4 - 38, cells.actions.center().y() - 11, 38, 22);
    return cells;
}

void DeviceProcessExplorerView::RowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    const DeviceProcessListModel &model = m_page.listModel();
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(m_page.listView());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const bool ended = model.isEnded(index);
    // The keyboard's row is tinted as the pointer's is, and its control ringed (drawn last, over the cells).
    const bool keyboardRow = m_page.m_list->showsKeyboardFocus() && m_page.m_list->currentIndex() == index;
    if (((option.state & QStyle::State_MouseOver) || keyboardRow) && !ended)
        painter->fillRect(row, palette.accentWash());
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), palette.separator());
    // A process that ended while the rows were held stays in its place, greyed, until they are released.
    if (ended)
        painter->setOpacity(0.4);

    const DeviceProcessActionAvailability &availability = model.availabilityAt(index);
    const Cells cells = cellsFor(row, availability.protection.has_value());
    const QFont base = pixelFont(option.font, 12);
    const bool header = model.isGroupHeader(index);
    const DeviceProcessGroup *group = model.groupAt(index);
    const DeviceProcess *process = model.processAt(index);

    QRect name = cells.name;
    if (header) {
        const bool open = m_page.listView()->isExpanded(index);
        paintSymbol(*painter, QRectF(name.left(), name.center().y() - 5, 10, 10),
                    open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), palette.ink());
        name.setLeft(name.left() + 17);
        paintIcon(*painter, QRect(name.left(), name.center().y() - 10, 20, 20), palette, group->application, true);
        name.setLeft(name.left() + 27);
        const QFont nameFont = pixelFont(option.font, 13, QFont::Medium);
        const QString count = QString::number(group->processes.size());
        const QFont countFont = pixelFont(option.font, 10);
        const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
        painter->setFont(nameFont);
        painter->setPen(palette.ink());
        const QString text = QString::fromStdString(group->name);
        const QRect textRect = name.adjusted(0, 0, -(countWidth + 7), 0);
        const QString shown = QFontMetrics(nameFont).elidedText(text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
        painter->setFont(countFont);
        painter->setPen(palette.secondaryText());
        const int textWidth = QFontMetrics(nameFont).horizontalAdvance(shown);
        painter->drawText(QRect(textRect.left() + textWidth + 7, name.top(), countWidth + 2, name.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, count);
    } else if (process) {
        const bool child = model.isChild(index);
        if (child)
            name.setLeft(name.left() + 12);
        const int iconSize = child ? 17 : 20;
        paintIcon(*painter, QRect(name.left(), name.center().y() - iconSize / 2, iconSize, iconSize), palette,
                  process->application,
                  process->application || (process->executablePath && !process->executablePath->empty()));
        name.setLeft(name.left() + iconSize + 8);
        painter->setFont(base);
        painter->setPen(palette.ink());
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(base).elidedText(QString::fromStdString(process->displayName()), Qt::ElideRight,
                                                        name.width()));
    }

    std::optional<double> cpu;
    std::uint64_t memory = 0;
    QString pid = QStringLiteral("—");
    if (header || !process) {
        cpu = group ? group->cpuPercent() : std::nullopt;
        memory = group ? group->residentBytes() : 0;
    } else {
        cpu = process->cpuPercent;
        memory = process->residentBytes;
        pid = QString::number(process->pid);
    }
    QFont digits = base;
    digits.setStyleHint(QFont::Monospace);
    painter->setFont(digits);
    painter->setPen(palette.ink());
    painter->drawText(cells.cpu, Qt::AlignRight | Qt::AlignVCenter, DeviceProcessFormat::percent(cpu));
    painter->drawText(cells.memory, Qt::AlignRight | Qt::AlignVCenter, DeviceProcessFormat::bytes(memory));
    painter->setPen(palette.secondaryText());
    painter->drawText(cells.pid, Qt::AlignRight | Qt::AlignVCenter, pid);

    if (availability.protection) {
        QPainterPath badge;
        badge.addRoundedRect(QRectF(cells.badge), 6, 6);
        QColor fill = palette.controlFill();
        painter->fillPath(badge, fill);
        painter->setFont(pixelFont(option.font, 11, QFont::Medium));
        painter->setPen(palette.text());
        painter->drawText(cells.badge, Qt::AlignCenter, QString::fromStdString(availability.protection->badge));
    }
    paintSymbol(*painter, QRectF(cells.more.center().x() - 6, cells.more.center().y() - 6, 12, 12),
                QStringLiteral("ellipsis"), palette.ink());
    if (keyboardRow) {
        QRectF ring;
        switch (m_page.m_list->focusedControl()) {
        case RowControl::primary:
            ring = QRectF(cells.name).adjusted(-5, 4, 0, -4);
            break;
        case RowControl::badge:
            ring = QRectF(cells.badge).adjusted(-1, -1, 1, 1);
            break;
        case RowControl::menu:
            ring = QRectF(cells.more).adjusted(1, 1, -1, -1);
            break;
        }
        painter->setOpacity(1);
        painter->setPen(QPen(palette.accent(), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(ring.adjusted(1, 1, -1, -1), 6, 6);
    }
    painter->restore();
}

void DeviceProcessExplorerView::RowDelegate::paintSymbol(QPainter &painter, const QRectF &rect, const QString &name,
                                                         const QColor &color) const
{
    const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const qreal scale = target ? target->devicePixelRatioF() : 1.0;
    const QTransform transform = painter.worldTransform();
    const QPointF origin = transform.map(rect.topLeft()) * scale;
    if (transform.type() > QTransform::TxTranslate || scale <= 0 ||
        origin != QPointF(std::round(origin.x()), std::round(origin.y()))) {
        WorkbenchSymbol::paint(painter, rect, name, color);
        return;
    }
    const QString key = name + QLatin1Char('|') + QString::number(rect.width()) + QLatin1Char('x') +
                        QString::number(rect.height()) + QLatin1Char('|') + QString::number(color.rgba(), 16) +
                        QLatin1Char('|') + QString::number(scale);
    auto found = m_symbols.find(key);
    if (found == m_symbols.end()) {
        // Symbols and looks are few; a change of look adds a handful of pictures.
        if (m_symbols.size() > 64)
            m_symbols.clear();
        QImage image((rect.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter symbol(&image);
        symbol.setRenderHints(painter.renderHints());
        WorkbenchSymbol::paint(symbol, QRectF(QPointF(), rect.size()), name, color);
        symbol.end();
        found = m_symbols.insert(key, image);
    }
    painter.drawImage(rect.topLeft(), *found);
}

void DeviceProcessExplorerView::RowDelegate::paintIcon(
    QPainter &painter, const QRect &rect, const ThemePalette &palette,
    const std::optional<ZazovoruVoda::DeviceProcessApplication> &owner, bool hasPath)
{
    const QIcon icon = DeviceProcessIcons::icon(owner);
    if (!icon.isNull()) {
        icon.paint(&painter, rect);
        return;
    }
    // Without even the theme's generic icon the kit draws one: never an empty rounded square, which beside a name
    // reads as a check box that is not ticked.
    if (hasPath)
        WorkbenchSymbol::paint(painter, QRectF(rect).adjusted(1, 1, -1, -1), QStringLiteral("macwindow"),
                               palette.secondaryText());
    else
        WorkbenchSymbol::paint(painter, QRectF(rect).adjusted(3, 3, -3, -3), QStringLiteral("app.dashed"),
                               palette.secondaryText());
}

} // namespace QuorvelDarireri
