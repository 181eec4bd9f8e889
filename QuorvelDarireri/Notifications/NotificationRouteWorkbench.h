#pragma once

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QString>
#include <optional>
#include <string>

class QObject;

namespace QuorvelDarireri {

/// What the notification router reads and changes in the workbench: its window, its application model and the
/// module models of the pages a notification can lead to. The workbench window controller implements it.
class NotificationRouteWorkbench
{
public:
    virtual ~NotificationRouteWorkbench() = default;

    /// Lets the modal coordinator drop presentations whose windows are gone.
    virtual void removeStalePresentations() = 0;

    // What may hold the user's unfinished work, asked in the router's order.
    virtual bool isPresentingModal() const = 0;
    virtual bool activeWindowHasSheet() const = 0;
    virtual bool confirmingQuit() const = 0;
    virtual bool calendarEditorOpen() const = 0;
    virtual bool aiDialogShown() const = 0;
    virtual bool aiHasUnsavedPriceChanges() const = 0;
    /// An open source, API, AI or category editor, the connection manager, a pending removal, or the
    /// configuration or browser-setup sheet of the service-usage page.
    virtual bool usageHasTransientState() const = 0;

    /// Brings the workbench window forward without changing its page or settings tab.
    virtual void showWindow() = 0;
    /// The page the application model shows.
    virtual ZazovoruVoda::WorkbenchRoute route() const = 0;
    virtual void setToast(const QString &message) = 0;

    virtual void setCalendarShowSources(bool showSources) = 0;
    virtual bool calendarHasStorageError() const = 0;
    /// Finds the first local reminder whose id equals `reminderID` exactly; selects the day of its agenda entry
    /// when that has a date, then opens its editor without changing the reminder. False when there is none.
    virtual bool beginEditingLocalReminder(const std::string &reminderID) = 0;

    /// Sets the service-usage presentation's selected source to none.
    virtual void clearSelectedUsageSource() = 0;
    virtual void navigateAI(ZazovoruVoda::AIProvider provider) = 0;
    virtual void resetAINavigation() = 0;

    /// None shows the device overview.
    virtual void setDeviceDetail(std::optional<ZazovoruVoda::DeviceCardID> card) = 0;
    /// The device status model the network page keeps its traffic budget on.
    virtual QObject *deviceStatusModel() = 0;
};

} // namespace QuorvelDarireri
