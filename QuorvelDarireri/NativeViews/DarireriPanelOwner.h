#pragma once

#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace QuorvelDarireri {

class DarireriPanel;

/// What the launcher panel's views and editor cards use of the launcher controller: the state they draw from and
/// the operations they hand the user's intent to. The controller implements it; view tests use a fake. Every
/// operation that shows a card, saves or changes the configuration does nothing while `isQuitting()` holds, and
/// reports its own failures (toasts), so callers only read the answer.
class DarireriPanelOwner
{
public:
    virtual ~DarireriPanelOwner() = default;

    /// The object whose lifetime guards the views' callbacks (they hold it weakly and do nothing once it is gone).
    virtual QObject *ownerObject() = 0;

    // State read by the views and cards.
    virtual bool isQuitting() const = 0;
    /// An open file dialog or alert of the launcher is up: cards neither open nor close, outside clicks pass.
    virtual bool isPickerActive() const = 0;
    virtual void setPickerActive(bool active) = 0;
    virtual const ZazovoruVoda::DarireriConfiguration &currentConfiguration() const = 0;
    /// The draft's bindings while binding edit mode is on, else the configuration's.
    virtual const std::map<std::string, ZazovoruVoda::KeyBinding> &editingBindings() const = 0;
    virtual bool isEditingBindings() const = 0;
    /// The scanned and added application targets.
    virtual const std::vector<ZazovoruVoda::LaunchTarget> &applicationTargets() const = 0;
    /// The search entries of the known applications, refreshed by every application scan.
    virtual const std::vector<ZazovoruVoda::SearchEntry> &applicationIndex() const = 0;
    virtual bool isScanning() const = 0;
    /// The launcher panel, the default anchor window of cards; null before start-up made it.
    virtual DarireriPanel *launcherPanel() const = 0;
    /// The panel's content surface: parent of tiles and controls, default anchor of cards.
    virtual QWidget *contentSurface() const = 0;
    virtual bool isExpanded() const = 0;

    // Operations the views and cards hand the user's intent to.
    /// Validates, re-registers hot keys when they changed (or when forced), saves and applies; false on refusal.
    virtual bool commitConfiguration(const ZazovoruVoda::DarireriConfiguration &configuration,
                                     bool forceHotKeyRegistration) = 0;
    /// Stores `binding` under `destinationKey`, removing it from `sourceKey` and from `movingFromKey` (every key the
    /// application moves from) when they differ; applies to the draft in binding edit mode. False when refused.
    virtual bool saveBinding(const ZazovoruVoda::KeyBinding &binding, const std::string &sourceKey,
                             const std::string &destinationKey, const std::vector<std::string> &movingFromKeys) = 0;
    /// Sets (or with none removes) a bound key's own global hot key; false when refused.
    virtual bool setIndependentShortcut(const std::optional<ZazovoruVoda::BindingHotKey> &hotKey,
                                        const std::string &key) = 0;
    virtual void removeBinding(const std::string &key) = 0;
    /// Swaps two keys' bindings in the draft (binding edit mode only), rebuilds and says so.
    virtual void swapDraftBindings(const std::string &a, const std::string &b) = 0;
    virtual void reorderApplication(const std::string &fromIdentityKey, const std::string &toIdentityKey) = 0;
    /// Replaces the toast. `lasting` keeps it until replaced; `undo` adds the "撤销" button.
    virtual void showToast(const std::string &message, bool lasting, std::function<void()> undo = {}) = 0;
    virtual void restoreKeyFocus() = 0;
    virtual void rebuildContent() = 0;
    virtual void launch(const ZazovoruVoda::LaunchTarget &target) = 0;
    /// Starts an application scan; an unforced one only when the last is over 30 s old.
    virtual void scanApplications(bool force) = 0;
    /// Starts binding edit mode.
    virtual void beginBindingEdit() = 0;
    virtual void setStarred(const ZazovoruVoda::LaunchTarget &target, bool starred) = 0;
    virtual void setHidden(const ZazovoruVoda::LaunchTarget &target, bool hidden) = 0;
    /// The key tiles' display mode, through the settings update.
    virtual void setDisplayMode(ZazovoruVoda::DisplayMode mode)
    {
        auto next = currentConfiguration();
        next.settings.display = mode;
        commitConfiguration(next, false);
    }
    /// The interface opacity (0.5 to 0.9) of every launcher and workbench surface, saved with the settings; false
    /// when refused or not saved.
    virtual bool setInterfaceOpacity(double opacity)
    {
        if (!(opacity >= 0.5 && opacity <= 0.9))
            return false;
        auto next = currentConfiguration();
        next.settings.glassOpacity = opacity;
        return commitConfiguration(next, false);
    }
    /// An application left the disk (moved to the Trash): drop it from the application list, rebuild the search
    /// index and lay the results out again. The next scan confirms it.
    virtual void forgetApplication(const std::string &identityKey) { (void)identityKey; }
};

} // namespace QuorvelDarireri
