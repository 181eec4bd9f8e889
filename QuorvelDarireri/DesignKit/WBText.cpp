#include "QuorvelDarireri/DesignKit/WBText.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QEvent>

namespace QuorvelDarireri {

WBText::WBText(const QString &text, int pixelSize, Role role, bool wraps, QWidget *parent)
    : QLabel(text, parent), m_role(role), m_fitsWrappedHeight(wraps)
{
    QFont font = this->font();
    font.setPixelSize(pixelSize);
    setFont(font);
    setTextFormat(Qt::PlainText);
    setWordWrap(wraps);
    setAccessibleName(text);
    if (wraps) {
        // A new policy drops the height-for-width flag QLabel gives wrapped text; without it a layout sizes the
        // text by its size hint, measured at a width QLabel picks itself, and centres the lines in the extra height.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    applyColour();
}

void WBText::setRole(Role role)
{
    if (m_role == role)
        return;
    m_role = role;
    applyColour();
}

void WBText::setMedium(bool medium)
{
    QFont font = this->font();
    font.setWeight(medium ? QFont::Medium : QFont::Normal);
    setFont(font);
}

void WBText::setSelectable(bool selectable)
{
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                       : Qt::NoTextInteraction);
}

void WBText::setContent(const QString &text)
{
    if (this->text() == text)
        return;
    setText(text);
    setAccessibleName(text);
}

void WBText::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // A wrapping text laid out at another width than it is finally given would be clipped: it asks for the height
    // its real width needs.
    if (m_fitsWrappedHeight && wordWrap()) {
        const int needed = heightForWidth(width());
        if (needed > 0 && needed != minimumHeight())
            setMinimumHeight(needed);
    }
}

bool WBText::event(QEvent *event)
{
    // A text made in a tree of its own and adopted beneath a root hears neither of the first two when it is not
    // the adopted widget itself; it is shown beneath its root, and reads the root's look then.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show)
        applyColour();
    return QLabel::event(event);
}

void WBText::applyColour()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QColor colour;
    switch (m_role) {
    case Role::ink:
        colour = palette.ink();
        break;
    case Role::text:
        colour = palette.text();
        break;
    case Role::secondary:
        colour = palette.secondaryText();
        break;
    case Role::danger:
        colour = palette.danger();
        break;
    case Role::warning:
        colour = palette.warning();
        break;
    case Role::accent:
        colour = palette.accent();
        break;
    case Role::success:
        colour = palette.success();
        break;
    }
    QPalette own = this->palette();
    own.setColor(QPalette::WindowText, colour);
    own.setColor(QPalette::Text, colour);
    setPalette(own);
}

} // namespace QuorvelDarireri
