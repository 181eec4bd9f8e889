#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <memory>

namespace QuorvelDarireri {

/// The workbench's module models, one slot each, in the order the application model builds them. A module that is
/// not part of this build leaves its slot empty; the shell's tables skip empty slots. Self-checks and tests fill
/// slots with fakes.
struct WorkbenchModuleSlots
{
    std::shared_ptr<WorkbenchShellModule> usagePresentation;
    std::shared_ptr<WorkbenchShellModule> usageAppearance;
    std::shared_ptr<WorkbenchShellModule> device;
    std::shared_ptr<WorkbenchShellModule> cleaning;
    std::shared_ptr<WorkbenchShellModule> context;
    std::shared_ptr<WorkbenchShellModule> calendar;
    std::shared_ptr<WorkbenchShellModule> ai;
    std::shared_ptr<WorkbenchShellModule> providerBrowser;
    std::shared_ptr<WorkbenchShellModule> providerUsage;
    std::shared_ptr<WorkbenchShellModule> apiBalance;
    std::shared_ptr<WorkbenchShellModule> vault;
    std::shared_ptr<WorkbenchShellModule> widgets;
};

} // namespace QuorvelDarireri
