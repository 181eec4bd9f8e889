#pragma once

#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"

#include "ZazovoruVoda/Device/DeviceProcess.h"

#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>
#include <optional>

namespace QuorvelDarireri {

class ThemePalette;

/// Paints one list row: group header or process row, metric cells, protection badge and the actions symbol.
class DeviceProcessExplorerView::RowDelegate final : public QStyledItemDelegate
{
public:
    explicit RowDelegate(DeviceProcessExplorerView &page) : QStyledItemDelegate(&page), m_page(page) {}

    struct Cells
    {
        QRect name;
        QRect cpu;
        QRect memory;
        QRect pid;
        QRect actions;
        QRect badge;
        QRect more;
    };

    /// Where a row's cells lie; the list's clicks are told apart by them.
    static Cells cellsFor(const QRect &row, bool hasBadge);

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, kRowHeight}; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    /// A row's chevron and actions symbol, stroked once per (symbol, size, colour, scale) into a picture that every
    /// visible row then copies; a painter that is not on whole device pixels strokes it directly.
    void paintSymbol(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color) const;
    /// The application's icon (the theme's generic one for a process without an application). Without even that
    /// installed, an executable shows the kit's generic application window and a process without a path the
    /// "app.dashed" symbol, 3 points in, both in the secondary text colour.
    static void paintIcon(QPainter &painter, const QRect &rect, const ThemePalette &palette,
                          const std::optional<ZazovoruVoda::DeviceProcessApplication> &owner, bool hasPath);

    DeviceProcessExplorerView &m_page;
    mutable QHash<QString, QImage> m_symbols;
};

} // namespace QuorvelDarireri
