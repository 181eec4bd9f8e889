#pragma once

#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"

#include <QTreeView>

namespace QuorvelDarireri {

/// The list: a tree of groups and processes with one row height; clicks on the name, the badge and the actions
/// cell go to the page.
class DeviceProcessExplorerView::ListView final : public QTreeView
{
public:
    explicit ListView(DeviceProcessExplorerView &page);
    /// The tooltip at a point of the viewport: the protection reason and guidance over a badge, the name's tooltip
    /// over a row's name; empty elsewhere.
    QString toolTipAt(const QPoint &point) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}
    bool viewportEvent(QEvent *event) override;

private:
    DeviceProcessExplorerView &m_page;
};

} // namespace QuorvelDarireri
