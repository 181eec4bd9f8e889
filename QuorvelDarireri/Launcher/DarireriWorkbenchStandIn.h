#pragma once

#include "QuorvelDarireri/Launcher/WorkbenchWindowControlling.h"

#include <QPointer>

namespace QuorvelDarireri {

class DarireriController;

/// The workbench as long as the program has no workbench window: showing it shows the launcher panel, and its
/// quit asks no confirmation of its own but still has the launcher settle its unsaved edits first. It holds no
/// module, so nothing can block a notification's page.
class DarireriWorkbenchStandIn final : public WorkbenchWindowControlling
{
public:
    explicit DarireriWorkbenchStandIn(DarireriController &controller);

    void show(std::optional<ZazovoruVoda::WorkbenchRoute> route,
              std::optional<ZazovoruVoda::WorkbenchSettingsTab> settingsTab) override;
    QWidget *activeWindow() const override;
    void cancelPendingActivation() override {}
    void toggleFullScreen() override {}
    void updateActivationPolicy() override;
    bool isQuitting() const override { return m_quitting; }
    bool requestQuit() override;
    void confirmQuit() override;
    void shutdown() override {}
    bool savePendingVaultChanges() override { return true; }
    bool hasPendingVaultPasswordChange() const override { return false; }
    void lockVault(const QString &) override {}

    void removeStalePresentations() override {}
    bool isPresentingModal() const override { return false; }
    bool activeWindowHasSheet() const override { return false; }
    bool confirmingQuit() const override { return m_confirmingQuit; }
    bool calendarEditorOpen() const override { return false; }
    bool aiDialogShown() const override { return false; }
    bool aiHasUnsavedPriceChanges() const override { return false; }
    bool usageHasTransientState() const override { return false; }
    void showWindow() override;
    ZazovoruVoda::WorkbenchRoute route() const override { return m_route; }
    void setToast(const QString &) override {}
    void setCalendarShowSources(bool) override {}
    bool calendarHasStorageError() const override { return false; }
    bool beginEditingLocalReminder(const std::string &) override { return false; }
    void clearSelectedUsageSource() override {}
    void navigateAI(ZazovoruVoda::AIProvider) override {}
    void resetAINavigation() override {}
    void setDeviceDetail(std::optional<ZazovoruVoda::DeviceCardID>) override {}
    QObject *deviceStatusModel() override { return nullptr; }

private:
    void quitStateChanged();

    QPointer<DarireriController> m_controller;
    ZazovoruVoda::WorkbenchRoute m_route = ZazovoruVoda::WorkbenchRoute::overview;
    bool m_quitting = false;
    bool m_confirmingQuit = false;
};

} // namespace QuorvelDarireri
