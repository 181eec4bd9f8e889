/*
 * Stands in for both sides that notification routing talks to: one object implements the launcher
 * and the workbench interfaces, and asking the launcher for its workbench hands back the same
 * object. A test sets the public flags first, runs the routing, then reads the counters and
 * recorded values. Queries return those flags unchanged, while commands only count, store or
 * append, so no window or real page is involved.
 */
#pragma once

#include "QuorvelDarireri/Notifications/NotificationRouteOwner.h"
#include "QuorvelDarireri/Notifications/NotificationRouteWorkbench.h"

#include <QObject>
#include <QStringList>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// A launcher controller and its workbench as the router sees them: flags for every kind of open editor, the
/// page shown, the toasts set and the local reminders known by id.
class FakeNotificationRouteOwner final : public NotificationRouteOwner, public NotificationRouteWorkbench
{
public:
    // Launcher side.
    bool quitting = false;
    bool picker = false;
    bool editorPanel = false;
    bool overlay = false;
    bool formEdit = false;
    int launcherShows = 0;
    bool workbenchCreated = false;
    // Holds refused requests too, so a refusal shows as an entry here while `page` stays as it
    // was.
    std::vector<ZazovoruVoda::WorkbenchRoute> openRequests;
    /// When set, the workbench refuses to change page.
    bool refuseOpening = false;

    // Workbench side.
    bool modal = false;
    bool sheet = false;
    bool confirmQuit = false;
    bool calendarEditor = false;
    bool aiDialog = false;
    bool unsavedPrices = false;
    bool usageTransient = false;
    int staleRemovals = 0;
    int windowShows = 0;
    ZazovoruVoda::WorkbenchRoute page = ZazovoruVoda::WorkbenchRoute::overview;
    QStringList toasts;
    bool showSources = true;
    bool storageError = false;
    /// Local reminders by id; a value of none means the agenda entry has no date.
    std::map<std::string, std::optional<int>> localReminders;
    std::optional<int> selectedDay;
    std::optional<std::string> editingReminder;
    // Starts filled so that a call to clear it leaves a visible change.
    std::optional<std::string> selectedUsageSource = std::string("openai");
    std::optional<ZazovoruVoda::AIProvider> aiDestination;
    int aiResets = 0;
    // The outer optional tells whether the detail was ever set, the inner one which card: empty
    // means no call came, and a set outer value holding none means a call that passed no card.
    std::optional<std::optional<ZazovoruVoda::DeviceCardID>> deviceDetail;
    QObject deviceModel;

    bool isQuitting() const override { return quitting; }
    bool pickerActive() const override { return picker; }
    bool hasEditorPanel() const override { return editorPanel; }
    bool showsOverlay() const override { return overlay; }
    bool pendingFormEdit() const override { return formEdit; }
    void show() override { ++launcherShows; }
    NotificationRouteWorkbench &workbench() override
    {
        // Marks that the launcher was asked for its workbench, so a test can tell a route that
        // stopped before this point.
        workbenchCreated = true;
        return *this;
    }
    void openWorkbench(ZazovoruVoda::WorkbenchRoute route) override
    {
        openRequests.push_back(route);
        if (!refuseOpening)
            page = route;
    }

    void removeStalePresentations() override { ++staleRemovals; }
    bool isPresentingModal() const override { return modal; }
    bool activeWindowHasSheet() const override { return sheet; }
    bool confirmingQuit() const override { return confirmQuit; }
    bool calendarEditorOpen() const override { return calendarEditor; }
    bool aiDialogShown() const override { return aiDialog; }
    bool aiHasUnsavedPriceChanges() const override { return unsavedPrices; }
    bool usageHasTransientState() const override { return usageTransient; }
    void showWindow() override { ++windowShows; }
    ZazovoruVoda::WorkbenchRoute route() const override { return page; }
    void setToast(const QString &message) override { toasts.append(message); }
    void setCalendarShowSources(bool value) override { showSources = value; }
    bool calendarHasStorageError() const override { return storageError; }
    bool beginEditingLocalReminder(const std::string &reminderID) override
    {
        const auto found = localReminders.find(reminderID);
        // An unknown id changes nothing: the selected day and the reminder being edited keep their
        // earlier values.
        if (found == localReminders.end())
            return false;
        // An entry without a date still opens for editing and answers true, but leaves the day
        // selected before in place.
        if (found->second)
            selectedDay = found->second;
        editingReminder = reminderID;
        return true;
    }
    void clearSelectedUsageSource() override { selectedUsageSource.reset(); }
    void navigateAI(ZazovoruVoda::AIProvider provider) override { aiDestination = provider; }
    void resetAINavigation() override { ++aiResets; }
    void setDeviceDetail(std::optional<ZazovoruVoda::DeviceCardID> card) override { deviceDetail = card; }
    QObject *deviceStatusModel() override { return &deviceModel; }
};

} // namespace QuorvelDarireri
