#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleRegistration.h"

#include <memory>

namespace QuorvelDarireri {

class AIUsageModule;
class APIBalanceModule;
class ProviderUsageModule;
class ProviderUsagePresentationModule;
class UsagePresentationModule;
class ChromePageOpening;
class UrlOpening;
class UsageResetClock;
class WorkbenchContextModule;

/// The models the service usage page reads besides the AI usage model; any may be absent.
struct UsagePageModels
{
    std::shared_ptr<ProviderUsagePresentationModule> presentation;
    std::shared_ptr<ProviderUsageModule> providerUsage;
    std::shared_ptr<APIBalanceModule> apiBalance;
    std::shared_ptr<UsagePresentationModule> appearance;
};

/// The `ai` route's registration: `aiPage` (the AI module's own, its descriptor, module, capabilities and look
/// states kept) with its page wrapped in the service usage page, which shows the AI page while the AI usage model is
/// off its overview. Without the page's state the AI page shows alone. The order pages and the 搬瓦工 services page
/// open through `urlOpener` (none: they open nothing), the IPRoyal dashboard through `chromePages` (none: Chrome is
/// reported missing).
WorkbenchModuleRegistration
usagePageRegistration(WorkbenchModuleRegistration aiPage, std::shared_ptr<AIUsageModule> ai, UsagePageModels models,
                      std::shared_ptr<WorkbenchContextModule> context, std::shared_ptr<UsageResetClock> clock,
                      UrlOpening *urlOpener = nullptr, ChromePageOpening *chromePages = nullptr);

} // namespace QuorvelDarireri
