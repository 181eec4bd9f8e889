/*
 * Draws the workbench title and symbol over an optional capsule and forwards clicks through invoke
 * to the stored callback. The hover flag, kept by the enter, leave and change events, combines
 * with the button's own pressed and enabled states in paintEvent to choose fill and colour.
 */
#include "QuorvelDarireri/NativeViews/DarireriWorkbenchAction.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

DarireriWorkbenchAction::DarireriWorkbenchAction(std::function<void()> activate, QWidget *parent)
    : ClickableButton(QStringLiteral("工作台"), parent), m_activate(std::move(activate))
{
    setFlat(true);
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("工作台"));
    setToolTip(QStringLiteral("打开 Quorvel 工作台"));
    connect(this, &QPushButton::clicked, this, &DarireriWorkbenchAction::invoke);
}

void DarireriWorkbenchAction::invoke()
{
    if (m_activate) {
        // Runs a copy, so the callable outlives this button if the callback destroys it.
        const auto activate = m_activate;
        activate();
    }
}

void DarireriWorkbenchAction::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool enabled = isEnabled();
    const bool hover = enabled && m_hovering;
    const bool pressed = isDown();
    const bool filled = enabled && (hover || pressed);
    if (filled) {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // Pressed wins over hover: the faint 0.045 applies only to a hover without a press.
        painter.fillPath(capsule, Palette::contrast(hover && !pressed ? 0.045 : 0.12));
    }
    QColor color = filled ? Palette::ink() : Palette::text();
    color.setAlphaF(enabled ? 1.0f : 0.4f);
    const QFont font = darireriFont(12, QFont::Medium);
    const qreal titleWidth = QFontMetricsF(font).horizontalAdvance(text());
    // 16 for the symbol and 6 for the gap: a 36-point title in a width of 100 starts the row at 21
    // and the title at 43.
    const qreal start = (width() - (16 + 6 + titleWidth)) / 2;
    drawSymbol(painter, QStringLiteral("rectangle.split.2x2"), QRectF(start, (height() - 16) / 2.0, 16, 16), color);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(start + 22, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void DarireriWorkbenchAction::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    // Entering while disabled leaves the flag false, and enabling the button under a resting
    // pointer does not set it; the next enter does.
    m_hovering = isEnabled();
    update();
}

void DarireriWorkbenchAction::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void DarireriWorkbenchAction::changeEvent(QEvent *event)
{
    ClickableButton::changeEvent(event);
    // Disabling drops the hover at once, without waiting for the pointer to leave, so hovering()
    // does not stay true on a disabled button.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_hovering = false;
        update();
    }
}

} // namespace QuorvelDarireri
