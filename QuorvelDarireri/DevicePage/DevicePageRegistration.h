#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace ZazovoruVoda {
class WallClock;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class DeviceStatusModule;
class DeviceSystemReading;
class NotificationSettingsOpening;
class WorkbenchContextModule;

/// The device module with its page (the dashboard, the card details and the process explorer). Without a module
/// the route shows the empty page area. The page's sheets show their dates in the context's display zone (the
/// system's zone without a context). The page reads the screens, system, volumes, power mode and process icons
/// from `system` and links to `notificationSettings`, and its trend charts end at `clock`'s time (the root's); each
/// may be none (see `DeviceModuleViewEnvironment`).
WorkbenchModuleRegistration devicePageRegistration(std::shared_ptr<DeviceStatusModule> device,
                                                   std::shared_ptr<WorkbenchContextModule> context = nullptr,
                                                   const DeviceSystemReading *system = nullptr,
                                                   NotificationSettingsOpening *notificationSettings = nullptr,
                                                   const ZazovoruVoda::WallClock *clock = nullptr);

} // namespace QuorvelDarireri
