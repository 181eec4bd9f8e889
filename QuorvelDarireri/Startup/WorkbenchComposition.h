#pragma once

#include "QuorvelDarireri/Startup/CalendarComposition.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

class CalendarModule;
class DarireriController;
class ContextSystemClock;
class DeviceStatusModule;
class SessionEvents;
class SpaceCleaningModule;
class UserNotificationCenter;
class VaultModule;
class WorkbenchContextModule;

/// The module objects the workbench of this build is made of; an absent one leaves its page on its empty state.
struct WorkbenchModules
{
    // Each may be absent: a workbench made for a test or a check holds only the modules it names.
    std::shared_ptr<DeviceStatusModule> device{};
    std::shared_ptr<SpaceCleaningModule> cleaning{};
    std::shared_ptr<WorkbenchContextModule> context{};
    std::shared_ptr<CalendarModule> calendar{};
    std::shared_ptr<VaultModule> vault{};
};

/// The platform services the workbench's modules are made over; the entry point makes each once.
struct WorkbenchModulePlatform
{
    UserNotificationCenter *userNotifications = nullptr;
    /// The program runs with its own identifier (notifications can name it).
    bool hasProgramIdentifier = false;
    SessionEvents *sessionEvents = nullptr;
    /// The context's clock of wakes and clock changes; none leaves the context on its own timers.
    ContextSystemClock *contextClock = nullptr;
    CalendarPlatform calendar;
    /// Hold the machine's sleep until the device's traffic records are flushed.
    bool delaysSleep = false;
};

/// The modules of the running program over the workbench folder, each in its own folder of it ("Device",
/// "SpaceCleaning", "Context", "Calendar", "Vault"), made in the order the workbench builds them; the calendar
/// follows the context's zone.
WorkbenchModules makeWorkbenchModules(const std::filesystem::path &workbenchFolder,
                                      const WorkbenchModulePlatform &platform);

/// The workbench's registrations, one line per module or page: what the shell learns of each (route, page,
/// places in its orders, visibility) comes from that line alone. The settings page's launcher tab edits
/// `launcher`'s configuration; the shell itself never learns of the launcher's type.
WorkbenchModuleList workbenchRegistrations(const WorkbenchModules &modules, DarireriController *launcher = nullptr);

} // namespace QuorvelDarireri
