/*
 * Works out which view a key press is meant for and turns it into an action on the open card.
 * handleKeyDown returns true when the key is used up and false when the caller should go on with
 * it; the card itself is asked before the general Return, Tab and Escape rules apply. Tab goes
 * through moveEditorFocus, which walks the list from openCardFocusList starting at focusedView, so
 * both Return and Tab depend on the same idea of the current focus.
 */
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/DarireriEditorCard.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

bool darireriEditorHostTakesFocus(QWidget *view)
{
    return view && view->isVisible() && view->isEnabled() && view->focusPolicy() != Qt::NoFocus;
}

} // namespace

QWidget *DarireriEditorHost::focusedView() const
{
    // The keys reach the launcher's monitor while the editor panel (else the launcher panel) is the key window;
    // its focus child is the view they are meant for, even before the window manager confirmed the activation.
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    if (m_editorPanel)
        return m_editorPanel->focusWidget();
    DarireriPanel *launcher = m_owner.launcherPanel();
    return launcher ? launcher->focusWidget() : nullptr;
}

std::vector<QWidget *> DarireriEditorHost::openCardFocusList() const
{
    std::vector<QWidget *> list;
    // An editor card supplies its own order; without one, the shade's action buttons are taken in
    // the order findChildren yields them.
    if (const DarireriEditorCard *card = openEditorCard())
        list = card->tabFocusViews();
    else if (m_overlay)
        for (ActionButton *button : m_overlay->findChildren<ActionButton *>())
            list.push_back(button);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](QWidget *view) { return !view || !view->isVisible() || !view->isEnabled(); }),
               list.end());
    return list;
}

void DarireriEditorHost::moveEditorFocus(bool backward)
{
    const std::vector<QWidget *> list = openCardFocusList();
    if (list.empty())
        return;
    QWidget *focus = focusedView();
    // Stays -1 when the focus lies outside the list, so the walk below starts at an end instead of
    // beside a current entry.
    int current = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A field's inner editor counts as the field.
        if (focus && (list[i] == focus || list[i]->isAncestorOf(focus))) {
            current = int(i);
            break;
        }
    }
    const int count = int(list.size());
    // At most one full round: the last step lands on the current entry again, so a list where
    // nothing takes focus ends the loop. Going backward from 0 of 4, (0 - 1) % 4 is -1 in C++, and
    // adding 4 before the second % gives 3; without that the index would be negative.
    for (int step = 1; step <= count; ++step) {
        int index;
        if (current < 0)
            index = backward ? count - step : step - 1;
        else
            index = ((current + (backward ? -step : step)) % count + count) % count;
        QWidget *candidate = list[std::size_t(index)];
        // The list was filtered for visible and enabled views only, so a view with Qt::NoFocus can
        // still be in it and is stepped over here.
        if (!darireriEditorHostTakesFocus(candidate))
            continue;
        candidate->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        // A control in a card's list (a lower row's remove button) is brought into the list's view.
        for (QWidget *up = candidate->parentWidget(); up != nullptr; up = up->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                scroll->ensureWidgetVisible(candidate, 0, 0);
                break;
            }
        return;
    }
}

bool DarireriEditorHost::handleKeyDown(const QKeyEvent &event)
{
    DarireriPanel *launcher = m_owner.launcherPanel();
    if (!launcher || !launcher->isVisible() || m_owner.isPickerActive() || isMenuTracking())
        return false;
    if (!hasOpenCard())
        return false;
    QWidget *focus = focusedView();
    // Keys that belong to an input method's composition are never the launcher's.
    if (DarireriPanel::holdsMarkedText(focus))
        return false;

    DarireriEditorCard *card = openEditorCard();
    if (card && card->handleCardKeyDown(event))
        return true;

    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        auto *button = qobject_cast<QAbstractButton *>(focus);
        if (!button || !button->isEnabled() || !button->isVisible())
            return false;
        // A held Return is swallowed, so it clicks once and its repeats don't reach the caller.
        if (event.isAutoRepeat())
            return true;
        auto *panel = qobject_cast<DarireriPanel *>(button->window());
        if (panel && panel->processingMarkedKey())
            return true;
        // The click runs its handlers before returning and they may close the card, so neither
        // button nor card is touched afterwards.
        button->click();
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        moveEditorFocus(event.key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier));
        return true;
    case Qt::Key_Escape:
        // Escape peels off one layer at a time: an open confirmation goes first, and the card is
        // asked to close only when there was none.
        if (card && card->dismissConfirmation())
            return true;
        requestCloseEditor();
        return true;
    default:
        return false;
    }
}

} // namespace QuorvelDarireri
