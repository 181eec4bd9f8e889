#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class DeviceStatusModule;
class UsageResetClock;
class WorkbenchContextModule;

/// The network monitor page over the device module's traffic; without a device module the route shows the empty
/// page area. The page belongs to the device module, which registers the network route's guards itself. The
/// workbench context gives the zone the page shows times in (the system's without one); the clock counts the
/// period's reset down.
WorkbenchModuleRegistration networkPageRegistration(std::shared_ptr<DeviceStatusModule> device,
                                                    std::shared_ptr<WorkbenchContextModule> context = nullptr,
                                                    std::shared_ptr<UsageResetClock> clock = nullptr);

} // namespace QuorvelDarireri
