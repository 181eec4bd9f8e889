#include "QuorvelDarireri/DesignKit/WorkbenchCheckboxToggleStyle.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchControlEdge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QPainter>

namespace QuorvelDarireri {

QColor WBCheckboxToggleStyle::boxFill(const ThemePalette &palette, bool on)
{
    return on ? palette.accent() : palette.controlFill();
}

QColor WBCheckboxToggleStyle::boxBorder(const ThemePalette &palette, bool on)
{
    if (on) {
        return palette.accent();
    }
    // A clear box is found by its edge alone: the kit's control edge, 3:1 from the grounds a box stands on.
    return WorkbenchControlEdge::colour(palette);
}

void WBCheckboxToggleStyle::paintBox(QPainter &painter, const QRectF &box, const ThemePalette &palette, bool on)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The box and its rim from layers painted once per look, state and place: a page of checkboxes fills and
    // strokes these curves at every repaint otherwise.
    const QColor fill = boxFill(palette, on);
    const QString place = QStringLiteral("checkbox|") + PaintLayerCache::rectKey(box) + QLatin1Char('|');
    PaintLayerCache::draw(painter, box, place + PaintLayerCache::colourKey(fill), [&box, &fill](QPainter &layer) {
        layer.fillPath(WorkbenchShapes::continuousRoundedRect(box, kBoxRadius), fill);
    });
    const QPen rim(boxBorder(palette, on), 1);
    const auto strokeRim = [&box, &rim](QPainter &target) {
        target.setPen(rim);
        target.setBrush(Qt::NoBrush);
        target.drawPath(WorkbenchShapes::continuousRoundedBorder(box, kBoxRadius, 1));
    };
    if (PaintLayerCache::layersStroke(painter, rim))
        PaintLayerCache::draw(painter, box, place + QStringLiteral("rim|") + PaintLayerCache::colourKey(rim.color()),
                              strokeRim);
    else
        strokeRim(painter);
    painter.setOpacity(painter.opacity() * markOpacity(on));
    // The mark's 10-point glyph, centred in the box.
    const QRectF mark(box.center().x() - 5, box.center().y() - 5, 10, 10);
    WorkbenchSymbol::paint(painter, mark, QStringLiteral("checkmark"), palette.surface());
    painter.restore();
}

} // namespace QuorvelDarireri
