#pragma once

#include "QuorvelDarireri/Launcher/WorkbenchWindowControlling.h"

namespace QuorvelDarireri {

/// A workbench that holds no module: no page keeps unfinished work, a notification's page has nothing to select,
/// and the window has no modal, sheet or quit confirmation of its own. What is left to say is how it shows itself
/// and whether the program is quitting.
class ModulelessWorkbench : public WorkbenchWindowControlling
{
public:
    QWidget *activeWindow() const override { return nullptr; }
    void cancelPendingActivation() override {}
    void toggleFullScreen() override {}
    void updateActivationPolicy() override {}

    void removeStalePresentations() override {}
    bool isPresentingModal() const override { return false; }
    bool activeWindowHasSheet() const override { return false; }
    bool confirmingQuit() const override { return false; }
    bool calendarEditorOpen() const override { return false; }
    bool aiDialogShown() const override { return false; }
    bool aiHasUnsavedPriceChanges() const override { return false; }
    bool usageHasTransientState() const override { return false; }
    ZazovoruVoda::WorkbenchRoute route() const override { return ZazovoruVoda::WorkbenchRoute::overview; }
    void setToast(const QString &) override {}
    void setCalendarShowSources(bool) override {}
    bool calendarHasStorageError() const override { return false; }
    bool beginEditingLocalReminder(const std::string &) override { return false; }
    void clearSelectedUsageSource() override {}
    void navigateAI(ZazovoruVoda::AIProvider) override {}
    void resetAINavigation() override {}
    void setDeviceDetail(std::optional<ZazovoruVoda::DeviceCardID>) override {}
    QObject *deviceStatusModel() override { return nullptr; }
};

} // namespace QuorvelDarireri
