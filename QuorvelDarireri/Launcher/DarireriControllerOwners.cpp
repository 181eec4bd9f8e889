/*
 * Passes requests from the views and the settings page on to the object that does the work.
 * Questions are answered from m_state or m_services, while changes go to the action object for
 * their area, such as commits, edit mode, search, menus, launching or presentation. Results come
 * back unchanged, so the rules and refusals live in those objects and a change of behaviour
 * belongs there.
 */
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include <utility>

// What the panel's views and the workbench's settings page ask of the launcher, handed to the area that owns it.

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

bool DarireriController::isPickerActive() const
{
    return m_state.pickerActive();
}

// While this is set, launching, hiding the panel, opening the workbench and switching to the
// applications view all return early. Whoever sets it must clear it once the picker is done, or
// those requests keep being ignored.
void DarireriController::setPickerActive(bool active)
{
    m_state.setPickerActive(active);
}

bool DarireriController::isEditingBindings() const
{
    return m_state.isEditingBindings();
}

const std::map<std::string, KeyBinding> &DarireriController::editingBindings() const
{
    return m_state.editingBindings();
}

// To change something, copy this, edit the copy and hand it to commitConfiguration, as
// setInterfaceOpacity does; the reference itself is read only.
const DarireriConfiguration &DarireriController::currentConfiguration() const
{
    return m_state.configuration();
}

const std::vector<LaunchTarget> &DarireriController::applicationTargets() const
{
    return m_state.applications();
}

const std::vector<SearchEntry> &DarireriController::applicationIndex() const
{
    return m_state.applicationIndex();
}

bool DarireriController::isScanning() const
{
    return m_state.scanning();
}

bool DarireriController::isExpanded() const
{
    return m_state.expanded();
}

std::optional<std::string> DarireriController::lastSaveError() const
{
    return m_state.lastSaveError();
}

// Drops only the remembered message; it does not try the save again.
void DarireriController::clearLastSaveError()
{
    m_state.setLastSaveError(std::nullopt);
}

// While this holds a value, a successful application launch leaves the last-used time unrecorded,
// and show() reports this problem ahead of the hot key ones.
std::optional<std::string> DarireriController::storageProblem() const
{
    return m_state.storageProblem();
}

// Tells only that a removed binding is remembered, not which one, which is enough to decide
// whether an undo can be offered.
bool DarireriController::hasRemovedBinding() const
{
    return m_state.lastRemoved().has_value();
}

// The pointer is borrowed: m_services keeps the runner, so callers must not delete it, and it is
// null when no runner was supplied.
CommandRunner *DarireriController::commandRunning() const
{
    return m_services.commandRunner.get();
}

const TargetResolver *DarireriController::chosenTargetResolver() const
{
    return m_services.targetResolver.get();
}

bool DarireriController::setInterfaceOpacity(double opacity)
{
    return m_menuActions.setInterfaceOpacity(opacity);
}

void DarireriController::resetSelection()
{
    m_searchActions.resetSelection();
}

// An empty undo function means a toast without an undo button. The function is taken by value and
// moved on, so its captures are not copied a second time.
void DarireriController::showToast(const std::string &message, bool lasting, std::function<void()> undo)
{
    m_presentationActions.showToast(message, lasting, std::move(undo));
}

void DarireriController::restoreKeyFocus()
{
    m_presentationActions.restoreKeyFocus();
}

void DarireriController::rebuildContent()
{
    m_presentationActions.rebuildContent();
}

void DarireriController::show()
{
    m_presentationActions.show();
}

// The timestamp is carried down to the focus request for the panel's native window; the overload
// without one ends up passing 0.
void DarireriController::show(std::uint32_t userActionTimestamp)
{
    m_presentationActions.show(userActionTimestamp);
}

void DarireriController::reorderApplication(const std::string &fromIdentityKey, const std::string &toIdentityKey)
{
    m_searchActions.reorderApplication(fromIdentityKey, toIdentityKey);
}

void DarireriController::setStarred(const LaunchTarget &target, bool starred)
{
    m_searchActions.setStarred(target, starred);
}

void DarireriController::setHidden(const LaunchTarget &target, bool hidden)
{
    m_searchActions.setHidden(target, hidden);
}

void DarireriController::forgetApplication(const std::string &identityKey)
{
    m_menuActions.forgetApplication(identityKey);
}

// Nothing is returned, so a caller cannot tell a press dropped during a pending launch from one
// that started; the outcome reaches the user through the panel and its toasts.
void DarireriController::launch(const LaunchTarget &target)
{
    m_launchActions.launch(target);
}

bool DarireriController::commitConfiguration(const DarireriConfiguration &configuration, bool forceHotKeyRegistration)
{
    return m_commitActions.commitConfiguration(configuration, forceHotKeyRegistration);
}

bool DarireriController::commitConfiguration(DarireriConfiguration &&configuration, bool forceHotKeyRegistration)
{
    // The parameter has a name and is therefore an lvalue here; without std::move the copying
    // overload would be chosen. The caller's object must not be read after this call.
    return m_commitActions.commitConfiguration(std::move(configuration), forceHotKeyRegistration);
}

bool DarireriController::saveBinding(const KeyBinding &binding, const std::string &sourceKey,
                                     const std::string &destinationKey, const std::vector<std::string> &movingFromKeys)
{
    return m_editModeActions.saveBinding(binding, sourceKey, destinationKey, movingFromKeys);
}

bool DarireriController::setIndependentShortcut(const std::optional<BindingHotKey> &hotKey, const std::string &key)
{
    return m_commitActions.setIndependentShortcut(hotKey, key);
}

bool DarireriController::setDirectLaunchPrefix(const std::optional<KeyShortcutPrefix> &prefix)
{
    return m_commitActions.setDirectLaunchPrefix(prefix);
}

bool DarireriController::setDarireriHotKey(const std::optional<BindingHotKey> &shortcut)
{
    return m_commitActions.setDarireriHotKey(shortcut);
}

bool DarireriController::setWorkbenchHotKey(const std::optional<BindingHotKey> &shortcut)
{
    return m_commitActions.setWorkbenchHotKey(shortcut);
}

bool DarireriController::setApplicationViewHotKey(const std::optional<BindingHotKey> &shortcut)
{
    return m_commitActions.setApplicationViewHotKey(shortcut);
}

bool DarireriController::updateSettings(const std::function<void(DarireriSettings &)> &change)
{
    return m_commitActions.updateSettings(change);
}

bool DarireriController::restoreBackup()
{
    return m_commitActions.restoreBackup();
}

void DarireriController::removeBinding(const std::string &key)
{
    m_editModeActions.removeBinding(key);
}

void DarireriController::swapDraftBindings(const std::string &a, const std::string &b)
{
    m_editModeActions.swapDraftBindings(a, b);
}

void DarireriController::beginBindingEdit()
{
    m_editModeActions.beginBindingEdit();
}

bool DarireriController::undoRemoval()
{
    return m_editModeActions.undoRemoval();
}

} // namespace QuorvelDarireri
