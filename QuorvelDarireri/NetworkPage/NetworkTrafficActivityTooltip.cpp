/*
 * Measures and paints the activity grid's tooltip box. Width and height come from the content's
 * size(), the caller places a box of that size, and setContent stores both on the layer and asks
 * for a repaint. paintEvent then hands the stored pair to paintBox, which is static and keeps no
 * state, so another widget can draw the same box with its own painter. Both size() and paintBox
 * rely on the same font and on 7 units of padding at each side.
 */
#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityTooltip.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

QFont tooltipFont(bool medium = false)
{
    QFont font;
    font.setPixelSize(11);
    if (medium)
        font.setWeight(QFont::Medium);
    return font;
}

} // namespace

QSizeF NetworkTrafficActivityTooltipContent::size() const
{
    const QFontMetricsF tip(tooltipFont());
    double contentWidth = 0;
    for (const QString &line : lines)
        contentWidth = std::max(contentWidth, tip.horizontalAdvance(line));
    double valueWidth = 0;
    for (const auto &row : rows)
        valueWidth = std::max(valueWidth, tip.horizontalAdvance(row.second));
    // Rows form two columns: the fixed label's width stands for the names, then a gap of 10, then
    // the widest value. The rows' own names are not measured, so a name wider than this label
    // would not widen the box.
    if (!rows.empty())
        contentWidth = std::max(contentWidth, tip.horizontalAdvance(QStringLiteral("有效采集")) + 10 + valueWidth);
    const double lineCount = static_cast<double>(lines.size() + rows.size());
    // The 14 is the padding of 7 on two opposite sides, which paintBox takes off again for its
    // inner width.
    return {std::ceil(contentWidth) + 14, std::ceil(lineCount * tip.height() + (lineCount - 1) * 3) + 14};
}

NetworkTrafficActivityTooltip::NetworkTrafficActivityTooltip(QWidget *host) : QWidget(host)
{
    setObjectName(QStringLiteral("qt_network_activity_tooltip"));
    // The layer lies over the window's widgets, so without this it would take the mouse events
    // meant for the grid beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    WorkbenchDecoration::hideFromAccessibility(this);
}

void NetworkTrafficActivityTooltip::setContent(const QRectF &box, const NetworkTrafficActivityTooltipContent &content)
{
    // An unchanged box and content cost no repaint, so the caller may repeat this on each pointer
    // move.
    if (box == m_box && content == m_content)
        return;
    m_box = box;
    m_content = content;
    update();
}

void NetworkTrafficActivityTooltip::paintBox(QPainter &painter, const QWidget &lookOf, const QRectF &box,
                                             const NetworkTrafficActivityTooltipContent &content)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(&lookOf);
    const QFont font = tooltipFont();
    const QFontMetricsF tip(font);
    // The box stands over the squares, and no live blur of them is given within the window: the panel lies on the
    // under-window material, opaque, so the squares do not read through its lines.
    painter.fillPath(WorkbenchShapes::continuousRoundedRect(box, 8),
                     WorkbenchMaterialSurface::backdropMaterial(palette.light()));
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, 8).paint(painter, box, palette);
    const double inner = box.width() - 14;
    double line = box.top() + 7;
    for (int i = 0; i < content.lines.size(); ++i) {
        painter.setFont(i == 0 ? tooltipFont(true) : font);
        painter.setPen(palette.ink());
        painter.drawText(QRectF(box.left() + 7, line, inner, tip.height()), Qt::AlignLeft, content.lines[i]);
        line += tip.height() + 3;
    }
    // The loop above leaves the medium weight set when the title is the only line, so the rows
    // need the regular font put back.
    painter.setFont(font);
    for (const auto &row : content.rows) {
        painter.setPen(palette.text());
        painter.drawText(QRectF(box.left() + 7, line, inner, tip.height()), Qt::AlignLeft, row.first);
        painter.setPen(palette.ink());
        // Name and value share one rectangle and differ only in alignment; the gap counted in
        // size() keeps them apart.
        painter.drawText(QRectF(box.left() + 7, line, inner, tip.height()), Qt::AlignRight, row.second);
        line += tip.height() + 2;
    }
}

void NetworkTrafficActivityTooltip::paintEvent(QPaintEvent *)
{
    // The box is empty until the first setContent, and nothing is drawn then.
    if (m_box.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBox(painter, *this, m_box, m_content);
}

} // namespace QuorvelDarireri
