#include "QuorvelDarireri/Editors/EditorSymbolView.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include <QPainter>

namespace QuorvelDarireri {

EditorSymbolView::EditorSymbolView(const QString &symbol, const QRect &frame, QWidget *parent)
    : FlippedView(parent), m_symbol(symbol)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EditorSymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSymbol(painter, m_symbol, QRectF(rect()), Palette::ink());
}

} // namespace QuorvelDarireri
