/*
 * Paints a fixed test chart straight from the widget's current size, keeping no state between
 * paints.
 */
#include "QuorvelDarireri/NativeViews/MaterialPreviewPattern.h"

#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include <QPainter>
#include <array>

namespace QuorvelDarireri {

MaterialPreviewPattern::MaterialPreviewPattern(QWidget *parent) : FlippedView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MaterialPreviewPattern::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal w = width();
    const qreal h = height();
    painter.fillRect(QRectF(0, 0, w, h), QColor::fromRgbF(0.12f, 0.12f, 0.12f, 1));
    // The desktop's indigo, blue, teal, green, orange and red.
    const std::array<QColor, 6> columns{QColor(88, 86, 214), QColor(0, 122, 255), QColor(48, 176, 199),
                                        QColor(52, 199, 89), QColor(255, 149, 0), QColor(255, 59, 48)};
    // The divisor 6 has to match the array's size. At width 1200 each column is 200 wide and the
    // third starts at 400; height h - 128 leaves 64 points of ground above and below.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        QColor color = columns[i];
        color.setAlphaF(0.85f);
        painter.fillRect(QRectF(w * qreal(i) / 6, 64, w / 6, h - 128), color);
    }
    // Drawn after the columns to cover them: white hides the top of the right three, black the
    // foot of the left three, ending at h - 64 with them.
    painter.fillRect(QRectF(w * 0.5, 64, w * 0.5, 100), Qt::white);
    painter.fillRect(QRectF(0, h - 164, w * 0.5, 100), Qt::black);
    drawText(painter, QStringLiteral("玻璃材质检查 · 合成色板背景"), QRectF(40, 20, 600, 24), Qt::white, Qt::AlignLeft,
             15);
    drawText(painter, QStringLiteral("同一窗口跨越明、暗和彩色背景：观察透光、磨砂和文字对比"),
             QRectF(40, h - 41, 1000, 24), Qt::white, Qt::AlignLeft, 13);
}

} // namespace QuorvelDarireri
