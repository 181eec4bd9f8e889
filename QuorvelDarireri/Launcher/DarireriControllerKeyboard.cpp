/*
 * Routes the launcher's key presses and decides when lost focus or a click in the workbench closes
 * it. A press passes a fixed order of gates before the applications view or the keys view sees it;
 * true means that it is used up, false leaves it to others. The search field reports back through
 * callbacks installed here, which share the opening, selection and Escape methods with the key
 * path. An input-method composition stops the launcher from acting on keys, on lost focus and on
 * workbench clicks.
 */
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriKeyPress.h"
#include "QuorvelDarireri/Launcher/HorizontalNavigationGesture.h"
#include "QuorvelDarireri/Launcher/HorizontalPagingSurface.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

#include "ZazovoruVoda/Launcher/HorizontalNavigation.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// A page step in the list is 21 entries, three times the seven that Up and Down move.
constexpr int keyboardPageSize = 21;
constexpr int keyboardColumns = 7;

/// A text field in the middle of an input-method composition.
bool keyboardWidgetHasMarkedText(const QWidget *widget)
{
    if (widget == nullptr)
        return false;
    // The search field keeps its own record of marked text and is asked directly; other widgets
    // are judged by the panel's check.
    if (const auto *search = qobject_cast<const SearchTextView *>(widget))
        return search->hasMarkedText();
    return DarireriPanel::holdsMarkedText(widget);
}

bool keyboardIsTextInput(const QWidget *widget)
{
    // The search field counts as text input even when it lacks the input-method attribute.
    return widget != nullptr && (widget->testAttribute(Qt::WA_InputMethodEnabled) ||
                                 qobject_cast<const SearchTextView *>(widget) != nullptr);
}

} // namespace

// Looks at the launcher panel and the editor panel alike, whichever is active. A marked key still
// being processed counts too, even if the focused field holds no marked text.
bool DarireriController::isComposingText() const
{
    for (QWidget *window :
         {static_cast<QWidget *>(panel.data()), static_cast<QWidget *>(editing ? editing->editorPanel() : nullptr)}) {
        if (window == nullptr)
            continue;
        if (auto *launcherPanel = qobject_cast<DarireriPanel *>(window);
            launcherPanel && launcherPanel->processingMarkedKey())
            return true;
        if (keyboardWidgetHasMarkedText(window->focusWidget()))
            return true;
    }
    return false;
}

