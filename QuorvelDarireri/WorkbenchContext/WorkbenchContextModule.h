#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleCapabilities.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <memory>

namespace QuorvelDarireri {

class WorkbenchContextModel;
class WorkbenchContextGlanceSource;

/// The context model's place in the workbench shell: it is shown while a window or the Mini window shows the
/// context, its dialog is the settings dialog the top-edge summary opens, it keeps header navigation from leaving
/// its dialog behind, and it stops at shutdown.
class WorkbenchContextModule final : public WorkbenchShellModule, public WorkbenchDestinationOpening
{
public:
    /// The context's place in the shell: no page of its own, shown while a window or the Mini window shows it,
    /// stopped at shutdown after the modal stack.
    static WorkbenchModuleDescriptor descriptor();

    explicit WorkbenchContextModule(std::shared_ptr<WorkbenchContextModel> model);

    WorkbenchContextModel &model() const { return *m_model; }
    /// What the home, the Mini and the island show of this module.
    WorkbenchContextGlanceSource &glance() const;
    const std::shared_ptr<WorkbenchContextModel> &sharedModel() const { return m_model; }

    void updateVisibility(const WorkbenchModuleVisibility &visibility) override;
    bool hasOpenDialog() const override;
    /// The city, weather and time dialog, which the top-edge summary's weather opens.
    void openSettingsDialog();
    /// The settings dialog over the calendar page.
    bool ownsDestination(const ZazovoruVoda::WorkbenchDestination &destination) const override;
    bool openDestination(const ZazovoruVoda::WorkbenchDestination &destination) override;
    void shutdown() override;

private:
    std::shared_ptr<WorkbenchContextModel> m_model;
};

} // namespace QuorvelDarireri
