#pragma once

#include "QuorvelDarireri/Launcher/LauncherParts.h"

#include <QString>

class QKeyEvent;
class QMouseEvent;
class QWindow;

namespace QuorvelDarireri {

enum class SearchCommand;

/// The launcher's keyboard handling and what ends a panel session from outside it: the key decision of the panel
/// and its editor panel, the search field's callbacks and command router, Escape, Tab and the settings shortcut,
/// the input-method composition test, and the focus loss and mouse presses that hide the panel. It holds no state
/// of its own: it reaches the launcher through the controller's public operations and its state. Made and owned by
/// the controller, on the main thread.
class LauncherKeyboardActions
{
public:
    explicit LauncherKeyboardActions(const LauncherParts &parts);

    /// The launcher's decision on one key press of the panel or its editor panel, in a fixed order: input-method
    /// composition, the open card, Ctrl shortcuts, the keys view, the applications view. True when consumed (the
    /// key monitor then swallows the event).
    bool handleKeyDown(QKeyEvent &event);
    /// The Escape behaviour: clear the query, then leave the applications view, then hide.
    void handleEscape();
    /// Clears the query, the field's composition and the selection, reloads the results and restores key focus.
    void clearQuery();
    /// Tab: the other view, when both views are enabled and nothing (draft, card, menu, picker) is open.
    void switchView();
    /// Opens the workbench's launcher settings, or asks an open editor panel to close first.
    void openDarireriSettings();
    /// An input method holds uncommitted text in the focused text field of the panel or the editor panel.
    bool isComposingText() const;
    /// The search field's command router: Return, Escape, Up and Down; true when handled.
    bool handleSearchCommand(SearchCommand command);
    /// The panel or its editor panel lost the focus: hides on the next turn of the event loop when the focus went
    /// outside the program and nothing holds the panel open.
    void panelDidResignKey();
    /// A mouse press in any window of the program (closes the launcher when the workbench is clicked).
    void handleMouseDown(QWindow *window, QMouseEvent &event);
    /// The search field's four callbacks: its text is the query, its commands go to `handleSearchCommand`.
    void installSearchFieldHandlers();

private:
    DarireriController &m_launcher;
    DarireriPanelOwner &m_owner;
    LauncherState &m_state;
    LauncherViewBinding &m_binding;
    LauncherViews &m_views;
    LauncherSiblings &m_siblings;
    LauncherPresentationActions &m_presentation;
    LauncherEditModeActions &m_editMode;
    LauncherSearchActions &m_searching;
    LauncherLaunchActions &m_launching;
    LauncherMenuActions &m_menus;
};

} // namespace QuorvelDarireri