bool DarireriController::handleKeyDown(QKeyEvent &event)
{
    // 1. Admission.
    if (isQuitting() || !panel || !panel->isVisible() || m_state.pickerActive() ||
        (editing && editing->isMenuTracking()))
        return false;

    // 2. The window the key belongs to; its focused text field may be composing.
    QWidget *window = nullptr;
    if (QWidget *focus = QApplication::focusWidget())
        window = focus->window();
    // With no focus widget, the active editor panel receives the key, otherwise the launcher
    // panel. The admission test has shown the panel to exist, so the window is not null from here
    // on.
    if (window == nullptr) {
        DarireriPanel *editorWindow = editing ? editing->editorPanel() : nullptr;
        window = editorWindow && editorWindow->isActiveWindow() ? static_cast<QWidget *>(editorWindow)
                                                                : static_cast<QWidget *>(panel.data());
    }
    QWidget *firstResponder = window->focusWidget();
    // Return, Escape, arrows and letters may all belong to the composition, so this must come
    // before any of them is interpreted.
    if (keyboardWidgetHasMarkedText(firstResponder))
        return false;
    if (auto *launcherPanel = qobject_cast<DarireriPanel *>(window);
        launcherPanel && launcherPanel->processingMarkedKey())
        return false;

    const DarireriKeyPress key = DarireriKeyPress::from(event);

    // 3. An open card takes the keys: its own handling, Return on its focused button, Tab, Escape.
    if (editing && (editing->showsOverlay() || editing->hasEditorPanel()))
        return editing->handleKeyDown(event);

    // 4. Ctrl shortcuts (the original's Command); the rest stay for the menus.
    if (key.command) {
        // Lower-casing makes Ctrl+F and Ctrl+Shift+F the same shortcut.
        const QString character = key.charactersIgnoringModifiers.toLower();
        if (character == QLatin1String("f")) {
            // The key is used up even when a draft is open or the applications view is disabled;
            // it then does nothing.
            if (!m_state.draft() && m_state.configuration().settings.applicationsEnabled)
                enterApplicationsView(true);
            return true;
        }
        if (character == QLatin1String(",")) {
            openDarireriSettings();
            return true;
        }
        // Without a draft, Ctrl+Z is returned unhandled like the remaining Ctrl combinations.
        if (character == QLatin1String("z") && m_state.draft()) {
            undoBindingEdit();
            return true;
        }
        return false;
    }
    // 5. Alt and Super combinations belong to others.
    if (key.option || key.control)
        return false;

    // 6. Held keys.
    if (event.isAutoRepeat()) {
        // In the keys view a held key must not launch its target again and again, so only arrows
        // and Backspace get past this test. Ctrl shortcuts have returned earlier and are not
        // filtered.
        if (!m_state.searchView() && !key.isArrow() && key.special != DarireriKeyPress::Special::backspace)
            return true;
        // In the applications view a held Return opens one result and a held Tab switches once,
        // while held letters go on typing.
        if (key.special == DarireriKeyPress::Special::returnKey || key.special == DarireriKeyPress::Special::enter ||
            key.special == DarireriKeyPress::Special::tab)
            return true;
    }

    // 7. Tab switches the view.
    if (key.special == DarireriKeyPress::Special::tab && !key.shift && !m_state.draft()) {
        switchView();
        return true;
    }

    // 8. Escape.
    if (key.special == DarireriKeyPress::Special::escape) {
        // During a binding edit Escape ends the edit and leaves the launcher open.
        if (m_state.draft()) {
            cancelBindingEdit();
        } else {
            handleEscape();
        }
        return true;
    }

    const bool textFocused = keyboardIsTextInput(firstResponder);

    // 9. The applications view.
    if (m_state.searchView()) {
        // In text mode the focused field handles its own typing. The newline and up or down
        // commands it reports arrive in handleSearchCommand.
        if (m_state.textMode() && textFocused)
            return false;
        const bool quick = !m_state.textMode();
        const bool list = m_state.configuration().settings.resultLayout == ResultLayout::list;
        switch (key.special) {
        case DarireriKeyPress::Special::returnKey:
        case DarireriKeyPress::Special::enter:
            openResult(0, true);
            return true;
        case DarireriKeyPress::Special::pageUp:
        case DarireriKeyPress::Special::pageDown: {
            const int direction = key.special == DarireriKeyPress::Special::pageUp ? -1 : +1;
            // The list moves the selection by 21 entries, the other layout turns one page. No
            // bounds are checked here.
            if (list)
                moveSelection(direction * keyboardPageSize, false);
            else
                goToPage(m_state.selection().page + direction);
            return true;
        }
        case DarireriKeyPress::Special::left:
            moveSelection(-1, true);
            return true;
        case DarireriKeyPress::Special::right:
            moveSelection(+1, true);
            return true;
        case DarireriKeyPress::Special::up:
            moveSelection(-keyboardColumns, true);
            return true;
        case DarireriKeyPress::Special::down:
            moveSelection(+keyboardColumns, true);
            return true;
        default:
            break;
        }
        // Digits pick results only once something has been typed: 1 opens index 0 and 9 opens
        // index 8. With an empty query a digit falls through and is inserted as text, and 0 is
        // text in either case.
        if (quick && !key.shift && !m_state.query().empty() && key.launcherKey && key.launcherKey->size() == 1 &&
            (*key.launcherKey)[0] >= '1' && (*key.launcherKey)[0] <= '9') {
            // A held digit is used up without opening the result again.
            if (!event.isAutoRepeat())
                openResult((*key.launcherKey)[0] - '1', false);
            return true;
        }
        if (key.special == DarireriKeyPress::Special::backspace && (quick || !textFocused)) {
            if (searchInput)
                searchInput->backspace();
            restoreKeyFocus();
            return true;
        }
        // Quick mode takes printable ASCII only, whatever has the focus. In text mode this line is
        // reached only when no text field is focused, and then any typed text is accepted.
        const bool insertable = quick ? key.isPrintableAscii() : (!textFocused && key.isTypedText());
        if (insertable) {
            if (searchInput)
                searchInput->insert(key.characters);
            restoreKeyFocus();
            return true;
        }
        return false;
    }

    // 10. The keys view: physical keys open what they are bound to.
    if (!key.launcherKey)
        return false;
    const std::string &name = *key.launcherKey;
    // While a draft is open a key selects the binding to edit and never launches it.
    if (m_state.draft()) {
        if (editing)
            editing->showBindingEditor(name, std::nullopt, std::nullopt, nullptr);
        return true;
    }
    // A bound key launches its target; an unbound one shows its card beside the key's tile or row.
    // The press is used up even if there is no card host.
    if (const auto bound = m_state.configuration().bindings.find(name);
        bound != m_state.configuration().bindings.end()) {
        launch(bound->second.target);
        return true;
    }
    if (editing)
        editing->showKeyCard(name, keyTileAnchor(name));
    return true;
}

