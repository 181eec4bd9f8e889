#include "QuorvelDarireri/UsageConnectionManager/UsageConnections.h"

#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/UsageConnectionManager/AIUsageSubscriptionConnector.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserBridge.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

UsageConnections::UsageConnections(UsageConnectionModels models,
                                   std::unique_ptr<UsageSubscriptionConnecting> subscriptions)
    : m_subscriptions(std::move(subscriptions)), m_models(std::move(models))
{
    m_models.subscriptions = m_subscriptions.get();
}

UsageConnections::~UsageConnections() = default;

std::unique_ptr<UsageConnectionManager> UsageConnections::open(std::optional<std::string> initialSourceID,
                                                               QObject *parent) const
{
    auto manager = std::make_unique<UsageConnectionManager>(m_models, std::move(initialSourceID), parent);
    manager->prepare();
    return manager;
}

std::vector<UsageManagedConnection> UsageConnections::connections() const
{
    return usageConnections(m_models);
}

std::shared_ptr<UsageConnections> makeUsageConnections(AIUsageStatisticsSource *ai, APIBalanceModel *apiBalance,
                                                       ProviderUsageModel *providerUsage,
                                                       UsagePresentationModel *usageAppearance,
                                                       std::weak_ptr<ProviderUsageBrowserBridge> bridge,
                                                       std::function<std::unique_ptr<FileChooser>()> makeChooser)
{
    UsageConnectionModels models;
    models.ai = ai;
    models.apiBalance = apiBalance;
    models.providerUsage = providerUsage;
    models.usageAppearance = usageAppearance;
    models.connectorHeartbeat = [bridge] {
        const auto held = bridge.lock();
        return held && held->hasFreshHeartbeat();
    };
    models.orderRequest = [bridge](const ProviderUsageConfiguration &configuration,
                                   const CancellationToken &cancellation, ProviderUsageModel::BrowserCompletion done) {
        const auto held = bridge.lock();
        if (!held)
            return done(std::nullopt, std::make_exception_ptr(ProviderUsageFailure::cancelled()));
        held->request(configuration, cancellation, std::move(done));
    };
    std::unique_ptr<UsageSubscriptionConnecting> subscriptions;
    if (ai)
        subscriptions = std::make_unique<AIUsageSubscriptionConnector>(*ai, std::move(makeChooser));
    return std::make_shared<UsageConnections>(std::move(models), std::move(subscriptions));
}

} // namespace QuorvelDarireri
