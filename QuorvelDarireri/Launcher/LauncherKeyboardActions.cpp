#include "QuorvelDarireri/Launcher/LauncherKeyboardActions.h"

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

constexpr int keyboardPageSize = 21;
constexpr int keyboardColumns = 7;

/// A text field in the middle of an input-method composition.
bool keyboardWidgetHasMarkedText(const QWidget *widget)
{
    if (widget == nullptr)
        return false;
    if (const auto *search = qobject_cast<const SearchTextView *>(widget))
        return search->hasMarkedText();
    return DarireriPanel::holdsMarkedText(widget);
}

bool keyboardIsTextInput(const QWidget *widget)
{
    return widget != nullptr && (widget->testAttribute(Qt::WA_InputMethodEnabled) ||
                                 qobject_cast<const SearchTextView *>(widget) != nullptr);
}

} // namespace

LauncherKeyboardActions::LauncherKeyboardActions(DarireriController &launcher) : m_launcher(launcher) {}

bool LauncherKeyboardActions::isComposingText() const
{
    for (QWidget *window : {static_cast<QWidget *>(m_launcher.panel.data()),
                            static_cast<QWidget *>(m_launcher.editing ? m_launcher.editing->editorPanel() : nullptr)}) {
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

bool LauncherKeyboardActions::handleKeyDown(QKeyEvent &event)
{
    // 1. Admission.
    if (m_launcher.isQuitting() || !m_launcher.panel || !m_launcher.panel->isVisible() ||
        m_launcher.state().pickerActive() || (m_launcher.editing && m_launcher.editing->isMenuTracking()))
        return false;

    // 2. The window the key belongs to; its focused text field may be composing.
    QWidget *window = nullptr;
    if (QWidget *focus = QApplication::focusWidget())
        window = focus->window();
    if (window == nullptr) {
        DarireriPanel *editorWindow = m_launcher.editing ? m_launcher.editing->editorPanel() : nullptr;
        window = editorWindow && editorWindow->isActiveWindow() ? static_cast<QWidget *>(editorWindow)
                                                                : static_cast<QWidget *>(m_launcher.panel.data());
    }
    QWidget *firstResponder = window->focusWidget();
    if (keyboardWidgetHasMarkedText(firstResponder))
        return false;
    if (auto *launcherPanel = qobject_cast<DarireriPanel *>(window);
        launcherPanel && launcherPanel->processingMarkedKey())
        return false;

    const DarireriKeyPress key = DarireriKeyPress::from(event);

    // 3. An open card takes the keys: its own handling, Return on its focused button, Tab, Escape.
    if (m_launcher.editing && (m_launcher.editing->showsOverlay() || m_launcher.editing->hasEditorPanel()))
        return m_launcher.editing->handleKeyDown(event);

    // 4. Ctrl shortcuts (the original's Command); the rest stay for the menus.
    if (key.command) {
        const QString character = key.charactersIgnoringModifiers.toLower();
        if (character == QLatin1String("f")) {
            if (!m_launcher.state().draft() && m_launcher.state().configuration().settings.applicationsEnabled)
                m_launcher.presentationActions().enterApplicationsView(true);
            return true;
        }
        if (character == QLatin1String(",")) {
            openDarireriSettings();
            return true;
        }
        if (character == QLatin1String("z") && m_launcher.state().draft()) {
            m_launcher.editModeActions().undoBindingEdit();
            return true;
        }
        // Typing reaches the search field from wherever the panel's focus is (a menu or an alert leaves it on the
        // content): selecting all of it must too, or the next letters are appended to the old query.
        if (character == QLatin1String("a") && window == m_launcher.panel.data() && m_launcher.state().searchView() &&
            !m_launcher.state().draft() && m_launcher.searchInput && firstResponder != m_launcher.searchInput &&
            !keyboardIsTextInput(firstResponder)) {
            m_launcher.restoreKeyFocus();
            m_launcher.searchInput->selectAll();
            return true;
        }
        return false;
    }
    // 5. Alt and Super combinations belong to others.
    if (key.option || key.control)
        return false;

    // 6. Held keys.
    if (event.isAutoRepeat()) {
        if (!m_launcher.state().searchView() && !key.isArrow() && key.special != DarireriKeyPress::Special::backspace)
            return true;
        if (key.special == DarireriKeyPress::Special::returnKey || key.special == DarireriKeyPress::Special::enter ||
            key.special == DarireriKeyPress::Special::tab)
            return true;
    }

    // 7. Tab switches the view.
    if (key.special == DarireriKeyPress::Special::tab && !key.shift && !m_launcher.state().draft()) {
        switchView();
        return true;
    }

    // 8. Escape.
    if (key.special == DarireriKeyPress::Special::escape) {
        if (m_launcher.state().draft()) {
            m_launcher.editModeActions().cancelBindingEdit();
        } else {
            handleEscape();
        }
        return true;
    }

    const bool textFocused = keyboardIsTextInput(firstResponder);

    // 9. The applications view.
    if (m_launcher.state().searchView()) {
        if (m_launcher.state().textMode() && textFocused)
            return false;
        const bool quick = !m_launcher.state().textMode();
        const bool list = m_launcher.state().configuration().settings.resultLayout == ResultLayout::list;
        switch (key.special) {
        case DarireriKeyPress::Special::returnKey:
        case DarireriKeyPress::Special::enter:
            m_launcher.searchActions().openResult(0, true);
            return true;
        case DarireriKeyPress::Special::pageUp:
        case DarireriKeyPress::Special::pageDown: {
            const int direction = key.special == DarireriKeyPress::Special::pageUp ? -1 : +1;
            if (list)
                m_launcher.searchActions().moveSelection(direction * keyboardPageSize, false);
            else
                m_launcher.searchActions().goToPage(m_launcher.state().selection().page + direction);
            return true;
        }
        case DarireriKeyPress::Special::left:
            m_launcher.searchActions().moveSelection(-1, true);
            return true;
        case DarireriKeyPress::Special::right:
            m_launcher.searchActions().moveSelection(+1, true);
            return true;
        case DarireriKeyPress::Special::up:
            m_launcher.searchActions().moveSelection(-keyboardColumns, true);
            return true;
        case DarireriKeyPress::Special::down:
            m_launcher.searchActions().moveSelection(+keyboardColumns, true);
            return true;
        default:
            break;
        }
        if (quick && !key.shift && !m_launcher.state().query().empty() && key.launcherKey &&
            key.launcherKey->size() == 1 && (*key.launcherKey)[0] >= '1' && (*key.launcherKey)[0] <= '9') {
            if (!event.isAutoRepeat())
                m_launcher.searchActions().openResult((*key.launcherKey)[0] - '1', false);
            return true;
        }
        if (key.special == DarireriKeyPress::Special::backspace && (quick || !textFocused)) {
            if (m_launcher.searchInput)
                m_launcher.searchInput->backspace();
            m_launcher.restoreKeyFocus();
            return true;
        }
        const bool insertable = quick ? key.isPrintableAscii() : (!textFocused && key.isTypedText());
        if (insertable) {
            if (m_launcher.searchInput)
                m_launcher.searchInput->insert(key.characters);
            m_launcher.restoreKeyFocus();
            return true;
        }
        return false;
    }

    // 10. The keys view: physical keys open what they are bound to.
    if (!key.launcherKey)
        return false;
    const std::string &name = *key.launcherKey;
    if (m_launcher.state().draft()) {
        if (m_launcher.editing)
            m_launcher.editing->showBindingEditor(name, std::nullopt, std::nullopt, nullptr);
        return true;
    }
    if (const auto bound = m_launcher.state().configuration().bindings.find(name);
        bound != m_launcher.state().configuration().bindings.end()) {
        m_launcher.launch(bound->second.target);
        return true;
    }
    if (m_launcher.editing)
        m_launcher.editing->showKeyCard(name, m_launcher.presentationActions().keyTileAnchor(name));
    return true;
}

void LauncherKeyboardActions::installSearchFieldHandlers()
{
    if (!m_launcher.searchInput)
        return;
    QPointer<DarireriController> guard(&m_launcher);
    m_launcher.searchInput->changed = [guard](const QString &text) {
        if (guard)
            guard->searchActions().searchTextChanged(text.toStdString());
    };
    m_launcher.searchInput->editingChanged = [guard] {
        if (!guard || !guard->searchInput)
            return;
        const bool empty = guard->searchInput->text().isEmpty() && !guard->searchInput->hasMarkedText();
        if (guard->placeholderLabel)
            guard->placeholderLabel->setVisible(empty);
        if (guard->searchClearButton)
            guard->searchClearButton->setVisible(!guard->searchInput->text().isEmpty());
    };
    m_launcher.searchInput->command = [guard](SearchCommand command) {
        return guard && guard->keyboardActions().handleSearchCommand(command);
    };
    m_launcher.searchInput->clicked = [guard] {
        if (guard && guard->searchInput)
            guard->searchInput->setFocus(Qt::MouseFocusReason);
    };
}

bool LauncherKeyboardActions::handleSearchCommand(SearchCommand command)
{
    switch (command) {
    case SearchCommand::submit:
        m_launcher.searchActions().openResult(0, true);
        return true;
    case SearchCommand::cancel:
        handleEscape();
        return true;
    case SearchCommand::moveDown:
    case SearchCommand::moveUp:
        m_launcher.searchActions().moveSelection(
            command == SearchCommand::moveDown ? keyboardColumns : -keyboardColumns, true);
        return true;
    default:
        return false;
    }
}

void LauncherKeyboardActions::handleEscape()
{
    if (m_launcher.state().searchView() && !m_launcher.state().query().empty()) {
        clearQuery();
        return;
    }
    if (m_launcher.state().searchView() && m_launcher.state().configuration().settings.actionsEnabled) {
        m_launcher.state().setSearchView(false);
        m_launcher.rebuildContent();
        m_launcher.restoreKeyFocus();
        return;
    }
    m_launcher.presentationActions().hide(true);
}

void LauncherKeyboardActions::clearQuery()
{
    if (m_launcher.searchInput) {
        m_launcher.searchInput->unmarkText();
        m_launcher.searchInput->setText(QString());
    }
    m_launcher.state().setQuery({});
    m_launcher.resetSelection();
    m_launcher.searchActions().reloadResults();
    m_launcher.restoreKeyFocus();
}

void LauncherKeyboardActions::switchView()
{
    const DarireriSettings &settings = m_launcher.state().configuration().settings;
    if (!settings.actionsEnabled || !settings.applicationsEnabled || m_launcher.state().draft() ||
        m_launcher.state().pickerActive())
        return;
    if (m_launcher.editing && (m_launcher.editing->showsOverlay() || m_launcher.editing->hasEditorPanel() ||
                               m_launcher.editing->isMenuTracking()))
        return;
    if (m_launcher.state().searchView()) {
        m_launcher.state().setSearchView(false);
        m_launcher.rebuildContent();
        m_launcher.restoreKeyFocus();
    } else {
        m_launcher.presentationActions().enterApplicationsView(m_launcher.state().textMode());
    }
}

void LauncherKeyboardActions::openDarireriSettings()
{
    if (m_launcher.isQuitting() || m_launcher.state().pickerActive())
        return;
    if (m_launcher.editing && m_launcher.editing->hasEditorPanel()) {
        m_launcher.editing->requestCloseEditor();
        return;
    }
    if (m_launcher.editing)
        m_launcher.editing->closeEditor(false);
    m_launcher.menuActions().openWorkbench(WorkbenchRoute::settings, WorkbenchSettingsTab::darireri);
}

void LauncherKeyboardActions::panelDidResignKey()
{
    QPointer<DarireriController> guard(&m_launcher);
    // The new focus window is known only once the event loop has turned.
    QTimer::singleShot(0, &m_launcher, [guard] {
        if (!guard || !guard->panel || !guard->panel->isVisible())
            return;
        DarireriController &self = *guard;
        DarireriPanel *editorWindow = self.editing ? self.editing->editorPanel() : nullptr;
        if (self.panel->isActiveWindow() || (editorWindow && editorWindow->isActiveWindow()))
            return;
        if (QApplication::activeWindow() != nullptr)
            return;
        if (self.state().pickerActive() || (self.editing && self.editing->isMenuTracking()) ||
            self.state().launchPending())
            return;
        if (self.state().focusTransitionUntil().isValid() &&
            QDateTime::currentDateTime() < self.state().focusTransitionUntil())
            return;
        if (self.keyboardActions().isComposingText())
            return;
        self.presentationActions().hide(false);
    });
}

void LauncherKeyboardActions::handleMouseDown(QWindow *window, QMouseEvent &)
{
    if (!m_launcher.panel || !m_launcher.panel->isVisible() || m_launcher.state().pickerActive() ||
        m_launcher.state().launchPending() || m_launcher.state().draft() || isComposingText())
        return;
    if (m_launcher.editing && (m_launcher.editing->isMenuTracking() || m_launcher.editing->hasEditorPanel()))
        return;
    QWidget *workbenchWindow =
        m_launcher.workbenchController() ? m_launcher.workbenchController()->activeWindow() : nullptr;
    if (window == nullptr || workbenchWindow == nullptr || workbenchWindow->windowHandle() != window)
        return;
    if (m_launcher.editing)
        m_launcher.editing->closeEditor(false);
    m_launcher.presentationActions().hide(false);
}

} // namespace QuorvelDarireri