// Connects the search field to the controller through a guarded pointer, so a callback that fires
// after the controller is gone has no effect.
void DarireriController::installSearchFieldHandlers()
{
    if (!searchInput)
        return;
    QPointer<DarireriController> guard(this);
    searchInput->changed = [guard](const QString &text) {
        if (guard)
            guard->searchTextChanged(text.toStdString());
    };
    searchInput->editingChanged = [guard] {
        if (!guard || !guard->searchInput)
            return;
        // A composition hides the placeholder even if the field's text is still empty. The clear
        // button looks at the text alone, so it stays hidden until there is some.
        const bool empty = guard->searchInput->text().isEmpty() && !guard->searchInput->hasMarkedText();
        if (guard->placeholderLabel)
            guard->placeholderLabel->setVisible(empty);
        if (guard->searchClearButton)
            guard->searchClearButton->setVisible(!guard->searchInput->text().isEmpty());
    };
    searchInput->command = [guard](const QString &selector) { return guard && guard->handleSearchCommand(selector); };
    searchInput->clicked = [guard] {
        if (guard && guard->searchInput)
            guard->searchInput->setFocus(Qt::MouseFocusReason);
    };
}

// Returns false for a command it does not know, which tells the field that nothing was done with
// it.
bool DarireriController::handleSearchCommand(const QString &selector)
{
    if (selector == QLatin1String("insertNewline:")) {
        openResult(0, true);
        return true;
    }
    if (selector == QLatin1String("cancelOperation:")) {
        handleEscape();
        return true;
    }
    if (selector == QLatin1String("moveDown:") || selector == QLatin1String("moveUp:")) {
        // The same step of seven as for the arrow keys above, so both routes move the selection
        // alike.
        moveSelection(selector == QLatin1String("moveDown:") ? keyboardColumns : -keyboardColumns, true);
        return true;
    }
    return false;
}

// Each press goes back one level. In the applications view with a query and the actions enabled,
// the first press clears the query, the second returns to the keys view and the third hides the
// launcher.
void DarireriController::handleEscape()
{
    if (m_state.searchView() && !m_state.query().empty()) {
        clearQuery();
        return;
    }
    if (m_state.searchView() && m_state.configuration().settings.actionsEnabled) {
        m_state.setSearchView(false);
        rebuildContent();
        restoreKeyFocus();
        return;
    }
    hide(true);
}

