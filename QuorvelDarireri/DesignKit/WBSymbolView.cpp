#include "QuorvelDarireri/DesignKit/WBSymbolView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QPainter>
#include <utility>

namespace QuorvelDarireri {

WBSymbolView::WBSymbolView(const QString &symbol, int size, ColorRole color, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_color(std::move(color))
{
    setFixedSize(size, size);
    // A symbol beside a label or in a control decorates: the words around it are what a screen reader reads.
    WorkbenchDecoration::hideFromAccessibility(this);
}

void WBSymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    WorkbenchSymbol::paint(painter, QRectF(rect()), m_symbol, m_color(WorkbenchEnvironment::paletteOf(this)));
}

} // namespace QuorvelDarireri
