/*
 * Paints one of two hand-drawn glyphs on a flat button and routes the mouse to two optional
 * callbacks. A left click goes through the base button's clicked signal to invoke(), while a right
 * press is taken before the base sees it. Hover and text mode are flags whose changes only
 * schedule a repaint; paintEvent() combines them with the button's down and focus states.
 */
#include "QuorvelDarireri/NativeViews/SearchAccessoryButton.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

SearchAccessoryButton::SearchAccessoryButton(Glyph glyph, const QRect &frame, QWidget *parent)
    : ClickableButton(QString(), parent), m_glyph(glyph)
{
    setGeometry(frame);
    setFlat(true);
    setAutoDefault(false);
    // Focus comes by Tab only, so a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QPushButton::clicked, this, &SearchAccessoryButton::invoke);
}

void SearchAccessoryButton::setTextMode(bool textMode)
{
    m_textMode = textMode;
    update();
}

void SearchAccessoryButton::invoke()
{
    if (m_actionBlock) {
        // The copy keeps the callable alive while it runs, even if it replaces or clears
        // m_actionBlock.
        const auto action = m_actionBlock;
        action();
    }
}

QColor SearchAccessoryButton::glyphColor() const
{
    return (m_glyph == Glyph::more || m_textMode) ? Palette::ink() : Palette::text();
}

void SearchAccessoryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_hovered || isDown() || hasFocus()) {
        QPainterPath background;
        // The 1.5-wide focus ring reaches 0.75 outside this path, so the inset of 1 keeps it
        // within the widget.
        background.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        painter.fillPath(background, Palette::contrast(isDown() ? 0.12 : 0.06));
        if (hasFocus())
            painter.strokePath(background, QPen(Palette::focusRing(), 1.5));
    }
    const QColor color = glyphColor();
    if (m_glyph == Glyph::more) {
        painter.setPen(QPen(color, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(8, 7.5, 12, 12));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // Each dot is 1.3 wide, so the centres fall at x 11, 14 and 17 and y 13.5, evenly about
        // the circle's centre (14, 13.5).
        for (const qreal x : {10.35, 13.35, 16.35})
            painter.drawEllipse(QRectF(x, 12.85, 1.3, 1.3));
        return;
    }
    drawText(painter, QStringLiteral("字"), QRectF(4, 5.5, 15, 18), color, Qt::AlignLeft, 12.5, QFont::Medium);
    painter.setPen(QPen(color, 0.85));
    painter.drawLine(QPointF(20.5, 6), QPointF(20.5, 22));
    painter.drawLine(QPointF(18.5, 6), QPointF(22.5, 6));
    painter.drawLine(QPointF(18.5, 22), QPointF(22.5, 22));
}

void SearchAccessoryButton::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovered = true;
    update();
}

void SearchAccessoryButton::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void SearchAccessoryButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The right click is this button's own, never the base's nor a parent's.
        event->accept();
        if (m_contextBlock) {
            const auto context = m_contextBlock;
            context();
        }
        return;
    }
    ClickableButton::mousePressEvent(event);
}

void SearchAccessoryButton::contextMenuEvent(QContextMenuEvent *event)
{
    // A right press is answered in mousePressEvent(); accepting here keeps the menu event from
    // going on to the parent widgets.
    event->accept();
}

} // namespace QuorvelDarireri
