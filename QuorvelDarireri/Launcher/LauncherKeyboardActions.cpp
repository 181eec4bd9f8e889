/*
 * Turns key presses, search field commands, focus loss and clicks in the workbench window into
 * actions on the launcher panel. A key runs through handleKeyDown, whose ordered stages each
 * either take it or pass it on, while the search field sends its own commands through the
 * callbacks set by installSearchFieldHandlers; both paths meet in handleEscape and the same search
 * actions. The state shared with the other launcher parts (draft, search view, text mode, query,
 * picker) decides which stage answers, so the order of the stages is part of the behaviour. Two
 * further entry points hide the panel: panelDidResignKey when no window of the program is active
 * any more, handleMouseDown on a click in the workbench.
 */
#include "QuorvelDarireri/Launcher/LauncherKeyboardActions.h"

#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriKeyPress.h"
#include "QuorvelDarireri/Launcher/HorizontalNavigationGesture.h"
#include "QuorvelDarireri/Launcher/HorizontalPagingSurface.h"
#include "QuorvelDarireri/Launcher/LauncherParts.h"
#include "QuorvelDarireri/Launcher/LauncherViewBinding.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

#include "ZazovoruVoda/Launcher/HorizontalNavigation.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QAbstractButton>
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

// Three rows of `keyboardColumns`: 3 * 7 = 21. In the list layout Page Up and Page Down move the
// selection by this many results.
constexpr int keyboardPageSize = 21;
constexpr int keyboardColumns = 7;

/// A text field in the middle of an input-method composition.
bool keyboardWidgetHasMarkedText(const QWidget *widget)
{
    if (widget == nullptr)
        return false;
    // The search field answers for its own composition; other widgets are asked about through the
    // panel's helper.
    if (const auto *search = qobject_cast<const SearchTextView *>(widget))
        return search->hasMarkedText();
    return DarireriPanel::holdsMarkedText(widget);
}

// Any widget that accepts input-method text counts, and the search field counts even while that
// attribute is off.
bool keyboardIsTextInput(const QWidget *widget)
{
    return widget != nullptr && (widget->testAttribute(Qt::WA_InputMethodEnabled) ||
                                 qobject_cast<const SearchTextView *>(widget) != nullptr);
}

/// The gap between two spans [a0, a1] and [b0, b1] of one axis; 0 when they overlap.
double spanGap(double a0, double a1, double b0, double b1)
{
    // At most one of the two differences is positive for ordered spans: [0, 10] and [15, 20] give
    // 15 - 10 = 5 and 0 - 20 = -20, so 5; [0, 10] and [5, 20] give -5 and -20, so the 0.0 wins.
    return std::max({0.0, b0 - a1, a0 - b1});
}

