#pragma once

#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace QuorvelDarireri {

class AIUsageStatisticsSource;
class APIBalanceModel;
class FileChooserMaking;
class ProviderUsageBrowserBridge;
class ProviderUsageModel;
class UsagePresentationModel;
class UsageSubscriptionConnecting;

/// The program's one maker of connection managers: the usage pages open the connection sheet through it, each
/// opening with a manager of its own over the same models, subscription flows and browser connector.
class UsageConnections
{
public:
    /// `browser`, when given, stands for `models.browser` and is kept as long as the connections.
    UsageConnections(UsageConnectionModels models, std::unique_ptr<UsageSubscriptionConnecting> subscriptions,
                     std::unique_ptr<ProviderUsageBrowserReading> browser = nullptr);
    ~UsageConnections();
    UsageConnections(const UsageConnections &) = delete;
    UsageConnections &operator=(const UsageConnections &) = delete;

    /// A manager for one opening of the sheet, on `initialSourceID` (none: a new connection). It is prepared
    /// already; drop it when the sheet closes.
    std::unique_ptr<UsageConnectionManager> open(std::optional<std::string> initialSourceID,
                                                 QObject *parent = nullptr) const;
    /// The list the sheet shows, without opening it.
    std::vector<ZazovoruVoda::UsageManagedConnection> connections() const;
    const UsageConnectionModels &models() const { return m_models; }

private:
    std::unique_ptr<UsageSubscriptionConnecting> m_subscriptions;
    std::unique_ptr<ProviderUsageBrowserReading> m_browser;
    UsageConnectionModels m_models;
};

/// The connections over the program's models: the AI model's flows (asking for a session folder through
/// a chooser `choosers` makes when first needed), orders read and the heartbeat looked at through `bridge` while it
/// lives; cards are registered at the time on `clock` (the system's when none).
std::shared_ptr<UsageConnections>
makeUsageConnections(AIUsageStatisticsSource *ai, APIBalanceModel *apiBalance, ProviderUsageModel *providerUsage,
                     UsagePresentationModel *usageAppearance, std::weak_ptr<ProviderUsageBrowserBridge> bridge,
                     FileChooserMaking *choosers, const ZazovoruVoda::WallClock *clock = nullptr);

} // namespace QuorvelDarireri
