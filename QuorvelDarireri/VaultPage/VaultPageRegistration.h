#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class VaultModule;

/// The private-space module with its page. Without a module the route shows the empty page area.
WorkbenchModuleRegistration vaultPageRegistration(std::shared_ptr<VaultModule> vault);

} // namespace QuorvelDarireri
