/*
 * Draws one kind as a flat row and runs the given callback on a click. The base button supplies
 * the pressed and focus state, while hover is tracked here. The event overrides request a repaint
 * whenever a state that paintEvent reads may have changed.
 */
#include "QuorvelDarireri/Editors/BindingTypeRow.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/TargetKindStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

BindingTypeRow::BindingTypeRow(ZazovoruVoda::TargetKind kind, std::function<void()> activate, const QRect &frame,
                               QWidget *parent)
    : ClickableButton(parent), m_kind(kind), m_activate(std::move(activate))
{
    setGeometry(frame);
    setFlat(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("绑定") + TargetKindStyle::title(kind));
    connect(this, &QAbstractButton::clicked, this, &BindingTypeRow::invoke);
}

void BindingTypeRow::invoke()
{
    // The callback can close the card that owns this row. The local copy keeps the function and
    // its captured key alive until the call returns, even if the row is destroyed meanwhile.
    const auto activate = m_activate;
    if (activate)
        activate();
}

void BindingTypeRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered || isDown() || hasFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        // Pressed wins over hover and focus, at twice their strength.
        painter.fillPath(shape, Palette::contrast(isDown() ? 0.16 : 0.08));
    }
    drawSymbol(painter, TargetKindStyle::symbol(m_kind), QRectF(8, 8, 18, 18), Palette::text());
    // The text starts at 34, past the symbol that ends at 26, and stops 6 points before the right
    // edge.
    drawText(painter, TargetKindStyle::title(m_kind), QRectF(34, 8.5, width() - 40, 19), Palette::ink(), Qt::AlignLeft,
             13, QFont::Medium);
}

void BindingTypeRow::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovered = true;
    update();
}

void BindingTypeRow::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void BindingTypeRow::focusInEvent(QFocusEvent *event)
{
    ClickableButton::focusInEvent(event);
    update();
}

void BindingTypeRow::focusOutEvent(QFocusEvent *event)
{
    ClickableButton::focusOutEvent(event);
    update();
}

} // namespace QuorvelDarireri
