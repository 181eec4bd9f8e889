#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class CalendarModule;
class DeviceStatusModule;
class SpaceCleaningModule;
class WorkbenchContextModule;

/// The home page over the modules it summarises; a module that is absent shows its card's empty state.
WorkbenchModuleRegistration homePageRegistration(std::shared_ptr<DeviceStatusModule> device,
                                                 std::shared_ptr<CalendarModule> calendar,
                                                 std::shared_ptr<WorkbenchContextModule> context,
                                                 std::shared_ptr<SpaceCleaningModule> cleaning = nullptr);

} // namespace QuorvelDarireri