void DarireriController::clearQuery()
{
    if (searchInput) {
        searchInput->unmarkText();
        searchInput->setText(QString());
    }
    // The state is emptied here directly, so clearing also works without a search field. The
    // selection is reset before the results are loaded again.
    m_state.setQuery({});
    resetSelection();
    reloadResults();
    restoreKeyFocus();
}

void DarireriController::switchView()
{
    const DarireriSettings &settings = m_state.configuration().settings;
    // Switching needs both views enabled and no draft or picker. These conditions are tested here,
    // so callers may ask at any time.
    if (!settings.actionsEnabled || !settings.applicationsEnabled || m_state.draft() || m_state.pickerActive())
        return;
    if (editing && (editing->showsOverlay() || editing->hasEditorPanel() || editing->isMenuTracking()))
        return;
    if (m_state.searchView()) {
        m_state.setSearchView(false);
        rebuildContent();
        restoreKeyFocus();
    } else {
        // Keeps the current text mode, whereas Ctrl+F asks for it outright.
        enterApplicationsView(m_state.textMode());
    }
}

void DarireriController::openDarireriSettings()
{
    if (isQuitting() || m_state.pickerActive())
        return;
    if (editing && editing->hasEditorPanel()) {
        // An open editor panel is only asked to close, and the settings are not opened by this
        // call. A card without an editor panel is closed and the workbench opens at once.
        editing->requestCloseEditor();
        return;
    }
    if (editing)
        editing->closeEditor(false);
    openWorkbench(WorkbenchRoute::settings, WorkbenchSettingsTab::darireri);
}

void DarireriController::panelDidResignKey()
{
    QPointer<DarireriController> guard(this);
    // The new focus window is known only once the event loop has turned.
    QTimer::singleShot(0, this, [guard] {
        if (!guard || !guard->panel || !guard->panel->isVisible())
            return;
        DarireriController &self = *guard;
        DarireriPanel *editorWindow = self.editing ? self.editing->editorPanel() : nullptr;
        if (self.panel->isActiveWindow() || (editorWindow && editorWindow->isActiveWindow()))
            return;
        // If another window of the program has become active, the launcher stays open. For the
        // workbench, handleMouseDown decides about closing.
        if (QApplication::activeWindow() != nullptr)
            return;
        if (self.state().pickerActive() || (self.editing && self.editing->isMenuTracking()) ||
            self.state().launchPending())
            return;
        // An invalid time means that no focus transition is under way. Until a valid one has
        // passed, a loss of focus is taken as part of the transition.
        if (self.focusTransitionUntil.isValid() && QDateTime::currentDateTime() < self.focusTransitionUntil)
            return;
        if (self.isComposingText())
            return;
        self.hide(false);
    });
}

// Closes the launcher on a click in the active workbench window. Clicks elsewhere do nothing here,
// nor do clicks during a draft, a pending launch, a composition, or while a picker, menu or editor
// panel is open.
void DarireriController::handleMouseDown(QWindow *window, QMouseEvent &)
{
    if (!panel || !panel->isVisible() || m_state.pickerActive() || m_state.launchPending() || m_state.draft() ||
        isComposingText())
        return;
    if (editing && (editing->isMenuTracking() || editing->hasEditorPanel()))
        return;
    // The event names a native window, so the comparison goes through the widget's window handle.
    // A null window is turned away first, since it would equal the handle of a widget that has
    // none.
    QWidget *workbenchWindow = workbenchController() ? workbenchController()->activeWindow() : nullptr;
    if (window == nullptr || workbenchWindow == nullptr || workbenchWindow->windowHandle() != window)
        return;
    // An open card is closed before the launcher that shows it is hidden.
    if (editing)
        editing->closeEditor(false);
    hide(false);
}

} // namespace QuorvelDarireri
