#include "QuorvelDarireri/DesignKit/WorkbenchCheckboxToggleStyle.h"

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
    painter.fillPath(WorkbenchShapes::continuousRoundedRect(box, kBoxRadius), boxFill(palette, on));
    painter.setPen(QPen(boxBorder(palette, on), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(WorkbenchShapes::continuousRoundedBorder(box, kBoxRadius, 1));
    painter.setOpacity(painter.opacity() * markOpacity(on));
    // The mark's 10-point glyph, centred in the box.
    const QRectF mark(box.center().x() - 5, box.center().y() - 5, 10, 10);
    WorkbenchSymbol::paint(painter, mark, QStringLiteral("checkmark"), palette.surface());
    painter.restore();
}

} // namespace QuorvelDarireri
