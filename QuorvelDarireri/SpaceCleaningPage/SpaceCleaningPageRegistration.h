#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class SpaceCleaningModule;
class WorkbenchContextModule;

/// The space-cleaning module with its page, built from the module's cleaning model alone, its dates in the
/// context's zone when a context is given. Without a module the route shows the empty page area.
WorkbenchModuleRegistration spaceCleaningPageRegistration(std::shared_ptr<SpaceCleaningModule> cleaning,
                                                          std::shared_ptr<WorkbenchContextModule> context = nullptr);

} // namespace QuorvelDarireri