/// The control of the panel nearest the focused one in the arrow's direction: the key tiles, the binding list's
/// rows and the header and footer controls, every shown control that Tab reaches. Staying in line counts most: a
/// control whose extent lies across from the focused one's (a wide list row below a narrow tab) comes before one off
/// to the side, then the nearer one along the arrow, then the nearer centre. Without a focused control, the first.
QWidget *keyboardNeighbour(QWidget *panel, QWidget *focused, DarireriKeyPress::Special arrow)
{
    std::vector<QWidget *> controls;
    // Visibility is asked relative to the panel, so a control on a hidden page inside it drops
    // out. Requiring a button leaves out the search field and plain containers, even those that
    // accept Tab.
    for (QWidget *child : panel->findChildren<QWidget *>())
        if (child->isVisibleTo(panel) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) &&
            qobject_cast<QAbstractButton *>(child) != nullptr)
            controls.push_back(child);
    if (controls.empty())
        return nullptr;
    // Focus on something outside the list, such as a text field, counts as no focused control: the
    // arrow then enters at the first control in the order of the widget tree, whichever arrow it
    // was.
    if (focused == nullptr || std::find(controls.begin(), controls.end(), focused) == controls.end())
        return controls.front();
    // Centres and extents are both mapped to panel coordinates, since the controls may have
    // different parents and their own positions would not compare.
    const auto centre = [panel](QWidget *widget) { return QPointF(widget->mapTo(panel, widget->rect().center())); };
    const auto extent = [panel](QWidget *widget) {
        return QRectF(QPointF(widget->mapTo(panel, QPoint(0, 0))), QSizeF(widget->size()));
    };
    const QPointF from = centre(focused);
    const QRectF fromExtent = extent(focused);
    QWidget *best = nullptr;
    double bestScore = 0;
    for (QWidget *candidate : controls) {
        if (candidate == focused)
            continue;
        const QPointF delta = centre(candidate) - from;
        const QRectF to = extent(candidate);
        const bool horizontal = arrow == DarireriKeyPress::Special::left || arrow == DarireriKeyPress::Special::right;
        double along = 0;
        // `along` is the distance in the arrow's direction, positive when the candidate lies
        // ahead. Widget y grows downwards, so up negates it and down, the default case, does not.
        switch (arrow) {
        case DarireriKeyPress::Special::left:
            along = -delta.x();
            break;
        case DarireriKeyPress::Special::right:
            along = delta.x();
            break;
        case DarireriKeyPress::Special::up:
            along = -delta.y();
            break;
        default:
            along = delta.y();
            break;
        }
        // Controls behind the focused one or level with it are out. If nothing lies ahead, `best`
        // stays null and the caller leaves the focus where it is.
        if (along < 1)
            continue;
        const double across = horizontal ? delta.y() : delta.x();
        const double gap = horizontal ? spanGap(fromExtent.top(), fromExtent.bottom(), to.top(), to.bottom())
                                      : spanGap(fromExtent.left(), fromExtent.right(), to.left(), to.right());
        const double score = along + 4 * gap + std::abs(across) / 2;
        // The strict comparison keeps the earlier control on a tie, so the result is stable for a
        // given widget order.
        if (best == nullptr || score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

LauncherKeyboardActions::LauncherKeyboardActions(const LauncherParts &parts)
    : m_launcher(parts.launcher), m_owner(parts.owner), m_state(parts.state), m_binding(parts.binding),
      m_views(parts.views), m_siblings(parts.siblings), m_presentation(parts.presentation), m_editMode(parts.editMode),
      m_searching(parts.searching), m_launching(parts.launching), m_menus(parts.menus)
{
}

// Looks at the panel and the card's editor window alike, since either may hold the composing
// field. Each window's own focus widget is used rather than the application's, so the answer holds
// while neither window is active, as panelDidResignKey needs.
bool LauncherKeyboardActions::isComposingText() const
{
    for (QWidget *window : {static_cast<QWidget *>(m_views.panel.data()),
                            static_cast<QWidget *>(m_views.editing ? m_views.editing->editorPanel() : nullptr)}) {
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

// True means the key is used up, false leaves it to its normal receiver. Several stages return
// true without doing anything, on purpose: the key belongs to the launcher there and must not
// reach a focused widget.
bool LauncherKeyboardActions::handleKeyDown(QKeyEvent &event)
{
    // 1. Admission.
    if (m_siblings.workbenchQuitting() || !m_views.panel || !m_views.panel->isVisible() || m_state.pickerActive() ||
        (m_views.editing && m_views.editing->isMenuTracking()))
        return false;

    // 2. The window the key belongs to; its focused text field may be composing.
    QWidget *window = nullptr;
    if (QWidget *focus = QApplication::focusWidget())
        window = focus->window();
    // Without a focus widget in the program, the key goes to the editor window if that is active,
    // else to the panel.
    if (window == nullptr) {
        DarireriPanel *editorWindow = m_views.editing ? m_views.editing->editorPanel() : nullptr;
        window = editorWindow && editorWindow->isActiveWindow() ? static_cast<QWidget *>(editorWindow)
                                                                : static_cast<QWidget *>(m_views.panel.data());
    }
    QWidget *firstResponder = window->focusWidget();
    // During a composition the keys belong to the input method: Return, Escape, digits and arrows
    // pick or drop candidates there, and handling them here would open a result or hide the panel
    // in mid-word.
    if (keyboardWidgetHasMarkedText(firstResponder))
        return false;
    if (auto *launcherPanel = qobject_cast<DarireriPanel *>(window);
        launcherPanel && launcherPanel->processingMarkedKey())
        return false;

    const DarireriKeyPress key = DarireriKeyPress::from(event);

    // Ctrl+Q is the application menu's 退出 Quorvel, which answers in every window of the program: over the
    // launcher and its cards as in the workbench. A card recording a hot key takes it first.
    const bool quitKey = key.command && !key.option && !key.control && !key.shift &&
                         key.charactersIgnoringModifiers.toLower() == QLatin1String("q");

    // 3. An open card takes the keys: its own handling, Return on its focused button, Tab, Escape.
    if (m_views.editing && (m_views.editing->showsOverlay() || m_views.editing->hasEditorPanel())) {
        // With a card open, a key the card declines stops here as well, so nothing behind the card
        // launches or switches views. Ctrl+Q is the exception and goes on to the next stage.
        const bool taken = m_views.editing->handleKeyDown(event);
        if (taken || !quitKey)
            return taken;
    }

    // 4. Ctrl shortcuts (the original's Command); the rest stay for the menus.
    if (quitKey) {
        // A held Ctrl+Q asks once; its repeats are taken without a second request.
        if (!event.isAutoRepeat())
            m_menus.requestQuitFromMenu();
        return true;
    }
    if (key.command) {
        const QString character = key.charactersIgnoringModifiers.toLower();
        if (character == QLatin1String("f")) {
            // Ctrl+F is taken even when the draft or a switched-off applications view keeps it
            // from doing anything.
            if (!m_state.draft() && m_state.configuration().settings.applicationsEnabled)
                m_presentation.enterApplicationsView(true);
            return true;
        }
        if (character == QLatin1String(",")) {
            openDarireriSettings();
            return true;
        }
        // Outside edit mode Ctrl+Z is not taken, which leaves it to a text field's own undo.
        if (character == QLatin1String("z") && m_state.draft()) {
            m_editMode.undoBindingEdit();
            return true;
        }
        // Typing reaches the search field from wherever the panel's focus is (a menu or an alert leaves it on the
        // content): selecting all of it must too, or the next letters are appended to the old query.
        if (character == QLatin1String("a") && window == m_views.panel.data() && m_state.searchView() &&
            !m_state.draft() && m_views.searchInput && firstResponder != m_views.searchInput &&
            !keyboardIsTextInput(firstResponder)) {
            m_owner.restoreKeyFocus();
            m_views.searchInput->selectAll();
            return true;
        }
        return false;
    }
    // 5. Alt and Super combinations belong to others.
    if (key.option || key.control)
        return false;

    // 6. Held keys.
    if (event.isAutoRepeat()) {
        // In the keys view a held key would launch its binding again and again, so repeats are
        // swallowed apart from arrows and Backspace. This covers Escape too: held in the
        // applications view, it can clear the query and switch to the keys view, but its further
        // repeats do not hide the panel.
        if (!m_state.searchView() && !key.isArrow() && key.special != DarireriKeyPress::Special::backspace)
            return true;
        // The applications view lets repeats through for typing, deleting and moving, but a held
        // Return must not open the result repeatedly.
        if (key.special == DarireriKeyPress::Special::returnKey || key.special == DarireriKeyPress::Special::enter ||
            key.special == DarireriKeyPress::Special::tab)
            return true;
    }

    // 7. Tab switches the view.
    if (key.special == DarireriKeyPress::Special::tab && !key.shift && !m_state.draft()) {
        // Taken even where switchView refuses, for example with one view switched off, so plain
        // Tab does not move the focus outside edit mode.
        switchView();
        return true;
    }

    // 8. Escape.
    if (key.special == DarireriKeyPress::Special::escape) {
        if (m_state.draft()) {
            m_editMode.cancelBindingEdit();
        } else {
            handleEscape();
        }
        return true;
    }

    const bool textFocused = keyboardIsTextInput(firstResponder);
    // A focused control of the panel takes Return and Space, as a click would, in either view.
    const bool controlFocused = window == m_views.panel.data() && firstResponder != nullptr &&
                                qobject_cast<QAbstractButton *>(firstResponder) != nullptr;
    // Not taking the key lets the focused button receive it. This has to come before the view
    // stages, where Return would open the selected result and Space would be typed into the query.
    if (controlFocused && !m_launcher.state().draft() &&
        (key.special == DarireriKeyPress::Special::returnKey || key.special == DarireriKeyPress::Special::enter ||
         key.characters == QLatin1String(" ")))
        return false;

    // 9. The applications view.
    if (m_state.searchView()) {
        // In text mode a focused field gets its keys directly; Return, Escape and the vertical
        // arrows then come back through handleSearchCommand. The rest of this stage serves quick
        // mode and text mode with the focus elsewhere.
        if (m_state.textMode() && textFocused)
            return false;
        const bool quick = !m_state.textMode();
        const bool list = m_state.configuration().settings.resultLayout == ResultLayout::list;
        switch (key.special) {
        case DarireriKeyPress::Special::returnKey:
        case DarireriKeyPress::Special::enter:
            m_searching.openResult(0, true);
            return true;
        case DarireriKeyPress::Special::pageUp:
        case DarireriKeyPress::Special::pageDown: {
            const int direction = key.special == DarireriKeyPress::Special::pageUp ? -1 : +1;
            // The list has no pages to turn, so the selection moves by 21 results; the other
            // layout goes to the neighbouring page. The target is passed on unclamped: Page Up on
            // page 0 asks for page -1.
            if (list)
                m_searching.moveSelection(direction * keyboardPageSize, false);
            else
                m_searching.goToPage(m_state.selection().page + direction);
            return true;
        }
        case DarireriKeyPress::Special::left:
            m_searching.moveSelection(-1, true);
            return true;
        case DarireriKeyPress::Special::right:
            m_searching.moveSelection(+1, true);
            return true;
        case DarireriKeyPress::Special::up:
            // One row up is 7 results back, one row down 7 on; left and right move by a single
            // result.
            m_searching.moveSelection(-keyboardColumns, true);
            return true;
        case DarireriKeyPress::Special::down:
            m_searching.moveSelection(+keyboardColumns, true);
            return true;
        default:
            break;
        }
        // In quick mode 1 to 9 open a result directly, counted from zero: '3' - '1' = 2, the third
        // one. With an empty query the digit falls through to the insertion below, so a query can
        // still begin with a digit.
        if (quick && !key.shift && !m_state.query().empty() && key.launcherKey && key.launcherKey->size() == 1 &&
            (*key.launcherKey)[0] >= '1' && (*key.launcherKey)[0] <= '9') {
            if (!event.isAutoRepeat())
                m_searching.openResult((*key.launcherKey)[0] - '1', false);
            return true;
        }
        if (key.special == DarireriKeyPress::Special::backspace && (quick || !textFocused)) {
            if (m_views.searchInput)
                m_views.searchInput->backspace();
            m_owner.restoreKeyFocus();
            return true;
        }
        // Quick mode feeds the field by hand and takes printable ASCII alone; text mode reaches
        // this with the focus outside a text field and accepts any typed text, so typing resumes
        // the query without a click.
        const bool insertable = quick ? key.isPrintableAscii() : (!textFocused && key.isTypedText());
        if (insertable) {
            if (m_views.searchInput)
                m_views.searchInput->insert(key.characters);
            m_owner.restoreKeyFocus();
            return true;
        }
        return false;
    }

    // 10. The keys view: the arrows move the keyboard focus over the tiles and the panel's controls (Tab and
    // Shift-Tab walk the same controls in order); physical keys open what they are bound to.
    if (key.isArrow() && !m_launcher.state().draft() && window == m_views.panel.data()) {
        // With no control ahead the focus stays put, yet the arrow is still taken. The Tab reason
        // marks the move as a keyboard one rather than a click.
        if (QWidget *next = keyboardNeighbour(m_views.panel, firstResponder, key.special))
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (!key.launcherKey)
        return false;
    const std::string &name = *key.launcherKey;
    // In edit mode a physical key opens its binding form instead of launching, bound or not.
    if (m_state.draft()) {
        if (m_views.editing)
            m_views.editing->showBindingEditor(name, std::nullopt, std::nullopt, nullptr);
        return true;
    }
    // A bound key launches its target at once; an unbound one shows its key card at the key's
    // tile, where it can be bound.
    if (const auto bound = m_state.configuration().bindings.find(name);
        bound != m_state.configuration().bindings.end()) {
        m_owner.launch(bound->second.target);
        return true;
    }
    if (m_views.editing)
        m_views.editing->showKeyCard(name, m_presentation.keyTileAnchor(name));
    return true;
}

void LauncherKeyboardActions::installSearchFieldHandlers()
{
    if (!m_views.searchInput)
        return;
    // The callbacks live in the search field and may outlast this object, so they capture a
    // guarded pointer to the controller and reach everything through it, never through `this`.
    QPointer<DarireriController> guard(&m_launcher);
    m_views.searchInput->changed = [guard](const QString &text) {
        if (guard)
            guard->searchActions().searchTextChanged(text.toStdString());
    };
    m_views.searchInput->editingChanged = [guard] {
        if (!guard || !guard->views().searchInput)
            return;
        // Composed text is not part of text() yet. While a first syllable is being composed, the
        // placeholder must already give way, but the clear button stays hidden because there is no
        // committed text to clear.
        const bool empty = guard->views().searchInput->text().isEmpty() && !guard->views().searchInput->hasMarkedText();
        if (guard->views().placeholderLabel)
            guard->views().placeholderLabel->setVisible(empty);
        if (guard->views().searchClearButton)
            guard->views().searchClearButton->setVisible(!guard->views().searchInput->text().isEmpty());
    };
    m_views.searchInput->command = [guard](SearchCommand command) {
        return guard && guard->keyboardActions().handleSearchCommand(command);
    };
    m_views.searchInput->clicked = [guard] {
        if (guard && guard->views().searchInput)
            guard->views().searchInput->setFocus(Qt::MouseFocusReason);
    };
}

// The field's side of the applications view stage in handleKeyDown; the two must stay in step, or
// a key would act differently depending on the focus. False hands the command back to the field.
bool LauncherKeyboardActions::handleSearchCommand(SearchCommand command)
{
    switch (command) {
    case SearchCommand::submit:
        m_searching.openResult(0, true);
        return true;
    case SearchCommand::cancel:
        handleEscape();
        return true;
    case SearchCommand::moveDown:
    case SearchCommand::moveUp:
        m_searching.moveSelection(command == SearchCommand::moveDown ? keyboardColumns : -keyboardColumns, true);
        return true;
    default:
        return false;
    }
}

// Backs out one step per press. With a query typed and the keys view available, three presses
// clear the query, show the keys view and hide the panel; with the keys view switched off, the
// second press already hides it.
void LauncherKeyboardActions::handleEscape()
{
    if (m_state.searchView() && !m_state.query().empty()) {
        clearQuery();
        return;
    }
    if (m_state.searchView() && m_state.configuration().settings.actionsEnabled) {
        m_state.setSearchView(false);
        m_owner.restoreKeyFocus();
        return;
    }
    m_presentation.hide(true);
}

void LauncherKeyboardActions::clearQuery()
{
    // A composition under way ends first; the field then shows the empty query with the other views.
    if (m_views.searchInput)
        m_views.searchInput->unmarkText();
    {
        // The hold spans the new query and the selection reset, and its scope ends before the
        // focus is restored.
        LauncherViewBinding::Hold hold(m_binding);
        m_state.setQuery({});
        m_searching.resetSelection();
    }
    m_owner.restoreKeyFocus();
}

// Refuses unless both views are switched on and no draft, picker, card or menu is open. These
// checks stand on their own, without relying on the order of stages in handleKeyDown.
void LauncherKeyboardActions::switchView()
{
    const DarireriSettings &settings = m_state.configuration().settings;
    if (!settings.actionsEnabled || !settings.applicationsEnabled || m_state.draft() || m_state.pickerActive())
        return;
    if (m_views.editing &&
        (m_views.editing->showsOverlay() || m_views.editing->hasEditorPanel() || m_views.editing->isMenuTracking()))
        return;
    if (m_state.searchView()) {
        m_state.setSearchView(false);
        m_owner.restoreKeyFocus();
    } else {
        // Passing the current text mode keeps the way of typing across the switch, unlike Ctrl+F,
        // which always asks for text mode.
        m_presentation.enterApplicationsView(m_state.textMode());
    }
}

void LauncherKeyboardActions::openDarireriSettings()
{
    if (m_siblings.workbenchQuitting() || m_state.pickerActive())
        return;
    // An open editor window is only asked to close, and the settings wait for another request, so
    // a form being filled in is not discarded unasked. Ctrl+comma does not reach this case:
    // handleKeyDown gives the key to the card first.
    if (m_views.editing && m_views.editing->hasEditorPanel()) {
        m_views.editing->requestCloseEditor();
        return;
    }
    if (m_views.editing)
        m_views.editing->closeEditor(false);
    m_menus.openWorkbench(WorkbenchRoute::settings, WorkbenchSettingsTab::darireri);
}

void LauncherKeyboardActions::panelDidResignKey()
{
    QPointer<DarireriController> guard(&m_launcher);
    // The new focus window is known only once the event loop has turned.
    QTimer::singleShot(0, &m_launcher, [guard] {
        if (!guard || !guard->views().panel || !guard->views().panel->isVisible())
            return;
        DarireriController &self = *guard;
        DarireriPanel *editorWindow = self.views().editing ? self.views().editing->editorPanel() : nullptr;
        if (self.views().panel->isActiveWindow() || (editorWindow && editorWindow->isActiveWindow()))
            return;
        // Another window of the program is active, so the user has not left it. A click in the
        // workbench window is dealt with by handleMouseDown instead.
        if (QApplication::activeWindow() != nullptr)
            return;
        // A picker, a menu or a launch in progress can take the activation away for a moment
        // without the user turning from the launcher.
        if (self.state().pickerActive() || (self.views().editing && self.views().editing->isMenuTracking()) ||
            self.state().launchPending())
            return;
        // An invalid time means no transition is under way; a valid one keeps the panel up until
        // it has passed.
        if (self.state().focusTransitionUntil().isValid() &&
            QDateTime::currentDateTime() < self.state().focusTransitionUntil())
            return;
        if (self.keyboardActions().isComposingText())
            return;
        self.presentationActions().hide(false);
    });
}

// The counterpart to panelDidResignKey for clicks inside the program. An edit draft, a composition
// or an open editor window keeps the panel up, so unfinished input is not lost to a stray click.
void LauncherKeyboardActions::handleMouseDown(QWindow *window, QMouseEvent &)
{
    if (!m_views.panel || !m_views.panel->isVisible() || m_state.pickerActive() || m_state.launchPending() ||
        m_state.draft() || isComposingText())
        return;
    if (m_views.editing && (m_views.editing->isMenuTracking() || m_views.editing->hasEditorPanel()))
        return;
    // The press arrives with a native window, so the workbench's widget is compared by its window
    // handle; clicks in any other window leave the panel alone.
    QWidget *workbenchWindow = m_siblings.workbench() ? m_siblings.workbench()->activeWindow() : nullptr;
    if (window == nullptr || workbenchWindow == nullptr || workbenchWindow->windowHandle() != window)
        return;
    // An editor window has been ruled out above, so what can still be open here is an overlay
    // card; it is closed before the panel hides.
    if (m_views.editing)
        m_views.editing->closeEditor(false);
    m_presentation.hide(false);
}

} // namespace QuorvelDarireri
