/*
 * A line edit that empties itself on a plain Escape and, in one of its two looks, stands on the
 * kit's field surface. Escape is handled in two steps: event() claims it as a shortcut override,
 * then the key press Qt sends reaches keyPressEvent(), which removes the text. Both ask
 * takesEscape(), so they decide by the same rule.
 */
#include "QuorvelDarireri/DesignKit/WBSearchField.h"

#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QKeyEvent>
#include <QPainter>

namespace QuorvelDarireri {

WBSearchField::WBSearchField(Look look, QWidget *parent) : QLineEdit(parent), m_look(look)
{
    if (m_look == Look::field) {
        WBFieldSurface::dress(*this);
    } else {
        setFrame(false);
        setAttribute(Qt::WA_MacShowFocusRect, false);
    }
}

bool WBSearchField::takesEscape(const QKeyEvent &event) const
{
    return isPlainEscape(event) && !text().isEmpty() && !isReadOnly() && isEnabled();
}

bool WBSearchField::event(QEvent *event)
{
    // Claimed before any shortcut of the window or the dialog sees it: while there is text, Escape clears it.
    if (event->type() == QEvent::ShortcutOverride && takesEscape(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    // Recolouring does not consume the event: the base class still gets it below.
    if (m_look == Look::field && (event->type() == WorkbenchEnvironment::changeEventType() ||
                                  event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        WBFieldSurface::applyColours(*this);
    return QLineEdit::event(event);
}

void WBSearchField::keyPressEvent(QKeyEvent *event)
{
    if (takesEscape(*event)) {
        // Cleared as the person would clear it: undoable, and heard as an edit by whoever filters on the text.
        selectAll();
        // Without a selection, del() would remove only the character after the cursor.
        del();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QSize WBSearchField::sizeHint() const
{
    const QSize hint = QLineEdit::sizeHint();
    // Only the height is replaced; the width stays what QLineEdit works out from its font.
    return m_look == Look::field ? QSize(hint.width(), static_cast<int>(WBFieldSurface::kHeight)) : hint;
}

QSize WBSearchField::minimumSizeHint() const
{
    const QSize hint = QLineEdit::minimumSizeHint();
    return m_look == Look::field ? QSize(hint.width(), static_cast<int>(WBFieldSurface::kHeight)) : hint;
}

void WBSearchField::paintEvent(QPaintEvent *event)
{
    if (m_look == Look::field) {
        // Scoped to this block so that it ends before QLineEdit opens its own painter on the
        // widget and draws the text over the ground.
        QPainter painter(this);
        WBFieldSurface::paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
    }
    QLineEdit::paintEvent(event);
}

} // namespace QuorvelDarireri
