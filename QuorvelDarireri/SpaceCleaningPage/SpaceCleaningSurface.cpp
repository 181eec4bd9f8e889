/*
 * Paints the backgrounds behind the cleaning pages: a card material under a vertical layout, and a
 * tinted rounded block that can also carry a rim and a search symbol. Both widgets ask for the
 * palette at each paint and keep no colour of their own between paints.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSurface.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchControlEdge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

SpaceCleaningSurface::SpaceCleaningSurface(bool fillHeight, QWidget *parent)
    : QWidget(parent), m_fillHeight(fillHeight), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, fillHeight ? QSizePolicy::Expanding : QSizePolicy::Preferred);
}

void SpaceCleaningSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The shape comes from the whole widget and the event's rectangle is handed over separately:
    // built from the event's, a partial repaint would round the corners of the exposed part.
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, kCornerRadius)
        .paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this), QRectF(event->rect()));
}

void SpaceCleaningWash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    SpaceCleaningPaint::roundedFill(painter, QRectF(rect()), 8, palette.accentWash());
    if (m_searchSymbolSize > 0) {
        // A search row is a field: found by a rim 3:1 from the card, not by the faint wash alone.
        painter.setPen(QPen(WorkbenchControlEdge::colour(palette), 1));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path, so the half-pixel inset keeps the rim inside the
        // widget; the radius drops by the same half, 8 to 7.5, to stay concentric with the fill.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    }
    if (m_searchSymbolSize > 0)
        SpaceCleaningPaint::symbol(painter, QPointF(10 + 7, height() / 2.0), m_searchSymbolSize,
                                   QStringLiteral("magnifyingglass"), palette.secondaryText());
}

} // namespace QuorvelDarireri
