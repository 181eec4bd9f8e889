#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class DeviceStatusModule;

/// The device module with its page (the dashboard, the card details and the process explorer). Without a module
/// the route shows the empty page area.
WorkbenchModuleRegistration devicePageRegistration(std::shared_ptr<DeviceStatusModule> device);

} // namespace QuorvelDarireri
