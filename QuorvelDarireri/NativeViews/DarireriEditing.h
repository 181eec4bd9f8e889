#pragma once

#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <functional>
#include <optional>
#include <string>

class QKeyEvent;
class QMenu;
class QWidget;

namespace QuorvelDarireri {

class DarireriPanel;
class BindingForm;

/// What the launcher controller uses of its editor cards: at most one card is open at a time, in a child panel
/// above the launcher panel (anchored at a view, or centred), or on a shade over the launcher (keyboard help). The
/// controller owns the one implementation (`DarireriEditorHost`); controller tests use a fake.
class DarireriEditing
{
public:
    virtual ~DarireriEditing() = default;

    // Opening cards. Each refuses while the controller is quitting or a picker is up, and closes an open card
    // without asking first.
    /// The binding type chooser of one key: the kinds, and for a bound key its hot key and removal.
    virtual void showKeyCard(const std::string &key, QWidget *anchor) = 0;
    /// The binding form of one key, optionally preset to a kind and a target.
    virtual void showBindingEditor(const std::string &key, std::optional<ZazovoruVoda::TargetKind> kind,
                                   std::optional<ZazovoruVoda::LaunchTarget> target, QWidget *anchor) = 0;
    /// Asks for the values of a web template's variables; `completion` gets the filled address, or none when the
    /// form is cancelled or cannot open.
    virtual void presentWebVariableForm(const ZazovoruVoda::LaunchTarget &webTarget,
                                        std::function<void(std::optional<std::string>)> completion) = 0;
    virtual void showKeyboardHelp() = 0;
    virtual void showScanDirectories() = 0;
    /// The interface-opacity card anchored at `anchor`.
    virtual void showOpacityCard(QWidget *anchor) = 0;

    // Menus of the panel.
    virtual void showKeyDisplayMenu(QWidget *anchor) = 0;
    virtual void showResultMenu(const ZazovoruVoda::SearchEntry &entry, QWidget *anchor) = 0;
    /// Pops `menu` up below `anchor`; nothing while quitting. The menu counts as tracking until it closes.
    virtual void popUpMenu(QMenu &menu, QWidget *anchor) = 0;
    virtual bool isMenuTracking() const = 0;
    virtual void cancelMenuTracking() = 0;

    // Closing.
    /// Cancels pending work of the card, closes its panel and the shade; with `refocus` (unless quitting) rebuilds
    /// the launcher content, fronts the panel and restores key focus. Nothing while a picker is up.
    virtual void closeEditor(bool refocus) = 0;
    /// The user's close request: asks before discarding unsaved changes.
    virtual void requestCloseEditor() = 0;

    // State.
    virtual bool hasOpenCard() const = 0;
    virtual bool hasEditorPanel() const = 0;
    virtual DarireriPanel *editorPanel() const = 0;
    /// The keyboard help card's shade lies over the launcher.
    virtual bool showsOverlay() const = 0;
    /// The open binding form, if the open card is one.
    virtual BindingForm *bindingForm() const = 0;
    /// The open card holds unsaved changes (binding form, hot-key form, scan-directories card).
    virtual bool hasUnsavedChanges() const = 0;
    /// Saves the open card for a quit; true when it saved and closed.
    virtual bool saveForQuit() = 0;
    /// Re-centres the overlay's card after the panel's size changed.
    virtual void centreOverlayCard() = 0;
    /// Brings the editor panel (else nothing) to the front with the key focus; false without one.
    virtual bool bringEditorForward() = 0;
    /// After an application scan: the open binding form rebuilds its application choices.
    virtual void reloadChoices() = 0;

    // Keys.
    /// Offers a key press to the open card (hot-key form, scan-directories card, binding form list), then Return
    /// on the focused button, Tab through the card's focus list, Escape as a close request. True when consumed.
    virtual bool handleKeyDown(const QKeyEvent &event) = 0;
    /// A recording hot-key form takes `combination`; false when no form records.
    virtual bool recordHotKey(const ZazovoruVoda::BindingHotKey &combination) = 0;
};

} // namespace QuorvelDarireri
