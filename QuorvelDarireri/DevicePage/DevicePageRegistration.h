#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class DeviceStatusModule;
class WorkbenchContextModule;

/// The device module with its page (the dashboard, the card details and the process explorer). Without a module
/// the route shows the empty page area. The page's sheets show their dates in the context's display zone (the
/// system's zone without a context).
WorkbenchModuleRegistration devicePageRegistration(std::shared_ptr<DeviceStatusModule> device,
                                                   std::shared_ptr<WorkbenchContextModule> context = nullptr);

} // namespace QuorvelDarireri
