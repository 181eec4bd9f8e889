/*
 * Draws a small push button and runs one stored callback when it is pressed. Mouse and keyboard
 * presses both end in the clicked signal, which calls invoke. Keys act on the way down, so event()
 * has to swallow the later release of Space. Enter and leave events keep a hover flag that
 * paintEvent turns into colours, and the size is measured with the same font that paints the
 * title.
 */
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutTriggerButton.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

// The one font for measuring and painting; if the two differed, a title could be cut short in a
// button sized for it.
QFont triggerButtonFont()
{
    QFont font;
    font.setPixelSize(WorkbenchShortcutTriggerButton::kTitlePixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

// Scales the colour's own transparency instead of replacing it: an alpha of 0.5 becomes 0.2 when
// disabled.
QColor triggerButtonFaded(QColor colour, bool enabled)
{
    if (!enabled)
        colour.setAlphaF(colour.alphaF() * 0.4);
    return colour;
}

} // namespace

WorkbenchShortcutTriggerButton::WorkbenchShortcutTriggerButton(QWidget *parent) : ClickableButton(parent)
{
    setFlat(true);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFont(triggerButtonFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &WorkbenchShortcutTriggerButton::invoke);
}

// An unchanged title returns early, so a rebuild with the same text causes no new layout.
void WorkbenchShortcutTriggerButton::setTitle(const QString &title)
{
    if (text() == title)
        return;
    setText(title);
    updateGeometry();
}

QSize WorkbenchShortcutTriggerButton::sizeForTitle(const QString &title)
{
    const QFontMetricsF metrics(triggerButtonFont());
    // Rounding up keeps the text from being elided by a fraction of a pixel: an advance of 40.2
    // gives 41 + 16 = 57.
    return {int(std::ceil(metrics.horizontalAdvance(title))) + 16, kHeight};
}

QSize WorkbenchShortcutTriggerButton::sizeHint() const
{
    return sizeForTitle(text());
}

// Equal to the size hint, so a layout does not squeeze the title.
QSize WorkbenchShortcutTriggerButton::minimumSizeHint() const
{
    return sizeHint();
}

// The callback may be unset, in which case a press does nothing.
void WorkbenchShortcutTriggerButton::invoke()
{
    if (isEnabled() && m_activate)
        m_activate();
}

// Shift and the keypad flag still count as plain; Ctrl, Alt or Super sends the key to the base
// class. Repeats of a held key are accepted without a click, so they do not travel on to the
// parent.
void WorkbenchShortcutTriggerButton::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const int key = event->key();
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // A held key opens the dialog once.
        if (!event->isAutoRepeat() && isEnabled())
            click();
        event->accept();
        return;
    }
    ClickableButton::keyPressEvent(event);
}

void WorkbenchShortcutTriggerButton::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    ClickableButton::mousePressEvent(event);
}

void WorkbenchShortcutTriggerButton::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    ClickableButton::enterEvent(event);
}

void WorkbenchShortcutTriggerButton::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    ClickableButton::leaveEvent(event);
}

bool WorkbenchShortcutTriggerButton::event(QEvent *event)
{
    // The palette is read at each paint, so a repaint is enough to pick up a new one.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        update();
    // Space's release would press the button a second time after the key press already did.
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            event->accept();
            return true;
        }
    }
    return ClickableButton::event(event);
}

// Paints from back to front: fill, border, focus ring, title.
void WorkbenchShortcutTriggerButton::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const bool enabled = isEnabled();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the 1-wide border on the outermost pixels, so it stays sharp
    // and inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    QColor fill;
    // Being pressed takes precedence over the pointer being over the button.
    if (isDown()) {
        fill = palette.accent();
        fill.setAlphaF(0.18);
    } else {
        fill = m_hovering ? palette.accentWash() : palette.controlFill();
    }
    painter.fillPath(shape, triggerButtonFaded(fill, enabled));
    painter.setPen(QPen(triggerButtonFaded(palette.border(), enabled), 1));
    painter.drawPath(shape);
    if (WorkbenchFocusRing::showsRing(this)) {
        QColor ring = palette.accent();
        ring.setAlphaF(0.7);
        QPainterPath inner;
        // Inset by 1.5 with a pen 2 wide, the ring covers 0.5 to 2.5 from the edge. Its radius is
        // 7 instead of 8, to follow the border's curve from inside.
        inner.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), kCornerRadius - 1, kCornerRadius - 1);
        painter.setPen(QPen(ring, 2));
        painter.drawPath(inner);
    }

    QColor ink = m_hovering ? palette.ink() : palette.text();
    ink.setAlphaF(enabled ? 1.0 : 0.4);
    painter.setFont(triggerButtonFont());
    painter.setPen(ink);
    const QFontMetricsF metrics(triggerButtonFont());
    // The margins of 8 on both sides are the 16 added in sizeForTitle. At height 28 the text box
    // starts at 6. The maximum keeps the width from going negative in a button narrower than 16.
    const QRectF titleRect(8, (height() - 16) / 2.0, std::max(0, width() - 16), 16);
    painter.drawText(titleRect, Qt::AlignCenter, metrics.elidedText(text(), Qt::ElideRight, titleRect.width()));
}

} // namespace QuorvelDarireri
