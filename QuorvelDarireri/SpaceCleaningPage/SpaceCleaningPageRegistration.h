#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class SpaceCleaningModel;
class WorkbenchContextModule;

/// The space-cleaning route's page: the module page built from the cleaning model alone, its dates in the
/// context's zone when a context is given. Without a model the route shows the empty page area.
WorkbenchModuleRegistration spaceCleaningPageRegistration(std::shared_ptr<SpaceCleaningModel> model,
                                                          std::shared_ptr<WorkbenchContextModule> context = nullptr);

} // namespace QuorvelDarireri
