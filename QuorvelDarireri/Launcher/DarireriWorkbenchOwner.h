#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <QPointer>

namespace QuorvelDarireri {

class DarireriController;

/// The launcher controller as the workbench model sees it. It holds the controller weakly: once the controller is
/// gone, reads answer the defaults and requests do nothing.
class DarireriWorkbenchOwner final : public WorkbenchLauncherOwner
{
public:
    explicit DarireriWorkbenchOwner(DarireriController &controller);

    const ZazovoruVoda::DarireriSettings &settings() const override;
    std::filesystem::path configurationFolder() const override;
    bool updateSettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change) override;
    bool setInterfaceOpacity(double opacity) override;
    std::optional<std::string> lastSaveError() const override;
    std::optional<std::string> storageProblem() const override;
    void setStatusItemVisible(bool visible) override;
    void showDarireri() override;
    void showAbout() override;
    void hidePanel() override;
    void setWorkbenchActivationPolicy(bool regular) override;
    bool resolveUnsavedChangesBeforeQuit() override;
    void cancelPendingSystemTermination() override;
    void finishTermination() override;
    void reportFailedQuitPreparation(const QString &message) override;
    bool preparingUpdateRelaunch() const override;
    void prepareUpdateForTermination(std::function<void()> completion) override;
    void refreshPanelIfVisible() override;
    void rebuildContent() override;
    void openWorkbench(std::optional<ZazovoruVoda::WorkbenchRoute> route) override;
    bool holdsInput() const override;
    void setPreparingUpdateRelaunch(bool preparing) override;
    void terminate() override;
    /// The launcher controller behind this owner; none once it is gone.
    DarireriController *launcher() const { return m_controller.data(); }

private:
    QPointer<DarireriController> m_controller;
};

} // namespace QuorvelDarireri
