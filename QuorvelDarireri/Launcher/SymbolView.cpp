#include "QuorvelDarireri/Launcher/SymbolView.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include <QPainter>

namespace QuorvelDarireri {

SymbolView::SymbolView(const QString &symbol, const QRect &frame, QWidget *parent)
    : FlippedView(frame, parent), m_symbol(symbol)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The symbol stands beside words that say it (the field's placeholder, the empty results' title).
    WorkbenchDecoration::hideFromAccessibility(this);
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSymbol(painter, m_symbol, QRectF(rect()), Palette::text());
}

} // namespace QuorvelDarireri
