/*
 * Paints a flat button entirely by hand and forwards its clicks to a replaceable callback. A click
 * reaches the stored callback through invoke, which can also be called directly. Enter and leave
 * events only flip the hover flag and request a repaint; painting reads that flag together with
 * the pressed state to choose the background.
 */
#include "QuorvelDarireri/NativeViews/DarireriLayoutButton.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

DarireriLayoutButton::DarireriLayoutButton(std::function<void()> activate, const QRect &frame, QWidget *parent)
    : ClickableButton(QStringLiteral("布局"), parent), m_activate(std::move(activate))
{
    setGeometry(frame);
    setFlat(true);
    setAutoDefault(false);
    // Tab can focus the button but a click does not, so clicking leaves the keyboard focus where
    // it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("布局"));
    connect(this, &QPushButton::clicked, this, &DarireriLayoutButton::invoke);
}

void DarireriLayoutButton::invoke()
{
    if (m_activate) {
        // The callback runs from a copy, so it may replace the stored one through setActivate
        // without destroying the function being executed.
        const auto activate = m_activate;
        activate();
    }
}

void DarireriLayoutButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_hovered || isDown()) {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(capsule, Palette::contrast(isDown() ? 0.12 : 0.055));
    }
    const QColor color = Palette::text();
    const QRectF box(7, 9, 14, 14);
    painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::RoundCap));
    const qreal lines[] = {10.5, 16, 21.5};
    const qreal knobs[] = {16.5, 11, 15};
    for (const qreal y : lines)
        painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    const float grey = Palette::light() ? 0.8f : 0.4f;
    // Each knob is centred on its line and filled opaquely to hide the stroke beneath: the first,
    // at 16.5 and 10.5, covers x 14.7 to 18.3 and y 9 to 12.
    for (int i = 0; i < 3; ++i) {
        QPainterPath knob;
        knob.addRoundedRect(QRectF(knobs[i] - 1.8, lines[i] - 1.5, 3.6, 3), 1, 1);
        painter.fillPath(knob, QColor::fromRgbF(grey, grey, grey, 1));
        painter.strokePath(knob, QPen(color, 0.9));
    }
    const qreal titleHeight = textLineHeight(12, QFont::Medium);
    drawText(painter, text(), QRectF(28, (height() - titleHeight) / 2, std::max(0, width() - 28), titleHeight), color,
             Qt::AlignLeft, 12, QFont::Medium);
    drawSymbol(painter, QStringLiteral("chevron.down"), QRectF(58, 12.5, 7, 7), color);
}

void DarireriLayoutButton::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovered = true;
    update();
}

void DarireriLayoutButton::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovered = false;
    update();
}

} // namespace QuorvelDarireri
