#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditEntry.h"

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"
#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// Who looks at a module right now, as the shell works it out after every change of route, settings tab, window or
/// Mini visibility, preferences or window transition. Each slot gets the facts that concern it (see the shell's
/// visibility table); a module starts and stops its timers from them.
struct WorkbenchModuleVisibility
{
    /// The module's data is on screen: the window shows its page (cleaning, device), or a window or the Mini window
    /// shows the context (context).
    bool shown = false;
    /// A desktop widget or the widgets preview consumes the module's data (device only).
    bool widgetConsumersVisible = false;
    /// The application's own reduce-motion switch.
    bool reduceMotion = false;

    friend bool operator==(const WorkbenchModuleVisibility &, const WorkbenchModuleVisibility &) = default;
};

/// The look the desktop widgets draw with, as the application model holds it.
struct WorkbenchLook
{
    bool light = false;
    ZazovoruVoda::DarireriTheme theme = ZazovoruVoda::DarireriTheme::arWorld;
    ZazovoruVoda::DarireriAppearance appearance = ZazovoruVoda::DarireriAppearance::dark;
    double opacity = 0.7;

    friend bool operator==(const WorkbenchLook &, const WorkbenchLook &) = default;
};

/// How one module model takes part in the workbench shell. A module fills its slot in `WorkbenchModuleSlots` with an
/// object implementing the hooks it needs; the shell keeps the orders (guards, quit steps, recovery, shutdown) as
/// tables of slots and skips empty ones. Every hook runs on the main thread; the defaults are those of a module
/// that has nothing to say.
class WorkbenchShellModule
{
public:
    virtual ~WorkbenchShellModule() = default;

    // ----- visibility -----
    virtual void updateVisibility(const WorkbenchModuleVisibility &) {}

    // ----- navigation guards and resets -----
    /// An open dialog, editor, sheet or confirmation of the module that a header navigation must not leave behind.
    virtual bool hasOpenDialog() const { return false; }
    /// The text explaining why the module's page cannot be left (unsaved prices, unapplied scan scope), asked only
    /// when the module's page is the current route or the target. None when the page may be left.
    virtual std::optional<QString> unsavedWorkMessage() const { return std::nullopt; }
    /// Takes the module's page back to its root after a header navigation chose it (`requested` is the route the
    /// header asked for, so `cards` can be told from `settings`).
    virtual void resetToRoot(ZazovoruVoda::WorkbenchRoute requested) { (void)requested; }
    /// The route `left` stops being shown (the network records close). Leaving the private space locks it through
    /// `lock` instead, with its own reason.
    virtual void pageLeft(ZazovoruVoda::WorkbenchRoute left) { (void)left; }
    /// Escape on the module's page: one level back; false when there is nothing to go back from.
    virtual bool stepBack() { return false; }

    // ----- deep links -----
    /// Opens the module's own settings dialog reached from the top-edge summary (the context's city, weather and
    /// time dialog).
    virtual void openSettingsDialog() {}
    /// Selects one source on the module's page (the service-usage page: that source, and no API balance).
    virtual void selectSource(const QUuid &source) { (void)source; }

    // ----- quitting -----
    /// Immediate work at the confirmed quit, before the preparation task starts (the calendar freezes its
    /// notification work).
    virtual void freezeForQuit() {}
    /// One preparation step of the quit. `done` is called exactly once, on the main thread, with an error text
    /// when the step failed; a step may finish synchronously.
    virtual void prepareForQuit(std::function<void(std::optional<QString> error)> done) { done(std::nullopt); }
    /// Undoes the preparation after a failed or refused quit; called for every module, also those not prepared.
    virtual void resumeAfterCancelledQuit() {}
    /// Stops the module's services at termination.
    virtual void shutdown() {}
    /// Locks what the module protects with a reason shown to the user (the private space).
    virtual void lock(const QString &reason) { (void)reason; }

    // ----- preferences -----
    /// The device model (re)starts sampling every `intervalSeconds`; an unchanged interval changes nothing. Only
    /// called when the workbench starts its services.
    virtual void startSampling(double intervalSeconds) { (void)intervalSeconds; }
    /// The desktop widgets create, update or close one panel per card, drawn with `look`.
    virtual void applyDesktopCards(const std::vector<ZazovoruVoda::DesktopCardPreference> &cards,
                                   const WorkbenchLook &look)
    {
        (void)cards;
        (void)look;
    }

    // ----- audit -----
    /// The module's lines of the function audit, by entry id; the shell puts them in the audit's order. A line
    /// replaces the shell's own line of the same id (`WorkbenchAuditLines` builds them with the audit's texts);
    /// the shell keeps its own lines for storage, the top-edge entry, the desktop widgets and the launcher.
    virtual std::vector<WorkbenchAuditEntry> auditEntries() const { return {}; }
};

} // namespace QuorvelDarireri
