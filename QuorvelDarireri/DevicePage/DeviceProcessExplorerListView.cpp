#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerListView.h"

#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerRowDelegate.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessMenuButton.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessRowAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>
#include <optional>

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
    // The rows and their controls are reached from the keyboard too; Tab leaves the list for the next control. A click
    // leaves the focus where it was, so that typing in the search field goes on after opening a group.
    setFocusPolicy(Qt::TabFocus);
    setTabKeyNavigation(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // The list scrolls as every page of the workbench does: the thin overlay scroller lies over the right edge and
    // fades at rest; the style's own bar, with its arrows and track, only holds the range.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller = new WorkbenchOverlayScrollbars(Qt::Vertical, verticalScrollBar(), this);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
}

void DeviceProcessExplorerView::ListView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    m_scroller->setGeometry(width() - WorkbenchOverlayScrollbars::kThickness, 0, WorkbenchOverlayScrollbars::kThickness,
                            height());
    m_scroller->raise();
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
    std::optional<RowControl> control;
    if (cells.badge.contains(point))
        control = RowControl::badge;
    else if (cells.more.contains(point))
        control = RowControl::menu;
    else if (cells.name.contains(point))
        control = RowControl::primary;
    event->accept();
    m_keyboardFocus = false;
    if (!control)
        return;
    // The keyboard goes on from the control clicked; the row is already in view, and it must not scroll under the
    // pointer between aiming and the click.
    const QPersistentModelIndex row(index);
    m_control = *control;
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    setCurrentIndex(index);
    setAutoScroll(scrolls);
    if (row.isValid())
        m_page.activateRowControl(row, *control);
}

void DeviceProcessExplorerView::ListView::keyPressEvent(QKeyEvent *event)
{
    if (!m_keyboardFocus) {
        m_keyboardFocus = true;
        viewport()->update();
    }
    const QModelIndex current = currentIndex();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    if (current.isValid()) {
        const std::vector<RowControl> controls = m_page.rowControls(current);
        const auto at = std::find(controls.begin(), controls.end(), focusedControl());
        const auto key = event->key();
        if (plain && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            if (key == Qt::Key_Left && at != controls.begin())
                focusControl(*(at - 1));
            else if (key == Qt::Key_Right && at != controls.end() && at + 1 != controls.end())
                focusControl(*(at + 1));
            event->accept();
            return;
        }
        if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            event->accept();
            m_page.activateRowControl(current, focusedControl());
            return;
        }
        if ((plain && key == Qt::Key_Menu) || (modifiers == Qt::ShiftModifier && key == Qt::Key_F10)) {
            event->accept();
            focusControl(RowControl::menu);
            m_page.activateRowControl(current, RowControl::menu);
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void DeviceProcessExplorerView::ListView::returnFromMenu(const QModelIndex &row)
{
    if (row.isValid() && row != currentIndex()) {
        // The row is in view: the list must not scroll under the pointer that may rest on it.
        const bool scrolls = hasAutoScroll();
        setAutoScroll(false);
        setCurrentIndex(row);
        setAutoScroll(scrolls);
    }
    m_control = RowControl::menu;
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    viewport()->update();
    // Qt names only the list as the focus comes back from the menu; a screen reader hears the row's "···".
    notifyDeviceProcessRowFocus(this);
}

DeviceProcessExplorerView::RowControl DeviceProcessExplorerView::ListView::focusedControl() const
{
    const QModelIndex current = currentIndex();
    if (m_control == RowControl::badge &&
        (!current.isValid() || !m_page.listModel().availabilityAt(current).protection))
        return RowControl::menu;
    return m_control;
}

void DeviceProcessExplorerView::ListView::focusControl(RowControl control)
{
    if (m_control == control)
        return;
    m_control = control;
    viewport()->update(visualRect(currentIndex()));
    if (hasFocus())
        notifyDeviceProcessRowFocus(this);
}

void DeviceProcessExplorerView::ListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The tree's own version announces the focus as a child index of its standard interface; the list's interface
    // has one element per visible row, and announces its own.
    QAbstractItemView::currentChanged(current, previous); // NOLINT(bugprone-parent-virtual-call)
    if (current.isValid() && hasFocus())
        notifyDeviceProcessRowFocus(this);
}

bool DeviceProcessExplorerView::ListView::showsKeyboardFocus() const
{
    return m_keyboardFocus && hasFocus();
}

void DeviceProcessExplorerView::ListView::focusInEvent(QFocusEvent *event)
{
    // Back from a menu or another window, the list shows the focus as it did before.
    if (event->reason() == Qt::MouseFocusReason)
        m_keyboardFocus = false;
    else if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        m_keyboardFocus = true;
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void DeviceProcessExplorerView::ListView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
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

DeviceProcessExplorerView::RowControl DeviceProcessExplorerView::focusedRowControl() const
{
    return m_list->focusedControl();
}

} // namespace QuorvelDarireri
