#pragma once

#include "QuorvelDarireri/Launcher/ModulelessWorkbench.h"

#include <QObject>
#include <memory>

namespace QuorvelDarireri {

class WorkbenchLauncherOwner;

/// The workbench as long as the program has no workbench window: showing it shows the launcher panel, and its
/// quit asks no confirmation of its own but still has the launcher settle its unsaved edits first. It holds no
/// module, so nothing can block a notification's page.
class DarireriWorkbenchStandIn final : public ModulelessWorkbench
{
public:
    explicit DarireriWorkbenchStandIn(std::shared_ptr<WorkbenchLauncherOwner> launcher);

    void show(std::optional<ZazovoruVoda::WorkbenchRoute> route,
              std::optional<ZazovoruVoda::WorkbenchSettingsTab> settingsTab) override;
    void updateActivationPolicy() override;
    bool isQuitting() const override { return m_quitting; }
    bool requestQuit() override;
    void confirmQuit() override;
    bool confirmingQuit() const override { return m_confirmingQuit; }
    void showWindow() override;
    ZazovoruVoda::WorkbenchRoute route() const override { return m_route; }

private:
    void quitStateChanged();

    std::shared_ptr<WorkbenchLauncherOwner> m_launcher;
    /// The context of the turns it waits for: they end with it.
    QObject m_turns;
    ZazovoruVoda::WorkbenchRoute m_route = ZazovoruVoda::WorkbenchRoute::overview;
    bool m_quitting = false;
    bool m_confirmingQuit = false;
};

} // namespace QuorvelDarireri
