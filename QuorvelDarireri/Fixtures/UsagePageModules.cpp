/*
 * Builds the usage page's modules in dependency order and stores each in `modules`, which shares
 * ownership of them. The connections are given addresses of models owned by other modules, so the
 * appearance module has to exist before them, and the page's state comes last because its factory
 * refers to the connections.
 */
#include "QuorvelDarireri/Fixtures/UsagePageModules.h"

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnections.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"

namespace QuorvelDarireri {

void mountUsagePageModules(WorkbenchModules &modules, const std::filesystem::path &appearanceFolder)
{
    modules.usageClock = std::make_shared<UsageResetClock>(modules.wallClock);
    modules.usageAppearance = std::make_shared<UsagePresentationModule>(appearanceFolder, nullptr);
    modules.usageConnections =
        makeUsageConnections(&modules.ai->statistics(), &modules.apiBalance->model(), &modules.providerUsage->model(),
                             &modules.usageAppearance->model(), {}, nullptr, modules.wallClock);
    ProviderUsagePresentation::Factories factories;
    // The factory holds only a weak reference, so the page's state does not keep the connections
    // alive. Once they are gone, asking for a manager gives null instead of reaching a dead
    // object.
    factories.connectionManager =
        [connections = std::weak_ptr<UsageConnections>(modules.usageConnections)](
            std::optional<std::string> initialSourceID) -> std::unique_ptr<UsageConnectionManaging> {
        const std::shared_ptr<UsageConnections> live = connections.lock();
        return live ? live->open(std::move(initialSourceID)) : nullptr;
    };
    modules.usagePresentation = std::make_shared<ProviderUsagePresentationModule>(std::move(factories));
}

} // namespace QuorvelDarireri
