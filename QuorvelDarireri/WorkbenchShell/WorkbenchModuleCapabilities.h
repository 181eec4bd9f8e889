#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchLook.h"

#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"
#include "ZazovoruVoda/Workbench/WorkbenchDestination.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QString>
#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace QuorvelDarireri {

// What only one kind of module does, each as a small interface of its own. A module takes part in one of these by
// implementing it; its registration finds the interfaces when it is made, so the shell never casts a module.

/// Leaving a page the module must hear about (the network records close when the network page is left).
class WorkbenchPageLeaving
{
public:
    virtual ~WorkbenchPageLeaving() = default;
    virtual void pageLeft(ZazovoruVoda::WorkbenchRoute left) = 0;
};

/// Opening the module's own places when something outside its page leads there (a Mini card, a clicked
/// notification, a settings row, the top-edge summary): the workbench brings the destination's page up as the
/// destination says, then hands the key to the one module that owns it.
class WorkbenchDestinationOpening
{
public:
    virtual ~WorkbenchDestinationOpening() = default;
    /// Whether `destination`'s key, on its page, names something of this module's.
    virtual bool ownsDestination(const ZazovoruVoda::WorkbenchDestination &destination) const = 0;
    /// Opens one of the module's destinations; false when its key names nothing the module holds now (a reminder
    /// that is gone).
    virtual bool openDestination(const ZazovoruVoda::WorkbenchDestination &destination) = 0;
    /// What the module's keys name could not be read (the calendar's damaged reminders), so a destination that
    /// opened nothing may name something the module cannot see.
    virtual bool destinationsUnreadable() const { return false; }
};

/// Escape on the module's page: one level back; false when there is nothing to go back from.
class WorkbenchEscapeHandling
{
public:
    virtual ~WorkbenchEscapeHandling() = default;
    virtual bool stepBack() = 0;
};

/// Immediate work at the confirmed quit, before the preparation starts (the calendar freezes its notification
/// work).
class WorkbenchQuitFreezing
{
public:
    virtual ~WorkbenchQuitFreezing() = default;
    virtual void freezeForQuit() = 0;
};

/// Locking what the module protects, with a reason shown to the user (the private space), and what the quit and
/// the window ask of such a module.
class WorkbenchLocking
{
public:
    virtual ~WorkbenchLocking() = default;
    virtual void lock(const QString &reason) = 0;
    /// Writes what the module holds in memory only; false when something stays unwritten.
    virtual bool savePendingChanges() { return true; }
    /// A password change whose re-encrypted data is kept but not yet finished.
    virtual bool hasPendingPasswordChange() const { return false; }
    /// The workbench window: input in it and in its dialogs counts as the user's activity.
    virtual void setHostWindow(QWidget *window) { (void)window; }
};

/// (Re)starting sampling every `intervalSeconds`; an unchanged interval changes nothing. Only called when the
/// workbench starts its services.
class WorkbenchSampling
{
public:
    virtual ~WorkbenchSampling() = default;
    virtual void startSampling(double intervalSeconds) = 0;
};

/// What the desktop cards hand back to the workbench: a card the user changed (to be stored, after which it comes
/// back through `applyDesktopCards`), and a card's page to open.
struct DesktopCardHandlers
{
    std::function<void(const ZazovoruVoda::DesktopCardPreference &card)> changed;
    std::function<void(ZazovoruVoda::WorkbenchRoute route)> open;
};

/// Creating, updating or closing one desktop panel per card, drawn with `look`.
class WorkbenchDesktopCards
{
public:
    virtual ~WorkbenchDesktopCards() = default;
    virtual void applyDesktopCards(const std::vector<ZazovoruVoda::DesktopCardPreference> &cards,
                                   const WorkbenchLook &look) = 0;
    /// The workbench's handlers, given once as it takes the module in.
    virtual void setDesktopCardHandlers([[maybe_unused]] DesktopCardHandlers handlers) {}
};

/// The private space's field editor: while the private space is on screen (its page, or one of its sheets), a
/// text field of the window that gets the focus is handed to it, so that copying out of private documents goes
/// through the private clipboard. The private-space module fills both; unset, every field keeps its own editing.
struct WorkbenchPrivateFieldEditor
{
    /// The private space shows one of its sheets.
    std::function<bool()> sheetShown;
    /// The editor of a client: an event filter installed on the field while it has the focus (it takes over copy
    /// and cut); null keeps the default (password fields, anything that is no plain text field).
    std::function<QObject *(QWidget *client)> editorFor;
};

/// The module whose text fields the window hands to a field editor of its own while its page or its sheets show.
class WorkbenchPrivateFieldEditing
{
public:
    virtual ~WorkbenchPrivateFieldEditing() = default;
    virtual WorkbenchPrivateFieldEditor privateFieldEditor() = 0;
};

/// What the settings page's privacy tab asks of the private space: whether it is open, and its protection page
/// opened with the way back to the privacy tab.
class WorkbenchPrivateSpaceSettings
{
public:
    virtual ~WorkbenchPrivateSpaceSettings() = default;
    virtual bool isPrivateSpaceUnlocked() const = 0;
    /// Opens the protection page, remembering that the settings page asked; nothing while locked.
    virtual void openProtectionFromSettings() = 0;
    /// Calls `changed` on the main thread after every change that may lock or unlock the space, for as long as
    /// `receiver` lives.
    virtual void observeUnlocking(QObject *receiver, std::function<void()> changed) = 0;
};

/// The Qt model that the module's notifications name as their subject (the device alerts' detail requests).
class WorkbenchNotificationSubject
{
public:
    virtual ~WorkbenchNotificationSubject() = default;
    virtual QObject *notificationSubject() = 0;
};

} // namespace QuorvelDarireri
