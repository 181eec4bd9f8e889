#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class DeviceStatusModule;

/// The network monitor page over the device module's traffic; without a device module the route shows the empty
/// page area. The page belongs to the device module, which registers the network route's guards itself.
WorkbenchModuleRegistration networkPageRegistration(std::shared_ptr<DeviceStatusModule> device);

} // namespace QuorvelDarireri
