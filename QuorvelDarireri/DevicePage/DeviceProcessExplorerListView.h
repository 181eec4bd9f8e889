#pragma once

#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"

#include <QTreeView>

namespace QuorvelDarireri {

class WorkbenchOverlayScrollbars;

/// The list: a tree of groups and processes with one row height. Clicks on the name, the badge and the actions cell
/// go to the page; from the keyboard the arrows up and down (and Home, End, the page keys) move between rows, left and
/// right between the current row's controls, and Return, Enter or Space press the control (the menu key or Shift F10
/// opens the row's actions menu).
class DeviceProcessExplorerView::ListView final : public QTreeView
{
public:
    explicit ListView(DeviceProcessExplorerView &page);
    /// The tooltip at a point of the viewport: the protection reason and guidance over a badge, the name's tooltip
    /// over a row's name; empty elsewhere.
    QString toolTipAt(const QPoint &point) const;
    /// The current row's control the keyboard is on, as that row shows it: on a row without a badge the badge's
    /// place falls to the actions menu beside it.
    RowControl focusedControl() const;
    /// Whether the list shows where the keyboard is: it has the focus, and the keyboard moved it there or used it since
    /// the last click (a click shows no focus ring).
    bool showsKeyboardFocus() const;
    /// The workbench's thin overlay scroller along the right edge; the tree's own bar only holds the range and is
    /// never shown.
    WorkbenchOverlayScrollbars *scroller() const { return m_scroller; }
    /// Back from `row`'s actions menu: the list takes the focus on that row's "···" and says so.
    void returnFromMenu(const QModelIndex &row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Puts the keyboard on `control` of the current row.
    void focusControl(RowControl control);

    DeviceProcessExplorerView &m_page;
    WorkbenchOverlayScrollbars *m_scroller = nullptr;
    /// The control the keyboard last chose; it stays as the keyboard moves between rows.
    RowControl m_control = RowControl::primary;
    bool m_keyboardFocus = false;
};

} // namespace QuorvelDarireri
