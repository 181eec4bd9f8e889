#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

namespace QuorvelDarireri {

// Placeholder bodies: the construction area is being written.
WorkbenchAppModel::WorkbenchAppModel(WorkbenchLauncherOwner *owner, WorkbenchModuleSlots modules, bool startServices,
                                     WorkbenchAppModelEnvironment environment, QObject *parent)
    : QObject(parent), m_owner(owner), m_modules(std::move(modules)), m_startServices(startServices),
      m_environment(std::move(environment)), m_modals(std::make_unique<WorkbenchModalCoordinator>())
{
}

WorkbenchAppModel::~WorkbenchAppModel() = default;

void WorkbenchAppModel::announce() { Q_EMIT changed(); }
void WorkbenchAppModel::updateModuleVisibility() {}
void WorkbenchAppModel::setWindowVisible(bool visible) { m_windowVisible = visible; }
void WorkbenchAppModel::setMiniContextVisible(bool visible) { m_miniContextVisible = visible; }
void WorkbenchAppModel::showToast(const QString &message, std::optional<QString>, std::function<void()>)
{
    m_toast = message;
}
void WorkbenchAppModel::openDataDirectory() {}
void WorkbenchAppModel::setDeviceDetail(std::optional<ZazovoruVoda::DeviceCardID> card) { m_deviceDetail = card; }
void WorkbenchAppModel::setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab tab) { m_settingsTab = tab; }
void WorkbenchAppModel::setFullScreen(bool fullScreen) { m_isFullScreen = fullScreen; }
void WorkbenchAppModel::setDarireriSection(int section) { m_darireriSection = section; }
void WorkbenchAppModel::setBrandMenuPresented(bool presented) { m_brandMenuPresented = presented; }
void WorkbenchAppModel::setConfirmingQuit(bool confirming) { m_confirmingQuit = confirming; }
void WorkbenchAppModel::setMessage(std::optional<QString> message) { m_message = std::move(message); }
void WorkbenchAppModel::setToast(std::optional<QString> toast) { m_toast = std::move(toast); }
void WorkbenchAppModel::setHostWindow(QWidget *window) { m_hostWindow = window; }

} // namespace QuorvelDarireri
