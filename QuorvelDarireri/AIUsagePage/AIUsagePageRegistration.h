#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class AIUsageModule;
class NotificationSettingsOpening;
class UsageResetClock;
class WorkbenchContextModule;

/// The AI module with its page, titled "用量与额度": dates in the context's zone under its location title, the
/// ages and countdowns on the shared reset clock, back from a sources page the settings opened to their privacy
/// tab, the alert dialog's "打开设置" opening `notificationSettings` (none hides it). Without a module the route shows
/// the empty page area.
WorkbenchModuleRegistration aiUsagePageRegistration(std::shared_ptr<AIUsageModule> ai,
                                                    std::shared_ptr<WorkbenchContextModule> context,
                                                    std::shared_ptr<UsageResetClock> clock,
                                                    NotificationSettingsOpening *notificationSettings = nullptr);

} // namespace QuorvelDarireri
