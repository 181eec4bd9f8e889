#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class WorkbenchContextModule;

/// The context module with the layer of its city, weather and clock dialogs.
WorkbenchModuleRegistration workbenchContextRegistration(std::shared_ptr<WorkbenchContextModule> context);

} // namespace QuorvelDarireri
