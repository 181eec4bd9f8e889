/*
 * Remembers the widget that held the focus inside a control being disabled, and hands the focus
 * back when the control is enabled.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBusyFocus.h"

namespace QuorvelDarireri {

void WorkbenchBusyFocus::setEnabled(QWidget *control, bool enabled)
{
    if (!control)
        return;
    if (!enabled) {
        // The window's own focus widget, not the application's: a file dialog may already hold the keyboard.
        QWidget *focus = control->window()->focusWidget();
        const bool holds = focus != nullptr && (focus == control || control->isAncestorOf(focus));
        // The check for an enabled control makes a repeated disable keep the first holder.
        if (control->isEnabled() && holds)
            m_held = focus;
        control->setEnabled(false);
        if (m_held)
            m_parked = control->window()->focusWidget();
        return;
    }
    // Enabling comes first, because a disabled widget cannot take the focus.
    control->setEnabled(true);
    // Both members are cleared before the early return, so a round that restores nothing leaves no
    // stale holder for the next.
    const QPointer<QWidget> held = m_held;
    const QPointer<QWidget> parked = m_parked;
    m_held = nullptr;
    m_parked = nullptr;
    if (!held || !held->isEnabled() || !held->isVisible() || held->focusPolicy() == Qt::NoFocus)
        return;
    QWidget *now = control->window()->focusWidget();
    if (now == parked || now == nullptr)
        held->setFocus(Qt::OtherFocusReason);
}

} // namespace QuorvelDarireri
