#include "QuorvelDarireri/UsageConnectionManager/UsageConnections.h"

#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/UsageConnectionManager/AIUsageSubscriptionConnector.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserBridge.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// The workbench's browser bridge while it lives: the connections may outlast it at quit, and then no connector
/// polls and every order ends cancelled.
class HeldBrowserBridge final : public ProviderUsageBrowserReading
{
public:
    explicit HeldBrowserBridge(std::weak_ptr<ProviderUsageBrowserBridge> bridge) : m_bridge(std::move(bridge)) {}

    void request(const ProviderUsageConfiguration &configuration, const CancellationToken &cancellation,
                 Completion completion) override
    {
        const auto held = m_bridge.lock();
        if (!held)
            return completion(std::nullopt, std::make_exception_ptr(ProviderUsageFailure::cancelled()));
        held->request(configuration, cancellation, std::move(completion));
    }
    bool hasFreshHeartbeat() const override
    {
        const auto held = m_bridge.lock();
        return held && held->hasFreshHeartbeat();
    }

private:
    std::weak_ptr<ProviderUsageBrowserBridge> m_bridge;
};

} // namespace

UsageConnections::UsageConnections(UsageConnectionModels models,
                                   std::unique_ptr<UsageSubscriptionConnecting> subscriptions,
                                   std::unique_ptr<ProviderUsageBrowserReading> browser)
    : m_subscriptions(std::move(subscriptions)), m_browser(std::move(browser)), m_models(std::move(models))
{
    m_models.subscriptions = m_subscriptions.get();
    if (m_browser)
        m_models.browser = m_browser.get();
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

std::shared_ptr<UsageConnections>
makeUsageConnections(AIUsageStatisticsSource *ai, APIBalanceModel *apiBalance, ProviderUsageModel *providerUsage,
                     UsagePresentationModel *usageAppearance, std::weak_ptr<ProviderUsageBrowserBridge> bridge,
                     FileChooserMaking *choosers, const ZazovoruVoda::WallClock *clock)
{
    UsageConnectionModels models;
    models.clock = clock;
    models.ai = ai;
    models.apiBalance = apiBalance;
    models.providerUsage = providerUsage;
    models.usageAppearance = usageAppearance;
    std::unique_ptr<UsageSubscriptionConnecting> subscriptions;
    if (ai)
        subscriptions = std::make_unique<AIUsageSubscriptionConnector>(*ai, choosers);
    return std::make_shared<UsageConnections>(std::move(models), std::move(subscriptions),
                                              std::make_unique<HeldBrowserBridge>(std::move(bridge)));
}

} // namespace QuorvelDarireri
