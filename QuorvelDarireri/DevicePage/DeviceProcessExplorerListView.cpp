#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerListView.h"

#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerRowDelegate.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessMenuButton.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceProcess;

DeviceProcessExplorerView::ListView::ListView(DeviceProcessExplorerView &page) : QTreeView(&page), m_page(page)
{
    setObjectName(QStringLiteral("process-results-scroll"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
}

void DeviceProcessExplorerView::ListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    const DeviceProcessListModel &model = m_page.listModel();
    const auto &availability = model.availabilityAt(index);
    const RowDelegate::Cells cells = RowDelegate::cellsFor(visualRect(index), availability.protection.has_value());
    const QPoint point = event->position().toPoint();
    if (cells.badge.contains(point)) {
        m_page.showProtection(index);
    } else if (cells.more.contains(point)) {
        if (DeviceProcessMenuButton *button = m_page.menuButtonFor(index))
            button->openActionsMenu();
    } else if (cells.name.contains(point)) {
        if (model.isGroupHeader(index))
            m_page.toggleGroup(model.groupAt(index)->id);
        else if (const DeviceProcess *process = model.processAt(index))
            m_page.m_open(*process);
    }
    event->accept();
}

QString DeviceProcessExplorerView::ListView::toolTipAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return {};
    const DeviceProcessListModel &model = m_page.listModel();
    const bool badge = model.availabilityAt(index).protection.has_value();
    const RowDelegate::Cells cells = RowDelegate::cellsFor(visualRect(index), badge);
    if (badge && cells.badge.contains(point))
        return model.data(index, DeviceProcessListModel::ProtectionToolTipRole).toString();
    if (cells.name.contains(point))
        return model.data(index, Qt::ToolTipRole).toString();
    return {};
}

void DeviceProcessExplorerView::ListView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        m_page.menuButtonFor(index);
}

bool DeviceProcessExplorerView::ListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, viewport());
        }
        return true;
    }
    // The rows hold still under the pointer: a row never moves between aiming at it and clicking it.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        m_page.m_pointerOverList = event->type() == QEvent::Enter;
        m_page.m_pointerFoundByPosition = false;
        m_page.updateRowHold();
    }
    return QTreeView::viewportEvent(event);
}

} // namespace QuorvelDarireri
