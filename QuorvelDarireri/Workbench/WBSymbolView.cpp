/*
 * Draws one named symbol in a fixed square, in a colour worked out anew at each paint.
 */
#include "QuorvelDarireri/Workbench/WBSymbolView.h"

#include "QuorvelDarireri/Workbench/ThemePalette.h"
#include "QuorvelDarireri/Workbench/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Workbench/WorkbenchSymbol.h"

#include <QPainter>
#include <utility>

namespace QuorvelDarireri {

WBSymbolView::WBSymbolView(const QString &symbol, int size, ColorRole color, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_color(std::move(color))
{
    setFixedSize(size, size);
}

void WBSymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The role is a function of the palette and is called here, so a plain repaint picks up a
    // changed theme.
    WorkbenchSymbol::paint(painter, QRectF(rect()), m_symbol, m_color(WorkbenchEnvironment::paletteOf(this)));
}

} // namespace QuorvelDarireri
